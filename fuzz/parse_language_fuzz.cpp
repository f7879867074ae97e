// Feeds arbitrary text to the language parser and the list matchers. The table
// is the program's own, loaded once.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "foundation/languages.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = Load_Language_Table();
  if (!loaded) __builtin_trap();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype cut = text.indexOf(QLatin1Char('|'));
  const QString language = cut < 0 ? text : text.left(cut);
  const QString list = cut < 0 ? QString() : text.mid(cut + 1);

  QString code2, code3, name;
  const bool found = Parse_Language(language, code2, code3, name);
  // A found row is a row of the table, and its code leads back to it.
  if (found) {
    QString display;
    if (!Get_Language_Display(code3, display)) __builtin_trap();
    if (Get_Language_Code3(display) != code3) __builtin_trap();
  }
  const QString code = Get_Language_Code3(language);
  // A language with no code is in no list.
  if (code.isEmpty() && Language_In_List(language, list)) __builtin_trap();
  Filter_List_Has_Language(list, language);
  // No language filter removes a track whose language cannot be read.
  for (int mode = 2; mode <= 4; ++mode)
    if (Language_Unreadable(language) &&
        Language_Filter_Verdict(mode, language, list, true, list) != Filter_Verdict::Keep_Unreadable)
      __builtin_trap();
  Contains_In_Parentheses(list, language);
  return 0;
}
