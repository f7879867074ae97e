// The video format dialog on its model: the layout at load, an opening from
// each stored choice, Done and Cancel, the key filters and the window's keys.
// The dialog is "shown" through the seam double, which raises its activation
// as the real window does and then acts as the user.
#include "dialogs/video_format_dialog.h"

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

// Each test gets its own measurer, seam double and dialog handlers, and the list holds the nine
// ratios in this order. The layout and the later tests rely on it, since the GUI tests pick 16/9
// as the fourth entry, at index 3.
class VideoFormatDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout test checks the widths the load step derives from these two captions. A caption
    // missing from the map would be measured some other way.
    measurer.widths.insert(u("Aspect ratio:"), 80);
    measurer.widths.insert(u("Display width/height:"), 140);
    dialogs::Install_Video_Format_Handlers();
    for (const char* ratio : {"NONE", "4/3", "1.66", "16/9", "1.85", "2.00", "2.21", "2.35", "2.40"})
      f().cbo_AspectRatio->addItem(u(ratio));
  }
  frm_VideoFormatOptionsModel& f() { return windows().frm_VideoFormatOptions; }
  FoundationState& s() { return foundation(); }
  // Opens the dialog; act runs while it is open, as the user.
  void open(std::function<void()> act) {
    seams->modalHandlers[f().name()] = [this, act] {
      Q_EMIT f().activate();
      if (act) act();
    };
    dialogs::Show_Video_Format_Dialog();
  }
  // Writes the three shared fields the dialog reads at opening and writes back at Done or Cancel.
  void store(int mode, const char* value, bool chosen) {
    s().g_VideoFormatMode = mode;
    s().g_VideoFormatValue = u(value);
    s().g_FormatOptionChosen = chosen;
  }
  // A snapshot of those three fields. The defaulted == compares all three, and operator<< lets
  // gtest print a failing pair readably.
  struct Choice {
    int mode;
    QString value;
    bool chosen;
    bool operator==(const Choice&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Choice& c) {
      return os << "mode " << c.mode << " \"" << c.value.toStdString() << "\" " << (c.chosen ? "chosen" : "not chosen");
    }
  };
  Choice choice() { return {s().g_VideoFormatMode, s().g_VideoFormatValue, s().g_FormatOptionChosen}; }
  // Two checks rather than one negation: a mixed state, with some of the size controls enabled,
  // fails both.
  bool sizeBoxesEnabled() {
    return f().txt_Width->enabled() && f().txt_Height->enabled() && f().pic_Width->enabled() &&
           f().pic_Height->enabled() && f().lbl_x->enabled();
  }
  bool sizeBoxesDisabled() {
    return !f().txt_Width->enabled() && !f().txt_Height->enabled() && !f().pic_Width->enabled() &&
           !f().pic_Height->enabled() && !f().lbl_x->enabled();
  }

  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
};

TEST_F(VideoFormatDialog, TheLoadStepLaysItOutByItsMeasuredCaptions) {
  f().ensureLoaded();
  // The measuring labels are parked out of view, sized to their captions (9 points).
  EXPECT_EQ(f().lbl_AspectRatio1->left(), -13500);
  EXPECT_EQ(f().lbl_AspectRatio1->width(), 72 * 15);
  EXPECT_EQ(f().lbl_AspectRatio2->width(), 126 * 15);
  const OptionButton& ratio = *f().opt_AspectRatio->item(1);
  const OptionButton& size = *f().opt_AspectRatio->item(2);
  // Each left is the previous left plus its width plus a gap: 264+1560+30 = 1854 for the list,
  // 1854+1392+570 = 3816 for the size option, and 3816+2370+30 = 6216 for the frame. The form is
  // then 6216+1740+264 = 8220 wide.
  EXPECT_EQ(ratio.left(), 264);
  EXPECT_EQ(ratio.width(), 1080 + 480);
  EXPECT_EQ(f().cbo_AspectRatio->left(), 264 + 1560 + 30);
  EXPECT_EQ(size.left(), 1854 + 1392 + 570);
  EXPECT_EQ(size.width(), 1890 + 480);
  EXPECT_EQ(f().fram_DisplayDimensions->left(), 3816 + 2370 + 30);
  // The right margin repeats the left one.
  EXPECT_EQ(f().width(), 6216 + 1740 + 264);
  // The buttons hang from the right. Done sits at 8220−1770 = 6450, and Cancel sits at 6450−3165 =
  // 3285, measured from Done's left rather than the form's.
  EXPECT_EQ(f().btn_Done->left(), 8220 - 118 * 15);
  EXPECT_EQ(f().btn_Cancel->left(), 6450 - 211 * 15);
  // 44 px below the buttons' top edge in the classic design, whose 30 px of
  // caption and borders lie outside the client area here.
  EXPECT_EQ(f().height(), 792 + 348 + 14 * 15);
}

