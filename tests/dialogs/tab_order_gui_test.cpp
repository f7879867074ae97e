// The Tab order of every dialog and viewer through the real windows
// (offscreen), opened as a user opens them: Tab visits only shown, enabled
// controls inside the window, frame by frame, top to bottom and left to
// right, and Shift+Tab goes the same way back. Each window's order is a table.
// Every option button stays a stop whichever option of its group had the
// focus.
// The folder boxes of the tool-paths and attachments dialogs are stops, and
// the context-menu key and Shift+F10 on them open their browse pop-up once.
// The font buttons of the viewers and the options editor, and the editor's
// refresh caption, are stops that Space and Enter press.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cmath>

#include "dialogs/video_info_viewer.h"
#include "foundation/window_helpers.h"
#include "mainwindow/run_button.h"
#include "tests/dialogs/real_dialogs.h"

using namespace ostrevin;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The names of the widgets that Tab (or Shift+Tab) visits, once round,
// starting after the focus; each one is shown, enabled and inside the window.
QStringList walk(QWidget& window, bool forward) {
  QStringList names;
  QWidget* first = nullptr;
  for (int i = 0; i < 100; ++i) {
    test::RealDialogs::press(window, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                             forward ? Qt::NoModifier : Qt::ShiftModifier);
    QWidget* w = window.focusWidget();
    if (!w || w == first) break;
    if (!first) first = w;
    const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(window.rect().contains(inWindow)) << w->objectName().toStdString();
    names << w->objectName();
  }
  return names;
}

QStringList rotatedTo(QStringList names, const QString& first) {
  const qsizetype at = names.indexOf(first);
  return at > 0 ? names.mid(at) + names.mid(0, at) : names;
}

