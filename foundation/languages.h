#pragma once
// The language table and the audio and subtitle filter modes.
//
// The program carries a list of languages (resources/languages.txt, one line
// per language: English name, ISO 639-2 bibliographic code and ISO 639-1 code
// or nothing, separated by "\"). It is loaded once into
// foundation().g_LanguageTable; every later language question goes there.
//
// A language's display form is its name, a blank and its three-letter code in
// parentheses: "English (eng)". The options editor's language box, the custom
// filter lists and the run log use it.

#include <QByteArray>
#include <QString>

#include "foundation/records.h"

namespace ostrevin {
namespace forms {
class ListControl;
}

// Where the language list lives among the program's resources.
inline constexpr const char* kLanguageResource = ":/languages.txt";

// Fills g_LanguageTable from the language resource (the argument is not read).
// True when the table's first row has a name.
bool Load_Language_Table(const QString& notRead = {});
// The same from the given bytes: lines end with CR LF, the text after the last
// CR LF is not read and empty lines are skipped.
bool Load_Language_Table_From(const QByteArray& bytes);

// Parses a language text (a three- or two-letter code, a name or a display
// form) and completes it from the table; true when a row was found. Without a
// row, the output the text was taken as keeps the word and the others are empty.
//  - A display form, or any text with a table code in parentheses, gives that code's row.
//  - A text equal to a row's name gives the first row of that name.
//  - Otherwise the first word decides: a capitalised word of any length, or one
//    of four or more characters, is a name; a lower-case word of three letters
//    a three-letter code, of two letters a two-letter code.
//  - A three-letter code may be the terminology form that MP4 files carry
//    ("fra", "deu", "zho"): it gives the row of its bibliographic form.
bool Parse_Language(const QString& text, QString& code2, QString& code3, QString& name);
// The lower-case three-letter code that Parse_Language leaves for the text: the
// table's code for a language the table holds, a lower-case three-letter word
// the table does not hold unchanged, "" otherwise.
QString Get_Language_Code3(const QString& text);
// The display form of the row whose three-letter code is code3 (exact); false
// and "" when no row has it.
bool Get_Language_Display(const QString& code3, QString& display);
// Whether some word of a blank-separated list begins with the language's
// three-letter code (either form of a language with two). A language for which
// no code comes out is in no list; either text empty gives false. The language
// filters ask Language_Filter_Verdict, which keeps such a language.
bool Language_In_List(const QString& language, const QString& list);
// A language tag that is there but cannot be read: no three-letter code comes
// out of it ("english", "ENG", "en-US", "???"). An empty tag is not one.
bool Language_Unreadable(const QString& language);
// Whether text contains "(" + inner + ")", compared exactly; false when either is empty.
bool Contains_In_Parentheses(const QString& text, const QString& inner);

// The other ISO 639-2 form of a three-letter code: the terminology form of a
// bibliographic code ("fre" -> "fra") and the reverse ("deu" -> "ger"); "" for a
// code that has one form only. Lower-case codes only.
QString Other_Language_Code_Form(const QString& code3);
// Whether a custom filter list ("English (eng):French (fre)") holds a stream's
// language: the stream's code, or its other form, in parentheses. The argument
// builder asks this for every stream in the custom filter modes. An empty
// language is in no list.
bool Filter_List_Has_Language(const QString& list, const QString& language);

// What a language filter does with one of the video's own tracks.
enum class Filter_Verdict {
  Keep,
  Drop,
  Keep_Unreadable,  // kept because its language cannot be read (Language_Unreadable)
};
// The verdict of a filter mode (0 to 4, as Set_Audio_Filter_Mode gives it) on a
// track of that language tag and title: 0 keeps every track, 1 drops every
// track; the language modes (2 English only, keeping "eng" and "und" and, with
// keepEnglishTitled, a track whose title has a word beginning with "eng";
// 3 dropping the tracks whose language customList names; 4 keeping only those)
// never drop a track whose language cannot be read: they cannot tell whether
// the track is one they should remove, and a track wrongly removed is lost
// with its source when the source goes to the trash. An empty tag is judged as
// any other language (no list holds it). Any other mode keeps every track.
Filter_Verdict Language_Filter_Verdict(int mode, const QString& language, const QString& title, bool keepEnglishTitled,
                                       const QString& customList);

// The display form of a table row: "English (eng)".
QString Language_Display_Form(const Text_Triple_Record& row);
// The number of items of a custom filter's language list: its ":"-separated
// pieces, 0 for the empty text.
int Language_List_Count(const QString& list);

// Fills the options editor's boxes: the language box with the display form of
// every table row in table order, the default and forced boxes with "no" and
// "yes". Always true. The options editor passes its cmbo_Language,
// cmbo_Default and cmbo_Forced.
bool Fill_Option_Combos(forms::ListControl& cmbo_Language, forms::ListControl& cmbo_Default,
                        forms::ListControl& cmbo_Forced);

// Derive g_AudioFilterMode / g_SubsFilterMode from the main window's filter
// boxes (strip, English only, custom, in that order of priority; only a value
// of 1 counts as checked) and Keep_Only of g_AudioFilter / g_SubsFilter:
// 0 none, 1 drop all, 2 English only, 3 drop the listed languages, 4 keep only
// them. The subtitle one also copies the keep flag into g_SubsFilterKeepCopy
// when the custom filter decides.
void Set_Audio_Filter_Mode();
void Set_Subtitle_Filter_Mode();

}  // namespace ostrevin