// Each case tells which option an opening selects and what it writes into the list and the size
// boxes. Stored text is split at its x, so an x in a mode-1 value still opens as a size.
TEST_F(VideoFormatDialog, OpeningFromEachStoredChoice) {
  struct Case {
    const char* name;
    int mode;
    const char* value;
    int option;          // selected while open
    const char* ratio;   // the list's edit line ("-" for unchanged)
    const char* width;   // the size boxes ("-" for unchanged)
    const char* height;
  };
  const Case cases[] = {
      {"no choice opens as an aspect ratio", 0, "", 1, "-", "-", "-"},
      {"an aspect ratio", 1, "16/9", 1, "16/9", "-", "-"},
      {"a display size", 2, "1280x720", 2, "-", "1280", "720"},
      {"an aspect ratio holding an x opens as a size", 1, "800x600", 2, "-", "800", "600"},
      {"a display size without a value opens all the same", 2, "", 2, "-", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The boxes are seeded before each opening, so a "-" case proves the opening left that field
    // alone. A mode-2 value with no x keeps the old 1920 and 1080.
    f().cbo_AspectRatio->setText(u("2.35"));
    f().txt_Width->setText(u("1920"));
    f().txt_Height->setText(u("1080"));
    // The chosen flag is stored exactly when a mode is.
    store(c.mode, c.value, c.mode != 0);
    open([&] {
      EXPECT_EQ(f().opt_AspectRatio->selected(), c.option);
      // The mode follows the selected option; the value is empty while open.
      EXPECT_EQ(s().g_VideoFormatMode, c.option);
      EXPECT_EQ(s().g_VideoFormatValue, u(""));
      EXPECT_EQ(f().cbo_AspectRatio->enabled(), c.option == 1);
      EXPECT_TRUE(c.option == 1 ? sizeBoxesDisabled() : sizeBoxesEnabled());
      EXPECT_EQ(f().cbo_AspectRatio->text(), u(c.ratio[0] == '-' ? "2.35" : c.ratio));
      EXPECT_EQ(f().txt_Width->text(), u(c.width[0] == '-' ? "1920" : c.width));
      EXPECT_EQ(f().txt_Height->text(), u(c.height[0] == '-' ? "1080" : c.height));
      // A later activation of the same opening (the user back from another
      // program) changes nothing.
      f().opt_AspectRatio->item(c.option == 1 ? 2 : 1)->setValue(true);
      Q_EMIT f().activate();
      EXPECT_EQ(f().opt_AspectRatio->selected(), c.option == 1 ? 2 : 1);
      dialogs::Video_Format_Cancel();
    });
    // Cancel brings the stored choice back.
    EXPECT_EQ(choice(), (Choice{c.mode, u(c.value), c.mode != 0}));
    // Both the visibility and the opened flag must fall back at Cancel, or the next activation
    // would not count as a new opening.
    EXPECT_FALSE(f().visible());
    EXPECT_FALSE(f().opened);
  }
}

TEST_F(VideoFormatDialog, DoneKeepsOnlyAChoiceMkvmergeCanUse) {
  struct Case {
    const char* name;
    int option;
    const char* ratio;
    const char* width;
    const char* height;
    Choice expected;
    const char* refused = nullptr;  // the box's text names this value; the dialog stays open
  };
  const Choice none{0, QString(), false};
  const Case cases[] = {
      {"a ratio from the list", 1, "16/9", "", "", {1, u("16/9"), true}},
      {"a typed ratio", 1, "2.55", "", "", {1, u("2.55"), true}},
      {"the largest ratio", 1, "32768", "", "", {1, u("32768"), true}},
      {"the smallest ratio", 1, "1/32768", "", "", {1, u("1/32768"), true}},
      {"NONE", 1, "NONE", "", "", none},
      {"an empty ratio", 1, "", "", "", none},
      {"a ratio without its divisor", 1, "16/", "", "", none, "16/"},
      {"a ratio of 0", 1, "0", "", "", none, "0"},
      {"a ratio with two points", 1, "1.7.7", "", "", none, "1.7.7"},
      {"none in lower case", 1, "none", "", "", none, "none"},
      // mkvmerge's display size would overflow for some videos.
      {"a ratio too large", 1, "100000000", "", "", none, "100000000"},
      {"a ratio just too large", 1, "32768.01", "", "", none, "32768.01"},
      {"a ratio too small", 1, "1/99999999999", "", "", none, "1/99999999999"},
      {"a ratio far too large", 1, "99999999999999999999", "", "", none, "99999999999999999999"},
      {"a display size", 2, "", "1920", "1080", {2, u("1920x1080"), true}},
      {"the largest display size", 2, "", "2147483647", "2147483647", {2, u("2147483647x2147483647"), true}},
      {"a width with a point", 2, "", "1920.5", "1080", none},
      {"an empty height", 2, "", "1920", "", none},
      {"a width of 0", 2, "", "0", "1080", none, "0x1080"},
      {"a height of 0", 2, "", "1920", "00", none, "1920x00"},
      {"a width too large", 2, "", "2147483648", "1080", none, "2147483648x1080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(0, "", false);
    // Counted before opening so that `mid` below sees only the boxes this case raised.
    const int boxes = seams->count(u("messageBox"));
    open([&] {
      f().opt_AspectRatio->item(c.option)->setValue(true);
      f().cbo_AspectRatio->setText(u(c.ratio));
      f().txt_Width->setText(u(c.width));
      f().txt_Height->setText(u(c.height));
      dialogs::Video_Format_Done();
      if (!c.refused) return;
      // Refused: the box, and the dialog still open with the text to correct.
      EXPECT_TRUE(f().visible());
      // While open after a refusal, the mode follows the option and the value and flag stay empty.
      // The focus goes to the field to correct: the list for a ratio, and the width box for any
      // refused size, even when the height is at fault.
      EXPECT_EQ(choice(), (Choice{c.option, QString(), false}));
      EXPECT_EQ(f().activeControl(), c.option == 1 ? static_cast<Control*>(f().cbo_AspectRatio) : f().txt_Width);
      dialogs::Video_Format_Cancel();
    });
    // A refused size is named as width, x and height joined, as the "0x1080" and "1920x00" cases
    // show.
    const QVector<test::SeamCall> shown = seams->callsOf(u("messageBox")).mid(boxes);
    if (c.refused) {
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0].title, u("Video Format Options"));
      EXPECT_EQ(shown[0].text, c.option == 1 ? dialogs::Aspect_Ratio_Refused_Text(u(c.refused))
                                             : dialogs::Display_Size_Refused_Text(u(c.refused)));
      EXPECT_TRUE(shown[0].text.startsWith(u("\"") + u(c.refused) + u("\" is not")));
      // Cancel after a refusal brings back the opening's stored none, not the refused text.
      EXPECT_EQ(choice(), none);  // Cancel: the choice of the opening's start
    } else {
      EXPECT_TRUE(shown.isEmpty());
      EXPECT_EQ(choice(), c.expected);
    }
    EXPECT_FALSE(f().visible());
  }
  // A size chosen reopens with its boxes filled, option 2 selected and the list unusable.
  open([this] {
    f().opt_AspectRatio->item(2)->setValue(true);
    f().txt_Width->setText(u("1920"));
    f().txt_Height->setText(u("1080"));
    dialogs::Video_Format_Done();
  });
  open([this] {
    EXPECT_EQ(f().opt_AspectRatio->selected(), 2);
    EXPECT_FALSE(f().cbo_AspectRatio->enabled());
    EXPECT_EQ(f().txt_Width->text(), u("1920"));
    EXPECT_EQ(f().txt_Height->text(), u("1080"));
    dialogs::Video_Format_Cancel();
  });
  EXPECT_EQ(choice(), (Choice{2, u("1920x1080"), true}));
}

