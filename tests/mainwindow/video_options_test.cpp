// The split, frame-rate and video format options of the main window, on the
// models: the minutes field's filter keystroke by keystroke, its keys and its
// loss of the focus, the split box, the right-click pop-ups and the two
// openers that re-derive the boxes' enabled states.
#include "mainwindow/video_options.h"

#include <QCoreApplication>
#include <QtCore/qnamespace.h>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/handlers.h"
#include "mainwindow/shared_state.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class VideoOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    mainwindow::Install_Main_Window_Handlers();
    foundation().g_FormReady = true;
  }
  StartformModel& f() { return windows().Startform; }
  TextBox& box() { return *f().txt_SplitVideosValue; }
  // One keystroke as the view reports it: the window and the box see the key,
  // then the typed text arrives with the caret after it.
  void type(QChar c) {
    // A keystroke is the key event first, then the box's own offer of the key. A zero from
    // offerKey ends the keystroke before any text arrives. Otherwise the character goes in at the
    // caret and the caret moves past it. For example, "12" with the caret at 1 and a typed 9
    // becomes "192" with the caret at 2, as the table's middle-digit row expects.
    int key = c.unicode();
    Q_EMIT box().keyDown(key, 0);
    if (box().offerKey(key) == 0) return;
    QString text = box().text();
    const int caret = box().selStart();
    text.insert(caret, c);
    box().userEdit(text, caret + 1);
  }
  // Each character of the string is typed as its own keystroke, in order.
  void type(const QString& keys) {
    for (const QChar c : keys) type(c);
  }
  // Backspace: the key first, then the deletion, then pending events.
  void backspace() {
    // The key event comes before the deletion, so a key handler still sees the old text. The
    // character before the caret is then removed, and a caret at 0 removes nothing. The pending
    // events run last, so anything posted by the handlers runs only after the deletion.
    Q_EMIT box().keyDown(Qt::Key_Backspace, 0);
    const int caret = box().selStart();
    if (caret > 0) box().userEdit(QString(box().text()).remove(caret - 1, 1), caret - 1);
    QCoreApplication::processEvents();
  }
  // Only the key event is sent, with no text change, as Enter, Esc and the arrow keys arrive.
  void key(int keyCode) { Q_EMIT box().keyDown(keyCode, 0); }
  // A paste: the whole new text at once.
  void paste(const QString& text, int caret) { box().userEdit(text, caret); }

  // The fake seams live as long as the fixture. They record each popup, modal and message call and
  // its place, and they answer popups and modals from the queues and handlers that the tests fill.
  test::FakeSeamsScope seams;
};

