// Every window of the program through the real views (offscreen), opened the
// way a user opens it: what assistive technology is told (each window's role
// and name, read through Qt's accessibility interface; the option buttons of
// every window as groups of radio buttons, the custom filter's mode buttons
// also driven through their accessible actions), and that every caption of
// every control fits its control, measured with the real font metrics. The
// caption check runs at the default font resolution and again, in a child
// process of this test, at 120 DPI (QT_FONT_DPI), which the program reads as
// its screen's resolution and scales its layout by.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iostream>

#include "dialogs/view/about_view.h"
#include "dialogs/view/dialog_views.h"
#include "dialogs/view/recent_folders_view.h"
#include "foundation/shared_state.h"
#include "platform/gui/accessible_windows.h"
#include "platform/gui/dialog_view.h"
#include "platform/gui/form_binder.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/event_watch.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
std::string s(const QString& text) { return text.toStdString(); }

// ---- What a caption needs -------------------------------------------------

// The part of the widget that shows on screen: its rectangle cut by every
// container up to its window, in the window's coordinates.
QRect shownRect(const QWidget* widget) {
  QRect r(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    r &= QRect(up->mapTo(up->window(), QPoint(0, 0)), up->size());
  return r & widget->window()->rect();
}

// Where a button's caption is drawn, in the button's coordinates, and the
// room the style leaves it there (inside the bevel of a push button, beside
// the indicator of a check box or option button).
QRect buttonRoom(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.rect = button->rect();
  QStyle::SubElement room = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(button)) room = QStyle::SE_CheckBoxContents;
  if (qobject_cast<const QRadioButton*>(button)) room = QStyle::SE_RadioButtonContents;
  return button->style()->subElementRect(room, &option, button);
}

// One caption that does not show whole: the control, its text, the room it
// has and what the text needs, in pixels.
struct Misfit {
  QString window, control, text;
  QRect room, needs;
};

// The rectangle the text takes when drawn into room with the flags: as wide
// as its widest line (its advance, as the layout measures it), as high as its
// lines; a word-wrapped text wraps at the room's width. It must lie in the
// room and in the part of the widget that shows.
void checkText(const QWidget* widget, const QString& text, const QRect& room, int flags, QVector<Misfit>& misfits,
               int& checked) {
  if (text.trimmed().isEmpty()) return;
  ++checked;
  const QFontMetrics fm(widget->font());
  QSize size;
  if (flags & Qt::TextWordWrap) {
    size = fm.boundingRect(room, flags, text).size();
  } else {
    const QStringList lines = QString(text).remove(QLatin1Char('&')).split(QLatin1Char('\n'));
    for (const QString& line : lines) size.setWidth(std::max(size.width(), fm.horizontalAdvance(line)));
    size.setHeight(static_cast<int>(lines.size() - 1) * fm.lineSpacing() + fm.height());
  }
  const QRect needs = QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(flags) & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask), size, room);
  const QRect shown = shownRect(widget).translated(-widget->mapTo(widget->window(), QPoint(0, 0)));
  const QRect usable = room & shown;
  // The width is what must fit; a caption a pixel or two taller than its
  // box shows whole.
  if (needs.left() < usable.left() || needs.right() > usable.right()) {
    misfits.push_back({widget->window()->objectName(), widget->objectName(), text, usable, needs});
  }
}

Qt::Alignment labelAlignment(const QLabel* label) { return label->alignment(); }

// The labels that show a folder's or a file's path: the user's, and longer
// than any box may be.
bool showsAPath(const QWidget* widget) {
  static const QStringList paths{u("ulbl_VideosPath"),   u("ulbl_AudioPath"),     u("ulbl_SubsPath"),
                                 u("ulbl_ChaptersPath"), u("ulbl_TargetPath"),    u("lbl_ffprobe_Path"),
                                 u("lbl_MKVMerge_Path"), u("lbl_AttachmentsPath"), u("lbl_FileName")};
  return paths.contains(widget->objectName());
}

// Every caption of the window's shown controls: buttons, check boxes, option
// buttons, labels and the captions of frames. Controls parked out of the
// window (the measuring ones) and the paths are not looked at.
QVector<Misfit> captionMisfits(QWidget& window, int& checked) {
  QVector<Misfit> misfits;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window) || widget->window() != &window || shownRect(widget).isEmpty()) continue;
    if (showsAPath(widget)) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      const bool push = qobject_cast<QPushButton*>(button) != nullptr;
      checkText(button, button->text(), buttonRoom(button),
                Qt::TextShowMnemonic | (push ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter), misfits, checked);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (label->text().isEmpty()) continue;
      const int m = label->margin();
      const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
      const int flags = int(labelAlignment(label)) | (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs;
      checkText(label, label->text(), room, flags, misfits, checked);
    } else if (auto* container = qobject_cast<platform::ContainerWidget*>(widget)) {
      auto* frame = qobject_cast<forms::Frame*>(container->model());
      if (!frame || frame->caption().isEmpty()) continue;
      // The frame paints its caption from 8 pixels in, on its top edge.
      const QFontMetrics fm(container->font());
      const QRect room(8, 0, container->width() - 8, fm.height());
      checkText(container, frame->caption(), room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, misfits, checked);
    }
  }
  return misfits;
}

