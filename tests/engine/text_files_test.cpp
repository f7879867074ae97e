// The text-file helpers: decoding, reading a file, cutting lines, trimming blanks.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/text_files.h"

using namespace ostrevin;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

TEST(SplitTextLines, LineEnds) {
  EXPECT_EQ(Split_Text_Lines(QStringLiteral("a\r\nb\nc\rd")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_EQ(Split_Text_Lines(QStringLiteral("a\r\n")), QStringList{QStringLiteral("a")});
  EXPECT_EQ(Split_Text_Lines(QStringLiteral("a\n\nb")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
  EXPECT_EQ(Split_Text_Lines(QStringLiteral("a\r\r\nb")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
  EXPECT_EQ(Split_Text_Lines(QString()), QStringList());
}

TEST(DecodeTextFile, Table) {
  const struct {
    const char* name;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"UTF-8", "Fran\xC3\xA7" "ais", u("Français")},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "caf\xC3\xA9", u("café")},
      {"Latin-1", "caf\xE9", u("café")},
      {"a cut UTF-8 character is read as Latin-1", "caf\xC3", u("caf\xC3\x83")},
      {"only a byte-order mark", "\xEF\xBB\xBF", QString()},
      {"empty", QByteArray(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode_Text_File(c.bytes), c.text) << c.name;
}

TEST(ReadTextFile, ReadsAndDecodesOrLeavesTheTextAlone) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/notes.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBFline one\r\nline tw\xC3\xB6\r\n");
  f.close();
  QString text = u("old");
  EXPECT_TRUE(Read_Text_File(path, text));
  EXPECT_EQ(text, u("line one\r\nline twö\r\n"));

  text = u("old");
  EXPECT_FALSE(Read_Text_File(dir.path() + QStringLiteral("/missing.txt"), text));
  EXPECT_EQ(text, u("old"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
  EXPECT_FALSE(Read_Text_File(dir.path() + QStringLiteral("/folder.txt"), text));
  EXPECT_EQ(text, u("old"));
}

TEST(TrimBlanks, OnlyBlanksGo) {
  const std::pair<const char*, const char*> cases[] = {
      {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {" a\r\n", "a\r\n"}, {"    ", ""}, {"", ""}, {"x", "x"}};
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(Trim_Blanks(u(text)), u(trimmed)) << text;
}

}  // namespace
