// The language table, the language operations on it, the options editor's
// boxes and the filter modes.
#include "foundation/languages.h"

#include <gtest/gtest.h>

#include "forms/form.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

class Languages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Load_Language_Table(QStringLiteral("NOP"))); }
};

// ---- Loading -------------------------------------------------------------

TEST(LanguageTable, EmptyBeforeLoading) { EXPECT_TRUE(foundation().g_LanguageTable.isEmpty()); }

TEST(LanguageTable, LoadsTheResourceOnceInFileOrder) {
  ASSERT_TRUE(Load_Language_Table());
  ASSERT_TRUE(Load_Language_Table());  // loading again replaces, never appends
  const QVector<Text_Triple_Record>& t = foundation().g_LanguageTable;
  ASSERT_EQ(t.size(), 401);
  EXPECT_EQ(t[0], (Text_Triple_Record{S("ab"), S("abk"), S("Abkhazian")}));
  EXPECT_EQ(t[45], (Text_Triple_Record{S("nb"), S("nob"), S("Norwegian")}));
  EXPECT_EQ(t[113], (Text_Triple_Record{S(""), S("gaa"), S("Ga")}));
  EXPECT_EQ(t[371], (Text_Triple_Record{S(""), S("und"), S("Undetermined")}));
  EXPECT_EQ(t[400], (Text_Triple_Record{S(""), S("zun"), S("Zuni")}));
  EXPECT_EQ(t[0].Code2(), t[0].Field1);  // the table's names of the record's slots
  EXPECT_EQ(t[0].Name(), t[0].Field3);
}

TEST(LanguageTable, LineRules) {
  struct Case {
    const char* bytes;
    bool result;
    QVector<Text_Triple_Record> rows;
  };
  const Case cases[] = {
      {"", false, {{}}},
      {"A\\aaa\\aa", false, {{}}},                            // no CR LF: nothing is read
      {"A\\aaa\\aa\nB\\bbb\\\n", false, {{}}},                // lines end with CR LF, not LF
      {"A\\aaa\\aa\r\n", true, {{S("aa"), S("aaa"), S("A")}}},
      {"A\\aaa\\aa\r\nB\\bbb\\", true, {{S("aa"), S("aaa"), S("A")}}},  // text after the last CR LF
      {"\r\nA\\aaa\\\r\n\r\n\r\nB\\bbb\\b\r\n",
       true,
       {{S(""), S("aaa"), S("A")}, {S("b"), S("bbb"), S("B")}}},  // empty lines are skipped
      {"\\xxx\\\r\nA\\aaa\\\r\n", true, {{S(""), S("aaa"), S("A")}}},  // a row without name is overwritten
      {"A\r\nB\\bbb\r\n", true, {{S(""), S(""), S("A")}, {S(""), S("bbb"), S("B")}}},  // short lines
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load_Language_Table_From(QByteArray(c.bytes)), c.result) << c.bytes;
    EXPECT_EQ(foundation().g_LanguageTable, c.rows) << c.bytes;
  }
}

// ---- Lookups -------------------------------------------------------------