// The window's title and shown captions that name a tool's file the way
// another platform names it ("mkvmerge.exe"): here the files are "mkvmerge"
// and "ffprobe".
QStringList foreignFileNames(QWidget& window) {
  QStringList texts{window.windowTitle()};
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window) || widget->window() != &window) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
  }
  return texts.filter(u(".exe"), Qt::CaseInsensitive);
}

std::string describe(const QVector<Misfit>& misfits) {
  std::string out;
  for (const Misfit& m : misfits)
    out += s(m.window) + "." + s(m.control) + " \"" + s(m.text) + "\": room " + std::to_string(m.room.width()) + "x" +
           std::to_string(m.room.height()) + " at " + std::to_string(m.room.x()) + "," + std::to_string(m.room.y()) +
           ", needs " + std::to_string(m.needs.width()) + "x" + std::to_string(m.needs.height()) + " at " +
           std::to_string(m.needs.x()) + "," + std::to_string(m.needs.y()) + "\n";
  return out;
}

// ---- The program with every window --------------------------------------

// The fake identification copy of mkvmerge in the program folder: it answers
// the version the video-information viewer needs, and identifies nothing.
bool writeLocalMkvmerge(const QString& path) {
  test::FakeToolSpec spec;
  spec.lines = {u("mkvmerge v19.0.0 ('Brave Captain') 64-bit")};
  return test::FakeTools::write(path, spec);
}

// The settings of a first start, and of a user who has chosen everything
// that changes a caption of the main window or of a dialog.
const QStringList kFirstStart;
QStringList everythingChosen(const QString& folder) {
  return {u("[Paths]"),
          u("Attachments Path=") + folder,
          u("Last Audios Path=") + folder,
          u("Last Subtitles Path=") + folder,
          u("Last Chapters Path=") + folder,
          u("[Audio]"),
          u("Custom Audio Filter Language(s)=English (eng):French (fre)"),
          u("Cut or Keep Audio Languages=Keep"),
          u("Apply custom Audio Filter=on"),
          u("Alternate Audio File Path=on"),
          u("[Subtitles]"),
          u("Custom Subtitle Filter Language(s)=German (ger)"),
          u("Cut or Keep Subtitle Languages=Keep"),
          u("Apply custom Subtitle Filter=on"),
          u("Alternate Subtitle File Path=on"),
          u("[Chapters]"),
          u("Alternate Chapters File Path=on"),
          u("[Other Options]"),
          u("Set Custom File Title=on"),
          u("Set Custom File Title Text=A Film"),
          u("Set Custom Video Title=on"),
          u("Set Custom Video Title Text=The Picture"),
          u("Add Attachments=on")};
}

