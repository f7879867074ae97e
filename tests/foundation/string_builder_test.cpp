#include "foundation/string_builder.h"

#include <gtest/gtest.h>

using ostrevin::clsStringBuilder;

namespace {

const qint64 kBlock = clsStringBuilder::BlockSize();

TEST(StringBuilder, BlockIsOneMebibyteRoundedToThePage) {
  EXPECT_GE(kBlock, 1048576);
  EXPECT_EQ(kBlock % 4096, 0);
  EXPECT_EQ(clsStringBuilder::RoundUp(1048576, 4096), 1048576);
  EXPECT_EQ(clsStringBuilder::RoundUp(1048577, 4096), 1048576 + 4096);
  EXPECT_EQ(clsStringBuilder::RoundUp(1677822, 1048576), 2097152);
  clsStringBuilder b;
  EXPECT_EQ(b.Capacity(), kBlock);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.ToString(), QString());
}

TEST(StringBuilder, AppendAndLines) {
  clsStringBuilder b;
  b.Append(QString());
  EXPECT_EQ(b.Length(), 0);
  EXPECT_FALSE(b.Undo()) << "an empty append records nothing";
  b.AppendLine(QString());
  EXPECT_EQ(b.ToString(), QStringLiteral("\r\n"));
  b.Clear();

  clsStringBuilder line, nl;
  line.AppendLine(QStringLiteral("abc"));
  nl.AppendNL(QStringLiteral("abc"));
  EXPECT_EQ(line.ToString(), nl.ToString());
  EXPECT_EQ(line.ToString(), QStringLiteral("abc\r\n"));

  clsStringBuilder one;
  one.AppendNL(QStringLiteral("x"));
  EXPECT_TRUE(one.UndoAppend());
  EXPECT_EQ(one.ToString(), QStringLiteral("x")) << "undo of AppendNL removes only the CR LF";
  EXPECT_FALSE(one.UndoAppend()) << "only one change is remembered";

  clsStringBuilder whole;
  whole.Append(QStringLiteral("keep "));
  whole.AppendLine(QStringLiteral("gone"));
  EXPECT_TRUE(whole.Undo());
  EXPECT_EQ(whole.ToString(), QStringLiteral("keep ")) << "undo of AppendLine removes the text and its CR LF";
}

// A builder of log lines keeps each added line one line: a CR or LF inside
// it (a file name may hold them) is written as "\x0D" or "\x0A"; a plain
// builder keeps them, and Append never changes them.
TEST(StringBuilder, ALogBuilderKeepsEachAddedLineOneLine) {
  const QString name = QStringLiteral("Cr\rLf\nName.mp4");
  const QString shown = QStringLiteral("Cr\\x0DLf\\x0AName.mp4");
  clsStringBuilder log(clsStringBuilder::Line_Breaks::Shown);
  log.AppendLine(QStringLiteral("-- Processing video file - \"") + name + QStringLiteral("\""));
  log.AppendNL(name);
  log.AppendLine(QStringLiteral("plain"));
  EXPECT_EQ(log.ToString(), QStringLiteral("-- Processing video file - \"") + shown + QStringLiteral("\"\r\n") + shown +
                                QStringLiteral("\r\nplain\r\n"));
  EXPECT_EQ(log.ToString().split(QStringLiteral("\r\n")).size(), 4);
  log.Append(QStringLiteral("a\r\n"));
  EXPECT_TRUE(log.ToString().endsWith(QStringLiteral("plain\r\na\r\n")));

  clsStringBuilder plain;
  plain.AppendLine(name);
  plain.AppendNL(name);
  EXPECT_EQ(plain.ToString(), name + QStringLiteral("\r\n") + name + QStringLiteral("\r\n"));
}

TEST(StringBuilder, GrowthFollowsTheCapacityRule) {
  // 1,048,574 bytes need exactly one block with the terminator: no growth.
  const QString fits(static_cast<int>(kBlock / 2 - 1), QLatin1Char('a'));
  clsStringBuilder a;
  a.Append(fits);
  EXPECT_EQ(a.Capacity(), kBlock);
  EXPECT_EQ(a.Length(), fits.size());

  // A full block of text does not leave room for the terminator: it grows.
  const QString over(static_cast<int>(kBlock / 2), QLatin1Char('b'));
  clsStringBuilder b;
  b.Append(over);
  EXPECT_EQ(b.Capacity(), clsStringBuilder::RoundUp(qRound64(kBlock * 1.6 + kBlock), kBlock));
  EXPECT_EQ(b.ToString(), over);

  // At one block, a 100-byte append that does not fit goes to 2 MiB; at 2 MiB to 4 MiB.
  if (kBlock == 1048576) {
    clsStringBuilder c;
    c.Append(fits);
    c.Append(QString(50, QLatin1Char('c')));
    EXPECT_EQ(c.Capacity(), 2097152);
    c.Append(QString(static_cast<int>((2097152 - 2 - c.Length() * 2) / 2), QLatin1Char('d')));
    EXPECT_EQ(c.Capacity(), 2097152) << "filled to the last character before the terminator";
    c.Append(QString(50, QLatin1Char('e')));
    EXPECT_EQ(c.Capacity(), 4194304);
    c.Clear();
    EXPECT_EQ(c.Capacity(), 1048576) << "Clear returns the buffer to one block";
    EXPECT_EQ(c.ToString(), QString());
    EXPECT_FALSE(c.Undo()) << "Clear forgets the last change";
  }
}