class DialogTabOrder : public ::testing::Test, public test::RealDialogs {
 protected:
  void SetUp() override {
    videos = program.file(u("videos")) + QLatin1Char('/');
    audio = program.file(u("audio")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(audio));
    QFile(audio + u("Movie.eng.ac3")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(program.write(u("Ostrevin.ini"),
                              {u("[Most Recently Used Sources]"), u("MRU Sources=") + videos, u("[Audio]"),
                               u("Alternate Audio File Path=on"), u("[Paths]"), u("Last Audios Path=") + audio}));
    forms::Forms& w = forms::windows();
    RealDialogs::start({&w.frm_VideoFrameRate, &w.frm_VideoFormatOptions, &w.frm_Locations, &w.frm_Attachments,
                        &w.frm_ProcessLog, &w.frm_ViewVFI, &w.frm_CustomFilter, &w.frm_CustomTitle,
                        &w.frm_OptionsFiles});
    ASSERT_FALSE(HasFailure());
  }

  // Opens a window the way given, walks its Tab order and closes it again.
  QStringList orderOf(forms::Form& dialog, const QString& firstStop, const std::function<void()>& open) {
    QStringList order;
    act = [&](platform::DialogView& view) {
      order = rotatedTo(walk(view, true), firstStop);
      QStringList back = walk(view, false);
      std::reverse(back.begin(), back.end());
      EXPECT_EQ(rotatedTo(back, firstStop), order) << "Shift+Tab goes the same way back";
      if (onOpen) onOpen(view);
      dialog.setVisible(false);
    };
    const int before = opened;
    open();
    EXPECT_EQ(opened, before + 1) << dialog.name().toStdString();
    act = nullptr;
    return order;
  }

  QString videos, audio;
  std::function<void(platform::DialogView&)> onOpen;
};

TEST_F(DialogTabOrder, EveryDialogAndViewer) {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = program.model();
  const struct {
    forms::Form* dialog;
    const forms::MenuItem* item;  // nullptr: the View Video File Info button
    QStringList order;
  } windows[] = {
      {&w.frm_VideoFrameRate, f.mnu_VideoFrameRate,
       {u("opt_FrameRate(1)"), u("opt_FrameRate(2)"), u("cbo_FrameRate"), u("btn_Cancel"), u("btn_Done")}},
      {&w.frm_VideoFormatOptions, f.mnu_VideoFormatOptions,
       {u("opt_AspectRatio(1)"), u("cbo_AspectRatio"), u("opt_AspectRatio(2)"), u("btn_Cancel"), u("btn_Done")}},
      {&w.frm_Locations, f.mnu_ExecutablePaths, {u("pic_MKVMerge_Path"), u("btn_Clear"), u("cmd_Done")}},
      {&w.frm_Attachments, f.mnu_Attachments, {u("pic_AttachmentsPath"), u("cmd_Done")}},
      {&w.frm_ProcessLog, f.mnu_ViewLog,
       {u("lst_ProcessLog"), u("img_FontDec"), u("img_FontReset"), u("img_FontInc"), u("btn_Done")}},
      {&w.frm_ViewVFI, nullptr,
       {u("lst_VideoFiles"), u("txt_VideoInfo"), u("img_FontDec"), u("img_FontReset"), u("img_FontInc"),
        u("btn_Done")}},
      {&w.frm_CustomFilter, f.mnu_CustomAudioFilter,
       {u("opt_CustomFilter(0)"), u("opt_CustomFilter(1)"), u("lst_LanguageSelection"), u("btn_CustomClear"),
        u("lst_LanguageList"), u("btn_Cancel"), u("btn_Done")}},
      {&w.frm_CustomTitle, f.mnu_CustomFileTitle,
       {u("txt_CustomTitle"), u("btn_Clear"), u("btn_Cancel"), u("btn_Done")}},
      {&w.frm_OptionsFiles, f.mnu_AudioOptionsFile,
       {u("lbl_PickFile"), u("lvw_Files"), u("img_FontDec"), u("img_FontReset"), u("img_FontInc"),
        u("chk_StickyTitle"), u("txt_Title"), u("chk_StickyLanguage"), u("cmbo_Language"),
        u("chk_StickyDefault"), u("cmbo_Default"), u("chk_StickyForced"), u("cmbo_Forced"), u("chk_StickyDelay"),
        u("txt_Delay"), u("btn_Apply"), u("btn_Close")}},
  };
  for (const auto& win : windows) {
    SCOPED_TRACE(win.dialog->name().toStdString());
    // The viewer is ready once its size is hooked; the options editor once
    // it has listed its folder (the listing lets events through, and the
    // list is laid out after it).
    ready = win.dialog == &w.frm_ViewVFI ? std::function<bool()>([&] { return Is_FormSize_Hooked(w.frm_ViewVFI); })
            : win.dialog == &w.frm_OptionsFiles
                ? std::function<bool()>([&] {
                    return w.frm_OptionsFiles.lvw_Files->listCount() == 1 && w.frm_OptionsFiles.lvw_Files->height() > 0;
                  })
                : std::function<bool()>();
    const QStringList order = orderOf(*win.dialog, win.order.first(), [&] {
      if (win.item)
        choose(win.item);
      else
        mainwindow::btn_ViewVidInfo_Click();
    });
    EXPECT_EQ(order, win.order);
  }
}

// Every option button of a dialog stays a Tab stop in the active window
// whichever option has had the focus (Qt leaves only the focused button of
// an exclusive group in its own Tab chain once it takes the focus): after a
// click gives an option the focus, Tab once round and Shift+Tab once round
// each visit every option of the group.
TEST_F(DialogTabOrder, EveryOptionStaysAStopWhicheverHadTheFocus) {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = program.model();
  const struct {
    forms::Form* dialog;
    const forms::MenuItem* item;
    const forms::OptionButtonArray* options;
  } cases[] = {
      {&w.frm_VideoFrameRate, f.mnu_VideoFrameRate, w.frm_VideoFrameRate.opt_FrameRate},
      {&w.frm_VideoFormatOptions, f.mnu_VideoFormatOptions, w.frm_VideoFormatOptions.opt_AspectRatio},
      {&w.frm_CustomFilter, f.mnu_CustomAudioFilter, w.frm_CustomFilter.opt_CustomFilter},
  };
  for (const auto& c : cases) {
    for (const forms::OptionButton* given : c.options->items()) {
      SCOPED_TRACE(c.dialog->name().toStdString() + " " + std::to_string(given->index()));
      act = [&](platform::DialogView& view) {
        QStringList group;
        for (const forms::OptionButton* option : c.options->items()) group << view.widgetFor(option)->objectName();
        QWidget* button = view.widgetFor(given);
        click(button);
        ASSERT_EQ(view.focusWidget(), button);
        for (const bool forward : {true, false}) {
          const QStringList visited = walk(view, forward);
          for (const QString& option : group)
            EXPECT_TRUE(visited.contains(option)) << (forward ? "Tab" : "Shift+Tab") << " skips "
                                                  << option.toStdString() << ": " << visited.join(u(", ")).toStdString();
        }
        c.dialog->setVisible(false);
      };
      const int before = opened;
      choose(c.item);
      EXPECT_EQ(opened, before + 1);
      act = nullptr;
    }
  }
}

// Tabs from where the focus stands until the widget has it (once round at
// most); true when it was reached.
bool tabTo(QWidget& window, QWidget* target) {
  for (int i = 0; i < 60 && window.focusWidget() != target; ++i) test::RealDialogs::press(window, Qt::Key_Tab);
  return window.focusWidget() == target;
}

// The font buttons of the process-log viewer, the video-information viewer
// and the options editor are reached with Tab and pressed with Space and
// Enter (no mouse needed), each press acting once on the text's size, and
// the focus stays on the button. The window's own Enter (its Done) does not
// take the press.
TEST_F(DialogTabOrder, TheFontButtonsAnswerTabSpaceAndEnter) {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = program.model();
  struct Case {
    forms::Font_Sizing_Form* dialog;
    const forms::MenuItem* item;  // nullptr: the View Video File Info button
    const forms::Control* sized;  // the control whose text the buttons size
  };
  const Case cases[] = {{&w.frm_ProcessLog, f.mnu_ViewLog, w.frm_ProcessLog.lst_ProcessLog},
                        {&w.frm_ViewVFI, nullptr, w.frm_ViewVFI.lst_VideoFiles},
                        {&w.frm_OptionsFiles, f.mnu_AudioOptionsFile, w.frm_OptionsFiles.lvw_Files}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog->name().toStdString());
    ready = c.dialog == &w.frm_ViewVFI ? std::function<bool()>([&] { return Is_FormSize_Hooked(w.frm_ViewVFI); })
                                        : std::function<bool()>();
    QVector<double> sizes;  // the size after each press
    double reset = 0;
    onOpen = [&](platform::DialogView& view) {
      forms::Font_Sizing_Form& d = *c.dialog;
      const struct {
        const forms::Control* button;
        Qt::Key key;
      } presses[] = {{d.img_FontInc, Qt::Key_Space}, {d.img_FontInc, Qt::Key_Return},
                     {d.img_FontDec, Qt::Key_Enter}, {d.img_FontReset, Qt::Key_Space}};
      sizes << c.sized->fontSize();
      for (const auto& p : presses) {
        QWidget* button = view.widgetFor(p.button);
        ASSERT_TRUE(view.binder().tabOrder().contains(button)) << p.button->name().toStdString();
        ASSERT_TRUE(tabTo(view, button)) << p.button->name().toStdString();
        press(view, p.key, p.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(c.dialog->visible()) << "the key closed the window";
        EXPECT_EQ(view.focusWidget(), button) << p.button->name().toStdString();
        sizes << c.sized->fontSize();
      }
      reset = c.dialog == &w.frm_OptionsFiles ? 9 : std::round(f.fontSize());
    };
    orderOf(*c.dialog, QString(), [&] {
      if (c.item)
        choose(c.item);
      else
        mainwindow::btn_ViewVidInfo_Click();
    });
    onOpen = nullptr;
    ASSERT_EQ(sizes.size(), 5);
    // Space and Enter each add one, keypad Enter takes one off, Space on the
    // middle button gives the size back.
    EXPECT_EQ(sizes[1], sizes[0] + 1);
    EXPECT_EQ(sizes[2], sizes[0] + 2);
    EXPECT_EQ(sizes[3], sizes[0] + 1);
    EXPECT_EQ(sizes[4], reset);
  }
}

// The options editor's caption above its list ("click here to Refresh the
// List") is reached with Tab, and Space and Enter list the folder afresh as a
// click does: a file made meanwhile comes into the list.
TEST_F(DialogTabOrder, TheRefreshCaptionAnswersTabSpaceAndEnter) {
  forms::frm_OptionsFilesModel& d = forms::windows().frm_OptionsFiles;
  QVector<int> rows;
  onOpen = [&](platform::DialogView& view) {
    QWidget* caption = view.widgetFor(d.lbl_PickFile);
    ASSERT_TRUE(view.binder().tabOrder().contains(caption));
    rows << d.lvw_Files->listCount();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
      QFile made(audio + u("Movie") + QString::number(rows.size()) + u(".eng.ac3"));
      ASSERT_TRUE(made.open(QIODevice::WriteOnly));
      made.close();
      ASSERT_TRUE(tabTo(view, caption));
      press(view, key);
      ASSERT_TRUE(d.visible()) << "the key closed the window";
      EXPECT_EQ(view.focusWidget(), caption);
      rows << d.lvw_Files->listCount();
    }
  };
  // The opening lists the folder while events run, and the window may be
  // reported active meanwhile: the test acts once the list holds its rows (a
  // listed folder shows at least one, blank when it has no files).
  ready = [&] { return d.lvw_Files->listCount() > 0; };
  orderOf(d, QString(), [&] { choose(program.model().mnu_AudioOptionsFile); });
  onOpen = nullptr;
  ready = nullptr;
  ASSERT_EQ(rows.size(), 3);
  EXPECT_GE(rows[0], 1);
  EXPECT_EQ(rows[1], rows[0] + 1);
  EXPECT_EQ(rows[2], rows[0] + 2);
}