TEST_F(Languages, ParseLanguage) {
  struct Case {
    const char* text;
    bool found;
    const char* code2;
    const char* code3;
    const char* name;
  };
  const Case cases[] = {
      // codes, names and display forms
      {"eng", true, "en", "eng", "English"},
      {"en", true, "en", "eng", "English"},
      {"English", true, "en", "eng", "English"},
      {"English (eng)", true, "en", "eng", "English"},
      {"(eng)", true, "en", "eng", "English"},
      {"English SDH", true, "en", "eng", "English"},  // the first word decides
      {"ga", true, "ga", "gle", "Irish"},
      {"Ga", true, "", "gaa", "Ga"},
      {"Ewe", true, "ee", "ewe", "Ewe"},
      {"ewe", true, "ee", "ewe", "Ewe"},
      {"Norwegian", true, "nb", "nob", "Norwegian"},  // the first row of that name
      {"Turkish, Ottoman (ota)", true, "", "ota", "Turkish, Ottoman"},
      {"Undetermined (und)", true, "", "und", "Undetermined"},
      // names of several words and names with parentheses
      {"Norwegian Nynorsk (nno)", true, "nn", "nno", "Norwegian Nynorsk"},
      {"Norwegian Nynorsk", true, "nn", "nno", "Norwegian Nynorsk"},
      {"Norwegian (nor)", true, "no", "nor", "Norwegian"},
      {"Tai languages (tai)", true, "", "tai", "Tai languages"},
      {"Sign Languages", true, "", "sgn", "Sign Languages"},
      {"Bantu(Other)", true, "", "bnt", "Bantu(Other)"},
      {"Bantu(Other) (bnt)", true, "", "bnt", "Bantu(Other)"},
      {"Slave(Athapascan) (den)", true, "", "den", "Slave(Athapascan)"},
      {"English (fre)", true, "fr", "fre", "French"},  // the code in parentheses wins
      // the terminology codes of MP4 files
      {"fra", true, "fr", "fre", "French"},
      {"deu", true, "de", "ger", "German"},
      {"zho", true, "zh", "chi", "Chinese"},
      {"French (fra)", true, "fr", "fre", "French"},
      // not in the table: the output the text was taken as keeps the word
      {"xyz", false, "", "xyz", ""},
      {"xy", false, "xy", "", ""},
      {"Klingon", false, "", "", "Klingon"},
      {"english", false, "", "", "english"},
      {"ENG", false, "", "", "ENG"},
      {"Eng", false, "", "", "Eng"},
      {"Xyz (qqq)", false, "", "", "Xyz"},
      {"ENG (ENG)", false, "", "", "ENG"},  // codes in parentheses are compared exactly
      // nothing to read
      {"", false, "", "", ""},
      {")", false, "", "", ""},
      {"()", false, "", "", ""},
      {"e", false, "", "", ""},
      {" eng", false, "", "", ""},  // the first word is empty
      {"(xyz)", false, "", "", ""},
  };
  for (const Case& c : cases) {
    QString code2 = S("junk"), code3 = S("junk"), name = S("junk");
    EXPECT_EQ(Parse_Language(S(c.text), code2, code3, name), c.found) << c.text;
    EXPECT_EQ(code2, S(c.code2)) << c.text;
    EXPECT_EQ(code3, S(c.code3)) << c.text;
    EXPECT_EQ(name, S(c.name)) << c.text;
  }
}

