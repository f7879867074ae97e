// The option boxes, the delay field and the menus through the real window
// started from a program folder of the test's own, on the offscreen platform:
// left clicks, Space on a focused box and right clicks on the real widgets
// run the cascades; the delay field is typed into key by key; the menu items
// are the window's own actions.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "tests/mainwindow/started_program.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class OptionBoxesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A custom filter with one language in each frame, the delay remembered
    // as 150, both subtitle flag boxes off and saying "no".
    ASSERT_TRUE(program.write(
        u("Ostrevin.ini"),
        {u("[Audio]"), u("Custom Audio Filter Language(s)=French (fre)"), u("Audio Delay=150"), u("[Subtitles]"),
         u("Custom Subtitle Filter Language(s)=German (ger)"), u("Set All Subtitle defaults=Off"),
         u("Set All Subtitle defaults to no/yes=no"), u("Set All Subtitle forces=Off"),
         u("Set All Subtitle forces to no/yes=no")}));
    program.start();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(foundation().g_FormReady);
  }
  forms::StartformModel& f() { return program.model(); }
  QCheckBox* box(const forms::Control* c) { return qobject_cast<QCheckBox*>(program.widget(c)); }
  QLineEdit* delayEdit() { return qobject_cast<QLineEdit*>(program.widget(f().txt_AudioDelayValue)); }

  void leftClick(const forms::Control* c) { program.leftClick(c); }
  void rightClick(const forms::Control* c) { program.rightClick(c); }
  void space(const forms::Control* c) { program.pressSpace(c); }
  QAction* action(const forms::MenuItem* item) { return program.window().binder().actionFor(item); }

  StartedProgram program;
};

