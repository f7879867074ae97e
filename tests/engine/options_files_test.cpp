// Options files as the editor reads, merges and writes them, and the contract
// with the run: what the editor writes, the run reads with the same values.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/companions.h"
#include "engine/options_files.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QByteArray fixture(const char* name) {
  QFile f(QStringLiteral(OSTREVIN_TEST_DATA_DIR "/options_files/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing fixture");
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

Opt_Record values(const char* title, const char* language = "", const char* deflt = "", const char* forced = "",
                  const char* delay = "") {
  Opt_Record r;
  r.Title = u(title);
  r.Language = u(language);
  r.Default = u(deflt);
  r.Forced = u(forced);
  r.Delay = u(delay);
  return r;
}

// The files in this process's trash (XDG_DATA_HOME is a temporary folder).
QStringList trashed() { return QDir(Home_Trash_Folder() + QStringLiteral("/files")).entryList(QDir::Files); }

class OptionsFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
  QTemporaryDir dir;
};

// ---- Reading -------------------------------------------------------------------

TEST(OptionsFileLines, EveryLineIsClassifiedByOneRule) {
  using L = Options_File_Line;
  struct Case {
    const char* line;
    L expected;
  };
  const Case cases[] = {
      {"", {L::Empty, u(""), u("")}},
      {"#title=x", {L::Comment, u(""), u("title=x")}},
      {"  # note", {L::No_Equals, u(""), u("")}},  // a "#" after blanks makes no comment
      {"   ", {L::Blanks, u(""), u("")}},
      {"Title=Part 1 = Intro", {L::Key, u("title"), u("Part 1 = Intro")}},
      {"title= x ", {L::Key, u("title"), u(" x ")}},
      {"Title = x", {L::Key, u("title "), u(" x")}},
      {" LANGUAGE=eng", {L::Key, u(" language"), u("eng")}},
      {"delay=", {L::Key, u("delay"), u("")}},
      {"=x", {L::Key, u(""), u("x")}},
      {"forced", {L::No_Equals, u(""), u("")}},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify_Options_Line(u(c.line)), c.expected) << c.line;
}

TEST_F(OptionsFiles, ReadingTable) {
  struct Case {
    const char* text;
    Opt_Record expected;
  };
  auto rec = [](std::initializer_list<const char*> fields, quint32 flags, QStringList comments = {QString()}) {
    Opt_Record r;
    const char* const* f = fields.begin();
    r.Title = u(f[0]);
    r.Language = u(f[1]);
    r.Default = u(f[2]);
    r.Forced = u(f[3]);
    r.Delay = u(f[4]);
    r.Stretch = u(f[5]);
    r.Flags = flags;
    r.Comments = comments;
    return r;
  };
  using namespace opt_flags;
  const Case cases[] = {
      {"Title=Main\r\nLanguage=English (eng)\r\nDefault=yes\r\nForced=no\r\nDelay=500\r\n",
       rec({"Main", "English (eng)", "yes", "no", "500", ""}, Title | Language | Default | Forced | Delay)},
      // The value is everything after the first "=", as written.
      {"Title=Part 1 = Intro\r\n", rec({"Part 1 = Intro", "", "", "", "", ""}, Title)},
      {"title= x \r\n", rec({" x ", "", "", "", "", ""}, Title)},
      // Keys in any case; blanks around a key make it another key.
      {"TITLE=x\r\ntitle =y\r\n language=eng\r\n", rec({"x", "", "", "", "", ""}, Title)},
      // The last line of a key wins; a lone LF and a lone CR end lines too.
      {"language=ger\nLanguage=eng\rdelay=1", rec({"", "eng", "", "", "1", ""}, Language | Delay)},
      // A key with nothing after "=" is present and empty.
      {"Default=\r\n", rec({"", "", "", "", "", ""}, Default)},
      // Comments, trimmed, in order; a comment line sets no key.
      {"#title=x\r\n#  second  \r\n", rec({"", "", "", "", "", ""}, Comments, {u("title=x"), u("second")})},
      // An empty comment is replaced by the next one.
      {"#\r\n# kept\r\n", rec({"", "", "", "", "", ""}, Comments, {u("kept")})},
      // "stretch" is read; lines without "=", blanks and unknown keys are ignored.
      {"stretch=1.5\r\nforced\r\n   \r\ncolour=blue\r\n", rec({"", "", "", "", "", "1.5"}, Stretch)},
      // UTF-8 with a byte-order mark.
      {"\xEF\xBB\xBFTitle=R\xC3\xA9sum\xC3\xA9\r\n", rec({"Résumé", "", "", "", "", ""}, Title)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writeFile(path("a.opt"), QByteArray(c.text)));
    Opt_Record r;
    ASSERT_TRUE(Read_Opt_File(path("a.opt"), r)) << c.text;
    EXPECT_EQ(r, c.expected) << c.text;
  }
}