class EveryWindow : public ::testing::Test {
 protected:
  // The program started from a folder of the test's own with the settings
  // given (after a video folder, a target folder and their recent lists), a
  // process log longer than the viewer's first view and an accepted local
  // identification copy of mkvmerge; then the dialogs' views are made.
  void start(const QStringList& settings = kFirstStart) {
    videos = program.file(u("videos")) + QLatin1Char('/');
    // A target path longer than its box is wide.
    target = program.file(u("target folder of the finished videos, every episode of the season remuxed")) +
             QLatin1Char('/');
    const QString older = program.file(u("older")) + QLatin1Char('/');
    for (const QString& folder : {videos, target, older}) ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeLocalMkvmerge(program.file(u("mkvmerge"))));
    QStringList log;
    for (int i = 0; i < 600; ++i) log << u("        line ") + QString::number(i);
    ASSERT_TRUE(program.write(u("Ostrevin_Process.log"), log));
    ASSERT_TRUE(program.write(u("Ostrevin.ini"), QStringList{u("[Menu]"), u("Delete Processed File=False"),
                                                             u("[Most Recently Used Sources]"),
                                                             u("MRU Sources=") + videos + u(";") + older,
                                                             u("[Most Recently Used Destinations]"),
                                                             u("MRU Targets=") + target + u(";") + older} +
                                                     settings));
    program.start();
    ASSERT_FALSE(HasFailure());
    dialogs::Install_Dialog_Views(&program.window());
  }

  // A short small video in the video folder, for a run to its end.
  void makeEpisode() {
    QString error;
    test::VideoSpec spec;
    spec.seconds = 1;
    spec.width = 64;
    spec.height = 48;
    ASSERT_TRUE(test::Media::video(videos + u("episode.mkv"), spec, &error)) << s(error);
  }

  forms::Forms& w() { return forms::windows(); }
  forms::StartformModel& f() { return program.model(); }
  QWidget* windowNamed(const QString& name) { return program.window().findChild<QWidget*>(name); }

  void choose(const forms::MenuItem* item) {
    QAction* action = program.window().binder().actionFor(item);
    ASSERT_NE(action, nullptr) << s(item->name());
    action->trigger();
  }

  // Opens the modal window with open(), the way a user does; once it is up
  // (and ready() holds) look() runs in it, then Esc closes it. Each look runs
  // once for each opening.
  void visit(const QString& name, const std::function<void()>& open, const std::function<void(QWidget&)>& look,
             const std::function<bool()>& ready = {}) {
    QWidget* view = windowNamed(name);
    ASSERT_NE(view, nullptr) << s(name);
    int looked = 0;
    auto lookAndLeave = [&, view] {
      look(*view);
      ++looked;
      QWidget* focus = view->focusWidget();
      QTest::keyClick(focus ? focus : view, Qt::Key_Escape);
    };
    if (auto* dialog = qobject_cast<platform::DialogView*>(view)) {
      test::Answer_Modal_With_View(program.seams(), dialog, ready, [&](platform::DialogView&) { lookAndLeave(); });
    } else if (auto* dropDown = qobject_cast<dialogs::RecentFoldersView*>(view)) {
      program.seams().modalHandlers[name] = [&, dropDown] {
        QTimer::singleShot(5, dropDown, [&, dropDown] {
          if (!dropDown->isVisible()) return;  // closed by itself: nothing to look at
          EXPECT_TRUE(test::Wait_Until_Active(dropDown));
          lookAndLeave();
        });
        dropDown->runModal();
      };
    }
    // The modal show returns once the window has closed: it was looked at
    // by then, or it closed by itself.
    open();
    program.seams().modalHandlers.remove(name);
    EXPECT_EQ(looked, 1) << s(name);
    EXPECT_FALSE(view->isVisible()) << s(name) << " stays open after Esc";
  }

  // Every window in the states that show other captions: look(window, what)
  // runs once per window and state.
  void visitEveryWindow(const std::function<void(QWidget&, const QString&)>& look) {
    look(program.window(), u("idle"));
    visit(u("frm_ProcessLog"), [this] { choose(f().mnu_ViewLog); },
          [&](QWidget& view) {
            look(view, u("500 lines"));
            auto* button = qobject_cast<QPushButton*>(program.window().findChild<QWidget*>(u("btn_LoadFullLog")));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(button->text(), u("Load 500 Lines"));
            look(view, u("whole log"));
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(button->text(), u("Load Full Log "));
            look(view, u("500 lines again"));
          });
    visit(u("frm_Locations"), [this] { choose(f().mnu_ExecutablePaths); },
          [&](QWidget& view) {
            forms::frm_LocationsModel& d = w().frm_Locations;
            look(view, u("found"));
            d.btn_Clear->doClick();
            look(view, u("cleared"));
            const QString empty = program.file(u("empty")) + u("/");
            ASSERT_TRUE(QDir().mkpath(empty));
            auto* box = qobject_cast<platform::DialogView*>(&view)->widgetFor(d.pic_MKVMerge_Path);
            ASSERT_TRUE(test::dropOn(box, *test::filesOf(empty)));
            EXPECT_TRUE(d.lbl_MKVMerge_PathFault->visible());
            look(view, u("no mkvmerge dropped"));
            // The installed mkvmerge again, for the runs.
            d.btn_PathFromRegistry->doClick();
            EXPECT_FALSE(foundation().g_SystemMkvmergePath.isEmpty());
          },
          [this] { return !w().frm_Locations.lbl_MKVMerge_Version->caption().isEmpty(); });
    visit(u("frm_Attachments"), [this] { choose(f().mnu_Attachments); }, [&](QWidget& view) { look(view, u("")); });
    visit(u("frm_VideoFrameRate"), [this] { choose(f().mnu_VideoFrameRate); },
          [&](QWidget& view) { look(view, u("")); });
    visit(u("frm_VideoFormatOptions"), [this] { choose(f().mnu_VideoFormatOptions); },
          [&](QWidget& view) { look(view, u("")); });
    visit(u("frm_CustomFilter"), [this] { choose(f().mnu_CustomAudioFilter); },
          [&](QWidget& view) { look(view, u("audio")); });
    visit(u("frm_CustomFilter"), [this] { choose(f().mnu_CustomSubtitleFilter); },
          [&](QWidget& view) { look(view, u("subtitles")); });
    visit(u("frm_CustomTitle"), [this] { choose(f().mnu_CustomFileTitle); },
          [&](QWidget& view) { look(view, u("file title")); });
    visit(u("frm_CustomTitle"), [this] { choose(f().mnu_CustomVideoTitle); },
          [&](QWidget& view) { look(view, u("video title")); });
    visit(u("frm_OptionsFiles"), [this] { choose(f().mnu_AudioOptionsFile); },
          [&](QWidget& view) { look(view, u("audio")); });
    visit(u("frm_OptionsFiles"), [this] { choose(f().mnu_SubtitleOptionsFile); },
          [&](QWidget& view) { look(view, u("subtitles")); });
    ASSERT_TRUE(f().btn_ViewVidInfo->enabled()) << "the local identification copy is accepted";
    visit(u("frm_ViewVFI"), [this] { program.leftClick(f().btn_ViewVidInfo); },
          [&](QWidget& view) { look(view, u("")); });
    visit(u("frm_SourceMRU"), [this] { program.leftClick(f().img_SourceMRU); },
          [&](QWidget& view) { look(view, u("")); });
    visit(u("frm_TargetMRU"), [this] { program.leftClick(f().img_TargetMRU); },
          [&](QWidget& view) { look(view, u("")); });
    // The About window is not modal: it shows beside the main window.
    auto* about = program.window().findChild<dialogs::AboutView*>(u("frm_Splash"));
    ASSERT_NE(about, nullptr);
    choose(f().mnu_AboutProgram);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    look(*about, u(""));
    w().frm_Splash.setVisible(false);
  }

  test::StartedProgram program;
  QString videos, target;
};

