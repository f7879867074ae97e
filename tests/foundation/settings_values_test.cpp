// The settings file's value converters and read forms, and the key table.
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/settings_file.h"
#include "foundation/settings_keys.h"
#include "foundation/settings_values.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

// Builds each QString from a UTF-8 literal, so every case table below can stay a plain array of C
// strings.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Each row gives one text and what all six converters must return for it, so one loop checks them
// against the same input: "on" and "off" in any letter case give 1 and 0 from
// OnOff_To_Check_Value, while other texts such as "yes" or "" fall to 2.
TEST(SettingsConverters, TextToValue) {
  struct Case {
    const char* text;
    int onOff, on, keep;
    bool falseText, enabled, trueOnly;
  };
  // Rows follow the column header; in these rows only "false" in any case turns False_Text_To_Bool
  // false and only "disabled" turns Enabled_Text_To_Bool false, so every other row expects true in
  // those columns.
  const Case cases[] = {
      // text       OnOff on keep  False_Text Enabled True_Only
      {"on", 1, 1, 0, true, true, false},
      {"ON", 1, 1, 0, true, true, false},
      {"On", 1, 1, 0, true, true, false},
      {"off", 0, 0, 0, true, true, false},
      {"OFF", 0, 0, 0, true, true, false},
      {"yes", 2, 0, 0, true, true, false},
      {"", 2, 0, 0, true, true, false},
      {"keep", 2, 0, 1, true, true, false},
      {"KEEP", 2, 0, 1, true, true, false},
      {"Cut", 2, 0, 0, true, true, false},
      {"false", 2, 0, 0, false, true, false},
      {"FALSE", 2, 0, 0, false, true, false},
      {"0", 2, 0, 0, true, true, false},
      {"true", 2, 0, 0, true, true, true},
      {"True", 2, 0, 0, true, true, true},
      {"disabled", 2, 0, 0, true, false, false},
      {"Disabled", 2, 0, 0, true, false, false},
      {"Enabled", 2, 0, 0, true, true, false},
      {"emptyvalue", 2, 0, 0, true, true, false},
      {"EMPTYVALUE", 2, 0, 0, true, true, false},
      {"NONE", 2, 0, 0, true, true, false},
      {"None", 2, 0, 0, true, true, false},
      {"nothing", 2, 0, 0, true, true, false},
  };
  // Streaming c.text after each check names the failing row in the report, since the loop alone
  // gives no hint which case failed.
  for (const Case& c : cases) {
    const QString t = u(c.text);
    EXPECT_EQ(OnOff_To_Check_Value(t), c.onOff) << c.text;
    EXPECT_EQ(On_Text_To_Check_Value(t), c.on) << c.text;
    EXPECT_EQ(Keep_To_Value(t), c.keep) << c.text;
    EXPECT_EQ(False_Text_To_Bool(t), c.falseText) << c.text;
    EXPECT_EQ(Enabled_Text_To_Bool(t), c.enabled) << c.text;
    EXPECT_EQ(True_Text_To_Bool(t), c.trueOnly) << c.text;
  }
}

// Covers the ends of a 16-bit range and the values around zero and one: only 0 counts as false or
// zero, only 1 maps to "Keep", and Toggle_Check_Value gives 1 for any n of 0 or below and 0 above,
// e.g. -1 toggles to 1.
TEST(SettingsConverters, NumbersAndFlags) {
  struct Case {
    int n;
    bool intToBool;
    int checkValue;
    bool isZero;
    int toggle;
    const char* cutKeep;
  };
  const Case cases[] = {
      {-32768, true, 1, false, 1, "Cut"}, {-1, true, 1, false, 1, "Cut"}, {0, false, 0, true, 1, "Cut"},
      {1, true, 1, false, 0, "Keep"},     {2, true, 1, false, 0, "Cut"},  {32767, true, 1, false, 0, "Cut"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Int_To_Bool(c.n), c.intToBool) << c.n;
    // Bool_To_Check_Value is fed the int directly, so every nonzero n, negative ones too, is
    // expected to give 1.
    EXPECT_EQ(Bool_To_Check_Value(c.n), c.checkValue) << c.n;
    EXPECT_EQ(Is_Zero(c.n), c.isZero) << c.n;
    EXPECT_EQ(Toggle_Check_Value(c.n), c.toggle) << c.n;
    EXPECT_EQ(Value_To_Cut_Keep(c.n), u(c.cutKeep)) << c.n;
  }
}

