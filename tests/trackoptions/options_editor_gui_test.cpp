// The options-files editor through the real windows (offscreen): opened from
// the Settings menu, rows picked with the mouse in the real list, values
// typed into the real boxes, Apply and Close clicked, Esc pressed; the files
// it writes, the trash, the sticky values across openings and across a
// restart of the program, and the window's layout when it is resized.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "dialogs/view/dialog_views.h"
#include "engine/shared_state.h"
#include "foundation/paths.h"
#include "mainwindow/close_path.h"
#include "mainwindow/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/combo_roads_gui.h"
#include "tests/support/display_input_gui.h"
#include "tests/support/event_watch.h"
#include "tests/support/test_environment.h"
#include "trackoptions/options_editor.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
constexpr quint32 kWhite = forms::colors::WindowBackground;
constexpr quint32 kGrey = forms::frm_OptionsFilesModel::kNoValueColor;
// The rows of the audio folder that every test starts with.
const QStringList kAudioRows{u("a.ac3|a.ac3.opt"), u("b.ac3|b.ac3.opt"), u("c.ac3|"), u("|orphan.dts.opt")};

// One start of the program on a folder of audio files, with the dialogs'
// windows made and the editor's modal show answered by the real window.
class Session {
 public:
  using Act = std::function<void(platform::DialogView&)>;

  // listing: the rows that an opening lists (see listings).
  Session(const QStringList& rows, const QByteArray& ini) : listing(rows) {
    program.write(u("Ostrevin.ini"), QString::fromUtf8(ini).split(u("\r\n"), Qt::SkipEmptyParts));
  }
  void start() {
    program.start();
    dialogs::Install_Dialog_Views(&program.window());
    view = program.window().findChild<platform::DialogView*>(u("frm_OptionsFiles"));
    ASSERT_NE(view, nullptr);
    forms::frm_OptionsFilesModel& editor = forms::windows().frm_OptionsFiles;
    program.seams().modalHandlers[u("frm_OptionsFiles")] = [this, &editor] {
      actWhenListed(listings.isEmpty() ? listing : listings.takeFirst(), QDeadlineTimer(20000));
      QTimer::singleShot(30000, view, [&editor] {
        if (!editor.visible()) return;
        ADD_FAILURE() << "the editor stayed open";
        editor.setVisible(false);
      });
      view->runModal();
    };
  }
  // The rows the editor's list shows: its media file and its options file.
  QStringList shownRows() const {
    auto* tree = qobject_cast<QTreeWidget*>(view->widgetFor(forms::windows().frm_OptionsFiles.lvw_Files));
    QStringList rows;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
      rows << tree->topLevelItem(i)->text(0) + u("|") + tree->topLevelItem(i)->text(1);
    return rows;
  }
  // The opening lists the folder while events run: the user acts once the
  // window is the focus window (the one the keys go to) and its list shows
  // the rows of this opening (not from inside the listing).
  void actWhenListed(const QStringList& wanted, QDeadlineTimer deadline) {
    QTimer::singleShot(5, view, [this, wanted, deadline] {
      // A window that closed by itself before the test could act is left so.
      if (!forms::windows().frm_OptionsFiles.visible()) return;
      const bool active = QGuiApplication::focusWindow() == view->windowHandle();
      const bool listed = active && shownRows() == wanted;
      if (!listed && !deadline.hasExpired()) return actWhenListed(wanted, deadline);
      if (!listed)
        ADD_FAILURE() << "the editor did not come up listing " << wanted.join(u(",")).toStdString() << "; active "
                      << active << ", listing " << shownRows().join(u(",")).toStdString();
      ++opened;
      if (act) act(*view);
    });
  }
  // Opens the audio editor (or the one of the item given) through its menu
  // item, as a user's pick does.
  void openFromMenu(Act body, forms::MenuItem* menuItem = nullptr) {
    act = std::move(body);
    QAction* item = program.window().binder().actionFor(menuItem ? menuItem : program.model().mnu_AudioOptionsFile);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }

  StartedProgram program;
  platform::DialogView* view = nullptr;
  Act act;
  int opened = 0;
  // What the next openings list, in turn; an opening beyond them lists listing.
  QList<QStringList> listings;
  QStringList listing;
};

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    videos = folder.path() + u("/videos/");
    ASSERT_TRUE(QDir().mkpath(videos));
    write("a.ac3");
    write("a.ac3.opt", "Title=Same\r\nDelay=500\r\n");
    write("b.ac3");
    write("b.ac3.opt", "Title=Same\r\nDelay=200\r\nForced=no\r\n");
    write("c.ac3");
    write("orphan.dts.opt", "Title=Left over\r\n");
    session = std::make_unique<Session>(kAudioRows, iniText());
    session->start();
    ASSERT_FALSE(HasFailure());
  }
  QByteArray iniText() const {
    return (u("[Most Recently Used Sources]\r\nMRU Sources=") + videos + u("\r\n")).toUtf8();
  }
  void write(const char* name, const QByteArray& bytes = {}) {
    QFile f(videos + u(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  QByteArray read(const char* name) {
    QFile f(videos + u(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  forms::frm_OptionsFilesModel& m() { return forms::windows().frm_OptionsFiles; }
  template <typename T>
  T* in(const forms::Control* c) {
    return qobject_cast<T*>(session->view->widgetFor(c));
  }
  QTreeWidget* tree() { return in<QTreeWidget>(m().lvw_Files); }
  QStringList shownRows() { return session->shownRows(); }
  int rowOf(const char* text) {
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = tree()->topLevelItem(i);
      if (item->text(0) == u(text) || (item->text(0).isEmpty() && item->text(1) == u(text))) return i;
    }
    ADD_FAILURE() << "no row " << text;
    return 0;
  }
  // Picks rows with the mouse: a click on the first, Ctrl+clicks on the others.
  // The list's Click runs once the list has settled its selection: the test
  // goes on once it has run for every click (20 s at most).
  void pickRows(std::initializer_list<const char*> rows) {
    int clicks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(m().lvw_Files, &forms::Control::click, [&clicks] { ++clicks; });
    bool first = true;
    for (const char* r : rows) {
      const QRect at = tree()->visualItemRect(tree()->topLevelItem(rowOf(r)));
      QTest::mouseClick(tree()->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                        at.center());
      first = false;
    }
    const auto wanted = static_cast<int>(rows.size());
    EXPECT_TRUE(QTest::qWaitFor([&clicks, wanted] { return clicks == wanted; }, 20000))
        << "the list's Click ran " << clicks << " times for " << wanted << " clicks";
    QObject::disconnect(counting);
  }
  // Types text into a value box: a click into it, the old text selected and replaced.
  void type(forms::Control* box, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(session->view->widgetFor(box));
    if (!edit) edit = in<QComboBox>(box)->lineEdit();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    edit->selectAll();
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, text);
  }
  // The focus leaves the value boxes (for a sticky check box, which does nothing with it).
  void leaveBoxes() {
    QWidget* sticky = in<QCheckBox>(m().chk_StickyDelay);
    sticky->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([sticky] { return QApplication::focusWidget() == sticky; }, 20000));
  }
  void click(const forms::Control* button) {
    QWidget* w = session->view->widgetFor(button);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
  }
  void tick(forms::CheckBox* box) {
    QWidget* w = session->view->widgetFor(box);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
  }
  void press(int key) {
    QWidget* focus = session->view->focusWidget();
    QTest::keyClick(focus ? focus : session->view, static_cast<Qt::Key>(key));
  }
  // A key as the keyboard sends it: to the window, which hands it to the
  // widget that has the focus.
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(session->view->windowHandle(), k, m);
  }
  // Shift+Tab until the control has the focus (once round the window at most).
  void backTabTo(const forms::Control* c) {
    QWidget* wanted = session->view->widgetFor(c);
    for (int i = 0; i < 40 && QApplication::focusWidget() != wanted; ++i) key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), wanted) << "Shift+Tab never reached " << c->name().toStdString();
  }
  // The rows the list shows selected, by their first column (the second for
  // a row without media file).
  QStringList selectedRows() {
    QStringList rows;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
      if (const QTreeWidgetItem* item = tree()->topLevelItem(i); item->isSelected())
        rows << (item->text(0).isEmpty() ? item->text(1) : item->text(0));
    return rows;
  }
  // The rows Apply acts on.
  QStringList capturedRows() {
    QStringList rows;
    for (const auto& r : std::as_const(trackopts().capturedRows))
      rows << (r.Media_Name.isEmpty() ? r.Opt_Name : r.Media_Name);
    return rows;
  }
  QString boxText(forms::Control* box) {
    if (auto* edit = qobject_cast<QLineEdit*>(session->view->widgetFor(box))) return edit->text();
    return in<QComboBox>(box)->currentText();
  }

  QTemporaryDir folder;
  QString videos;
  std::unique_ptr<Session> session;
};