TEST_F(OptionsFiles, AMissingFileIsNoRecord) {
  Opt_Record r;
  r.Title = u("kept");
  EXPECT_FALSE(Read_Opt_File(path("missing.opt"), r));
  EXPECT_EQ(r.Title, u("kept"));
}

TEST(OptionsFileRecords, CommonValues) {
  auto rec = [](const char* title, const char* deflt, const char* delay, QStringList comments = {QString()}) {
    Opt_Record r;
    r.Title = u(title);
    r.Default = u(deflt);
    r.Delay = u(delay);
    r.Comments = comments;
    return r;
  };
  Opt_Record common;
  Merge_Records({rec("A", "yes", "500"), rec("A", "Yes", "500"), rec("A", "yes", "200")}, common);
  EXPECT_EQ(common.Title, u("A"));
  EXPECT_EQ(common.Default, u(""));  // "yes" and "Yes" differ
  EXPECT_EQ(common.Delay, u(""));
  EXPECT_EQ(common.Flags, opt_flags::Title | opt_flags::Comments);

  Merge_Records({rec("A", "", "500"), rec("A", "", "500"), rec("", "", "500")}, common);
  EXPECT_EQ(common.Title, u(""));
  EXPECT_EQ(common.Delay, u("500"));
  EXPECT_EQ(common.Flags, opt_flags::Delay | opt_flags::Comments);

  // Comments differing in number or at one place are no common comments.
  Merge_Records({rec("", "", "", {u("a")}), rec("", "", "", {u("a"), u("b")})}, common);
  EXPECT_EQ(common.Comments, QStringList{QString()});
  EXPECT_EQ(common.Flags & opt_flags::Comments, 0u);
  Merge_Records({rec("", "", "", {u("a")}), rec("", "", "", {u("a")})}, common);
  EXPECT_EQ(common.Comments, QStringList{u("a")});

  Merge_Records({}, common);
  EXPECT_EQ(common, Opt_Record{});
}

// ---- Writing: byte-exact -------------------------------------------------------

TEST_F(OptionsFiles, ReplaceWriteKeepsOnlyTheNewValues) {
  ASSERT_TRUE(writeFile(path("a.ac3.opt"), fixture("hand_written.opt")));
  EXPECT_EQ(Write_Opt_File(path("a.ac3.opt"), values("x")), Opt_Write_Result::Written);
  EXPECT_EQ(bytesOf(path("a.ac3.opt")), fixture("hand_written_replaced.opt"));
}

TEST_F(OptionsFiles, MergeWriteKeepsTheOldValuesOfGreyBoxes) {
  ASSERT_TRUE(writeFile(path("a.ac3.opt"), fixture("hand_written.opt")));
  EXPECT_EQ(Merge_Opt_File(path("a.ac3.opt"), values("x")), Opt_Write_Result::Written);
  EXPECT_EQ(bytesOf(path("a.ac3.opt")), fixture("hand_written_merged.opt"));
}