// ---- What assistive technology is told ------------------------------------

const char* roleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Window: return "Window";
    case QAccessible::Dialog: return "Dialog";
    case QAccessible::RadioButton: return "RadioButton";
    case QAccessible::CheckBox: return "CheckBox";
    case QAccessible::Client: return "Client (filler)";
    default: return "other";
  }
}

struct Announced {
  QString window, state;
  QAccessible::Role role;
  QString name;
};

TEST_F(EveryWindow, AnnouncesEachWindowWithItsRoleAndTitle) {
  ASSERT_NO_FATAL_FAILURE(start());
  QVector<Announced> seen;
  QStringList radioButtons;
  visitEveryWindow([&](QWidget& window, const QString& state) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(a, nullptr) << s(window.objectName());
    seen.push_back({window.objectName(), state, a->role(), a->text(QAccessible::Name)});
    // Every option button is announced as a radio button named by its caption.
    for (QRadioButton* radio : window.findChildren<QRadioButton*>()) {
      if (radio->window() != &window || !radio->isVisibleTo(&window) || shownRect(radio).isEmpty()) continue;
      QAccessibleInterface* r = QAccessible::queryAccessibleInterface(radio);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->role(), QAccessible::RadioButton) << s(radio->objectName());
      EXPECT_EQ(r->text(QAccessible::Name), radio->text()) << s(radio->objectName());
      if (!radioButtons.contains(radio->objectName())) radioButtons << radio->objectName();
    }
  });
  const QString mainTitle = u("Ostrevin ver ") + u(OSTREVIN_VERSION_TEXT) + QString(16, QLatin1Char(' ')) +
                            u("Runs a batch of files through MKVmerge");
  const QVector<Announced> expected = {
      {u("Startform"), u("idle"), QAccessible::Window, mainTitle},
      {u("frm_ProcessLog"), u("500 lines"), QAccessible::Dialog, u("Ostrevin Process Log")},
      {u("frm_ProcessLog"), u("whole log"), QAccessible::Dialog, u("Ostrevin Process Log")},
      {u("frm_ProcessLog"), u("500 lines again"), QAccessible::Dialog, u("Ostrevin Process Log")},
      {u("frm_Locations"), u("found"), QAccessible::Dialog, u("Drop the executable files here to register their paths.")},
      {u("frm_Locations"), u("cleared"), QAccessible::Dialog,
       u("Drop the executable files here to register their paths.")},
      {u("frm_Locations"), u("no mkvmerge dropped"), QAccessible::Dialog,
       u("Drop the executable files here to register their paths.")},
      {u("frm_Attachments"), u(""), QAccessible::Dialog, u("Add Attachments - Fonts and Images only")},
      {u("frm_VideoFrameRate"), u(""), QAccessible::Dialog, u("Set Video Frame Rate")},
      {u("frm_VideoFormatOptions"), u(""), QAccessible::Dialog, u("Video Format Options")},
      {u("frm_CustomFilter"), u("audio"), QAccessible::Dialog, u("Choose Audio Language(s) to Filter")},
      {u("frm_CustomFilter"), u("subtitles"), QAccessible::Dialog, u("Choose Subtitle Language(s) to Filter")},
      {u("frm_CustomTitle"), u("file title"), QAccessible::Dialog, u("Set Custom File Title")},
      {u("frm_CustomTitle"), u("video title"), QAccessible::Dialog, u("Set Custom Video Title")},
      {u("frm_OptionsFiles"), u("audio"), QAccessible::Dialog, u("Create and Edit Audio Options Files")},
      {u("frm_OptionsFiles"), u("subtitles"), QAccessible::Dialog, u("Create and Edit Subtitle Options Files")},
      {u("frm_ViewVFI"), u(""), QAccessible::Dialog, u("View Video File Information")},
      {u("frm_SourceMRU"), u(""), QAccessible::Dialog, u("Video Files Path (drag 'n drop)")},
      {u("frm_TargetMRU"), u(""), QAccessible::Dialog, u("Target Path (drag 'n drop)")},
      {u("frm_Splash"), u(""), QAccessible::Dialog, u("About Ostrevin")},
  };
  std::cout << "window                  state            role     name\n";
  for (const Announced& a : seen)
    std::cout << s(a.window.leftJustified(23)) << " " << s(a.state.leftJustified(16)) << " "
              << std::string(roleName(a.role)) << "   \"" << s(a.name) << "\"\n";
  ASSERT_EQ(seen.size(), expected.size());
  for (int i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].window, expected[i].window) << i;
    EXPECT_EQ(seen[i].state, expected[i].state) << i;
    EXPECT_EQ(roleName(seen[i].role), std::string(roleName(expected[i].role))) << s(seen[i].window);
    EXPECT_EQ(seen[i].name, expected[i].name) << s(seen[i].window);
  }
  // The option buttons of the main window and of the dialogs that have them.
  radioButtons.sort();
  EXPECT_EQ(radioButtons, QStringList({u("opt_AspectRatio(1)"), u("opt_AspectRatio(2)"), u("opt_CustomFilter(0)"),
                                       u("opt_CustomFilter(1)"), u("opt_FrameRate(1)"), u("opt_FrameRate(2)"),
                                       u("opt_SetFileTitle(1)"), u("opt_SetFileTitle(2)"), u("opt_SetVideoTitle(1)"),
                                       u("opt_SetVideoTitle(2)")}));
}