TEST(StringBuilder, ClearOfAnEmptyBuilderAndUndoAfterCreation) {
  clsStringBuilder b;
  EXPECT_FALSE(b.Undo());
  b.Clear();
  EXPECT_EQ(b.Capacity(), kBlock);
  b.Append(QStringLiteral("x"));
  b.Clear();
  EXPECT_FALSE(b.Undo());
}

TEST(StringBuilder, PositionalEditsAndTheirUndo) {
  clsStringBuilder b;
  b.setStringData(QStringLiteral("Hello World"));
  EXPECT_EQ(b.ToStringLeft(5), QStringLiteral("Hello"));
  EXPECT_EQ(b.ToStringRight(5), QStringLiteral("World"));
  EXPECT_EQ(b.ToStringLeft(99), QStringLiteral("Hello World"));
  EXPECT_EQ(b.ToStringMid(7, 3), QStringLiteral("Wor"));
  EXPECT_EQ(b.ToStringMid(7, 99), QStringLiteral("World"));
  EXPECT_EQ(b.ToStringMid(12, 1), QString()) << "start beyond the end";

  b.Insert(6, QStringLiteral(","));
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello, World"));
  EXPECT_TRUE(b.UndoInsert());
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello World"));

  b.Insert(12, QStringLiteral("!"));  // length + 1 appends
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello World!"));
  b.Insert(14, QStringLiteral("?"));  // outside: nothing
  b.Insert(0, QStringLiteral("?"));
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello World!"));

  b.Overwrite(7, QStringLiteral("Earth"));
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello Earth!"));
  EXPECT_FALSE(b.UndoRemove()) << "the last change was an overwrite";
  EXPECT_TRUE(b.UndoOverwrite());
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello World!"));

  b.Overwrite(12, QStringLiteral("!!!"));  // runs past the end
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello World!!!"));

  b.Remove(6, 100);  // count cut to what remains
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello"));
  EXPECT_TRUE(b.UndoRemove());
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello World!!!"));
  b.Remove(1, 0);
  b.Remove(99, 1);
  EXPECT_EQ(b.ToString(), QStringLiteral("Hello World!!!"));
}

struct FindCase {
  const char* text;
  int start;
  const char* item;
  const char* delimiter;
  int compare;
  int expected;
};

TEST(StringBuilder, FindTable) {
  const FindCase cases[] = {
      {"a;b;c", 1, "b", ";", 0, 3},   {"b;c", 1, "b", ";", 0, 1},     {"a;b", 1, "b", ";", 0, 3},
      {"ab;c", 1, "b", ";", 0, 0},    {"a;b", 1, "B", ";", 1, 3},     {"a;b", 1, "B", ";", 0, 0},
      {"b", 1, "b", ";", 0, 1},       {"a;b;c", 4, "b", ";", 0, 0},   {"abcabc", 2, "abc", "", 0, 4},
      {"abc", 1, "ABC", "", 1, 1},    {"abc", 1, "ABC", "", 0, 0},    {"abc", 5, "a", "", 0, 0},
      {"", 1, "a", ";", 0, 0},        {"a;;b", 1, "", ";", 0, 3},     {";a", 1, "", ";", 0, 1},
      {"a;", 1, "", ";", 0, 3},       {"a;b", 1, "", ";", 0, 0},      {"", 1, "", "", 0, 1},
  };
  for (const FindCase& c : cases) {
    clsStringBuilder b;
    b.Append(QString::fromUtf8(c.text));
    EXPECT_EQ(b.Find(c.start, QString::fromUtf8(c.item), QString::fromUtf8(c.delimiter), c.compare), c.expected)
        << "text '" << c.text << "' start " << c.start << " item '" << c.item << "' delimiter '" << c.delimiter
        << "' compare " << c.compare;
  }
}

TEST(StringBuilder, UnicodeTextIsKeptWhole) {
  clsStringBuilder b;
  b.Append(QStringLiteral("Ça va — 日本語 🎬"));
  EXPECT_EQ(b.ToString(), QStringLiteral("Ça va — 日本語 🎬"));
  EXPECT_EQ(b.Length(), QStringLiteral("Ça va — 日本語 🎬").size());
}

}  // namespace
