/*
 * Answers language questions from the shared table foundation().g_LanguageTable, which
 * Load_Language_Table_From fills from the bundled list. Every lookup scans rows in table order.
 * Parse_Language tries a code in parentheses, then a whole name, then guesses from the first word.
 * Get_Language_Code3, codesOf, Language_In_List, Filter_List_Has_Language and
 * Language_Filter_Verdict all build on that parse, so they give empty or false results until the
 * table is loaded. The two filter-mode setters read the main window's checkboxes and write the
 * derived modes into the same shared state.
 */
#include "foundation/languages.h"

#include <QFile>

#include "forms/control.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/text_decoding.h"

namespace ostrevin {
namespace {

// The languages whose ISO 639-2 code has two forms: bibliographic (the form
// the table holds) and terminology (the form MP4 files carry).
struct CodePair {
  const char* bibliographic;
  const char* terminology;
};
// No code appears in more than one pair, so Other_Language_Code_Form can return at the first match
// in either column.
constexpr CodePair kCodePairs[] = {
    {"alb", "sqi"}, {"arm", "hye"}, {"baq", "eus"}, {"bur", "mya"}, {"chi", "zho"},
    {"cze", "ces"}, {"dut", "nld"}, {"fre", "fra"}, {"geo", "kat"}, {"ger", "deu"},
    {"gre", "ell"}, {"ice", "isl"}, {"mac", "mkd"}, {"mao", "mri"}, {"may", "msa"},
    {"per", "fas"}, {"rum", "ron"}, {"slo", "slk"}, {"tib", "bod"}, {"wel", "cym"},
};

// Read on every call, so lookups see the table as last loaded; before loading it is empty.
const QVector<Text_Triple_Record>& table() { return foundation().g_LanguageTable; }

// The first row whose three-letter code is code3; nullptr for none or an empty code.
const Text_Triple_Record* rowByCode3(const QString& code3) {
  // The comparison is exact and case-sensitive: "FRE" finds nothing.
  if (code3.isEmpty()) return nullptr;
  for (const Text_Triple_Record& row : table())
    if (row.Code3() == code3) return &row;
  return nullptr;
}

// The row of a three-letter code in either of its forms.
const Text_Triple_Record* rowByAnyCode3(const QString& code3) {
  if (const Text_Triple_Record* row = rowByCode3(code3)) return row;
  // When the code has only one form, the second lookup gets "" and returns nullptr through the
  // empty-code check.
  return rowByCode3(Other_Language_Code_Form(code3));
}

const Text_Triple_Record* rowByCode2(const QString& code2) {
  // Many rows have no two-letter code, so without this check an empty code would match the first
  // such row.
  if (code2.isEmpty()) return nullptr;
  for (const Text_Triple_Record& row : table())
    if (row.Code2() == code2) return &row;
  return nullptr;
}

const Text_Triple_Record* rowByName(const QString& name) {
  if (name.isEmpty()) return nullptr;
  for (const Text_Triple_Record& row : table())
    if (row.Name() == name) return &row;
  return nullptr;
}

// The row of a table code written in parentheses in the text ("Norwegian
// Nynorsk (nno)"); the last such group wins, as the display form ends with it.
const Text_Triple_Record* rowByCodeInParentheses(const QString& text) {
  // Walks the groups from the end: for "X (abc) Norwegian Nynorsk (nno)", "nno" is tried first; if
  // it is not a table code, close moves to that "(" and "abc" is tried next.
  qsizetype close = text.size();
  while (close > 0) {
    close = text.lastIndexOf(QLatin1Char(')'), close - 1);
    if (close < 0) break;
    const qsizetype open = text.lastIndexOf(QLatin1Char('('), close);
    if (open < 0) break;
    if (const Text_Triple_Record* row = rowByAnyCode3(text.mid(open + 1, close - open - 1))) return row;
    close = open;
  }
  return nullptr;
}

QString displayOf(const Text_Triple_Record& row) {
  return row.Name() + QStringLiteral(" (") + row.Code3() + QLatin1Char(')');
}

void take(const Text_Triple_Record& row, QString& code2, QString& code3, QString& name) {
  code2 = row.Code2();
  code3 = row.Code3();
  name = row.Name();
}

// The codes a language text stands for: its three-letter code and that code's other form.
QStringList codesOf(const QString& language) {
  QStringList codes;
  // For "deu", the parse gives the table's "ger" and the list becomes "ger", "deu"; a text with no
  // code gives an empty list.
  const QString code = Get_Language_Code3(language);
  if (code.isEmpty()) return codes;
  codes << code;
  const QString other = Other_Language_Code_Form(code);
  if (!other.isEmpty()) codes << other;
  return codes;
}

int filterMode(const forms::CheckBox* strip, const forms::CheckBox* englishOnly, const forms::CheckBox* custom,
               const Custom_Filter_Record& filter) {
  // Checks in a fixed order of priority, and only a value of exactly 1 counts, so a checked strip
  // box wins over the other two.
  if (strip->value() == 1) return 1;
  if (englishOnly->value() == 1) return 2;
  if (custom->value() == 1) return filter.Keep_Only == 1 ? 4 : 3;
  return 0;
}

}  // namespace

bool Load_Language_Table(const QString& /*notRead*/) {
  QFile file(QString::fromLatin1(kLanguageResource));
  QByteArray bytes;
  // If the resource cannot be opened, the bytes stay empty and the table ends with a single
  // unnamed row, giving false.
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  return Load_Language_Table_From(bytes);
}

bool Load_Language_Table_From(const QByteArray& bytes) {
  QVector<Text_Triple_Record>& rows = foundation().g_LanguageTable;
  rows.clear();
  // Seeds one empty row that the first line fills. A new row is appended only when the last row
  // already has a name.
  rows.append(Text_Triple_Record{});

  const QString text = Decode_Text_File(bytes);

  const QStringList pieces = text.split(QStringLiteral("\r\n"));
  // The piece after the final CR LF is never read, whether or not it holds text.
  for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
    const QString& line = pieces[i];
    if (line.isEmpty()) continue;
    const QStringList fields = line.split(QLatin1Char('\\'));
    // A line whose name field is empty leaves the row unnamed, so the next line overwrites it.
    if (!rows.last().Name().isEmpty()) rows.append(Text_Triple_Record{});
    Text_Triple_Record& row = rows.last();
    row.Name() = fields.value(0);
    row.Code3() = fields.value(1);
    row.Code2() = fields.value(2);
  }
  return !rows.first().Name().isEmpty();
}