TEST_F(EditorWindow, TheMenuOpensTheAudioEditorOnTheVideoFolder) {
  session->openFromMenu([&](platform::DialogView& view) {
    EXPECT_EQ(view.windowTitle(), u("Create and Edit Audio Options Files"));
    EXPECT_TRUE(view.isVisible());
    QLabel* pick = in<QLabel>(m().lbl_PickFile);
    EXPECT_EQ(pick->text(), u("Select an Audio File or Options File  (click here to Refresh the List)"));
    EXPECT_TRUE(pick->isVisible());
    EXPECT_GE(pick->width(), pick->fontMetrics().horizontalAdvance(pick->text()));
    QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
    EXPECT_TRUE(view.grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/frm_OptionsFiles.png")));
    EXPECT_EQ(tree()->headerItem()->text(0), u("Audio Files found"));
    EXPECT_EQ(tree()->headerItem()->text(1), u("Audio Options Files found"));
    EXPECT_EQ(shownRows(), (QStringList{u("a.ac3|a.ac3.opt"), u("b.ac3|b.ac3.opt"), u("c.ac3|"),
                                        u("|orphan.dts.opt")}));
    EXPECT_EQ(in<QCheckBox>(m().chk_StickyDefault)->toolTip(), u("Make Default setting sticky"));
    // Never smaller than the main window.
    EXPECT_GE(view.width(), session->program.window().width());
    EXPECT_GE(view.height(), session->program.window().height());
    click(m().btn_Close);
  });
  EXPECT_EQ(session->opened, 1);
  EXPECT_FALSE(session->view->isVisible());
}

TEST_F(EditorWindow, TheOptionsFilePopUpsOpenTheirEditors) {
  write("d.srt");
  write("d.srt.opt", "Language=English (eng)\r\n");
  forms::StartformModel& f = session->program.model();
  const QStringList subtitleRows{u("d.srt|d.srt.opt")};
  session->listings = {kAudioRows, subtitleRows};
  // What the list shows each time it is painted, by the kind being opened:
  // the subtitle editor never shows the audio editor's rows, not even while
  // it lists its folder.
  QStringList subtitlePaints;
  test::EventWatch paints(QEvent::Paint, [&] {
    if (trackopts().g_OptEditCaption == u(trackoptions::kSubtitleCaption))
      subtitlePaints << shownRows().join(u(","));
  });
  tree()->viewport()->installEventFilter(&paints);
  QStringList seen;
  session->act = [&](platform::DialogView& view) {
    seen << view.windowTitle() << shownRows().join(u(","));
    click(m().btn_Close);
  };
  // A right-click on the audio options-files picture, and on the subtitle
  // options box, as the window system delivers it; the pop-up's item is chosen.
  for (const forms::Control* target : {static_cast<const forms::Control*>(f.pic_AudioOptionFiles),
                                       static_cast<const forms::Control*>(f.chk_UseSubOpts)}) {
    session->program.seams().popupAnswers.enqueue(0);
    QWidget* widget = session->program.widget(target);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    const QPoint at = widget->mapTo(&session->program.window(), QPoint(4, widget->height() / 2));
    QTest::mouseClick(session->program.window().windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  }
  EXPECT_EQ(session->program.seams().count(u("popupMenu")), 2);
  EXPECT_EQ(seen, (QStringList{u("Create and Edit Audio Options Files"),
                               u("a.ac3|a.ac3.opt,b.ac3|b.ac3.opt,c.ac3|,|orphan.dts.opt"),
                               u("Create and Edit Subtitle Options Files"), u("d.srt|d.srt.opt")}));
  subtitlePaints.removeDuplicates();
  ASSERT_FALSE(subtitlePaints.isEmpty());
  for (const QString& painted : std::as_const(subtitlePaints))
    EXPECT_TRUE(painted.isEmpty() || painted == subtitleRows.join(u(","))) << "painted: " << painted.toStdString();
}

TEST_F(EditorWindow, TwoRowsShowTheirCommonValuesAndGreyTheOthers) {
  session->openFromMenu([&](platform::DialogView&) {
    pickRows({"a.ac3", "b.ac3"});
    EXPECT_EQ(trackopts().capturedCount, 2);
    EXPECT_EQ(boxText(m().txt_Title), u("Same"));
    EXPECT_EQ(m().txt_Title->backColor(), kWhite);
    EXPECT_EQ(in<QLineEdit>(m().txt_Title)->palette().color(QPalette::Base), platform::toQColor(kWhite));
    for (forms::Control* grey : {static_cast<forms::Control*>(m().txt_Delay),
                                 static_cast<forms::Control*>(m().cmbo_Forced)}) {
      EXPECT_EQ(boxText(grey), u("")) << grey->name().toStdString();
      EXPECT_EQ(grey->backColor(), kGrey) << grey->name().toStdString();
    }
    EXPECT_EQ(in<QLineEdit>(m().txt_Delay)->palette().color(QPalette::Base), platform::toQColor(kGrey));
    click(m().btn_Close);
  });
}

TEST_F(EditorWindow, ApplyOnOneRowAndOnSeveralRows) {
  session->openFromMenu([&](platform::DialogView&) {
    // One row without options file: Apply creates it and the list shows it.
    pickRows({"c.ac3"});
    type(m().txt_Title, u("Nouveau = titre"));
    type(m().cmbo_Language, u("French (fre)"));
    leaveBoxes();
    click(m().btn_Apply);
    EXPECT_EQ(read("c.ac3.opt"), "Title=Nouveau = titre\r\nLanguage=French (fre)\r\n");
    EXPECT_EQ(tree()->topLevelItem(rowOf("c.ac3"))->text(1), u("c.ac3.opt"));
    EXPECT_TRUE(tree()->topLevelItem(rowOf("c.ac3"))->isSelected());

    // Three rows: the delay merged into each file, whatever else it holds.
    pickRows({"a.ac3", "b.ac3", "c.ac3"});
    EXPECT_EQ(boxText(m().txt_Title), u(""));  // "Same", "Same" and "Nouveau = titre"
    type(m().txt_Delay, u("-120"));
    type(m().cmbo_Default, u("yes"));
    leaveBoxes();
    click(m().btn_Apply);
    click(m().btn_Close);
  });
  EXPECT_EQ(read("a.ac3.opt"), "Title=Same\r\nDefault=yes\r\nDelay=-120\r\n");
  EXPECT_EQ(read("b.ac3.opt"), "Title=Same\r\nDefault=yes\r\nForced=no\r\nDelay=-120\r\n");
  EXPECT_EQ(read("c.ac3.opt"), "Title=Nouveau = titre\r\nLanguage=French (fre)\r\nDefault=yes\r\nDelay=-120\r\n");
}

// After an Apply on one row the list is made again with that row selected,
// and the keys start from it: Shift+Tab back to the list and Space keep it
// the one row chosen, so that a title typed then and applied goes into its
// options file alone; every other file stays byte for byte as it was.
TEST_F(EditorWindow, SpaceAfterAnApplyKeepsTheAppliedRowAlone) {
  const QByteArray a = read("a.ac3.opt");
  const QByteArray orphan = read("orphan.dts.opt");
  session->openFromMenu([&](platform::DialogView&) {
    pickRows({"b.ac3"});
    type(m().txt_Title, u("Bravo"));
    leaveBoxes();
    click(m().btn_Apply);
    ASSERT_EQ(read("b.ac3.opt"), "Title=Bravo\r\nForced=no\r\nDelay=200\r\n");
    ASSERT_EQ(QApplication::focusWidget(), session->view->widgetFor(m().btn_Close));
    backTabTo(m().lvw_Files);
    key(Qt::Key_Space);
    EXPECT_EQ(selectedRows(), QStringList{u("b.ac3")});
    EXPECT_EQ(capturedRows(), QStringList{u("b.ac3")});
    EXPECT_EQ(boxText(m().txt_Title), u("Bravo")) << "the boxes show the row's values";
    type(m().txt_Title, u("Final"));
    leaveBoxes();
    click(m().btn_Apply);
    click(m().btn_Close);
  });
  EXPECT_EQ(session->opened, 1);
  EXPECT_EQ(read("b.ac3.opt"), "Title=Final\r\nForced=no\r\nDelay=200\r\n");
  EXPECT_EQ(read("a.ac3.opt"), a);
  EXPECT_EQ(read("orphan.dts.opt"), orphan);
  EXPECT_FALSE(QFile::exists(videos + u("c.ac3.opt")));
}

// After an Apply on one row, the keys in the list go on from that row as in
// any list where several rows may be chosen: the arrows move the choice,
// Shift and an arrow widen it, Ctrl and an arrow move without choosing,
// Space chooses, Ctrl+Space takes a row from the choice or adds it. The
// boxes follow each time (the rows Apply would act on are those shown).
TEST_F(EditorWindow, AfterAnApplyTheKeysGoOnFromTheAppliedRow) {
  struct Case {
    const char* keys;
    QVector<QPair<Qt::Key, Qt::KeyboardModifiers>> presses;
    QStringList selected;
  };
  const Case cases[] = {
      {"Down", {{Qt::Key_Down, Qt::NoModifier}}, {u("c.ac3")}},
      {"Up", {{Qt::Key_Up, Qt::NoModifier}}, {u("a.ac3")}},
      {"Shift+Down", {{Qt::Key_Down, Qt::ShiftModifier}}, {u("b.ac3"), u("c.ac3")}},
      {"Shift+Up", {{Qt::Key_Up, Qt::ShiftModifier}}, {u("a.ac3"), u("b.ac3")}},
      {"Ctrl+Space", {{Qt::Key_Space, Qt::ControlModifier}}, {}},
      {"Ctrl+Space twice", {{Qt::Key_Space, Qt::ControlModifier}, {Qt::Key_Space, Qt::ControlModifier}}, {u("b.ac3")}},
      {"Ctrl+Down, Space", {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space, Qt::NoModifier}},
       {u("b.ac3"), u("c.ac3")}},
      {"Ctrl+Up, Ctrl+Space", {{Qt::Key_Up, Qt::ControlModifier}, {Qt::Key_Space, Qt::ControlModifier}},
       {u("a.ac3"), u("b.ac3")}},
  };
  session->openFromMenu([&](platform::DialogView&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.keys);
      pickRows({"b.ac3"});
      type(m().txt_Title, u("Bravo"));
      leaveBoxes();
      click(m().btn_Apply);
      ASSERT_EQ(selectedRows(), QStringList{u("b.ac3")}) << "the list made again shows the applied row selected";
      backTabTo(m().lvw_Files);
      ASSERT_FALSE(HasFatalFailure());
      for (const auto& [k, modifiers] : c.presses) key(k, modifiers);
      EXPECT_EQ(selectedRows(), c.selected);
      EXPECT_EQ(capturedRows(), c.selected);
    }
    click(m().btn_Close);
  });
  EXPECT_EQ(session->opened, 1);
}