// Counting is case-sensitive and overlapping: "aaaa" holds "aa" three times, at offsets 0, 1 and
// 2, and an empty search text counts as zero rather than matching at each position.
TEST(SettingsConverters, CountOccurrences) {
  struct Case {
    const char* text;
    const char* find;
    int count;
  };
  // "C:\\a:b" in source is the text C:\a:b, whose two colons give 2; a search text longer than the
  // text gives 0.
  const Case cases[] = {
      {"C:\\a:b", ":", 2}, {"aaa", "aa", 2},  {"", ":", 0},   {"abc", "", 0},   {"", "", 0},
      {"aaaa", "aa", 3},   {"AbAB", "ab", 0}, {"a;b;c", ";", 2}, {"/v/", "/v/", 1}, {"x", "xy", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Count_Occurrences(u(c.text), u(c.find)), c.count) << c.text << " / " << c.find;
}

// Check values above 1 still write as "On", so the written form of a check value is only ever On
// or Off for 0, 1 and 2.
TEST(SettingsConverters, WrittenForms) {
  EXPECT_EQ(Check_Value_To_Text(0), u("Off"));
  EXPECT_EQ(Check_Value_To_Text(1), u("On"));
  EXPECT_EQ(Check_Value_To_Text(2), u("On"));
  EXPECT_EQ(Bool_To_Truth_Text(true), u("True"));
  EXPECT_EQ(Bool_To_Truth_Text(false), u("False"));
  // Placement_Text joins its five numbers with colons in the order passed, keeping negative signs.
  EXPECT_EQ(Placement_Text(-120, -60, 9000, 6000, 0), u("-120:-60:9000:6000:0"));
  struct Case {
    const char* text;
    const char* enabled;
  };
  // Here "True" in either case and "-1" become "Enabled", while "False", "0" and the empty text
  // give "Disabled".
  const Case cases[] = {{"True", "Enabled"}, {"False", "Disabled"}, {"true", "Enabled"},
                        {"-1", "Enabled"},   {"0", "Disabled"},     {"", "Disabled"}};
  for (const Case& c : cases) EXPECT_EQ(Bool_Text_To_Enabled(u(c.text)), u(c.enabled)) << c.text;
}

// Fractions round half to even: "12.5" reads as 12, "13.5" as 14, "-2.5" as -2 and "0.5" as 0,
// while ".6" rounds up to 1; blanks around the number are allowed, but exponents, grouping commas,
// "&H" prefixes and trailing letters give no value, as does anything past the int range.
TEST(SettingsReadForms, WholeNumbers) {
  struct Case {
    const char* text;
    std::optional<int> n;
  };
  const Case cases[] = {
      {"0", 0},           {"1200", 1200},        {"-120", -120},      {"+5", 5},
      {" 42 ", 42},       {"12.5", 12},          {"13.5", 14},        {"-2.5", -2},
      {"0.5", 0},         {".6", 1},             {"7.", 7},           {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},          {"2147483648", std::nullopt},
      {"", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt}, {"1e3", std::nullopt},
      {"-", std::nullopt}, {".", std::nullopt},  {"1,200", std::nullopt}, {"&H10", std::nullopt},
      {"emptyvalue", std::nullopt},              {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Whole_Number_Of(u(c.text)), c.n) << c.text;
    // Whole_Number_Or must agree with Whole_Number_Of case by case, returning the fallback 777
    // exactly where the other gives no value.
    EXPECT_EQ(Whole_Number_Or(u(c.text), 777), c.n.value_or(777)) << c.text;
  }
}

// The marker "emptyvalue" in any case reads as 10; numbers round like whole numbers and are then
// held to 4 through 41, e.g. "3.9" rounds to 4, "-5" rises to 4, "42" drops to 41, "10.5" rounds
// to 10 and "11.5" to 12.
TEST(SettingsReadForms, FontSize) {
  struct Case {
    const char* text;
    int size;
  };
  // The current size is 13: it stays when the text is not a number.
  const Case cases[] = {{"emptyvalue", 10}, {"EmptyValue", 10}, {"12", 12},  {"3", 4},    {"3.9", 4},
                        {"-5", 4},          {"41", 41},         {"41.4", 41}, {"42", 41}, {"10.5", 10},
                        {"11.5", 12},       {"", 13},           {"big", 13}};
  for (const Case& c : cases) EXPECT_EQ(Font_Size_Or(u(c.text), 13), c.size) << c.text;
}

// Numbers read by their value, zero false and nonzero true, so "0.0" is false and "2" true; "True"
// and "False" read in any case, and other text, the marker and empty text among them, keeps the
// current value.
TEST(SettingsReadForms, TruthValues) {
  struct Case {
    const char* text;
    int result;  // 1 true, 0 false, -1 the current value
  };
  const Case cases[] = {{"True", 1}, {"TRUE", 1}, {"false", 0}, {"False", 0}, {"0", 0},
                        {"-1", 1},   {"2", 1},    {"0.0", 0},   {"emptyvalue", -1}, {"", -1}, {"yes", -1}};
  // Each row runs with both current values, so a row with result -1 proves the text leaves the
  // value unchanged instead of happening to match one fixed answer.
  for (const Case& c : cases)
    for (bool current : {false, true})
      EXPECT_EQ(Truth_Value_Or(u(c.text), current), c.result < 0 ? current : c.result == 1) << c.text;
}

TEST(SettingsReadForms, Placements) {
  // The current placement differs from every default used below, so a 2 in the second part of a
  // result can only come from it.
  const Placement_Values current{1, 2, 3, 4, 2};
  // d is checked only at the end, confirming that Placement_Text writes the same text the default
  // column spells out.
  const QString d = Placement_Text(1500, 2400, 12000, 9000, 0);
  struct Case {
    const char* text;
    const char* defaultText;
    Placement_Values out;
  };
  // A text is read part by part only when it has exactly five colon-separated parts, with blanks
  // around a part allowed; with any other count the default text is used whole, and when the
  // default's parts do not convert either, as with "a:b:c:d:e", each part comes from the current
  // value.
  const Case cases[] = {
      {"-120:-60:9000:6000:0", "", {-120, -60, 9000, 6000, 0}},
      {"100:200:300:400:2", "", {100, 200, 300, 400, 2}},
      // Four or six parts: the default as a whole.
      {"100:200:300:400", "1500:2400:12000:9000:0", {1500, 2400, 12000, 9000, 0}},
      {"100:200:300:400:0:9", "1500:2400:12000:9000:0", {1500, 2400, 12000, 9000, 0}},
      {"", "1500:2400:12000:9000:0", {1500, 2400, 12000, 9000, 0}},
      // A part that does not convert takes the default's part.
      {"100:abc:300:400:0", "1500:2400:12000:9000:0", {100, 2400, 300, 400, 0}},
      // ... and when the default does not convert either, the current value.
      {"100:abc:300:400:0", "", {100, 2, 300, 400, 0}},
      {"garbage", "", {1, 2, 3, 4, 2}},
      {"x:y", "a:b:c:d:e", {1, 2, 3, 4, 2}},
      {" 7 : 8 :9:10:1", "", {7, 8, 9, 10, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Placement_Text_To_Values(u(c.text), u(c.defaultText), current), c.out) << c.text;
  EXPECT_EQ(d, u("1500:2400:12000:9000:0"));
}

// --- The key table ---------------------------------------------------------------

TEST(SettingsKeys, SectionsInTheOrderOfANewFile) {
  const QStringList expected{
      u("MainWindow"),          u("ProcessLog"),
      u("View Video File Info"), u("Menu"),
      u("Paths"),               u("Audio Option Files"),
      u("Audio"),               u("Most Recently Used Sources"),
      u("Most Recently Used Destinations"), u("Video Format Options"),
      u("Subtitle Option Files"), u("Subtitles"),
      u("Chapters"),            u("Other Options"),
      u("Ostrevin - by Vardelune")};
  EXPECT_EQ(Settings_Sections(), expected);
  // Each section is one block of the table: no section comes back later.
  EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), expected.size());
}

// Keys must be unique by section and trimmed name with letter case ignored, the way the file is
// looked up, and Find_Settings_Key must return the very table entry even for an upper-cased
// section and a lower-cased name with two leading blanks.
TEST(SettingsKeys, EveryKeyOnceAndLookedUpLikeTheFile) {
  QSet<QString> seen;
  for (const Settings_Key& k : Settings_Keys()) {
    const QString id = k.sectionName().toLower() + u("/") + k.keyName().trimmed().toLower();
    EXPECT_FALSE(seen.contains(id)) << id.toStdString();
    seen.insert(id);
    EXPECT_EQ(Find_Settings_Key(k.sectionName().toUpper(), u("  ") + k.keyName().toLower()), &k);
  }
  // A name unknown in a known section yields nullptr rather than a near match.
  EXPECT_EQ(Find_Settings_Key(u("Menu"), u("Nothing")), nullptr);
}

// Each listed key keeps a text default, and Missing_Default_Of returns that text, not the "D"
// passed in.
TEST(SettingsKeys, DefaultsAndFormsThatDifferFromTheirNeighbours) {
  struct Case {
    const char* section;
    const char* key;
    Value_Form form;
    const char* missing;
  };
  // Spellings differ between similar keys, e.g. "Off" for the audio "Sticky Default" and "off" for
  // the subtitle one; each is pinned exactly.
  const Case cases[] = {
      {"MainWindow", "Save Settings on Exit", Value_Form::True_Only, "True"},
      {"MainWindow", "Left", Value_Form::Whole_Number, ""},
      {"ProcessLog", "Set Font Size", Value_Form::Font_Size, "emptyvalue"},
      {"ProcessLog", "Not First Run", Value_Form::Truth_Or_Number, "emptyvalue"},
      {"Menu", "Log Verbosity", Value_Form::Verbosity, ""},
      {"Menu", "Delete Processed File", Value_Form::Truth_Text, "False"},
      {"Menu", "Delete Source Video Sundry Files", Value_Form::Truth_Text, "False"},
      {"Audio Option Files", "Sticky Default", Value_Form::Check_On_Only, "Off"},
      {"Audio Option Files", "Forced", Value_Form::Yes_No_Text, ""},
      {"Subtitle Option Files", "Sticky Default", Value_Form::Check_On_Only, "off"},
      {"Subtitle Option Files", "Sticky Delay", Value_Form::Check_On_Only, "Off"},
      {"Subtitle Option Files", "Forced", Value_Form::Yes_No_Text, "no"},
      {"Audio", "Custom Audio Filter Language(s)", Value_Form::Language_List, "None"},
      {"Audio", "Apply custom Audio Filter.Enabled", Value_Form::Enabled_Text, "Enabled"},
      {"Most Recently Used Sources", "MRU Sources", Value_Form::Recent_List, "NONE"},
      {"Video Format Options", "Use Video Format Options", Value_Form::Check_On_Only, "off"},
      {"Subtitles", "Set All Subtitle defaults", Value_Form::Check_On_Only, "on"},
      {"Subtitles", "Set All Subtitle forces to no/yes", Value_Form::Yes_No_Text, "yes"},
      {"Chapters", "Chapters Format", Value_Form::Choice_Text, "hh:mm:ss.ff"},
      {"Other Options", "Set Video Frame Rate Options", Value_Form::Choice_Text, "set a frame rate"},
      {"Other Options", "Set Video Frame Rate Value", Value_Form::Marker_Text, "emptyvalue"},
      {"Other Options", "Remove All Original Tags", Value_Form::Check_Text, "on"},
      {"Other Options", "Split multiple video files (minutes)", Value_Form::Split_Minutes, ""},
  };
  for (const Case& c : cases) {
    const Settings_Key* k = Find_Settings_Key(u(c.section), u(c.key));
    ASSERT_NE(k, nullptr) << c.section << " / " << c.key;
    EXPECT_EQ(k->form, c.form) << c.key;
    EXPECT_EQ(k->missingKind, Missing_Default::Text) << c.key;
    EXPECT_EQ(Missing_Default_Of(*k, u("D")), u(c.missing)) << c.key;
  }
  // The writer's spelling of the verbosity key keeps its trailing blank.
  EXPECT_STREQ(Find_Settings_Key(u("Menu"), u("Log Verbosity"))->key, "Log Verbosity ");
  // The placements default to the main window's current placement; two keys are never read.
  for (const char* section : {"ProcessLog", "View Video File Info", "Audio Option Files", "Subtitle Option Files"}) {
    // Given "1:2:3:4:0", the placement keys return that same text, so their default comes from the
    // caller rather than from the table.
    const Settings_Key* k = Find_Settings_Key(u(section), u("Window Size and Position (T,L,W,H,MM)"));
    ASSERT_NE(k, nullptr) << section;
    EXPECT_EQ(Missing_Default_Of(*k, u("1:2:3:4:0")), u("1:2:3:4:0"));
  }
  EXPECT_EQ(Find_Settings_Key(u("Paths"), u("Last Videos Path"))->missingKind, Missing_Default::Not_Read);
  EXPECT_EQ(Find_Settings_Key(u("Paths"), u("Last Target Path"))->missingKind, Missing_Default::Not_Read);
}

// The table written in its order gives the sections of a new file in order; a
// later save that deletes and rewrites the recent-folder sections moves them
// to the end and leaves every other section in its place.
TEST(SettingsKeys, WritingTheTableOnTheStore) {
  // The store uses the path in foundation().g_IniPath, so pointing it into a temporary directory
  // keeps every write of this test inside that directory.
  QTemporaryDir dir;
  foundation().g_IniPath = dir.path() + u("/Ostrevin.ini");
  // An all-zero placement gives each placement key one fixed text to write and compare.
  const QString d = Placement_Text(0, 0, 0, 0, 0);
  {
    // The writes are grouped in a batch, and the file is loaded only after commit returns true and
    // the batch's scope has ended.
    IniBatch batch;
    for (const Settings_Key& k : Settings_Keys())
      INI_Write(k.sectionName(), k.keyName(), Missing_Default_Of(k, d));
    ASSERT_TRUE(batch.commit());
  }
  QStringList sections = IniDocument::load(foundation().g_IniPath)->sectionNames();
  EXPECT_EQ(sections, Settings_Sections());
  for (const Settings_Key& k : Settings_Keys())
    EXPECT_EQ(INI_Read(k.sectionName(), k.keyName().trimmed(), u("(missing)")), Missing_Default_Of(k, d)) << k.key;

  // Two saves: the first moves the recent-list sections to the end, and the second shows that
  // deleting and rewriting them again keeps them there instead of moving any other section.
  for (int save = 0; save < 2; ++save) {
    IniBatch batch;
    for (const Settings_Key& k : Settings_Keys()) {
      if (k.form != Value_Form::Recent_List) {
        INI_Write(k.sectionName(), k.keyName(), Missing_Default_Of(k, d));
        continue;
      }
      // Deleting the section before writing its key is what moves it, since the expected result
      // has the rewritten section after all others.
      INI_Delete_Section(k.sectionName());
      INI_Write(k.sectionName(), k.keyName(), u("/videos/;/more/"));
    }
    ASSERT_TRUE(batch.commit());
  }
  // Expected order is the table's sections with the two recent-folder sections taken out and put
  // back last, sources before destinations.
  QStringList expected = Settings_Sections();
  expected.removeAll(u("Most Recently Used Sources"));
  expected.removeAll(u("Most Recently Used Destinations"));
  expected << u("Most Recently Used Sources") << u("Most Recently Used Destinations");
  EXPECT_EQ(IniDocument::load(foundation().g_IniPath)->sectionNames(), expected);
  // The destinations key read back holds the written list, so its value survived its section being
  // deleted and rewritten.
  EXPECT_EQ(INI_Read(u("Most Recently Used Destinations"), u("MRU Targets"), u("NONE")), u("/videos/;/more/"));
}

}  // namespace