bool Parse_Language(const QString& text, QString& code2, QString& code3, QString& name) {
  // Cleared first, so on every false return the outputs hold only what the guessing step stored.
  code2.clear();
  code3.clear();
  name.clear();
  if (text.isEmpty()) return false;

  // The display form, and any text naming a table code in parentheses.
  if (const Text_Triple_Record* row = rowByCodeInParentheses(text)) {
    take(*row, code2, code3, name);
    return true;
  }
  // A whole name, also one of several words.
  if (const Text_Triple_Record* row = rowByName(text)) {
    take(*row, code2, code3, name);
    return true;
  }

  QString plain = text;
  plain.replace(QLatin1Char('('), QLatin1Char(' '));
  plain.remove(QLatin1Char(')'));
  // Doubled blanks become one in a single pass, so the first blank normally ends the first word. A
  // leading blank gives an empty word, which matches no branch.
  plain.replace(QStringLiteral("  "), QStringLiteral(" "));
  if (plain.isEmpty()) return false;

  const qsizetype blank = plain.indexOf(QLatin1Char(' '));
  const QString word = blank < 0 ? plain : plain.left(blank);
  const qsizetype length = word.size();
  const bool capitalised = length > 0 && word.at(0) == word.at(0).toUpper();

  // A capitalised two- or three-letter word is taken as a name, so "Fr" is looked up as a name.
  if (length >= 4 || (length >= 2 && capitalised)) {
    name = word;
    if (const Text_Triple_Record* row = rowByName(word)) {
      take(*row, code2, code3, name);
      return true;
    }
    return false;
  }
  if (length == 3) {
    code3 = word;
    // Accepts either form: "deu" fails the direct lookup and finds the row of "ger".
    if (const Text_Triple_Record* row = rowByAnyCode3(word)) {
      take(*row, code2, code3, name);
      return true;
    }
    return false;
  }
  if (length == 2) {
    code2 = word;
    if (const Text_Triple_Record* row = rowByCode2(word)) {
      take(*row, code2, code3, name);
      return true;
    }
    return false;
  }
  // A one-character word matches nothing.
  return false;
}

QString Get_Language_Code3(const QString& text) {
  QString code2, code3, name;
  Parse_Language(text, code2, code3, name);
  // Empty unless a row was found or a three-letter word was taken as the code; lowering only
  // affects that stored word.
  return code3.toLower();
}

bool Get_Language_Display(const QString& code3, QString& display) {
  display.clear();
  bool found = false;
  if (code3.isEmpty()) return false;
  // The loop does not stop at a match, so when rows share a code the last one's display form is
  // kept.
  for (const Text_Triple_Record& row : table()) {
    if (row.Code3() != code3) continue;
    display = displayOf(row);
    found = true;
  }
  return found;
}