// Each of the three list boxes takes every pick, whichever road takes it: a
// pick, Apply, a different pick, Apply again, by the mouse on the open list,
// the arrow keys on the closed box, Alt+Down or F4 with the arrows and Enter.
// The box shows each pick and Apply writes it. Esc on an open list closes only
// the list.
TEST_F(EditorWindow, EveryPickInAListBoxIsWhatApplyWrites) {
  session->openFromMenu([&](platform::DialogView& view) {
    pickRows({"a.ac3"});
    struct Box {
      forms::ListControl* combo;
      const char* key;
    };
    const Box boxes[] = {{m().cmbo_Language, "Language"}, {m().cmbo_Default, "Default"}, {m().cmbo_Forced, "Forced"}};
    const QVector<test::Combo_Road> roads = test::Combo_Roads();
    for (int k = 0; k < roads.size(); ++k) {
      for (const Box& b : boxes) {
        auto* combo = in<QComboBox>(b.combo);
        ASSERT_NE(combo, nullptr);
        // "no" and "yes" take turns; the languages go on down the list.
        const int picks[2] = {combo->count() == 2 ? 1 : 1 + 2 * k, combo->count() == 2 ? 0 : 2 + 2 * k};
        for (const int row : picks) {
          const std::string where = std::string(b.key) + ", " + test::Road_Name(roads[k]);
          const QString picked = combo->itemText(row);
          ASSERT_NE(combo->currentText(), picked) << where;
          ASSERT_TRUE(test::Take_Combo_Road(combo, roads[k], row)) << where;
          EXPECT_EQ(combo->currentText(), picked) << where << ": the box shows the pick";
          EXPECT_EQ(b.combo->text(), picked) << where << ": the pick is what the box holds";
          if (row == picks[1]) {
            ASSERT_TRUE(test::Open_And_Escape(combo)) << where;
            EXPECT_TRUE(view.isVisible()) << where << ": Esc closed the list, not the editor";
            EXPECT_EQ(b.combo->text(), picked) << where;
          }
          click(m().btn_Apply);
          const QStringList lines = QString::fromUtf8(read("a.ac3.opt")).split(u("\r\n"));
          const QString line = QString::fromLatin1(b.key) + u("=") + picked;
          EXPECT_TRUE(lines.contains(line)) << where << ": Apply wrote " << line.toStdString() << ", not "
                                            << lines.join(u("|")).toStdString();
        }
      }
    }
    click(m().btn_Close);
  });
  EXPECT_EQ(session->opened, 1);
}

