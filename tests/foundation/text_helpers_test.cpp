#include "foundation/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrevin;

namespace {

TEST(TextHelpers, DigitAndIntegerValidators) {
  struct Case {
    const char* text;
    bool digits;
    bool integer;
  };
  const Case cases[] = {
      {"", false, false},   {"0", true, true},     {"007", true, true},  {"-1", false, true},
      {"-0", false, true},  {"-", false, false},   {"--5", false, false}, {"+5", false, false},
      {" 5", false, false}, {"5 ", false, false},  {"1.5", false, false}, {"-12", false, true},
      {"١٢", false, false},  // Arabic-Indic digits are not 0 to 9
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Is_Digits(QString::fromUtf8(c.text)), c.digits) << c.text;
    EXPECT_EQ(Is_Integer_Text(QString::fromUtf8(c.text)), c.integer) << c.text;
  }
}

TEST(TextHelpers, NumericLists) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {{"", true},       {"10", true},   {"10,20", true}, {"10,,20", false},
                        {"10, 20", false}, {"-10", false}, {",10", false},  {"10,", false}};
  for (const Case& c : cases) EXPECT_EQ(Is_Numeric_List(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST(TextHelpers, ArrayCount) {
  EXPECT_EQ(Array_Count(std::nullopt), 0);
  EXPECT_EQ(Array_Count(QStringList{}), 0);
  EXPECT_EQ(Array_Count(QStringList{QStringLiteral("a"), QStringLiteral("b")}), 2);
}

TEST(TextHelpers, QuoteIfSpaces) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"My Movie", "\"My Movie\""},
      {"\"My Movie\"", "\"My Movie\""},
      {"NoBlanks", "NoBlanks"},
      {"\"", "\""},
      {"\"half quoted", "\"\"half quoted\""},
      {"tab\there", "tab\there"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quote_If_Spaces(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(Quote_If_Spaces(Quote_If_Spaces(QStringLiteral("My Movie"))), QStringLiteral("\"My Movie\""));
}

TEST(TextHelpers, UnescapeMkvText) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"Part\\s1\\cThe\\sEnd", "Part 1:The End"},
      {"say\\2hi\\2", "say\"\"\"hi\"\"\""},
      {"a\\\\sb", "a\\ b"},  // a doubled backslash is not an escape of its own
      {"\\n stays", "\\n stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(Unescape_Mkv_Text(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, ShowLineBreaksWritesEachBreakAsItsCode) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"/v/Plain name.mp4", "/v/Plain name.mp4"},
      {"Cr\rLf\nName", "Cr\\x0DLf\\x0AName"},
      {"pair\r\n", "pair\\x0D\\x0A"},
      {"\n\r", "\\x0A\\x0D"},
      {"\\x0A already shown", "\\x0A already shown"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show_Line_Breaks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextHelpers, ValReadsALeadingNumber) {
  struct Case {
    const char* in;
    double out;
  };
  const Case cases[] = {
      {"", 0},          {"abc", 0},        {"42", 42},          {"  42  ", 42},    {"4 2", 42},
      {"-5", -5},       {"+7", 7},         {"12abc", 12},       {"3.25", 3.25},    {"1.2.3", 1.2},
      {"1e3", 1000},    {"2D2", 200},      {"1e", 1},           {"&H1F", 31},      {"&O17", 15},
      {".5", 0.5},      {"-", 0},          {"10:20", 10},       {"23.976fps", 23.976},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(TextHelpers, ValOfLongOrForeignHexDigits) {
  // Sixteen hex digits and more pass the range of a 64-bit integer: the value
  // keeps growing instead of wrapping round.
  EXPECT_DOUBLE_EQ(Val(QStringLiteral("&H") + QString(16, u'F')), 18446744073709551615.0);
  EXPECT_GT(Val(QStringLiteral("&H") + QString(40, u'F')), 1e48);
  EXPECT_DOUBLE_EQ(Val(QStringLiteral("&o") + QString(30, u'7')), std::pow(8.0, 30) - 1);
  // Only the digits 0 to 9 and A to F count, as in a decimal number.
  EXPECT_DOUBLE_EQ(Val(QString::fromUtf8("&H\u0661\u0662")), 0);
  EXPECT_DOUBLE_EQ(Val(QString::fromUtf8("&H1\u0662")), 1);
  EXPECT_DOUBLE_EQ(Val(QString::fromUtf8("\u0661\u0662")), 0);
}

}  // namespace