TEST_F(OptionsFiles, EveryKeyInItsOrderInUtf8) {
  const Opt_Record all =
      values("Part 1 = Intro «Résumé» 日本語", "French (fre)", "yes", "No", "-200");
  EXPECT_EQ(Opt_File_Bytes(all), fixture("all_keys.opt"));
  // A merge into a missing file creates it with the same bytes.
  EXPECT_EQ(Merge_Opt_File(path("new.opt"), all), Opt_Write_Result::Written);
  EXPECT_EQ(bytesOf(path("new.opt")), fixture("all_keys.opt"));
  EXPECT_EQ(Write_Opt_File(path("new2.opt"), all), Opt_Write_Result::Written);
  EXPECT_EQ(bytesOf(path("new2.opt")), fixture("all_keys.opt"));
}

TEST_F(OptionsFiles, AllEmptyValues) {
  const QByteArray before = fixture("hand_written.opt");
  ASSERT_TRUE(writeFile(path("a.ac3.opt"), before));

  // A merge of nothing leaves the file byte for byte, and creates none.
  EXPECT_EQ(Merge_Opt_File(path("a.ac3.opt"), Opt_Record{}), Opt_Write_Result::Nothing);
  EXPECT_EQ(bytesOf(path("a.ac3.opt")), before);
  EXPECT_EQ(Merge_Opt_File(path("none.opt"), Opt_Record{}), Opt_Write_Result::Nothing);
  EXPECT_FALSE(QFile::exists(path("none.opt")));

  // A replace of nothing sends the file to the trash, whole; none is made for a missing one.
  EXPECT_EQ(Write_Opt_File(path("none.opt"), Opt_Record{}), Opt_Write_Result::Nothing);
  EXPECT_FALSE(QFile::exists(path("none.opt")));
  EXPECT_EQ(Write_Opt_File(path("a.ac3.opt"), Opt_Record{}), Opt_Write_Result::Trashed);
  EXPECT_FALSE(QFile::exists(path("a.ac3.opt")));
  ASSERT_TRUE(trashed().contains(u("a.ac3.opt")));
  EXPECT_EQ(bytesOf(Home_Trash_Folder() + QStringLiteral("/files/a.ac3.opt")), before);
}

TEST_F(OptionsFiles, ALineBreakInAValueAddsNoLine) {
  EXPECT_EQ(Write_Opt_File(path("a.opt"), values("one\r\ntwo\nDelay=9\rx")), Opt_Write_Result::Written);
  EXPECT_EQ(bytesOf(path("a.opt")), QByteArray("Title=one two Delay=9 x\r\n"));
  QStringList fields(6);
  ASSERT_TRUE(Read_Options_File(path("a"), fields));
  EXPECT_EQ(fields[4], u(""));
}

// ---- Failures: the old file stays and the message names it ---------------------