// One click counts, as the display delivers it (the press and its release
// queued before either is handled): the press on a button moves the focus
// out of the box the pick left it in, whose handlers let events through.
// In both editors, after a pick in the Default box or the Forced box by each
// road, one click on Apply writes the pick and hands the focus to Close; a
// click on a sticky check box ticks it; one click on Close closes the editor.
TEST_F(EditorWindow, OneClickOnAButtonCountsAfterAPickInAYesNoBox) {
  write("s.srt");
  write("s.srt.opt", "Default=yes\r\nForced=yes\r\n");
  struct Editor {
    forms::MenuItem* item;
    const char* row;
    const char* file;
    QStringList listing;
  };
  const Editor editors[] = {
      {session->program.model().mnu_AudioOptionsFile, "a.ac3", "a.ac3.opt", kAudioRows},
      {session->program.model().mnu_SubtitleOptionsFile, "s.srt", "s.srt.opt", {u("s.srt|s.srt.opt")}}};
  const test::Combo_Road roads[] = {test::Combo_Road::ClickOnOpenList, test::Combo_Road::ArrowsOnClosedBox,
                                    test::Combo_Road::AltDownArrowsEnter};
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.file);
    session->listings = {e.listing};
    bool closed = false;
    session->openFromMenu([&](platform::DialogView& view) {
      pickRows({e.row});
      auto* apply = in<QPushButton>(m().btn_Apply);
      auto* close = in<QPushButton>(m().btn_Close);
      for (forms::ListControl* box : {m().cmbo_Default, m().cmbo_Forced}) {
        auto* combo = in<QComboBox>(box);
        const QString key = box == m().cmbo_Default ? u("Default=") : u("Forced=");
        for (const test::Combo_Road road : roads) {
          const std::string where = key.toStdString() + " " + test::Road_Name(road);
          // "no" and "yes" take turns, so that every pick changes the file.
          const int row = combo->currentText() == u("no") ? 1 : 0;
          ASSERT_TRUE(test::Take_Combo_Road(combo, road, row)) << where;
          ASSERT_TRUE(combo->hasFocus()) << where << ": the pick leaves the focus in the box";
          const QString line = key + combo->itemText(row);
          test::Queue_Click(apply);
          ASSERT_TRUE(QTest::qWaitFor([&] { return QString::fromUtf8(read(e.file)).split(u("\r\n")).contains(line); },
                                      20000))
              << where << ": one click on Apply wrote " << line.toStdString() << "; the file holds "
              << read(e.file).toStdString();
          EXPECT_TRUE(QTest::qWaitFor([close] { return close->hasFocus(); }, 20000))
              << where << ": Apply handed the focus to Close";
        }
      }
      // From the box the pick left the focus in: a click on a sticky check box
      // ticks it, and a click on Close closes the editor.
      ASSERT_TRUE(test::Take_Combo_Road(in<QComboBox>(m().cmbo_Forced), test::Combo_Road::ArrowsOnClosedBox, 0));
      auto* sticky = in<QCheckBox>(m().chk_StickyForced);
      const bool ticked = sticky->isChecked();
      test::Queue_Click(sticky, QPoint(6, sticky->height() / 2));
      EXPECT_TRUE(QTest::qWaitFor([&] { return m().chk_StickyForced->value() == (ticked ? 0 : 1); }, 20000))
          << "one click on the sticky box ticked it";
      ASSERT_TRUE(test::Take_Combo_Road(in<QComboBox>(m().cmbo_Default), test::Combo_Road::ArrowsOnClosedBox, 1));
      test::Queue_Click(close);
      closed = QTest::qWaitFor([&view] { return !view.isVisible(); }, 20000);
      EXPECT_TRUE(closed) << "one click on Close closed the editor";
    }, e.item);
    if (!closed) m().setVisible(false);
  }
  EXPECT_EQ(session->opened, 2);
}

