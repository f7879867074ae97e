// Which aspect ratios, display sizes and frame rates the runs may hand to
// mkvmerge. The tables follow what mkvmerge itself does with each value: it
// refuses "25" without a unit, stops altogether on a rate of 0, and makes
// nothing sensible of a ratio of 0 or "1,85".
#include "foundation/video_choices.h"

#include <gtest/gtest.h>

using namespace ostrevin;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(VideoChoices, AspectRatios) {
  for (const char* good : {"16/9", "4/3", "1.66", "2.00", "2.40", "2", ".5", "5.", "16:9", "1.5/1", "2.35/1.00", "32768", "1/32768"})
    EXPECT_TRUE(Is_Aspect_Ratio_Value(u(good))) << good;
  for (const char* bad : {"", "NONE", "none", "0", "0.0", "0/9", "16/0", "16/", "/9", ".", "1.7.7", "4/3/2", "1,85",
                          "-1.5", "1e2", " 16/9", "16/9 ", "16/9\n", "16/9\r\n", "\n16/9", "16 /9", "abc", "16/9x",
                          "1920x1080"})
    EXPECT_FALSE(Is_Aspect_Ratio_Value(u(bad))) << bad;
}

TEST(VideoChoices, DisplaySizes) {
  for (const char* good : {"1920x1080", "1x1", "01920x01080", "65535x65535", "2147483647x1"})
    EXPECT_TRUE(Is_Display_Size_Value(u(good))) << good;
  for (const char* bad : {"", "x", "1920x", "x1080", "0x1080", "1920x0", "0x0", "1920X1080", "1920x1080x5",
                          "1920.5x1080", "2147483648x1", "99999999999x1", " 1920x1080", "1920 x 1080", "-1920x1080",
                          "1920x1080\n"})
    EXPECT_FALSE(Is_Display_Size_Value(u(bad))) << bad;
}

TEST(VideoChoices, FrameRates) {
  // The list's own entries, and mkvmerge's other forms.
  for (const char* good : {"23.976fps", "24p", "25p", "29.970fps", "30p", "50i", "50p", "60i", "60p", "24000/1001p",
                           "30000/1001p", "60000/1001i", "60000/1001p", "25P", "25FPS", "25Fps", "25.p", "025p",
                           "25.000p", "40ms", "40000us", "40000000ns", "0.04s", "1/25s", "25/1fps", "1000000000p",
                           "3600s", "1/1000p"})
    EXPECT_TRUE(Is_Frame_Rate_Value(u(good))) << good;
  // No unit, no number, blanks, a rate of 0 or a divisor of 0 (mkvmerge stops
  // on them), negative rates, and durations below 1 ns or above an hour.
  for (const char* bad : {"", "NONE", "none", "25", "0.04", "24000/1001", "abc", "p", "25 p", " 25p", "25p ", "25pp",
                          "25/p", "/25p", ".5p", "1.5/2p", "3/2.5fps", "2.5e1p", "0p", "0.0p", "0/1p", "0fps", "0i",
                          "0ms", "0s", "25/0p", "1/0s", "-25p", "-0p", "25/-1p", "2000000000p", "0.5ns",
                          "1000000000000000000000p", "3601s", "1/10000000p", "25p\n", "25fps\n", "24000/1001p\n"})
    EXPECT_FALSE(Is_Frame_Rate_Value(u(bad))) << bad;
  for (const char* none : {"NONE", "none", "None", "nOnE"}) EXPECT_TRUE(Is_None_Choice(u(none))) << none;
  for (const char* other : {"", "NONE ", "no", "nones"}) EXPECT_FALSE(Is_None_Choice(u(other))) << other;
}