// Cancel restores the flag too: a stored mode with the flag false comes back with it still false.
TEST_F(VideoFormatDialog, CancelLeavesTheChosenFlagAsItWas) {
  store(1, "4/3", false);
  open([this] {
    f().opt_AspectRatio->item(2)->setValue(true);
    EXPECT_EQ(s().g_VideoFormatMode, 2);
    dialogs::Video_Format_Cancel();
  });
  EXPECT_EQ(choice(), (Choice{1, u("4/3"), false}));
  // The window manager's close button is Cancel as well.
  store(2, "1280x720", true);
  open([this] {
    f().opt_AspectRatio->item(1)->setValue(true);
    // A close from the window manager returns false, yet it hides the dialog and restores the
    // choice just as Cancel does.
    EXPECT_FALSE(f().requestClose(unload::WindowManager));
    EXPECT_FALSE(f().visible());
  });
  EXPECT_EQ(choice(), (Choice{2, u("1280x720"), true}));
}

// offerKey returns the key when the box lets it through and 0 when it drops it. Digits, 8 and '.'
// pass everywhere and '/' passes only in the ratio list. 'x' is dropped in both size boxes, so a
// size is typed as digits alone.
TEST_F(VideoFormatDialog, TheKeyFiltersLetOnlyTheirCharactersThrough) {
  struct Case {
    int key;
    bool ratio, size;
  };
  for (const Case& c : {Case{'0', true, true}, Case{'9', true, true}, Case{8, true, true}, Case{'.', true, true},
                        Case{'/', true, false}, Case{'x', false, false}, Case{'a', false, false}, Case{' ', false, false},
                        Case{':', false, false}, Case{'-', false, false}, Case{22, false, false}}) {
    EXPECT_EQ(f().cbo_AspectRatio->offerKey(c.key), c.ratio ? c.key : 0) << c.key;
    EXPECT_EQ(f().txt_Width->offerKey(c.key), c.size ? c.key : 0) << c.key;
    EXPECT_EQ(f().txt_Height->offerKey(c.key), c.size ? c.key : 0) << c.key;
  }
}