// Every control of every window that can take the focus is told to assistive
// technology with a role that says what it is (no nameless filler) and a
// name: its caption, the caption of the label beside it, or a name of its
// own. A control that shows nothing in its window (hidden, parked outside
// it, of no size) is told as invisible, so that nothing reads it.
const char* anyRoleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button: return "Button";
    case QAccessible::ButtonMenu: return "ButtonMenu";
    case QAccessible::ButtonDropDown: return "ButtonDropDown";
    case QAccessible::CheckBox: return "CheckBox";
    case QAccessible::RadioButton: return "RadioButton";
    case QAccessible::EditableText: return "EditableText";
    case QAccessible::ComboBox: return "ComboBox";
    case QAccessible::List: return "List";
    case QAccessible::Table: return "Table";
    case QAccessible::Tree: return "Tree";
    case QAccessible::ProgressBar: return "ProgressBar";
    case QAccessible::StaticText: return "StaticText";
    case QAccessible::Client: return "Client (filler)";
    case QAccessible::NoRole: return "none";
    default: return "other";
  }
}

struct Told {
  QString window, control;
  std::string role;
  QString name;
  bool operator==(const Told& o) const {
    return window == o.window && control == o.control && role == o.role && name == o.name;
  }
};

TEST_F(EveryWindow, TellsEveryFocusableControlWithARoleAndANameAndNoHiddenOne) {
  ASSERT_NO_FATAL_FAILURE(start());
  QVector<Told> told;
  QStringList unnamed, shownHidden;
  int hiddenChecked = 0;
  visitEveryWindow([&](QWidget& window, const QString& state) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      if (widget->window() != &window) continue;
      // The widgets of the window's controls (and the drop-downs' own).
      const bool ours = widget->property("ostrevinFocusPolicy").isValid() ||
                        qobject_cast<dialogs::RecentFoldersView*>(&window) != nullptr;
      if (!ours) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
      ASSERT_NE(a, nullptr) << s(widget->objectName());
      const bool shows = widget->isVisibleTo(&window) && !shownRect(widget).isEmpty();
      if (!shows) {
        ++hiddenChecked;
        if (!a->state().invisible)
          shownHidden << window.objectName() + u(".") + widget->objectName();
        continue;
      }
      EXPECT_FALSE(a->state().invisible) << s(widget->objectName()) << " shows but is told as invisible";
      if (widget->focusPolicy() == Qt::NoFocus) continue;
      const Told row{window.objectName(), widget->objectName(), anyRoleName(a->role()), a->text(QAccessible::Name)};
      if (std::find(told.cbegin(), told.cend(), row) == told.cend()) told.push_back(row);
      if (row.name.trimmed().isEmpty() || a->role() == QAccessible::Client || a->role() == QAccessible::NoRole)
        unnamed << row.window + u(".") + row.control + u(" (") + u(row.role.c_str()) + u(") in state ") + state;
    }
  });
  std::cout << "window                  control                      role             name\n";
  for (const Told& t : told)
    std::cout << s(t.window.leftJustified(23)) << " " << s(t.control.leftJustified(28)) << " "
              << (t.role + std::string(16 - std::min<size_t>(16, t.role.size()), ' ')) << " \"" << s(t.name) << "\"\n";
  EXPECT_TRUE(unnamed.isEmpty()) << "unnamed or fillers:\n" << s(unnamed.join(u("\n")));
  EXPECT_TRUE(shownHidden.isEmpty()) << "told as showing though they show nothing:\n" << s(shownHidden.join(u("\n")));
  EXPECT_GT(hiddenChecked, 0) << "the hidden and parked controls were looked at";
  // The controls that used to be nameless fillers or unnamed, as they are told now.
  const QVector<Told> expected = {
      {u("Startform"), u("pic_VideosPath"), "ButtonMenu", u("Video Files Path (drag 'n drop)")},
      {u("Startform"), u("pic_SourceMRU"), "ButtonDropDown", u("Recent Video Folders")},
      {u("Startform"), u("pic_TargetPath"), "ButtonMenu", u("Target Path (drag 'n drop)")},
      {u("Startform"), u("pic_TargetMRU"), "ButtonDropDown", u("Recent Target Folders")},
      {u("frm_ProcessLog"), u("lst_ProcessLog"), "List", u("Process Log")},
      {u("frm_ProcessLog"), u("img_FontDec"), "Button", u("Decrease Font Size")},
      {u("frm_ProcessLog"), u("img_FontReset"), "Button", u("Reset Font Size")},
      {u("frm_ProcessLog"), u("img_FontInc"), "Button", u("Increase Font Size")},
      {u("frm_Attachments"), u("chk_UseSubfolders"), "CheckBox", u("Attach Contents of Titled Subfolders Instead")},
      {u("frm_Attachments"), u("pic_AttachmentsPath"), "ButtonMenu", u("Drop Attachment  folder here:")},
      {u("frm_VideoFrameRate"), u("cbo_FrameRate"), "ComboBox", u("Select a Frame Rate:")},
      {u("frm_VideoFormatOptions"), u("cbo_AspectRatio"), "ComboBox", u("Aspect Ratio:")},
      {u("frm_CustomFilter"), u("lst_LanguageSelection"), "List", u("Selected Languages  =  0")},
      {u("frm_CustomFilter"), u("lst_LanguageList"), "List", u("Languages")},
      {u("frm_OptionsFiles"), u("lbl_PickFile"), "Button",
       u("Select an Audio File or Options File  (click here to Refresh the List)")},
      {u("frm_OptionsFiles"), u("chk_StickyTitle"), "CheckBox", u("Sticky Title")},
      {u("frm_OptionsFiles"), u("txt_Title"), "EditableText", u("Title:")},
      {u("frm_OptionsFiles"), u("cmbo_Language"), "ComboBox", u("Language:")},
      {u("frm_OptionsFiles"), u("txt_Delay"), "EditableText", u("Delay:")},
      {u("frm_OptionsFiles"), u("img_FontInc"), "Button", u("Increase Font Size")},
      {u("frm_ViewVFI"), u("lst_VideoFiles"), "List", u("Video Files")},
      {u("frm_ViewVFI"), u("img_FontReset"), "Button", u("Reset Font Size")},
      {u("frm_SourceMRU"), u("list"), "List", u("Video Files Path (drag 'n drop)")},
      {u("frm_TargetMRU"), u("list"), "List", u("Target Path (drag 'n drop)")},
  };
  for (const Told& e : expected) {
    const auto at = std::find_if(told.cbegin(), told.cend(),
                                 [&](const Told& t) { return t.window == e.window && t.control == e.control; });
    ASSERT_NE(at, told.cend()) << s(e.window) << "." << s(e.control) << " is no focusable control";
    EXPECT_EQ(at->role, e.role) << s(e.window) << "." << s(e.control);
    EXPECT_EQ(at->name, e.name) << s(e.window) << "." << s(e.control);
  }
}