// A row's values loaded into the list boxes are the entries the boxes stand
// on: after picks made for another row, Up and Down step from the language,
// default and forced values the row loaded, and Apply writes what shows.
TEST_F(EditorWindow, TheKeysStepFromTheValuesARowLoaded) {
  write("a.ac3.opt", "Language=Ainu (ain)\r\nDefault=yes\r\nForced=no\r\n");
  session->openFromMenu([&](platform::DialogView&) {
    struct Box {
      forms::ListControl* model;
      const char* loaded;
      Qt::Key key;
      int step;
    };
    const Box boxes[] = {{m().cmbo_Language, "Ainu (ain)", Qt::Key_Up, -1},
                         {m().cmbo_Default, "yes", Qt::Key_Up, -1},
                         {m().cmbo_Forced, "no", Qt::Key_Down, 1}};
    // Picks for another row, which the boxes then show.
    pickRows({"c.ac3"});
    for (const Box& b : boxes) {
      auto* combo = in<QComboBox>(b.model);
      const int away = combo->count() == 2 ? (combo->findText(u(b.loaded)) == 0 ? 1 : 0) : 40;
      ASSERT_TRUE(test::Take_Combo_Road(combo, test::Combo_Road::ArrowsOnClosedBox, away)) << b.loaded;
    }
    leaveBoxes();
    pickRows({"a.ac3"});
    QStringList written;
    for (const Box& b : boxes) {
      auto* combo = in<QComboBox>(b.model);
      ASSERT_EQ(combo->currentText(), u(b.loaded)) << "the row loaded its value";
      const QString expected = combo->itemText(combo->findText(u(b.loaded)) + b.step);
      test::Click_Into_Box(combo);
      test::Key_To_Box(combo, b.key);
      EXPECT_EQ(combo->currentText(), expected) << b.loaded << ": the key stepped from the loaded value";
      EXPECT_EQ(b.model->text(), expected) << b.loaded;
      written << expected;
    }
    leaveBoxes();
    click(m().btn_Apply);
    EXPECT_EQ(read("a.ac3.opt"), (u("Language=") + written[0] + u("\r\nDefault=") + written[1] + u("\r\nForced=") +
                                  written[2] + u("\r\n"))
                                     .toUtf8());
    click(m().btn_Close);
  });
}

