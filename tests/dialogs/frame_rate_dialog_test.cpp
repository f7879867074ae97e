// The frame-rate dialog on its model: the layout at load, the opening from
// each stored mode, Done with each kind of text, Cancel and the window's keys.
// The dialog is "shown" through the seam double, which raises its activation
// as the real window does and then acts as the user.
#include "dialogs/frame_rate_dialog.h"

#include <QtCore/qnamespace.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Snapshot of the three shared-state values the dialog stores, so that one EXPECT_EQ compares
// mode, value and flag together; operator<< makes a failing comparison print all three readably.
struct Stored {
  int mode;
  QString value;
  bool set;
  bool operator==(const Stored&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Stored& c) {
    return os << "mode " << c.mode << " \"" << c.value.toStdString() << "\" " << (c.set ? "set" : "not set");
  }
};

// Each test starts with the same setup: the frame-rate handlers installed, the 14 rates in the
// list, and the main window's frame-rate box ticked and enabled. Done's effect on that box can
// then be checked from a known state.
class FrameRateDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs::Install_Frame_Rate_Handlers();
    for (const char* rate : {"NONE", "23.976fps", "24p", "25p", "29.970fps", "30p", "50i", "50p", "60i", "60p",
                             "24000/1001p", "30000/1001p", "60000/1001i", "60000/1001p"})
      f().cbo_FrameRate->addItem(u(rate));
    // The box is ticked and enabled here because Done must turn enabled off when the option goes
    // (checked in DoneWithEachKindOfText) while the tick stays at 1.
    main().chk_VideoFrameRate->setValue(1);
    main().chk_VideoFrameRate->setEnabled(true);
  }
  frm_VideoFrameRateModel& f() { return windows().frm_VideoFrameRate; }
  StartformModel& main() { return windows().Startform; }
  FoundationState& s() { return foundation(); }
  // Registers a modal handler under the form's name with the seam double, then shows the dialog.
  // When the dialog is shown, the handler first emits activate, as the real window does, and then
  // runs act as the user. act must end the dialog (Done, Cancel or a close request) so that the
  // opening finishes. act is captured by value because the stored handler outlives this call.
  void open(std::function<void()> act) {
    seams->modalHandlers[f().name()] = [this, act] {
      Q_EMIT f().activate();
      if (act) act();
    };
    dialogs::Show_Frame_Rate_Dialog();
  }
  // Writes the three values the dialog reads when it opens; stored() reads them back in the Stored
  // field order.
  void store(int mode, const char* value, bool set) {
    s().g_FrameRateMode = mode;
    s().g_FrameRateValue = u(value);
    s().g_SetFrameRate = set;
  }
  Stored stored() { return {s().g_FrameRateMode, s().g_FrameRateValue, s().g_SetFrameRate}; }

  // The doubles are members, so they exist from SetUp to the last check of each test.
  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
};

// Worked numbers, at 15 units per px (32 px = 480): option 2's top is 900 = 450 + 450, and its
// width is 2436 + 480 = 2916. The list's left is 708 + 2916 + 60, that is, 4 px right of option 2.
TEST_F(FrameRateDialog, TheLoadStepLaysItOut) {
  f().ensureLoaded();
  const OptionButton& discovered = *f().opt_FrameRate->item(1);
  const OptionButton& chosen = *f().opt_FrameRate->item(2);
  EXPECT_EQ(QList<int>({f().lbl_SetFrameRate->left(), f().lbl_SetFrameRate->top(), f().lbl_SetFrameRate->width(),
                        f().lbl_SetFrameRate->height()}),
            QList<int>({48, 0, 6336, 300}));
  // Option 1 10 px below the label, option 2 14 px below option 1 and as wide
  // as the parked reference plus 32 px; the list 4 px right of it.
  EXPECT_EQ(QList<int>({discovered.left(), discovered.top(), discovered.width()}), QList<int>({708, 450, 4308}));
  EXPECT_EQ(QList<int>({chosen.left(), chosen.top(), chosen.width()}), QList<int>({708, 900, 2436 + 480}));
  // The parked reference option sits left of the window (a negative left), out of sight.
  EXPECT_LT(f().opt_TestSize->item(1)->left(), 0);
  EXPECT_EQ(QList<int>({f().cbo_FrameRate->left(), f().cbo_FrameRate->top(), f().cbo_FrameRate->width()}),
            QList<int>({708 + 2916 + 60, 852, 2076}));
  EXPECT_EQ(f().btn_Done->left(), 5196);
  EXPECT_EQ(f().btn_Cancel->left(), 2748);
  // The form's width is Done's left plus 1032, plus a 22 px margin. Its height is 1452 + 348 plus
  // a 14 px margin.
  EXPECT_EQ(f().width(), 5196 + 1032 + 22 * 15);
  EXPECT_EQ(f().height(), 1452 + 348 + 14 * 15);
}