// The keystroke table of the minutes field. Every row starts from an empty
// field whose last accepted text is the start text (as the settings loader
// leaves it), the caret where the row says.
TEST_F(VideoOptions, TheMinutesFieldKeystrokeTable) {
  // The shown list holds the field's text after each key, so it has one entry per character of
  // keys. The finalCaret value is checked once all the keys are typed.
  struct Case {
    const char* name;
    const char* start;
    int caret;
    const char* keys;
    QStringList shown;  // the field after each key
    int finalCaret;
  };
  // Each row traces through type(). For "a fourth digit at the start", "123" with the caret at 0
  // refuses the 9, so the field keeps "123" and the caret stays at 0. Rows that show text
  // different from a plain insertion, such as "0" becoming "1", are the handler's rewrite after
  // the edit.
  const Case cases[] = {
      {"digits up to three", "", 0, "1234", {u("1"), u("12"), u("123"), u("123")}, 3},
      {"a letter brings the last accepted text back", "30", 2, "a", {u("30")}, 2},
      {"a letter in the middle", "30", 1, "x", {u("30")}, 1},
      {"0 into an empty field", "", 0, "0", {u("1")}, 1},
      {"minus then 0", "", 0, "-0", {u("-"), u("10")}, 2},
      {"minus forms stand", "", 0, "---", {u("-"), u("--"), u("---")}, 3},
      {"a fourth minus brings the last accepted text back", "", 0, "----", {u("-"), u("--"), u("---"), u("")}, 0},
      {"minus five", "", 0, "-5", {u("-"), u("-5")}, 2},
      {"a digit in the middle", "12", 1, "9", {u("192")}, 2},
      {"a fourth digit at the start", "123", 0, "9", {u("123")}, 0},
      {"a blank", "45", 2, " ", {u("45")}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text, the last accepted text and the caret are all reset per row, so no row depends on
    // the one before it.
    box().setText(u(c.start));
    mainwin().splitLastAccepted = u(c.start);
    box().setSelStart(c.caret);
    QStringList shown;
    for (const QChar k : u(c.keys)) {
      type(k);
      shown << box().text();
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(box().selStart(), c.finalCaret);
  }
}

TEST_F(VideoOptions, APastedTextIsTakenWholeOrRefused) {
  struct Case {
    const char* start;
    const char* pasted;
    const char* shown;
  };
  // Each paste either stands whole or leaves the start text shown. The zero forms "00" and "-0"
  // are rewritten to "1" and "10", as in the keystroke table.
  for (const Case& c : {Case{"", "45", "45"}, Case{"30", "4567", "30"}, Case{"30", "-123", "30"},
                        Case{"30", "12a", "30"}, Case{"30", "00", "1"}, Case{"30", "-0", "10"},
                        Case{"30", "999", "999"}, Case{"30", "1 2", "30"}}) {
    SCOPED_TRACE(c.pasted);
    box().setText(u(c.start));
    // The caret is placed after the pasted text, as a real paste leaves it.
    paste(u(c.pasted), static_cast<int>(qstrlen(c.pasted)));
    EXPECT_EQ(box().text(), u(c.shown));
  }
}

TEST_F(VideoOptions, TheMinutesFieldsKeysAndItsLossOfTheFocusSettleTheMinutes) {
  FoundationState& s = foundation();
  struct Case {
    const char* name;
    const char* text;
    const char* minutes;  // g_SplitMinutes before
    int key;              // 0: the field loses the focus
    const char* shown;
    const char* settled;
    bool focusToNop;
  };
  // The rows read as follows. Enter, by either key, turns an empty, negative or single-digit field
  // into 10. Esc brings back the settled minutes, or 30 when none are settled. Leaving the field
  // turns anything under 10 into 30 and keeps 120. Another key changes neither the field nor the
  // minutes. Only Enter and Esc hand the focus to btn_NOP.
  const Case cases[] = {
      {"Enter on an empty field", "", "30", Qt::Key_Return, "10", "10", true},
      {"Enter on -5", "-5", "30", Qt::Key_Return, "10", "10", true},
      {"Enter on 9", "9", "30", Qt::Key_Enter, "10", "10", true},
      {"Enter on 45", "45", "30", Qt::Key_Return, "45", "45", true},
      {"Enter on ---", "---", "30", Qt::Key_Return, "10", "10", true},
      {"Esc with settled minutes", "7", "45", Qt::Key_Escape, "45", "45", true},
      {"Esc without any", "7", "", Qt::Key_Escape, "30", "30", true},
      {"leaving an empty field", "", "45", 0, "30", "30", false},
      {"leaving -5", "-5", "45", 0, "30", "30", false},
      {"leaving 5", "5", "45", 0, "30", "30", false},
      {"leaving 120", "120", "45", 0, "120", "120", false},
      {"another key", "12", "45", Qt::Key_Right, "12", "45", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box().setText(u(c.text));
    s.g_SplitMinutes = u(c.minutes);
    // The field takes the focus first, so giving it to chk_AddAudio counts as the field losing the
    // focus.
    box().setFocus();
    if (c.key == 0)
      f().chk_AddAudio->setFocus();
    else
      key(c.key);
    EXPECT_EQ(box().text(), u(c.shown));
    EXPECT_EQ(s.g_SplitMinutes, u(c.settled));
    EXPECT_EQ(f().activeControl() == f().btn_NOP, c.focusToNop);
  }
  // Backspace reads the field once the deletion is done.
  box().setText(u("123"));
  box().setSelStart(3);
  s.g_SplitMinutes = u("123");
  backspace();
  EXPECT_EQ(box().text(), u("12"));
  EXPECT_EQ(s.g_SplitMinutes, u("12"));
}

TEST_F(VideoOptions, TheSplitBoxMakesTheMinutesFieldUsable) {
  StartformModel& m = f();
  // The values 1, 0 and 1 check both directions and the way back. The left release is used for
  // ticking and the right release for unticking, so both buttons are covered.
  for (const int value : {1, 0, 1}) {
    m.chk_SplitVideos->setValue(value);
    Q_EMIT m.chk_SplitVideos->mouseUp(value == 1 ? 1 : 2, 0, 30, 30);
    for (const Control* c : {static_cast<Control*>(m.pic_SplitVideosValue), static_cast<Control*>(m.txt_SplitVideosValue)}) {
      EXPECT_EQ(c->enabled(), value == 1) << c->name().toStdString();
      EXPECT_EQ(c->backColor(), value == 1 ? colors::WindowBackground : colors::MenuBackground);
    }
    EXPECT_EQ(m.activeControl(), m.btn_NOP);
  }
  // Not before the window is ready.
  foundation().g_FormReady = false;
  m.chk_SplitVideos->setValue(0);
  Q_EMIT m.chk_SplitVideos->mouseUp(1, 0, 30, 30);
  EXPECT_TRUE(m.txt_SplitVideosValue->enabled());
}

TEST_F(VideoOptions, ARightClickOpensTheOptionsPopUpAtItsPictureWhetherTheWindowIsReadyOrNot) {
  StartformModel& m = f();
  // The expected places are the frame's origin plus the picture's offset, 45 higher. For the frame
  // rate that is 4000+120=4120 and 3000+600-45=3555. For the format it is 4000+2400=6400 and
  // 3000+900-45=3855.
  m.fram_OtherOptions->move(4000, 3000, 5000, 3000);
  m.pic_VideoFrameRate->move(120, 600, 2000, 240);
  m.pic_VideoFormatOptions->move(2400, 900, 2200, 240);
  struct Case {
    Control* control;
    const char* menu;
    const char* caption;
    int x, y;
  };
  const Case cases[] = {
      {m.chk_VideoFrameRate, "mnu_PopupSFR", "Set Video Frame Rate", 4120, 3555},
      {m.pic_VideoFrameRate, "mnu_PopupSFR", "Set Video Frame Rate", 4120, 3555},
      {m.chk_VideoFormatOptions, "mnu_PopupVFO", "Video Format Options", 6400, 3855},
      {m.pic_VideoFormatOptions, "mnu_PopupVFO", "Video Format Options", 6400, 3855},
  };
  for (const bool ready : {true, false}) {
    foundation().g_FormReady = ready;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.control->name().toStdString() + (ready ? " ready" : " not ready"));
      seams->calls.clear();
      seams->popupPlaces.clear();
      // The left and middle buttons open nothing; the pointer's place does not matter.
      Q_EMIT c.control->mouseUp(1, 0, 700, 100);
      Q_EMIT c.control->mouseUp(4, 0, 700, 100);
      EXPECT_EQ(seams->count(u("popupMenu")), 0);
      // The popup answer queue is empty, so this right release is dismissed after it is recorded.
      Q_EMIT c.control->mouseUp(2, 0, 700, 100);
      const auto popups = seams->callsOf(u("popupMenu"));
      ASSERT_EQ(popups.size(), 1);
      EXPECT_EQ(popups[0].title, u(c.menu));
      EXPECT_EQ(popups[0].text, u(c.caption));
      EXPECT_EQ(seams->popupPlaces[0].formName, u("Startform"));
      EXPECT_EQ(seams->popupPlaces[0].x, c.x);
      EXPECT_EQ(seams->popupPlaces[0].y, c.y);
      // Dismissed: no dialog.
      EXPECT_EQ(seams->count(u("showModal")), 0);
    }
  }
  // Its item opens the dialog.
  seams->popupAnswers.enqueue(0);
  Q_EMIT m.pic_VideoFormatOptions->mouseUp(2, 0, 5, 5);
  const auto shown = seams->callsOf(u("showModal"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, u("frm_VideoFormatOptions"));
}

TEST_F(VideoOptions, TheOpenersReDeriveTheBoxesEnabledStates) {
  StartformModel& m = f();
  FoundationState& s = foundation();
  // Frame rate: the dialog's choice decides; a Cancel re-reads the unchanged flag.
  struct RateCase {
    const char* name;
    std::function<void()> inDialog;
    bool enabled;
  };
  frm_VideoFrameRateModel& rate = windows().frm_VideoFrameRate;
  // Adding "NONE" makes list index 0 that entry for the "NONE" row.
  rate.cbo_FrameRate->addItem(u("NONE"));
  // The rows run in order on one dialog, so each Cancel keeps the flag that the row before left.
  // That is false after "NONE" and true after the discovered rate.
  const RateCase rates[] = {
      {"a rate", [&rate] { rate.cbo_FrameRate->setText(u("25p")); rate.btn_Done->doClick(); }, true},
      {"NONE", [&rate] { rate.cbo_FrameRate->setListIndex(0); rate.btn_Done->doClick(); }, false},
      {"Cancel", [&rate] { rate.btn_Cancel->doClick(); }, false},
      {"the discovered rate", [&rate] { rate.opt_FrameRate->item(1)->setValue(true); rate.btn_Done->doClick(); }, true},
      {"Cancel again", [&rate] { rate.btn_Cancel->doClick(); }, true},
  };
  for (const RateCase& c : rates) {
    SCOPED_TRACE(c.name);
    // The handler captures c by reference. This is sound because it runs inside the doClick of the
    // same iteration.
    seams->modalHandlers[rate.name()] = [&rate, &c] {
      Q_EMIT rate.activate();
      c.inDialog();
    };
    // The box starts in the opposite state, so the check proves that the opener set it.
    m.chk_VideoFrameRate->setEnabled(!c.enabled);
    m.mnu_PopupSFR1->doClick();
    EXPECT_EQ(m.chk_VideoFrameRate->enabled(), c.enabled);
    EXPECT_EQ(s.g_SetFrameRate, c.enabled);
  }
  // Video format.
  frm_VideoFormatOptionsModel& format = windows().frm_VideoFormatOptions;
  const RateCase formats[] = {
      {"16/9", [&format] { format.cbo_AspectRatio->setText(u("16/9")); format.btn_Done->doClick(); }, true},
      {"Cancel", [&format] { format.btn_Cancel->doClick(); }, true},
      {"NONE", [&format] { format.cbo_AspectRatio->setText(u("NONE")); format.btn_Done->doClick(); }, false},
      {"a size",
       [&format] {
         format.opt_AspectRatio->item(2)->setValue(true);
         format.txt_Width->setText(u("1920"));
         format.txt_Height->setText(u("1080"));
         format.btn_Done->doClick();
       },
       true},
  };
  for (const RateCase& c : formats) {
    SCOPED_TRACE(c.name);
    seams->modalHandlers[format.name()] = [&format, &c] {
      Q_EMIT format.activate();
      c.inDialog();
    };
    m.chk_VideoFormatOptions->setEnabled(!c.enabled);
    m.mnu_PopupVFO1->doClick();
    EXPECT_EQ(m.chk_VideoFormatOptions->enabled(), c.enabled);
    EXPECT_EQ(s.g_FormatOptionChosen, c.enabled);
  }
  // The last row chose item 2 with a width and a height, and the stored value joins them as width
  // x height.
  EXPECT_EQ(s.g_VideoFormatValue, u("1920x1080"));
}

// The Settings menu's items open the same dialogs as the pop-ups.
TEST_F(VideoOptions, TheSettingsMenusItemsOpenTheDialogs) {
  StartformModel& m = f();
  // No modal handler is set, so each dialog closes with nothing chosen.
  m.mnu_VideoFrameRate->doClick();
  m.mnu_VideoFormatOptions->doClick();
  const auto shown = seams->callsOf(u("showModal"));
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].title, u("frm_VideoFrameRate"));
  EXPECT_EQ(shown[1].title, u("frm_VideoFormatOptions"));
  // Nothing was chosen: both boxes follow the unchanged flags.
  EXPECT_FALSE(m.chk_VideoFrameRate->enabled());
  EXPECT_FALSE(m.chk_VideoFormatOptions->enabled());
}

TEST_F(VideoOptions, AClickOnTheFrameRateOrFormatBoxSendsTheFocusAway) {
  StartformModel& m = f();
  for (CheckBox* b : {m.chk_VideoFrameRate, m.chk_VideoFormatOptions}) {
    SCOPED_TRACE(b->name().toStdString());
    foundation().g_FormReady = false;
    b->setFocus();
    // While the window is not ready, toggling the box leaves the focus on it. Once ready, the same
    // toggle sends the focus to btn_NOP.
    b->setValue(b->value() == 1 ? 0 : 1);
    EXPECT_EQ(m.activeControl(), b);
    foundation().g_FormReady = true;
    b->setValue(b->value() == 1 ? 0 : 1);
    EXPECT_EQ(m.activeControl(), m.btn_NOP);
  }
}

}  // namespace