// The progress caption in the target box is told as a progress bar: its
// value is the run's percentage, each change is announced, and so is the
// end state, which its value text and its description then read.
TEST_F(EveryWindow, TheProgressIsAProgressBarWhoseEndIsAnnounced) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(makeEpisode());
  QWidget* progress = program.widget(f().lbl_ProgressFinished);
  ASSERT_NE(progress, nullptr);
  // What is handed to assistive technology (Qt delivers it only while
  // assistive technology listens, which it does not offscreen).
  QStringList announced;
  platform::watchAccessibleAnnouncements([&](QWidget* widget, const QString& text) {
    if (widget == progress) announced << text;
  });
  program.clickRun();
  platform::watchAccessibleAnnouncements({});
  ASSERT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED")) << s(program.boxTitles().join(u(" | ")));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(progress);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::ProgressBar);
  EXPECT_EQ(a->text(QAccessible::Name), u("Progress"));
  EXPECT_EQ(a->text(QAccessible::Value), u("FINISHED"));
  // The end state is its description too (a value change carries only the
  // number to the accessibility bus).
  EXPECT_EQ(a->text(QAccessible::Description), u("FINISHED"));
  EXPECT_FALSE(a->state().invisible);
  QAccessibleValueInterface* value = a->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 100);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
  std::cout << "announced: " << s(announced.join(u(", "))) << "\n";
  EXPECT_TRUE(announced.contains(u("100%"))) << s(announced.join(u(", ")));
  ASSERT_FALSE(announced.isEmpty());
  EXPECT_EQ(announced.last(), u("FINISHED"));
}