TEST_F(VideoFormatDialog, TheWindowsKeysActWhateverHasTheFocus) {
  // The main window is placed at 3000, 2000 with a 9000 by 6000 size, so F12's centring has known
  // numbers to work from.
  windows().Startform.move(3000, 2000, 9000, 6000);
  struct Case {
    const char* name;
    int key, shift;
    bool hides;
    Choice expected;
  };
  // Enter, keypad Enter, Select and Shift+Enter all act as Done and store 1.85, while Esc acts as
  // Cancel. With shift 0 or 2, F12 centres the window and leaves it open. A letter does nothing
  // and stays unused.
  const Case cases[] = {
      {"Enter", Qt::Key_Return, 0, true, {1, u("1.85"), true}},
      {"Enter on the keypad", Qt::Key_Enter, 0, true, {1, u("1.85"), true}},
      {"the Select key", Qt::Key_Select, 0, true, {1, u("1.85"), true}},
      {"Shift+Enter", Qt::Key_Return, 1, true, {1, u("1.85"), true}},
      {"Esc", Qt::Key_Escape, 0, true, {0, QString(), false}},
      {"F12", Qt::Key_F12, 0, false, {1, QString(), false}},
      {"Ctrl+F12", Qt::Key_F12, 2, false, {1, QString(), false}},
      {"a letter", Qt::Key_A, 0, false, {1, QString(), false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(0, "", false);
    open([&] {
      f().move(0, 0);
      f().cbo_AspectRatio->setText(u("1.85"));
      f().cbo_AspectRatio->setFocus();
      int key = c.key;
      Q_EMIT f().keyDown(&key, c.shift);
      // F12 is used up although the dialog stays open. The letter is the only key here handed back
      // unchanged.
      EXPECT_EQ(key == 0, c.hides || c.key == Qt::Key_F12) << "a key the window acts on is used up";
      EXPECT_EQ(f().visible(), !c.hides);
      EXPECT_EQ(choice(), c.expected);
      if (c.key == Qt::Key_F12) {
        // Centred over the main window, unrounded.
        EXPECT_EQ(f().left(), static_cast<int>(std::lround(3000 + (9000 - f().width()) / 2.0)));
        EXPECT_EQ(f().top(), static_cast<int>(std::lround(2000 + (6000 - f().height()) / 2.0)));
      }
      if (f().visible()) dialogs::Video_Format_Cancel();
    });
  }
}

// Only the first opening centres the dialog, because loading happens once. Later openings keep the
// position the user left it at, and the seam count shows both openings were modal.
TEST_F(VideoFormatDialog, TheFirstShowCentresItOverTheMainWindowLaterOnesFindItWhereItWasLeft) {
  windows().Startform.move(3000, 2000, 9000, 6000);
  open([this] {
    EXPECT_EQ(f().left(), static_cast<int>(std::lround(3000 + (9000 - f().width()) / 2.0)));
    f().move(150, 300);
    dialogs::Video_Format_Cancel();
  });
  EXPECT_TRUE(f().loaded());
  open([this] {
    EXPECT_EQ(f().left(), 150);
    EXPECT_EQ(f().top(), 300);
    dialogs::Video_Format_Cancel();
  });
  // Every opening goes through the seams.
  EXPECT_EQ(seams->count(u("showModal")), 2);
}

}  // namespace