TEST_F(EditorWindow, SeveralRowsCreateTheMissingFile) {
  session->openFromMenu([&](platform::DialogView&) {
    pickRows({"a.ac3", "c.ac3"});
    type(m().cmbo_Forced, u("yes"));
    leaveBoxes();
    click(m().btn_Apply);
    EXPECT_EQ(shownRows(), (QStringList{u("a.ac3|a.ac3.opt"), u("b.ac3|b.ac3.opt"), u("c.ac3|c.ac3.opt"),
                                        u("|orphan.dts.opt")}));
    click(m().btn_Close);
  });
  EXPECT_EQ(read("a.ac3.opt"), "Title=Same\r\nForced=yes\r\nDelay=500\r\n");
  EXPECT_EQ(read("c.ac3.opt"), "Forced=yes\r\n");
}

TEST_F(EditorWindow, ApplyWithEveryBoxGreySendsTheFileToTheTrash) {
  session->openFromMenu([&](platform::DialogView&) {
    pickRows({"orphan.dts.opt"});
    EXPECT_EQ(boxText(m().txt_Title), u("Left over"));
    type(m().txt_Title, QString());
    leaveBoxes();
    EXPECT_EQ(m().txt_Title->backColor(), kGrey);
    click(m().btn_Apply);
    EXPECT_EQ(shownRows(), (QStringList{u("a.ac3|a.ac3.opt"), u("b.ac3|b.ac3.opt"), u("c.ac3|")}));
    click(m().btn_Close);
  });
  EXPECT_FALSE(QFile::exists(videos + u("orphan.dts.opt")));
  QFile trashed(Home_Trash_Folder() + u("/files/orphan.dts.opt"));
  ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
  EXPECT_EQ(trashed.readAll(), "Title=Left over\r\n");
}

