// The audio-delay field on the models: the filter that runs on every change
// of its text (an edit and the caret's place in it, as the view hands them
// over), and the commit rules of its keys (Enter commits in place) and of
// leaving the field. The same field typed into through the real widget is in
// option_boxes_gui_test.cpp, its keys and the focus in keyboard_gui_test.cpp.
#include <QCoreApplication>
#include <Qt>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/audio_options.h"
#include "mainwindow/shared_state.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class AudioDelayField : public ::testing::Test {
 protected:
  void SetUp() override {
    Install_Audio_Option_Handlers();
    foundation().g_FormReady = true;
  }
  // The field's text set without the filter, and the filter's last accepted text.
  void start(const QString& text, const QString& lastAccepted) {
    mainwin().delayFilterBusy = true;
    field.setText(text);
    mainwin().delayFilterBusy = false;
    mainwin().delayLastAccepted = lastAccepted;
  }
  // The delay switched on, with the field usable.
  void switchOn() {
    f.chk_AudioDelayAdjust->setValue(1);
    ASSERT_TRUE(foundation().g_AudioDelayAdjust);
    ASSERT_TRUE(f.txt_AudioDelayValue->enabled());
  }

  StartformModel& f = windows().Startform;
  TextBox& field = *windows().Startform.txt_AudioDelayValue;
};