TEST_F(OptionsFiles, AFileThatCannotBeWrittenStaysAsItWas) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const QByteArray before = fixture("hand_written.opt");
  ASSERT_TRUE(writeFile(path("ro.opt"), before));
  ASSERT_TRUE(QFile::setPermissions(path("ro.opt"), QFileDevice::ReadOwner));
  QString error;
  EXPECT_EQ(Write_Opt_File(path("ro.opt"), values("x"), &error), Opt_Write_Result::Failed);
  EXPECT_TRUE(error.contains(path("ro.opt"))) << error.toStdString();
  EXPECT_EQ(bytesOf(path("ro.opt")), before);

  // A file that cannot be read is not merged into (its values would be lost).
  ASSERT_TRUE(QFile::setPermissions(path("ro.opt"), QFileDevice::WriteOwner));
  error.clear();
  EXPECT_EQ(Merge_Opt_File(path("ro.opt"), values("x"), &error), Opt_Write_Result::Failed);
  EXPECT_TRUE(error.contains(path("ro.opt"))) << error.toStdString();
  ASSERT_TRUE(QFile::setPermissions(path("ro.opt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  EXPECT_EQ(bytesOf(path("ro.opt")), before);
}

TEST_F(OptionsFiles, AFolderThatHasGoneIsReported) {
  const QString gone = path("gone") + QStringLiteral("/a.opt");
  QString error;
  EXPECT_EQ(Write_Opt_File(gone, values("x"), &error), Opt_Write_Result::Failed);
  EXPECT_TRUE(error.contains(gone)) << error.toStdString();
  error.clear();
  EXPECT_EQ(Merge_Opt_File(gone, values("x"), &error), Opt_Write_Result::Failed);
  EXPECT_TRUE(error.contains(gone)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("gone")));
}

TEST_F(OptionsFiles, AFileTheTrashCannotTakeStays) {
  const QByteArray before("Title=a\r\n");
  ASSERT_TRUE(writeFile(path("a.opt"), before));
  ASSERT_TRUE(writeFile(path("not-a-folder"), "x"));
  // No trash folder can be made below a file.
  const test::ScopedEnv data("XDG_DATA_HOME", path("not-a-folder").toUtf8());
  QString error;
  EXPECT_EQ(Write_Opt_File(path("a.opt"), Opt_Record{}, &error), Opt_Write_Result::Failed);
  EXPECT_TRUE(error.contains(path("a.opt"))) << error.toStdString();
  EXPECT_EQ(bytesOf(path("a.opt")), before);
}

// ---- The contract with the run --------------------------------------------------

TEST_F(OptionsFiles, TheRunReadsWhatTheEditorWrote) {
  ASSERT_TRUE(Load_Language_Table());
  struct Case {
    Opt_Record written;
    QStringList runFields;  // title, language (a code), default, forced, delay
  };
  auto six = [](const char* a, const char* b, const char* c, const char* d, const char* e) {
    return QStringList{u(a), u(b), u(c), u(d), u(e), QString()};
  };
  const Case cases[] = {
      {values("Part 1 = Intro", "French (fre)", "yes", "no", "200"), six("Part 1 = Intro", "fre", "yes", "no", "200")},
      {values("«Résumé» 日本語 — Ελληνικά", "Japanese (jpn)", "", "yes", ""),
       six("«Résumé» 日本語 — Ελληνικά", "jpn", "", "yes", "")},
      {values(" spaced ", "", "No", "", "-1500"), six(" spaced ", "", "No", "", "-1500")},
      {values("=", "", "", "", ""), six("=", "", "", "", "")},
      {values("#not a comment", "ger", "", "", ""), six("#not a comment", "ger", "", "", "")},
  };
  for (const Case& c : cases) {
    const QString media = path("track.ac3");
    ASSERT_EQ(Write_Opt_File(media + QStringLiteral(".opt"), c.written), Opt_Write_Result::Written);
    QStringList run(6);
    ASSERT_TRUE(Read_Options_File(media, run)) << c.written.Title.toStdString();
    EXPECT_EQ(run, c.runFields) << c.written.Title.toStdString();
    // And the editor reads back the values it wrote.
    Opt_Record back;
    ASSERT_TRUE(Read_Opt_File(media + QStringLiteral(".opt"), back));
    EXPECT_EQ(back.Title, c.written.Title);
    EXPECT_EQ(back.Language, c.written.Language);
    EXPECT_EQ(back.Default, c.written.Default);
    EXPECT_EQ(back.Forced, c.written.Forced);
    EXPECT_EQ(back.Delay, c.written.Delay);
  }
}

TEST_F(OptionsFiles, EditorAndRunDifferOnlyWhereTheyMust) {
  // A hand-written file with a line without "=": the run refuses the whole
  // file, the editor reads the values it holds (and a merge-write mends it).
  ASSERT_TRUE(writeFile(path("a.ac3.opt"), fixture("hand_written.opt")));
  QStringList run(6);
  EXPECT_FALSE(Read_Options_File(path("a.ac3"), run));
  Opt_Record editor;
  ASSERT_TRUE(Read_Opt_File(path("a.ac3.opt"), editor));
  EXPECT_EQ(editor.Title, u("a"));
  EXPECT_EQ(editor.Delay, u("500"));
  EXPECT_EQ(editor.Stretch, u("1.25"));
  EXPECT_EQ(editor.Comments, QStringList{u("made by hand")});
  ASSERT_EQ(Merge_Opt_File(path("a.ac3.opt"), values("", "", "yes")), Opt_Write_Result::Written);
  ASSERT_TRUE(Read_Options_File(path("a.ac3"), run));
  EXPECT_EQ(run.mid(0, 5), (QStringList{u("a"), u(""), u("yes"), u(""), u("500")}));
}

}  // namespace