// A smaller cascade table through the widgets: what the user sees after each
// action, the mouse and the keyboard alike.
TEST_F(OptionBoxesWindow, ClicksSpaceAndRightClicksRunTheCascades) {
  // Ticking "Add Subtitles" makes the ".opt" box usable (it used to stay greyed).
  ASSERT_FALSE(box(f().chk_UseSubOpts)->isEnabled());
  leftClick(f().chk_AddSubs);
  EXPECT_TRUE(box(f().chk_AddSubs)->isChecked());
  EXPECT_TRUE(box(f().chk_UseSubOpts)->isEnabled());
  leftClick(f().chk_UseSubOpts);
  EXPECT_TRUE(box(f().chk_ApplyDefaultSubOpts)->isEnabled());
  EXPECT_EQ(f().lin_SV->borderColor(), 0u);
  EXPECT_EQ(QApplication::focusWidget(), program.widget(f().chk_UseSubOpts)) << "the keys stay on the box clicked";

  // Ticking "Replace With New Chapter File" from the keyboard makes the conversion box usable.
  ASSERT_FALSE(box(f().chk_ConvertTXT)->isEnabled());
  space(f().chk_ReplaceChapters);
  EXPECT_TRUE(box(f().chk_ReplaceChapters)->isChecked());
  EXPECT_TRUE(box(f().chk_ConvertTXT)->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), program.widget(f().chk_ReplaceChapters)) << "Space keeps the focus";
  space(f().chk_ConvertTXT);
  EXPECT_TRUE(program.widget(f().lbl_ChapsFormat)->isEnabled());

  // "Strip Existing Audio" by Space greys the title, filter and delay boxes.
  leftClick(f().chk_AudioDelayAdjust);
  ASSERT_TRUE(delayEdit()->isEnabled());
  space(f().chk_StripOrigAudio);
  EXPECT_FALSE(box(f().chk_StripOrigAudioTitle)->isEnabled());
  EXPECT_FALSE(box(f().chk_EngAudioOnly)->isEnabled());
  EXPECT_FALSE(box(f().chk_AudioDelayAdjust)->isEnabled());
  EXPECT_FALSE(delayEdit()->isEnabled()) << "its picture box holds it";
  EXPECT_EQ(foundation().g_AudioFilterMode, 1);
  leftClick(f().chk_StripOrigAudio);
  EXPECT_TRUE(box(f().chk_EngAudioOnly)->isEnabled());
  EXPECT_TRUE(box(f().chk_CustomAudioFilter)->isEnabled());
  EXPECT_TRUE(delayEdit()->isEnabled());

  // The English-only subtitle box by Space greys the custom filter.
  ASSERT_TRUE(box(f().chk_CustomSubsFilter)->isEnabled());
  space(f().chk_EngSubsOnly);
  EXPECT_FALSE(box(f().chk_CustomSubsFilter)->isEnabled());
  EXPECT_EQ(foundation().g_SubsFilterMode, 2);

  // A right click on a flag box turns its word over, the value stays and the
  // box widens to the longer word.
  const int narrow = box(f().chk_SubDefaults)->width();
  rightClick(f().chk_SubDefaults);
  EXPECT_EQ(box(f().chk_SubDefaults)->text(), u("Set All Subtitles defaults to \"yes\""));
  EXPECT_EQ(f().chk_SubDefaults->tag(), u("yes"));
  EXPECT_FALSE(box(f().chk_SubDefaults)->isChecked());
  EXPECT_GT(box(f().chk_SubDefaults)->width(), narrow);
  // The context-menu key on the focused box does the same.
  program.widget(f().chk_SubForces)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(program.widget(f().chk_SubForces), Qt::Key_Menu);
  EXPECT_EQ(f().chk_SubForces->tag(), u("yes"));

  // A right click on the custom filter's picture opens its pop-up; its item
  // runs the Settings menu's command.
  QSignalSpy command(f().mnu_CustomAudioFilter, &forms::Control::click);
  program.seams().popupAnswers.enqueue(0);
  rightClick(f().pic_CustomAudioFilter);
  ASSERT_EQ(program.seams().count(u("popupMenu")), 1);
  EXPECT_EQ(program.seams().callsOf(u("popupMenu"))[0].title, u("mnu_PopupCAF"));
  EXPECT_EQ(program.seams().callsOf(u("popupMenu"))[0].text, u("Choose Audio Languages to Filter"));
  EXPECT_EQ(command.count(), 1);
}

// The delay field, typed into through the widget: what it shows and where the
// caret stands after the keys.
TEST_F(OptionBoxesWindow, DelayFieldKeystrokes) {
  leftClick(f().chk_AudioDelayAdjust);
  QLineEdit* edit = delayEdit();
  ASSERT_TRUE(edit->isEnabled());
  ASSERT_EQ(edit->text(), u("150")) << "the saved delay";
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const struct {
    const char* what;
    const char* start;
    const char* typed;        // typed characters, after these keys first:
    QVector<Key> keysBefore;
    const char* shown;
    int caret;
  } cases[] = {
      {"minus minus", "", "--", {}, "-", 1},
      {"minus zero", "", "-0", {}, "-", 1},
      {"zero zero", "", "00", {}, "0", 1},
      {"a negative delay", "", "-200", {}, "-200", 4},
      {"a letter after the number", "150", "x", {}, "150", 3},
      {"a sixth digit", "12345", "6", {}, "12345", 5},
      {"a sixth digit after a minus", "-12345", "6", {}, "-12345", 6},
      {"a digit in front", "150", "9", {{Qt::Key_Home, Qt::NoModifier}}, "9150", 1},
      {"a letter in the middle", "150", "a", {{Qt::Key_Left, Qt::NoModifier}}, "150", 2},
      {"a digit into five", "12345", "9", {{Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}}, "12345",
       3},
      {"Backspace", "150", "", {{Qt::Key_Backspace, Qt::NoModifier}}, "15", 2},
      {"a letter after a lone zero brings back the last accepted number", "0", "a", {}, "15", 2},
  };
  edit->setFocus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    edit->selectAll();
    if (QString::fromUtf8(c.start).isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, u(c.start));
    ASSERT_EQ(edit->text(), u(c.start));
    for (const Key& k : c.keysBefore) QTest::keyClick(edit, k.key, k.modifiers);
    QTest::keyClicks(edit, u(c.typed));
    EXPECT_EQ(edit->text(), u(c.shown));
    EXPECT_EQ(edit->cursorPosition(), c.caret);
    EXPECT_EQ(f().txt_AudioDelayValue->text(), u(c.shown)) << "the model shows the same";
  }

  // A pasted number longer than the field takes is refused, not cut.
  edit->selectAll();
  QTest::keyClicks(edit, u("-75"));
  QGuiApplication::clipboard()->setText(u("1234567"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), u("-75"));
}

