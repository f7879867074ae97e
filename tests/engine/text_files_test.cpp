// The text-file helpers: reading a file (decoded by the one rule of
// foundation/text_decoding.h) and trimming blanks.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/text_files.h"

using namespace ostrevin;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// Read_Text_File returns false and leaves text as it was for a missing path or a folder; on
// success it replaces text, drops the UTF-8 byte-order mark and keeps CRLF line ends.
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

  // Truncate, so the shorter second text leaves nothing of the first behind; these bytes are not
  // valid UTF-8, so the other branch of the decoding rule applies.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("\x93Smart\x94 \x96 \x80");
  f.close();
  EXPECT_TRUE(Read_Text_File(path, text));
  EXPECT_EQ(text, u("“Smart” – €"));

  text = u("old");
  EXPECT_FALSE(Read_Text_File(dir.path() + QStringLiteral("/missing.txt"), text));
  EXPECT_EQ(text, u("old"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
  EXPECT_FALSE(Read_Text_File(dir.path() + QStringLiteral("/folder.txt"), text));
  EXPECT_EQ(text, u("old"));
}

TEST(TrimBlanks, OnlyBlanksGo) {
  // Only spaces go, from both ends: tabs, CR and LF stay, and text of spaces alone ends empty.
  const std::pair<const char*, const char*> cases[] = {
      {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {" a\r\n", "a\r\n"}, {"    ", ""}, {"", ""}, {"x", "x"}};
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(Trim_Blanks(u(text)), u(trimmed)) << text;
}

}  // namespace