TEST_F(FrameRateDialog, OpeningFromEachStoredMode) {
  struct Case {
    int mode;
    const char* value;
    int option;
  };
  // Modes 0 and 2 open on option 2, even with a value stored under mode 0; mode 1 opens on option
  // 1. The list is enabled only on option 2.
  for (const Case& c : {Case{0, "", 2}, Case{0, "50i", 2}, Case{1, "25p", 1}, Case{2, "24000/1001p", 2}}) {
    SCOPED_TRACE(c.mode);
    // The set flag is stored as true only for modes 1 and 2.
    store(c.mode, c.value, c.mode != 0);
    // Had the opening not loaded the stored value, "old text" would still show.
    f().cbo_FrameRate->setText(u("old text"));
    open([&] {
      EXPECT_EQ(f().opt_FrameRate->selected(), c.option);
      EXPECT_EQ(f().dialogMode, c.option);
      EXPECT_EQ(f().cbo_FrameRate->enabled(), c.option == 2);
      EXPECT_EQ(f().cbo_FrameRate->text(), u(c.value));
      // Nothing is stored while the dialog is open.
      f().opt_FrameRate->item(c.option == 1 ? 2 : 1)->setValue(true);
      EXPECT_EQ(f().cbo_FrameRate->enabled(), c.option != 2);
      // A second activation keeps the user's new choice rather than reloading the stored mode.
      Q_EMIT f().activate();  // a later activation of the same opening
      EXPECT_EQ(f().opt_FrameRate->selected(), c.option == 1 ? 2 : 1);
      EXPECT_EQ(stored(), (Stored{c.mode, u(c.value), c.mode != 0}));
      dialogs::Frame_Rate_Cancel();
    });
    EXPECT_EQ(stored(), (Stored{c.mode, u(c.value), c.mode != 0}));
    EXPECT_FALSE(f().visible());
    EXPECT_FALSE(f().activated);
  }
}