// What the field commits: Enter, Backspace, leaving it; Esc brings back the
// committed delay; an empty field or a lone minus switches the delay off.
TEST_F(OptionBoxesWindow, DelayFieldCommits) {
  FoundationState& s = foundation();
  ASSERT_EQ(s.g_AudioDelay, u("150"));
  leftClick(f().chk_AudioDelayAdjust);
  QLineEdit* edit = delayEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, u("-200"));
  EXPECT_EQ(s.g_AudioDelay, u("150")) << "typing commits nothing";
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(s.g_AudioDelay, u("-200"));
  EXPECT_EQ(QApplication::focusWidget(), edit) << "the field keeps the focus";

  edit->setFocus();
  edit->end(false);
  QTest::keyClicks(edit, u("5"));
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->text(), u("-200"));

  QTest::keyClick(edit, Qt::Key_Backspace);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.g_AudioDelay, u("-20"));

  // Leaving the field (a click on another box) commits it.
  QTest::keyClicks(edit, u("5"));
  leftClick(f().chk_RemoveAllTags);
  EXPECT_EQ(s.g_AudioDelay, u("-205"));
  EXPECT_TRUE(box(f().chk_AudioDelayAdjust)->isChecked());

  // A lone minus left behind counts as empty: the delay goes off.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, u("-"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, u("-"));
  ASSERT_EQ(edit->text(), u("-"));
  leftClick(f().chk_RemoveAllAttachments);
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(s.g_AudioDelay, QString());
  EXPECT_FALSE(box(f().chk_AudioDelayAdjust)->isChecked());
  EXPECT_FALSE(s.g_AudioDelayAdjust);
  EXPECT_FALSE(edit->isEnabled());
}

// The menus are the window's own actions: the verbosity items change the
// menu's title and the status item, the toggles their check marks, and Exit
// closes the window through the close path, saving once.
TEST_F(OptionBoxesWindow, MenuActions) {
  QMenuBar* bar = program.window().menuBar();
  action(f().mnu_Verbosity3)->trigger();
  EXPECT_EQ(bar->actions().at(1)->text(), u("&Process_Log v3"));
  EXPECT_EQ(action(f().mnu_VerbosityStatus)->text(), u("Log Verbosity 3 - Include Active Checkboxes"));
  EXPECT_EQ(foundation().g_LogVerbosity, 3);

  action(f().mnu_KeepEnglishTitledSubs)->trigger();
  EXPECT_TRUE(action(f().mnu_KeepEnglishTitledSubs)->isChecked());
  EXPECT_TRUE(foundation().g_KeepEnglishTitledSubs);
  action(f().mnu_KeepTopmost)->trigger();
  EXPECT_TRUE(program.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(foundation().g_KeepTopmost);

  action(f().mnu_Quit)->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(program.window().isVisible());
  EXPECT_TRUE(foundation().g_Unloading);
  const QString saved = QString::fromUtf8(program.read(u("Ostrevin.ini")));
  EXPECT_TRUE(saved.contains(u("Log Verbosity =3\r\n"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(u("Keep English Titled Subtitles=True\r\n")));
}

}  // namespace
