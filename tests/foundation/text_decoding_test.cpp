// The one decoding rule of the files the program reads: byte-order marks,
// UTF-8, the Windows-1252 fallback, and the line ends.
#include <gtest/gtest.h>

#include "foundation/text_decoding.h"
#include "tests/support/text_encodings.h"

using namespace ostrevin;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

TEST(Windows1252, TheBytesItAddsToLatin1) {
  // Each byte 0x80 to 0x9F as a Windows-1252 editor shows it; the five
  // unassigned bytes stay the control characters of the same number.
  const QString expected = u("€") + QChar(0x81) + u("‚ƒ„…†‡ˆ‰Š‹Œ") + QChar(0x8D) + u("Ž") + QChar(0x8F) +
                           QChar(0x90) + u("‘’“”•–—˜™š›œ") + QChar(0x9D) + u("žŸ");
  QByteArray bytes;
  for (int b = 0x80; b <= 0x9F; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(Decode_Windows_1252(bytes), expected);
  // Every other byte is the character of the same number.
  for (int b = 0; b < 0x100; ++b) {
    if (b >= 0x80 && b <= 0x9F) continue;
    EXPECT_EQ(Decode_Windows_1252(QByteArray(1, static_cast<char>(b))), QString(QChar(b))) << b;
  }
}

TEST(DecodeTextLine, Utf8ElseWindows1252) {
  struct Case {
    QByteArray bytes;
    QString text;
    Text_Encoding encoding;
  };
  using E = Text_Encoding;
  const Case cases[] = {
      {"plain", u("plain"), E::Utf8},
      {"", QString(), E::Utf8},
      {"caf\xC3\xA9", u("café"), E::Utf8},
      {"caf\xE9", u("café"), E::Windows_1252},
      {"\x93Quoted\x94 \x96 \x80" "5", u("“Quoted” – €5"), E::Windows_1252},
      {"\x81\x8D\x8F\x90\x9D", u("\u0081\u008D\u008F\u0090\u009D"), E::Windows_1252},  // unassigned: kept
      {"\xC3\xA9\xE9", u("Ã©é"), E::Windows_1252},   // one bad byte turns the whole piece
      {"\xED\xA0\x80", u("í\u00A0€"), E::Windows_1252},  // an encoded surrogate is not UTF-8
      {"\xC0\xAF", u("À¯"), E::Windows_1252},          // nor is an overlong form
      {"caf\xC3", u("cafÃ"), E::Windows_1252},         // nor a sequence cut off at the end
      {"\xEF\xBB\xBFx", QChar(0xFEFF) + u("x"), E::Utf8},  // a mark inside a file is a character
  };
  for (const Case& c : cases) {
    Text_Encoding encoding = c.encoding == E::Utf8 ? E::Windows_1252 : E::Utf8;
    EXPECT_EQ(Decode_Text_Line(c.bytes, &encoding), c.text) << c.bytes.toHex().toStdString();
    EXPECT_EQ(encoding, c.encoding) << c.bytes.toHex().toStdString();
  }
}

TEST(DecodeTextFile, MarksAndFallback) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
    Text_Encoding encoding;
    bool mark;
  };
  using E = Text_Encoding;
  const QString mixed = u("Titre “é” – €\r\nx");
  const Case cases[] = {
      {"UTF-8", "Fran\xC3\xA7" "ais", u("Français"), E::Utf8, false},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" "caf\xC3\xA9", u("café"), E::Utf8, true},
      {"Windows-1252", "caf\xE9 \x84quoted\x93", u("café „quoted“"), E::Windows_1252, false},
      {"a UTF-8 mark before bytes that are not UTF-8", "\xEF\xBB\xBF" "caf\xE9", u("café"), E::Windows_1252, true},
      {"UTF-16 LE", test::utf16WithMark(mixed), mixed, E::Utf16_LE, true},
      {"UTF-16 BE", test::utf16WithMark(mixed, true), mixed, E::Utf16_BE, true},
      {"UTF-16 LE as bytes", QByteArray("\xFF\xFE" "A\0\xAC\x20\r\0", 8), u("A€\r"), E::Utf16_LE, true},
      {"UTF-16 BE as bytes", QByteArray("\xFE\xFF\0" "A\x20\xAC\0\n", 8), u("A€\n"), E::Utf16_BE, true},
      {"UTF-16 LE, a character outside the basic plane", test::utf16WithMark(u("a\U0001F600")), u("a\U0001F600"),
       E::Utf16_LE, true},
      // A surrogate half without its partner is the replacement character.
      {"UTF-16 LE, a lone low surrogate", QByteArray("\xFF\xFE" "A\0\xFF\xDF" "B\0", 8), u("A\uFFFDB"), E::Utf16_LE,
       true},
      {"UTF-16 LE, a high surrogate at the end", QByteArray("\xFF\xFE" "A\0\x3D\xD8", 6), u("A\uFFFD"), E::Utf16_LE,
       true},
      {"UTF-16 BE, two high surrogates before a low one", QByteArray("\xFE\xFF\xD8\x3D\xD8\x3D\xDE\x00", 8),
       u("\uFFFD\U0001F600"), E::Utf16_BE, true},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", QString(), E::Utf8, true},
      {"only a UTF-16 mark", "\xFF\xFE", QString(), E::Utf16_LE, true},
      {"empty", QByteArray(), QString(), E::Utf8, false},
  };
  for (const Case& c : cases) {
    Text_Encoding encoding = E::Utf16_BE;
    bool mark = !c.mark;
    EXPECT_EQ(Decode_Text_File(c.bytes, &encoding, &mark), c.text) << c.name;
    EXPECT_EQ(encoding, c.encoding) << c.name;
    EXPECT_EQ(mark, c.mark) << c.name;
  }
}

TEST(SplitLines, CrLfLfAndALoneCrEachEndALine) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const Case cases[] = {
      {"a\r\nb\nc\rd", {u("a"), u("b"), u("c"), u("d")}},
      {"a\r\n", {u("a")}},
      {"a\r", {u("a")}},
      {"a\n\nb", {u("a"), QString(), u("b")}},
      {"a\r\r\nb", {u("a"), QString(), u("b")}},
      {"a\n\rb", {u("a"), QString(), u("b")}},
      {"\r\r", {QString(), QString()}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split_Text_Lines(u(c.text)), c.lines) << c.text;
    QStringList fromBytes;
    for (QByteArrayView line : Split_Byte_Lines(QByteArrayView(c.text))) fromBytes << QString::fromUtf8(line);
    EXPECT_EQ(fromBytes, c.lines) << c.text;
  }
}

}  // namespace