TEST(VideoChoices, StoredChoicesAreSettled) {
  struct Case {
    int mode;
    const char* value;
    int settledMode;
    const char* settledValue;
  };
  for (const Case& c : {Case{1, "16/9", 1, "16/9"}, Case{1, "", 0, ""}, Case{1, "none", 0, ""},
                        Case{1, "1920x1080", 0, ""}, Case{2, "1920x1080", 2, "1920x1080"}, Case{2, "", 0, ""},
                        Case{2, "0x1080", 0, ""}, Case{2, "16/9", 0, ""}, Case{0, "16/9", 0, ""},
                        Case{7, "1920x1080", 0, ""}, Case{1, "100000000", 0, ""}}) {
    int mode = c.mode;
    QString value = u(c.value);
    Settle_Video_Format(mode, value);
    EXPECT_EQ(mode, c.settledMode) << c.mode << " " << c.value;
    EXPECT_EQ(value, u(c.settledValue)) << c.mode << " " << c.value;
  }
  for (const auto& [stored, settled] : {std::pair{"25p", "25p"}, std::pair{"none", ""}, std::pair{"NONE", ""},
                                        std::pair{"25", ""}, std::pair{"", ""}, std::pair{"0p", ""},
                                        std::pair{"25\xC5\xBF", ""}, std::pair{"25I", ""},
                                        std::pair{"25p\n", ""}}) {
    QString value = u(stored);
    Settle_Frame_Rate(value);
    EXPECT_EQ(value, u(settled)) << stored;
  }
}

// What the dialogs refuse, and why: what mkvmerge (v74, on a 1920 x 1080
// video) makes of each value. tests/engine/video_choices_mkvmerge_test.cpp
// runs the values they keep through it.
TEST(VideoChoices, TheRefusedAndWhy) {
  const struct {
    const char* value;
    const char* why;
  } ratios[] = {
      {"100000000", "1080 x 1e8 overflows mkvmerge's 32-bit width: it writes 625817600"},
      {"1988411", "the first whole ratio that overflows for a 1080p video: a width of 2^64 - 2147483416"},
      {"99999999999999999999", "far out of range: mkvmerge writes a display width of 0"},
      {"1/99999999999", "1920 x 99999999999 overflows: mkvmerge writes a height of 2076964992"},
      {"1/1118482", "the first 1/n that overflows for a 1080p video"},
      {"32768.01", "above 32768: overflows for a video 65535 pixels high"},
      {"1/32768.01", "below 1/32768: overflows for a video 65535 pixels wide"},
      {"0", "no ratio: mkvmerge writes a display width of 0"},
      {"16/0", "mkvmerge stops: divisor is 0"},
      {"16/", "mkvmerge stops: missing divisor"},
      {"1.7.7", "not a number"},
      {"1e2", "letters: the dialog's key filter does not let them in"},
      {"NONE", "the list's no-choice"},
  };
  for (const auto& r : ratios) EXPECT_FALSE(Is_Aspect_Ratio_Value(u(r.value))) << r.value << ": " << r.why;
  const struct {
    const char* value;
    const char* why;
  } sizes[] = {
      {"0x1080", "mkvmerge stops on a side of 0"},
      {"2147483648x1", "mkvmerge stops on a side above 2147483647"},
      {"1920X1080", "a capital X"},
  };
  for (const auto& s : sizes) EXPECT_FALSE(Is_Display_Size_Value(u(s.value))) << s.value << ": " << s.why;
  const struct {
    const char* value;
    const char* why;
  } rates[] = {
      {"25\xC5\xBF", "a long s is no unit: mkvmerge stops (Unicode letter case made it an s)"},
      {"25\xC4\xB1", "a dotless i is no unit: mkvmerge stops"},
      {"25\xC4\xB0", "a dotted capital I is no unit: mkvmerge stops"},
      {"25I", "mkvmerge reads a capital I as twice the duration of i: 80 ms instead of 40"},
      {"25", "no unit: mkvmerge stops"},
      {"0p", "a rate of 0: mkvmerge stops altogether"},
      {"25/0p", "a divisor of 0"},
      {"25.0000000000000000001p", "19 digits after the point: mkvmerge stops"},
      {"0.0400000000000000001s", "19 digits after the point: mkvmerge writes -47355524"},
      {"0.04000000000000000001s", "20 digits after the point: mkvmerge writes 515047125"},
      {"9999999999999999999/1ns", "a 19-digit number: mkvmerge stops"},
      {"0.999999999999999999ns", "under 1 ns: mkvmerge writes no duration"},
      {"1000000000.000000001p", "under 1 ns a frame"},
      {"2000000000p", "half a nanosecond a frame: mkvmerge writes no duration"},
      {"3601s", "more than an hour a frame"},
      {"1/10000000p", "more than an hour a frame"},
      {"25 p", "a blank"},
  };
  for (const auto& r : rates) EXPECT_FALSE(Is_Frame_Rate_Value(u(r.value))) << r.value << ": " << r.why;
}

}  // namespace