TEST_F(Languages, GetLanguageCode3) {
  struct Case {
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {"eng", "eng"}, {"en", "eng"}, {"English", "eng"}, {"English (eng)", "eng"}, {"english", ""},
      {"ENG", ""},    {"Eng", ""},   {"xyz", "xyz"},     {"xy", ""},              {"ga", "gle"},
      {"Ga", "gaa"},  {"Ewe", "ewe"}, {"ewe", "ewe"},    {"", ""},                {")", ""},
      {"Tai languages (tai)", "tai"},  {"Norwegian Nynorsk (nno)", "nno"}, {"Norwegian", "nob"},
      {"fra", "fre"}, {"deu", "ger"},  {"sqi", "alb"},  {"und", "und"},           {"zz", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Get_Language_Code3(S(c.text)), S(c.code)) << c.text;
}

TEST_F(Languages, EveryRowParsesBackToItself) {
  for (const Text_Triple_Record& row : foundation().g_LanguageTable) {
    QString display;
    ASSERT_TRUE(Get_Language_Display(row.Code3(), display)) << row.Code3().toStdString();
    EXPECT_EQ(Get_Language_Code3(display), row.Code3()) << display.toStdString();
    EXPECT_EQ(Get_Language_Code3(row.Code3()), row.Code3());
    if (!row.Code2().isEmpty()) {
      EXPECT_EQ(Get_Language_Code3(row.Code2()), row.Code3());
    }
    // A name leads to its own row, except the first "Norwegian" that stands for both.
    if (row.Code3() != QLatin1String("nor")) {
      EXPECT_EQ(Get_Language_Code3(row.Name()), row.Code3());
    }
  }
}

TEST_F(Languages, GetLanguageDisplay) {
  struct Case {
    const char* code3;
    bool found;
    const char* display;
  };
  const Case cases[] = {
      {"eng", true, "English (eng)"},
      {"nob", true, "Norwegian (nob)"},
      {"nno", true, "Norwegian Nynorsk (nno)"},
      {"bnt", true, "Bantu(Other) (bnt)"},
      {"und", true, "Undetermined (und)"},
      {"zun", true, "Zuni (zun)"},
      {"ENG", false, ""},
      {"en", false, ""},
      {"English", false, ""},
      {"fra", false, ""},  // only the table's own code
      {"", false, ""},
  };
  for (const Case& c : cases) {
    QString display = S("junk");
    EXPECT_EQ(Get_Language_Display(S(c.code3), display), c.found) << c.code3;
    EXPECT_EQ(display, S(c.display)) << c.code3;
  }
}

TEST(LanguageTable, EmptyCodeNeverMatchesAFailedTable) {
  ASSERT_FALSE(Load_Language_Table_From(QByteArray()));  // one empty row
  QString display;
  EXPECT_FALSE(Get_Language_Display(QString(), display));
  EXPECT_EQ(display, QString());
  QString code2, code3, name;
  EXPECT_FALSE(Parse_Language(S("  "), code2, code3, name));
}

TEST_F(Languages, LanguageInList) {
  struct Case {
    const char* language;
    const char* list;
    bool in;
  };
  const Case cases[] = {
      {"eng", "English SDH", true},  // "english" begins with "eng"
      {"eng", "eng und", true},
      {"und", "eng und", true},
      {"fre", "eng und", false},
      {"en", "eng und", true},
      {"English (eng)", "eng und", true},
      {"eng", "  ENG  ", true},    // trimmed and lower-cased
      {"eng", "fre  eng", true},   // an empty word between two blanks matches nothing
      {"xyz", "xyzzy", true},      // a code the table does not hold is still compared
      {"fra", "fre", true},        // either form of one language
      {"fre", "fra ger", true},
      {"deu", "eng ger", true},
      {"zho", "chi", true},
      {"deu", "eng und", false},
      // no code comes out: in no list
      {"english", "eng und", false},
      {"ENG", "eng", false},
      {"xy", "xyz", false},
      {"Tai", "tai", false},
      {"Tai languages", "tai", true},  // a whole name of several words
      // empty texts
      {"", "eng", false},
      {"eng", "", false},
      {"eng", " ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Language_In_List(S(c.language), S(c.list)), c.in) << c.language << " / " << c.list;
}

TEST(LanguageOperations, ContainsInParentheses) {
  struct Case {
    const char* text;
    const char* inner;
    bool contains;
  };
  const Case cases[] = {
      {"English (eng):French (fre)", "fre", true},
      {"English (eng):French (fre)", "FRE", false},
      {"English (eng):French (fre)", "fr", false},
      {"English (eng):French (fre)", "", false},
      {"", "fre", false},
      {"(fre)", "fre", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Contains_In_Parentheses(S(c.text), S(c.inner)), c.contains) << c.text << " / " << c.inner;
}

// ---- The two forms of ISO 639-2 codes -----------------------------------

TEST(LanguageOperations, OtherCodeForm) {
  struct Case {
    const char* code;
    const char* other;
  };
  const Case cases[] = {{"fre", "fra"}, {"fra", "fre"}, {"ger", "deu"}, {"deu", "ger"}, {"chi", "zho"},
                        {"wel", "cym"}, {"tib", "bod"}, {"eng", ""},    {"und", ""},    {"FRE", ""},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(Other_Language_Code_Form(S(c.code)), S(c.other)) << c.code;
}

TEST_F(Languages, TheTableHoldsTheBibliographicFormOfEveryPair) {
  int pairs = 0;
  for (const Text_Triple_Record& row : foundation().g_LanguageTable) {
    const QString other = Other_Language_Code_Form(row.Code3());
    if (other.isEmpty()) continue;
    ++pairs;
    QString display;
    EXPECT_FALSE(Get_Language_Display(other, display)) << other.toStdString();
    EXPECT_EQ(Get_Language_Code3(other), row.Code3()) << other.toStdString();
    EXPECT_EQ(Other_Language_Code_Form(other), row.Code3());
  }
  EXPECT_EQ(pairs, 20);
}

TEST_F(Languages, FilterListHasLanguage) {
  struct Case {
    const char* list;
    const char* language;
    bool has;
  };
  const Case cases[] = {
      {"English (eng):French (fre)", "fre", true},
      {"English (eng):French (fre)", "fra", true},  // an MP4 file's French
      {"English (eng):French (fre)", "eng", true},
      {"English (eng):French (fre)", "ger", false},
      {"English (eng):French (fre)", "deu", false},
      {"English (eng):French (fre)", "und", false},
      {"English (eng):French (fre)", "", false},
      {"German (ger)", "deu", true},
      {"Chinese (chi)", "zho", true},
      {"Albanian (alb):Welsh (wel)", "cym", true},
      {"French (fra)", "fre", true},  // a list written with the other form
      {"Norwegian Nynorsk (nno)", "nno", true},
      {"Norwegian Nynorsk (nno)", "nob", false},
      {"Norwegian (nob)", "nno", false},
      {"English (eng)", "en", true},   // a two-letter tag is taken as its language
      {"Xyz (xyz)", "xyz", true},      // a code the table does not hold is compared as it is
      {"", "eng", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Filter_List_Has_Language(S(c.list), S(c.language)), c.has) << c.list << " / " << c.language;
}

// ---- The options editor's boxes -----------------------------------------

TEST_F(Languages, FillOptionCombos) {
  forms::Form editor(S("frm_OptionsFiles"));
  forms::ListControl* language = editor.addComboBox(S("cmbo_Language"), nullptr);
  forms::ListControl* defaults = editor.addComboBox(S("cmbo_Default"), nullptr);
  forms::ListControl* forced = editor.addComboBox(S("cmbo_Forced"), nullptr);
  for (forms::ListControl* box : {language, defaults, forced}) box->addItem(S("left over"));

  EXPECT_TRUE(Fill_Option_Combos(*language, *defaults, *forced));
  ASSERT_EQ(language->listCount(), 401);
  EXPECT_EQ(language->item(0), S("Abkhazian (abk)"));
  EXPECT_EQ(language->item(45), S("Norwegian (nob)"));
  EXPECT_EQ(language->item(258), S("Norwegian Nynorsk (nno)"));
  EXPECT_EQ(language->item(259), S("Norwegian (nor)"));
  EXPECT_EQ(language->item(400), S("Zuni (zun)"));
  EXPECT_EQ(defaults->list(), (QStringList{S("no"), S("yes")}));
  EXPECT_EQ(forced->list(), (QStringList{S("no"), S("yes")}));

  // Filling again gives the same boxes.
  EXPECT_TRUE(Fill_Option_Combos(*language, *defaults, *forced));
  EXPECT_EQ(language->listCount(), 401);
  EXPECT_EQ(defaults->listCount(), 2);
}

// ---- What a filter does with one track -----------------------------------

TEST_F(Languages, LanguageUnreadable) {
  for (const char* text : {"english", "ENG", "en-US", "???", "xy", "Tai", "x"})
    EXPECT_TRUE(Language_Unreadable(S(text))) << text;
  for (const char* text : {"", "eng", "fre", "fra", "en", "und", "xyz", "English", "French (fre)"})
    EXPECT_FALSE(Language_Unreadable(S(text))) << text;
}

// Every filter mode over a readable tag ("fre", "eng"), an unreadable one
// ("en-US", "english") and an empty one: no language mode removes a track
// whose language it cannot read; an empty tag is in no list, as before.
TEST_F(Languages, FilterVerdictTable) {
  using V = Filter_Verdict;
  constexpr V K = V::Keep, D = V::Drop, U = V::Keep_Unreadable;
  struct Case {
    const char* language;
    // Modes 0 (none), 1 (strip), 2 (English only), 3 (cut list), 4 (keep list).
    V verdicts[5];
  };
  const QString list = S("English (eng):French (fre)");
  const Case cases[] = {
      {"fre", {K, D, D, D, K}},
      {"eng", {K, D, K, D, K}},
      {"ger", {K, D, D, K, D}},
      {"und", {K, D, K, K, D}},
      {"en-US", {K, D, U, U, U}},
      {"english", {K, D, U, U, U}},
      {"???", {K, D, U, U, U}},
      {"", {K, D, D, K, D}},
  };
  for (const Case& c : cases)
    for (int mode = 0; mode <= 4; ++mode)
      EXPECT_EQ(Language_Filter_Verdict(mode, S(c.language), QString(), false, list), c.verdicts[mode])
          << "'" << c.language << "' mode " << mode;
  // Modes out of range filter nothing.
  EXPECT_EQ(Language_Filter_Verdict(5, S("fre"), QString(), false, list), K);
  EXPECT_EQ(Language_Filter_Verdict(-1, S("fre"), QString(), false, list), K);
  // English only keeps an English-titled track only when asked to.
  EXPECT_EQ(Language_Filter_Verdict(2, S("ger"), S("English commentary"), true, list), K);
  EXPECT_EQ(Language_Filter_Verdict(2, S("ger"), S("English commentary"), false, list), D);
  EXPECT_EQ(Language_Filter_Verdict(2, S("ger"), S("Kommentar"), true, list), D);
  // A keep list without entries keeps nothing it can read.
  EXPECT_EQ(Language_Filter_Verdict(4, S("eng"), QString(), false, QString()), D);
  EXPECT_EQ(Language_Filter_Verdict(4, S("en-US"), QString(), false, QString()), U);
}

// ---- Filter modes --------------------------------------------------------

struct FilterCase {
  int strip, englishOnly, custom, keepOnly;
  int mode;
};

// Each distinction: priority strip > English only > custom; only 1 counts as
// checked (2 is the grey state); the custom filter keeps for Keep_Only 1 and
// drops for any other value.
const FilterCase kFilterCases[] = {
    {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {2, 2, 2, 1, 0},   // nothing checked
    {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1}, {1, 2, 2, 0, 1},   // strip wins
    {0, 1, 0, 0, 2}, {0, 1, 1, 1, 2}, {2, 1, 1, 0, 2},   // English only outranks the custom filter
    {0, 0, 1, 1, 4}, {2, 2, 1, 1, 4},                    // custom, keep only
    {0, 0, 1, 0, 3}, {0, 0, 1, 2, 3}, {0, 0, 1, -1, 3},  // custom, drop
};

TEST(FilterModes, Audio) {
  forms::StartformModel& f = forms::windows().Startform;
  for (const FilterCase& c : kFilterCases) {
    f.chk_StripOrigAudio->setValue(c.strip);
    f.chk_EngAudioOnly->setValue(c.englishOnly);
    f.chk_CustomAudioFilter->setValue(c.custom);
    foundation().g_AudioFilter.Keep_Only = c.keepOnly;
    foundation().g_AudioFilterMode = 99;
    foundation().g_SubsFilterMode = 77;
    Set_Audio_Filter_Mode();
    EXPECT_EQ(foundation().g_AudioFilterMode, c.mode) << c.strip << c.englishOnly << c.custom << " keep " << c.keepOnly;
    EXPECT_EQ(foundation().g_SubsFilterMode, 77);
  }
}

TEST(FilterModes, Subtitles) {
  forms::StartformModel& f = forms::windows().Startform;
  for (const FilterCase& c : kFilterCases) {
    f.chk_StripOrigSubs->setValue(c.strip);
    f.chk_EngSubsOnly->setValue(c.englishOnly);
    f.chk_CustomSubsFilter->setValue(c.custom);
    foundation().g_SubsFilter.Keep_Only = c.keepOnly;
    foundation().g_SubsFilterMode = 99;
    foundation().g_SubsFilterKeepCopy = 7;
    foundation().g_AudioFilterMode = 77;
    Set_Subtitle_Filter_Mode();
    EXPECT_EQ(foundation().g_SubsFilterMode, c.mode) << c.strip << c.englishOnly << c.custom << " keep " << c.keepOnly;
    // The keep flag is copied only when the custom filter decides.
    const int copy = c.mode == 4 ? 1 : c.mode == 3 ? 0 : 7;
    EXPECT_EQ(foundation().g_SubsFilterKeepCopy, copy) << c.strip << c.englishOnly << c.custom;
    EXPECT_EQ(foundation().g_AudioFilterMode, 77);
  }
}

TEST(FilterModes, ReadTheValuesNotTheEnabledStates) {
  forms::StartformModel& f = forms::windows().Startform;
  f.chk_CustomAudioFilter->setValue(1);
  f.chk_CustomAudioFilter->setEnabled(false);
  foundation().g_AudioFilter.Keep_Only = 1;
  Set_Audio_Filter_Mode();
  EXPECT_EQ(foundation().g_AudioFilterMode, 4);
  f.chk_EngAudioOnly->setValue(1);
  f.chk_EngAudioOnly->setEnabled(false);
  Set_Audio_Filter_Mode();
  EXPECT_EQ(foundation().g_AudioFilterMode, 2);
}

TEST(FilterModes, ReadTheFilterRecordOfTheirOwnKind) {
  forms::StartformModel& f = forms::windows().Startform;
  f.chk_CustomAudioFilter->setValue(1);
  f.chk_CustomSubsFilter->setValue(1);
  foundation().g_AudioFilter.Keep_Only = 1;
  foundation().g_SubsFilter.Keep_Only = 0;
  Set_Audio_Filter_Mode();
  Set_Subtitle_Filter_Mode();
  EXPECT_EQ(foundation().g_AudioFilterMode, 4);
  EXPECT_EQ(foundation().g_SubsFilterMode, 3);
  EXPECT_EQ(foundation().g_SubsFilterKeepCopy, 0);
}

}  // namespace