TEST_F(FrameRateDialog, DoneWithEachKindOfText) {
  struct Case {
    const char* name;
    int option;
    const char* text;
    Stored expected;
    bool boxEnabled;
  };
  // NONE in any letter case, empty text and blanks all store mode 0, an empty value and false, and
  // Done disables the main window's box.
  const Stored off{0, QString(), false};
  const Case cases[] = {
      {"a rate from the list", 2, "25p", {2, u("25p"), true}, true},
      {"a typed fraction", 2, "24000/1001p", {2, u("24000/1001p"), true}, true},
      {"a typed duration", 2, "40ms", {2, u("40ms"), true}, true},
      {"blanks around a rate", 2, " 50i ", {2, u("50i"), true}, true},
      {"NONE", 2, "NONE", off, false},
      {"none in lower case", 2, "none", off, false},
      {"None", 2, "None", off, false},
      {"nothing", 2, "", off, false},
      {"blanks only", 2, "   ", off, false},
      // The discovered rate: the old value stays for the next opening.
      {"the discovered rate", 1, "ignored", {1, u("30p"), true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from mode 2 with "30p". " 50i " is stored trimmed to "50i". Option 1 keeps
    // "30p" but stores mode 1.
    store(2, "30p", true);
    main().chk_VideoFrameRate->setEnabled(true);
    open([&] {
      f().opt_FrameRate->item(c.option)->setValue(true);
      f().cbo_FrameRate->setText(u(c.text));
      EXPECT_TRUE(dialogs::Frame_Rate_Done());
    });
    EXPECT_EQ(stored(), c.expected);
    EXPECT_FALSE(f().visible());
    // Done turns the main window's box off itself when the option goes; its tick stays.
    EXPECT_EQ(main().chk_VideoFrameRate->enabled(), c.boxEnabled);
    EXPECT_EQ(main().chk_VideoFrameRate->value(), 1);
  }
  // None of these texts raises a message box.
  EXPECT_EQ(seams->count(u("messageBox")), 0);
  // The kept value comes back into the list when option 2 is chosen again.
  store(1, "30p", true);
  open([this] {
    EXPECT_EQ(f().cbo_FrameRate->text(), u("30p"));
    dialogs::Frame_Rate_Cancel();
  });
}

TEST_F(FrameRateDialog, ARateMkvmergeCannotReadIsRefusedAndTheDialogStaysOpen) {
  store(2, "30p", true);
  open([this] {
    // A long s is no "s", and 19 digits after the point are more than
    // mkvmerge reads right.
    for (const char* bad : {"25", "fast", "0p", "25/0p", "1e3p", "25\xC5\xBF", "0.0400000000000000001s"}) {
      SCOPED_TRACE(bad);
      f().cbo_FrameRate->setText(u(bad));
      // Each refusal leaves the dialog open and activated, keeps the stored values, and puts the
      // active control on the list.
      EXPECT_FALSE(dialogs::Frame_Rate_Done());
      EXPECT_TRUE(f().visible());
      EXPECT_TRUE(f().activated);
      EXPECT_EQ(stored(), (Stored{2, u("30p"), true}));
      EXPECT_EQ(f().activeControl(), f().cbo_FrameRate);
      // back() is the box raised by this attempt.
      const test::SeamCall box = seams->callsOf(u("messageBox")).back();
      EXPECT_EQ(box.title, u("Set Video Frame Rate"));
      EXPECT_EQ(box.text, dialogs::Frame_Rate_Refused_Text(u(bad)));
      EXPECT_EQ(box.style, platform::msg::OKOnly | platform::msg::Exclamation);
    }
    // Corrected, it is taken.
    f().cbo_FrameRate->setText(u("25p"));
    EXPECT_TRUE(dialogs::Frame_Rate_Done());
  });
  EXPECT_EQ(stored(), (Stored{2, u("25p"), true}));
  // Seven refused texts give one box each; the accepted "25p" adds none.
  EXPECT_EQ(seams->count(u("messageBox")), 7);
  EXPECT_TRUE(dialogs::Frame_Rate_Refused_Text(u("25")).startsWith(u("\"25\" is not a frame rate")));
}

// Cancel and the window manager's close both hide the dialog and store nothing, even with NONE
// typed on option 2.
TEST_F(FrameRateDialog, CancelStoresNothing) {
  store(1, "24p", true);
  open([this] {
    f().opt_FrameRate->item(2)->setValue(true);
    f().cbo_FrameRate->setText(u("NONE"));
    dialogs::Frame_Rate_Cancel();
  });
  EXPECT_EQ(stored(), (Stored{1, u("24p"), true}));
  EXPECT_TRUE(main().chk_VideoFrameRate->enabled());
  // The window manager's close is Cancel too.
  open([this] {
    f().cbo_FrameRate->setText(u("NONE"));
    f().opt_FrameRate->item(2)->setValue(true);
    EXPECT_FALSE(f().requestClose(unload::WindowManager));
  });
  EXPECT_FALSE(f().visible());
  EXPECT_EQ(stored(), (Stored{1, u("24p"), true}));
}

// The main window is placed at 3000,2000 with size 9000x6000 so that F12's centring gives known
// numbers.
TEST_F(FrameRateDialog, TheWindowsKeys) {
  windows().Startform.move(3000, 2000, 9000, 6000);
  struct Case {
    const char* name;
    int key, shift;
    bool hides;
    Stored expected;
  };
  const Case cases[] = {
      {"Enter", Qt::Key_Return, 0, true, {2, u("50p"), true}},
      {"Enter on the keypad", Qt::Key_Enter, 0, true, {2, u("50p"), true}},
      {"the Select key", Qt::Key_Select, 0, true, {2, u("50p"), true}},
      {"Esc", Qt::Key_Escape, 0, true, {1, u("24p"), true}},
      {"F12", Qt::Key_F12, 0, false, {1, u("24p"), true}},
      {"Alt+F12", Qt::Key_F12, 4, false, {1, u("24p"), true}},
      {"a digit", Qt::Key_5, 0, false, {1, u("24p"), true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(1, "24p", true);
    open([&] {
      f().move(0, 0);
      f().opt_FrameRate->item(2)->setValue(true);
      f().cbo_FrameRate->setText(u("50p"));
      // The handler sets key to 0 when it consumes the key. Enter, keypad Enter, Select and Esc
      // are consumed and hide the dialog; F12 is consumed but keeps it open. A digit passes
      // through unchanged.
      int key = c.key;
      Q_EMIT f().keyDown(&key, c.shift);
      // Enter, keypad Enter and Select act as Done and store 2 "50p"; Esc acts as Cancel and keeps
      // 1 "24p".
      EXPECT_EQ(key == 0, c.hides || c.key == Qt::Key_F12);
      EXPECT_EQ(f().visible(), !c.hides);
      EXPECT_EQ(stored(), c.expected);
      if (c.key == Qt::Key_F12) {
        // The dialog was moved to 0,0 first, so F12's centring shows. For a width W, left =
        // round(3000 + (9000 − W) / 2).
        EXPECT_EQ(f().left(), static_cast<int>(std::lround(3000 + (9000 - f().width()) / 2.0)));
        EXPECT_EQ(f().top(), static_cast<int>(std::lround(2000 + (6000 - f().height()) / 2.0)));
      }
      // Only the keys that left the dialog open need Cancel so that the opening returns.
      if (f().visible()) dialogs::Frame_Rate_Cancel();
    });
  }
}

}  // namespace