TEST_F(AudioDelayField, FilterTable) {
  struct Case {
    const char* what;
    const char* before;
    const char* last;    // the last accepted text before the edit
    const char* edited;  // the text after the user's edit
    int caret;           // the caret's place in it
    const char* shown;
    int shownCaret;
    const char* lastAfter;
  };
  const Case cases[] = {
      {"a minus stands", "", "", "-", 1, "-", 1, ""},
      {"a second minus", "-", "", "--", 2, "-", 1, ""},
      {"a zero after the minus", "-", "", "-0", 2, "-", 1, ""},
      {"a lone zero stands", "", "", "0", 1, "0", 1, ""},
      {"a second zero", "0", "", "00", 2, "0", 1, ""},
      {"a number is accepted", "", "", "-200", 4, "-200", 4, "-200"},
      {"a digit in the middle", "150", "150", "1950", 2, "1950", 2, "1950"},
      {"a leading zero is kept", "0", "", "05", 2, "05", 2, "05"},
      {"a letter after the text", "150", "150", "150x", 4, "150", 3, "150"},
      {"a letter before the text", "150", "150", "x150", 1, "150", 0, "150"},
      {"a letter replacing a digit", "150", "150", "1x0", 2, "150", 2, "150"},
      {"a minus inside", "150", "150", "1-50", 2, "150", 1, "150"},
      {"a sixth digit", "12345", "12345", "123456", 6, "12345", 5, "12345"},
      {"a sixth digit after a minus", "-12345", "-12345", "-123456", 7, "-12345", 6, "-12345"},
      {"a digit inside five is not cut to another number", "12345", "12345", "129345", 3, "12345", 2, "12345"},
      {"a pasted long number is refused", "", "", "123456789", 9, "", 0, ""},
      {"a pasted long negative number", "-5", "-5", "-1234567", 8, "-5", 2, "-5"},
      {"a letter after a lone zero brings back the last accepted", "0", "150", "0a", 2, "150", 1, "150"},
      {"a letter after a lone zero with nothing accepted empties the field", "0", "", "0a", 2, "", 0, ""},
      {"blanks are refused", "15", "15", " 15", 1, "15", 0, "15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(u(c.before), u(c.last));
    field.userEdit(u(c.edited), c.caret);
    EXPECT_EQ(field.text(), u(c.shown));
    EXPECT_EQ(field.selStart(), c.shownCaret);
    EXPECT_EQ(mainwin().delayLastAccepted, u(c.lastAfter));
    EXPECT_FALSE(mainwin().delayFilterBusy);
  }
}

// The filter runs on the program's changes too: the settings loader's delay
// becomes the first accepted text. It commits nothing.
TEST_F(AudioDelayField, FilterCommitsNothing) {
  foundation().g_AudioDelay = u("0");
  field.setText(u("250"));
  EXPECT_EQ(mainwin().delayLastAccepted, u("250"));
  field.userEdit(u("2x50"), 2);
  EXPECT_EQ(field.text(), u("250"));
  field.userEdit(u("-250"), 1);
  EXPECT_EQ(foundation().g_AudioDelay, u("0"));
}

TEST_F(AudioDelayField, KeysCommitAndRestore) {
  FoundationState& s = foundation();
  switchOn();
  s.g_AudioDelay = u("0");

  // Enter commits, and the field keeps the focus.
  field.setFocus();
  field.userEdit(u("-200"), 4);
  Q_EMIT field.keyDown(Qt::Key_Return, 0);
  EXPECT_EQ(s.g_AudioDelay, u("-200"));
  EXPECT_EQ(f.activeControl(), &field);
  EXPECT_TRUE(s.g_AudioDelayAdjust);

  // Esc brings back the committed delay.
  field.userEdit(u("-2007"), 5);
  EXPECT_EQ(s.g_AudioDelay, u("-200"));
  Q_EMIT field.keyDown(Qt::Key_Escape, 0);
  EXPECT_EQ(field.text(), u("-200"));

  // Backspace commits once the deletion has been applied.
  Q_EMIT field.keyDown(Qt::Key_Backspace, 0);
  field.userEdit(u("-20"), 3);
  EXPECT_EQ(s.g_AudioDelay, u("-200"));
  QCoreApplication::processEvents();
  EXPECT_EQ(s.g_AudioDelay, u("-20"));

  // A lone minus is never committed by Backspace.
  field.userEdit(u("-"), 1);
  Q_EMIT field.keyDown(Qt::Key_Backspace, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.g_AudioDelay, u("-20"));
  EXPECT_TRUE(s.g_AudioDelayAdjust);

  // Other keys commit nothing.
  field.userEdit(u("-25"), 3);
  Q_EMIT field.keyDown(Qt::Key_5, 0);
  Q_EMIT field.keyDown(Qt::Key_Tab, 0);
  EXPECT_EQ(s.g_AudioDelay, u("-20"));
}

// Leaving the field commits it, and Enter commits it the same way without
// leaving it: a number is committed and, after Enter, the field keeps the
// focus; an empty field, or a lone minus, switches the delay off, and after
// Enter the delay box takes the focus from the greyed field.
TEST_F(AudioDelayField, LeavingTheFieldOrEnterCommitsIt) {
  FoundationState& s = foundation();
  struct Case {
    const char* what;
    const char* text;
    const char* committed;
    bool stillOn;
  };
  const Case cases[] = {
      {"a number is committed", "-150", "-150", true},
      {"zero is a delay like any other", "0", "0", true},
      {"an empty field switches the delay off", "", "", false},
      {"a lone minus counts as empty", "-", "", false},
  };
  for (const bool enter : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(enter ? "Enter: " : "leaving: ") + c.what);
      f.chk_AudioDelayAdjust->setValue(0);
      s.g_AudioDelay = u("75");
      switchOn();
      if (enter) field.setFocus();
      start(u(c.text), QString());
      if (enter)
        Q_EMIT field.keyDown(Qt::Key_Return, 0);
      else
        Q_EMIT field.lostFocus();
      EXPECT_EQ(s.g_AudioDelay, u(c.committed));
      EXPECT_EQ(field.text(), u(c.committed)) << "the field shows what was committed";
      EXPECT_EQ(f.chk_AudioDelayAdjust->value(), c.stillOn ? 1 : 0);
      EXPECT_EQ(s.g_AudioDelayAdjust, c.stillOn);
      EXPECT_EQ(field.enabled(), c.stillOn);
      EXPECT_EQ(f.pic_AudioDelayValue->enabled(), c.stillOn);
      EXPECT_EQ(field.backColor(), c.stillOn ? kDelayFieldOn : kDelayFieldOff);
      EXPECT_EQ(f.pic_AudioDelayValue->backColor(), c.stillOn ? kDelayFieldOn : kDelayFieldOff);
      if (enter) {
        EXPECT_EQ(f.activeControl(),
                  c.stillOn ? static_cast<Control*>(&field) : static_cast<Control*>(f.chk_AudioDelayAdjust));
      }
    }
  }
}

}  // namespace