// The custom filter's two mode buttons, driven as assistive technology drives
// them (their accessible toggle action), are one group: checking one
// unchecks the other, the checked one cannot be unchecked, and Done applies
// the mode they show.
TEST_F(EveryWindow, TheFilterModeButtonsAreOneGroupOfRadioButtons) {
  ASSERT_NO_FATAL_FAILURE(start());
  forms::frm_CustomFilterModel& d = w().frm_CustomFilter;
  foundation().g_AudioFilter.Keep_Only = 0;
  struct Step {
    int toggled;       // the button whose toggle action runs
    int checkedAfter;  // the button then checked (the other is not)
  };
  const Step steps[] = {{1, 1}, {1, 1}, {0, 0}, {1, 1}};
  auto* view = qobject_cast<platform::DialogView*>(windowNamed(u("frm_CustomFilter")));
  ASSERT_NE(view, nullptr);
  test::Answer_Modal_With_View(program.seams(), view, {}, [&](platform::DialogView&) {
    QAccessibleInterface* mode[2];
    for (int i = 0; i < 2; ++i) {
      mode[i] = QAccessible::queryAccessibleInterface(view->widgetFor(d.opt_CustomFilter->item(i)));
      ASSERT_NE(mode[i], nullptr);
      ASSERT_NE(mode[i]->actionInterface(), nullptr);
      EXPECT_EQ(mode[i]->role(), QAccessible::RadioButton);
    }
    EXPECT_EQ(mode[0]->text(QAccessible::Name), u("Filter Out these Audio languages"));
    EXPECT_EQ(mode[1]->text(QAccessible::Name), u("Keep Only these Audio languages"));
    EXPECT_TRUE(mode[0]->state().checked);
    EXPECT_FALSE(mode[1]->state().checked);
    for (const Step& step : steps) {
      QAccessibleActionInterface* actions = mode[step.toggled]->actionInterface();
      ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
      actions->doAction(QAccessibleActionInterface::toggleAction());
      QCoreApplication::processEvents();
      EXPECT_TRUE(mode[step.checkedAfter]->state().checked) << step.toggled;
      EXPECT_FALSE(mode[1 - step.checkedAfter]->state().checked) << step.toggled;
      EXPECT_EQ(d.opt_CustomFilter->selected(), step.checkedAfter);
      EXPECT_EQ(foundation().g_CustomFilterEdit.Keep_Only, step.checkedAfter);
      // The mode in force has the bold caption.
      EXPECT_TRUE(d.opt_CustomFilter->item(step.checkedAfter)->fontBold());
      EXPECT_FALSE(d.opt_CustomFilter->item(1 - step.checkedAfter)->fontBold());
    }
    d.btn_Done->doClick();
  });
  choose(f().mnu_CustomAudioFilter);
  QCoreApplication::processEvents();
  EXPECT_FALSE(d.visible());
  EXPECT_EQ(foundation().g_AudioFilter.Keep_Only, 1);
  EXPECT_EQ(f().chk_CustomAudioFilter->caption(), u("Apply custom Audio Filter (keep)"));
}

// ---- Whole captions -------------------------------------------------------

// The resolutions the check runs at. 120 DPI (a desktop at 125 %) comes in
// two ways, each checked in a child process of this test started with
// QT_FONT_DPI=120: as the screen's logical resolution (the fonts a quarter
// larger in pixels, while a layout pixel stays one pixel: every caption must
// have been measured to fit), and as a device pixel ratio of 1.25 (Qt scales
// every pixel alike).
struct Resolution {
  const char* name;
  int fontDpi;                 // QT_FONT_DPI, 0 for none
  const char* roundingPolicy;  // QT_SCALE_FACTOR_ROUNDING_POLICY
  int programDpi;              // what the program's screen metrics read
  double pixelRatio;           // Qt's device pixel ratio
};
const Resolution kResolutions[] = {{"Default", 0, "", 96, 1.0},
                                   {"LogicalDpi120", 120, "Round", 120, 1.0},
                                   {"PixelRatio120", 120, "PassThrough", 96, 1.25}};

struct CaptionCase {
  Resolution resolution;
  const char* settingsName;
  bool everythingChosen;
};