TEST_F(EditorWindow, StickyValuesKeptByCloseAndARestartButNotByEsc) {
  // Close keeps a sticky value.
  session->openFromMenu([&](platform::DialogView&) {
    tick(m().chk_StickyTitle);
    type(m().txt_Title, u("Director = commentary"));
    tick(m().chk_StickyLanguage);
    type(m().cmbo_Language, u("German (ger)"));
    leaveBoxes();
    click(m().btn_Close);
  });
  // Esc keeps nothing of its opening: the unticked language stays sticky.
  session->openFromMenu([&](platform::DialogView&) {
    EXPECT_EQ(boxText(m().txt_Title), u("Director = commentary"));
    EXPECT_EQ(m().chk_StickyLanguage->value(), 1);
    tick(m().chk_StickyLanguage);
    EXPECT_EQ(m().chk_StickyLanguage->value(), 0);
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(foundation().g_AudioOptEditSettings.Sticky_Language, 1);

  // The program ends (its settings saved) and starts again on its settings file.
  ASSERT_TRUE(mainwindow::Unload_Startform());
  const QByteArray ini = session->program.read(u("Ostrevin.ini"));
  ASSERT_FALSE(ini.isEmpty());
  session.reset();
  test::resetProgramState();
  session = std::make_unique<Session>(kAudioRows, ini);
  session->start();
  ASSERT_FALSE(HasFailure());

  session->openFromMenu([&](platform::DialogView&) {
    EXPECT_EQ(m().chk_StickyTitle->value(), 1);
    EXPECT_TRUE(in<QCheckBox>(m().chk_StickyTitle)->isChecked());
    EXPECT_EQ(boxText(m().txt_Title), u("Director = commentary"));
    EXPECT_EQ(m().txt_Title->backColor(), kWhite);
    EXPECT_EQ(boxText(m().cmbo_Language), u("German (ger)"));
    EXPECT_EQ(boxText(m().txt_Delay), u(""));
    // A picked row keeps the sticky boxes; Apply writes them.
    pickRows({"c.ac3"});
    EXPECT_EQ(boxText(m().txt_Title), u("Director = commentary"));
    click(m().btn_Apply);
    click(m().btn_Close);
  });
  EXPECT_EQ(read("c.ac3.opt"), "Title=Director = commentary\r\nLanguage=German (ger)\r\n");
}

TEST_F(EditorWindow, EnterClosesAndTheCloseBoxRunsClose) {
  session->openFromMenu([&](platform::DialogView&) {
    tick(m().chk_StickyDelay);
    type(m().txt_Delay, u("250"));
    press(Qt::Key_Return);
  });
  EXPECT_FALSE(session->view->isVisible());
  EXPECT_EQ(foundation().g_AudioOptEditSettings.Delay_Value, u("250"));
  session->openFromMenu([&](platform::DialogView& view) {
    tick(m().chk_StickyDelay);
    view.close();  // the window manager's close
  });
  EXPECT_FALSE(session->view->isVisible());
  EXPECT_EQ(foundation().g_AudioOptEditSettings.Sticky_Delay, 0);
  EXPECT_EQ(session->opened, 2);
}

TEST_F(EditorWindow, TheLayoutFollowsTheWindowsSize) {
  session->openFromMenu([&](platform::DialogView& view) {
    const QSize wider(view.width() + 200, view.height() + 120);
    view.resize(wider);
    QWidget* list = tree();
    QWidget* frame = session->view->widgetFor(m().fram_Controls);
    // The window takes its new size, and its layout follows (waited for; the
    // checks below say what did not follow).
    (void)QTest::qWaitFor(
        [&] {
          return view.size() == wider && m().width() == platform::pixelsToTwips(wider.width()) &&
                 frame->y() + frame->height() == wider.height();
        },
        20000);
    EXPECT_EQ(view.size(), wider);
    EXPECT_EQ(m().width(), platform::pixelsToTwips(view.width()));
    EXPECT_EQ(list->x() + list->width() + list->x(), view.width());
    EXPECT_EQ(frame->y() + frame->height(), view.height());
    EXPECT_EQ(list->y() + list->height(), frame->y());
    EXPECT_EQ(tree()->header()->sectionSize(0), list->width() / 2 - 3);
    QWidget* grip = session->view->widgetFor(m().Shangle1);
    EXPECT_EQ(grip->x() + grip->width(), view.width());
    EXPECT_EQ(grip->y() + grip->height(), view.height());

    // Maximized: the list fills the window, the grip goes; the normal size is
    // kept for the restore and stored by Close.
    const int normalWidth = m().width();
    view.showMaximized();
    (void)QTest::qWaitFor([&] { return m().windowState() == 2 && frame->y() + frame->height() == view.height(); }, 20000);
    EXPECT_EQ(m().windowState(), 2);
    EXPECT_EQ(list->x() + list->width() + list->x(), view.width());
    EXPECT_EQ(frame->y() + frame->height(), view.height());
    EXPECT_FALSE(grip->isVisible());
    EXPECT_EQ(m().width(), normalWidth);
    view.showNormal();
    (void)QTest::qWaitFor([&] { return grip->isVisible(); }, 20000);
    EXPECT_TRUE(grip->isVisible());
    click(m().btn_Close);
  });
}

// The caption above the list ("click here to Refresh the List") shows its
// whole height: its label is as high as a line of its font and ends above
// the list's header, whose top edge does not cut it.
TEST_F(EditorWindow, TheCaptionAboveTheListShowsWhole) {
  session->openFromMenu([&](platform::DialogView& view) {
    auto* caption = in<QLabel>(m().lbl_PickFile);
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(caption->isVisible());
    EXPECT_FALSE(caption->text().isEmpty());
    const QRect shown(caption->mapTo(&view, QPoint(0, 0)), caption->size());
    EXPECT_GE(shown.height(), caption->fontMetrics().height()) << caption->text().toStdString();
    QHeaderView* header = tree()->header();
    ASSERT_TRUE(header->isVisible());
    const QRect headerRect(header->mapTo(&view, QPoint(0, 0)), header->size());
    EXPECT_FALSE(shown.intersects(headerRect))
        << "caption " << shown.top() << ".." << shown.bottom() << ", header from " << headerRect.top();
    const QRect listRect(tree()->mapTo(&view, QPoint(0, 0)), tree()->size());
    EXPECT_FALSE(shown.intersects(listRect)) << "caption " << shown.top() << ".." << shown.bottom() << ", list from " << listRect.top();
    click(m().btn_Close);
  });
  EXPECT_EQ(session->opened, 1);
}

TEST_F(EditorWindow, TheFontButtonsSizeTheList) {
  session->openFromMenu([&](platform::DialogView&) {
    const double before = tree()->font().pointSizeF();
    QWidget* plus = session->view->widgetFor(m().img_FontInc);
    QTest::mouseClick(plus, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(tree()->font().pointSizeF(), before + 1);
    QTest::mouseClick(session->view->widgetFor(m().img_FontReset), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(tree()->font().pointSizeF(), 9);
    click(m().btn_Close);
  });
}

}  // namespace