bool Language_In_List(const QString& language, const QString& list) {
  if (language.isEmpty() || list.isEmpty()) return false;
  const QStringList codes = codesOf(language);
  if (codes.isEmpty()) return false;
  // Lowers the list but not the codes. With doubled blanks the split yields empty words, and those
  // match no code.
  const QStringList words = list.trimmed().toLower().split(QLatin1Char(' '));
  for (const QString& word : words)
    for (const QString& code : codes)
      if (word.startsWith(code)) return true;
  return false;
}

bool Language_Unreadable(const QString& language) {
  return !language.isEmpty() && Get_Language_Code3(language).isEmpty();
}

Filter_Verdict Language_Filter_Verdict(int mode, const QString& language, const QString& title, bool keepEnglishTitled,
                                       const QString& customList) {
  // Dropping everything happens before the readability test, so mode 1 removes even unreadable
  // tracks.
  if (mode == 1) return Filter_Verdict::Drop;
  if (mode < 2 || mode > 4) return Filter_Verdict::Keep;
  if (Language_Unreadable(language)) return Filter_Verdict::Keep_Unreadable;
  bool drop = false;
  if (mode == 2) {
    drop = !Language_In_List(language, QStringLiteral("eng und"));
    // Uses the title as a word list: a title "English commentary" lowers to "english", which
    // begins with "eng", so the track is kept.
    if (drop && keepEnglishTitled && Language_In_List(QStringLiteral("eng"), title)) drop = false;
  } else {
    const bool listed = Filter_List_Has_Language(customList, language);
    // Mode 3 drops listed languages and mode 4 drops unlisted ones.
    drop = mode == 3 ? listed : !listed;
  }
  return drop ? Filter_Verdict::Drop : Filter_Verdict::Keep;
}

bool Contains_In_Parentheses(const QString& text, const QString& inner) {
  if (text.isEmpty() || inner.isEmpty()) return false;
  return text.contains(QLatin1Char('(') + inner + QLatin1Char(')'));
}

QString Other_Language_Code_Form(const QString& code3) {
  for (const CodePair& pair : kCodePairs) {
    // Compares exactly, so an upper-case code has no other form.
    if (code3 == QLatin1String(pair.bibliographic)) return QString::fromLatin1(pair.terminology);
    if (code3 == QLatin1String(pair.terminology)) return QString::fromLatin1(pair.bibliographic);
  }
  return {};
}

bool Filter_List_Has_Language(const QString& list, const QString& language) {
  if (list.isEmpty() || language.isEmpty()) return false;
  // Tries the language text itself first, then its codes. For "fra" against "French (fre)",
  // "(fra)" fails, but codesOf gives "fre", and "(fre)" matches.
  if (Contains_In_Parentheses(list, language)) return true;
  // The code the language text stands for, in either of its forms.
  for (const QString& code : codesOf(language))
    if (Contains_In_Parentheses(list, code)) return true;
  return false;
}

bool Fill_Option_Combos(forms::ListControl& cmbo_Language, forms::ListControl& cmbo_Default,
                        forms::ListControl& cmbo_Forced) {
  cmbo_Language.clear();
  // The language box gets one item per table row, in table order.
  for (const Text_Triple_Record& row : table()) cmbo_Language.addItem(displayOf(row));
  for (forms::ListControl* box : {&cmbo_Default, &cmbo_Forced}) {
    box->clear();
    box->addItem(QStringLiteral("no"));
    box->addItem(QStringLiteral("yes"));
  }
  return true;
}

void Set_Audio_Filter_Mode() {
  const forms::StartformModel& f = forms::windows().Startform;
  FoundationState& s = foundation();
  s.g_AudioFilterMode = filterMode(f.chk_StripOrigAudio, f.chk_EngAudioOnly, f.chk_CustomAudioFilter, s.g_AudioFilter);
}

void Set_Subtitle_Filter_Mode() {
  const forms::StartformModel& f = forms::windows().Startform;
  FoundationState& s = foundation();
  s.g_SubsFilterMode = filterMode(f.chk_StripOrigSubs, f.chk_EngSubsOnly, f.chk_CustomSubsFilter, s.g_SubsFilter);
  // The keep flag changes only in the custom modes; in modes 0 to 2 it keeps its previous value.
  if (s.g_SubsFilterMode >= 3) s.g_SubsFilterKeepCopy = s.g_SubsFilterMode == 4 ? 1 : 0;
}

QString Language_Display_Form(const Text_Triple_Record& row) { return displayOf(row); }

int Language_List_Count(const QString& list) {
  // Counts separators, so empty pieces count too: "a:" gives 2.
  return list.isEmpty() ? 0 : static_cast<int>(list.count(QLatin1Char(':'))) + 1;
}

}  // namespace ostrevin