// The folder boxes of the tool-paths and attachments dialogs: the
// context-menu key and Shift+F10 on the focused box open its browse pop-up,
// once for each key.
TEST_F(DialogTabOrder, TheContextMenuKeysOnTheDialogsFolderBoxes) {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = program.model();
  const struct {
    forms::Form* dialog;
    const forms::MenuItem* item;
    const forms::Control* box;
    const char* popup;
  } cases[] = {
      {&w.frm_Locations, f.mnu_ExecutablePaths, w.frm_Locations.pic_MKVMerge_Path, "mnu_PopupMKVMergeBrowse"},
      {&w.frm_Attachments, f.mnu_Attachments, w.frm_Attachments.pic_AttachmentsPath, "mnu_PopupAttachBrowse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog->name().toStdString());
    QStringList popups;
    onOpen = [&](platform::DialogView& view) {
      QWidget* box = view.widgetFor(c.box);
      ASSERT_TRUE(view.binder().tabOrder().contains(box));
      box->setFocus(Qt::TabFocusReason);
      for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        program.seams().calls.clear();
        press(view, key, modifiers);
        for (const test::SeamCall& call : program.seams().callsOf(u("popupMenu"))) popups << call.title;
        EXPECT_EQ(view.focusWidget(), box);
      }
    };
    orderOf(*c.dialog, QString(), [&] { choose(c.item); });
    onOpen = nullptr;
    EXPECT_EQ(popups, (QStringList{u(c.popup), u(c.popup)}));
  }
}

}  // namespace