class EveryCaption : public EveryWindow, public ::testing::WithParamInterface<CaptionCase> {};

// Every caption of every window shows whole: the table of captions that do
// not fit their control is empty. No caption names a tool's file as another
// platform would.
TEST_P(EveryCaption, FitsItsControl) {
  const CaptionCase c = GetParam();
  if (c.resolution.fontDpi != qEnvironmentVariableIntValue("QT_FONT_DPI")) {
    // This resolution needs a process of its own.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u("QT_FONT_DPI"), QString::number(c.resolution.fontDpi));
    env.insert(u("QT_SCALE_FACTOR_ROUNDING_POLICY"), u(c.resolution.roundingPolicy));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {u("--gtest_filter=") + u(self->test_suite_name()) + u(".") + u(self->name())});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << s(output);
    EXPECT_TRUE(output.contains(u("[  PASSED  ] 1 test"))) << s(output);
    return;
  }
  ASSERT_NO_FATAL_FAILURE(start(c.everythingChosen ? everythingChosen(program.file(u("older")) + u("/")) : kFirstStart));
  ASSERT_EQ(platform::screenMetrics().logicalDpiX(), c.resolution.programDpi);
  ASSERT_DOUBLE_EQ(program.window().devicePixelRatioF(), c.resolution.pixelRatio);
  QVector<Misfit> misfits;
  QStringList looked, foreign;
  int checked = 0;
  visitEveryWindow([&](QWidget& window, const QString& state) {
    looked << window.objectName() + u(" ") + state;
    misfits += captionMisfits(window, checked);
    foreign += foreignFileNames(window);
  });
  EXPECT_TRUE(foreign.isEmpty()) << s(foreign.join(u("\n")));
  std::cout << checked << " captions checked in " << looked.size() << " window states\n";
  EXPECT_GT(checked, 120) << "the captions were looked at";
  EXPECT_EQ(looked.size(), 20) << s(looked.join(u(", ")));
  EXPECT_TRUE(misfits.isEmpty()) << describe(misfits);

  // A run to its end: the progress caption, each time it is drawn while it
  // counts and once it reads FINISHED, never meets the target path, which
  // (longer than its box) shows as much of itself as the caption leaves.
  ASSERT_NO_FATAL_FAILURE(makeEpisode());
  auto* caption = qobject_cast<QLabel*>(program.widget(f().lbl_ProgressFinished));
  auto* path = qobject_cast<QLabel*>(program.widget(f().ulbl_TargetPath));
  ASSERT_TRUE(caption && path);
  ASSERT_EQ(path->text(), target);
  QStringList drawn;
  QVector<QPair<QRect, QRect>> meetings;
  test::EventWatch watch(QEvent::Paint, [&] {
    if (!caption->isVisible()) return;
    drawn << caption->text();
    if (caption->geometry().intersects(path->geometry())) meetings.push_back({caption->geometry(), path->geometry()});
    EXPECT_GE(path->width(), path->parentWidget()->width() / 2) << "the path shows";
  });
  caption->installEventFilter(&watch);
  path->installEventFilter(&watch);
  program.clickRun();
  ASSERT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED")) << s(program.boxTitles().join(u(" | ")));
  caption->repaint();
  EXPECT_TRUE(QFile::exists(target + u("episode.mkv")));
  drawn.removeDuplicates();
  std::cout << "progress captions drawn beside the path: " << s(drawn.join(u(", "))) << "\n";
  EXPECT_TRUE(drawn.contains(u("100%"))) << s(drawn.join(u(", ")));
  ASSERT_FALSE(drawn.isEmpty());
  EXPECT_EQ(drawn.last(), u("FINISHED"));
  for (const auto& [at, beside] : meetings)
    ADD_FAILURE() << "caption " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                  << " meets path " << beside.x() << "," << beside.y() << " " << beside.width() << "x"
                  << beside.height();
  EXPECT_LE(QFontMetrics(caption->font()).horizontalAdvance(u("FINISHED")), caption->width());
  // A picture of the target box for the test artifacts.
  QDir().mkpath(u(OSTREVIN_ARTIFACT_DIR));
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  EXPECT_TRUE(program.widget(f().pic_TargetPath)
                  ->grab()
                  .save(u(OSTREVIN_ARTIFACT_DIR "/target_box_") + QString::fromStdString(self->name()).replace(u("/"), u("_")) +
                        u(".png")));
}

std::vector<CaptionCase> captionCases() {
  std::vector<CaptionCase> cases;
  for (const Resolution& r : kResolutions)
    for (const bool chosen : {false, true}) cases.push_back({r, chosen ? "EverythingChosen" : "FirstStart", chosen});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Resolutions, EveryCaption, ::testing::ValuesIn(captionCases()),
                         [](const ::testing::TestParamInfo<CaptionCase>& param) {
                           return std::string(param.param.resolution.name) + "_" + param.param.settingsName;
                         });

}  // namespace
