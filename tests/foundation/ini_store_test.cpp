// The settings file store: the private-profile read and write rules on fixture
// files (a file in, values out; values in, a file out, byte for byte), a file
// written by hand on Windows, atomic saves and failed writes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/time.h>

#include "foundation/ini_document.h"
#include "foundation/settings_file.h"
#include "foundation/settings_values.h"
#include "foundation/shared_state.h"
#include "tests/support/named_pipe.h"
#include "tests/support/test_files.h"
#include "tests/support/text_encodings.h"

using namespace ostrevin;

namespace {

using test::writeFile;

QString fixturePath(const char* name) { return QStringLiteral(OSTREVIN_TEST_DATA_DIR "/ini/") + QLatin1String(name); }

QByteArray fixture(const char* name) {
  QFile f(fixturePath(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

struct Expect {
  const char* section;
  const char* key;
  const char* value;  // nullptr: the key has no value
};

void expectValues(const IniDocument& doc, std::initializer_list<Expect> cases) {
  for (const Expect& c : cases) {
    const std::optional<QString> v = doc.value(u(c.section), u(c.key));
    if (!c.value) {
      EXPECT_FALSE(v.has_value()) << c.section << " / " << c.key << " = " << v.value_or(QString()).toStdString();
    } else {
      ASSERT_TRUE(v.has_value()) << c.section << " / " << c.key;
      EXPECT_EQ(*v, u(c.value)) << c.section << " / " << c.key;
    }
  }
}

// A program folder of its own for each test, with g_IniPath in it.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    foundation().g_AppFolder = m_dir.path() + QLatin1Char('/');
    foundation().g_IniPath = foundation().g_AppFolder + QStringLiteral("Ostrevin.ini");
  }
  QString ini() const { return foundation().g_IniPath; }
  QTemporaryDir m_dir;
};

// --- Reading ----------------------------------------------------------------

TEST(IniRead, NameMatchingQuotesBlanksAndDuplicates) {
  const IniDocument doc = IniDocument::fromBytes(fixture("read_rules.ini"));
  expectValues(doc, {
                        {"Rules", "orphan", nullptr},  // lines before the first section belong to none
                        {"Rules", "empty", ""},
                        {"Rules", "blank value", ""},
                        {"Rules", "spaces around", "padded value"},
                        {"  RULES ", " Spaces Around\t", "padded value"},
                        {"Rules", "double", "quoted value"},
                        {"Rules", "single", "single quoted"},
                        {"Rules", "inner quotes", "say \"hi\" there"},
                        {"Rules", "mismatched", "\"open only"},
                        {"Rules", "mixed quotes", "\"text'"},
                        {"Rules", "lone quote", "\""},
                        {"Rules", "two quotes", ""},
                        {"Rules", "twice quoted", "\"twice\""},
                        {"Rules", "quoted blanks", " keep inner blanks "},
                        {"Rules", "no equals line", nullptr},
                        {"Rules", "Dup", "first"},
                        {"Rules", "DUP", "first"},
                        {"Rules", "mixed case key", "value of mixed"},
                        {"Rules", "equals in value", "a=b=c"},
                        {"Rules", "semicolon value", "a;b ; not a comment"},
                        {"Rules", ";commented", nullptr},
                        {"Rules", "commented", nullptr},
                        {"Rules", "; indented comment", nullptr},
                        {"Rules", "ÜTF8 KÉY", "ünïcödé välüe"},
                        {"Rules", "tab\tkey", "tab value"},
                        {"Rules", "Log Verbosity", "3"},
                        {"Rules", "Log Verbosity ", "3"},
                        {"Rules", "crlf line", "ends with cr lf"},
                        {"Rules", "only in second", nullptr},  // only the first section of a name counts
                        {"Empty Section", "anything", nullptr},
                        {"Spaced Name", "k", "v"},
                        {"Spaced Name", "k2", "v2"},  // "[Broken" is no header
                        {"Spaced Name", "latin", "café “crème”"},  // a Windows-1252 line
                        {"Broken", "k2", nullptr},
                        {"Last", "no newline", "at the end"},
                        {"Missing Section", "k", nullptr},
                        {"", "orphan", nullptr},
                    });
  EXPECT_EQ(doc.sectionNames(), (QStringList{u("Rules"), u("rules"), u("Empty Section"), u("Spaced Name"), u("Last")}));
  EXPECT_TRUE(doc.hasSection(u("empty section")));
}

TEST(IniRead, ValuesAreCutTo2047Characters) {
  const IniDocument doc = IniDocument::fromBytes(fixture("read_rules.ini"));
  EXPECT_EQ(doc.value(u("Rules"), u("long")), QString(2047, u'x'));
  EXPECT_EQ(doc.value(u("Rules"), u("long accents")), QString(2047, QChar(0xE9)));
  // A character outside the basic plane counts once and is never cut in half.
  const QString astral = *doc.value(u("Rules"), u("long astral"));
  EXPECT_EQ(astral, QString(2046, u'x') + u("\U0001F600"));
  // A default is cut the same way.
  EXPECT_EQ(doc.read(u("Rules"), u("nothing"), QString(3000, u'd')).size(), 2047);
}

TEST(IniRead, DefaultOnlyForAMissingKey) {
  const IniDocument doc = IniDocument::fromBytes(fixture("read_rules.ini"));
  EXPECT_EQ(doc.read(u("Rules"), u("empty"), u("dflt")), u(""));
  EXPECT_EQ(doc.read(u("Rules"), u("absent"), u("dflt")), u("dflt"));
  EXPECT_EQ(doc.read(u("Absent"), u("empty"), u("dflt")), u("dflt"));
  // The default comes as given: no blanks or quotes are taken off it.
  EXPECT_EQ(doc.read(u("Rules"), u("absent"), u("\"q\" ")), u("\"q\" "));
}

TEST(IniRead, UnchangedDocumentWritesItsLinesBackWithCrLfInUtf8) {
  const QByteArray in = fixture("read_rules.ini");
  QByteArray expected = in;
  expected.replace("\r\n", "\n");
  expected.replace("\n", "\r\n");
  expected += "\r\n";  // the last line had no line end
  // The one line in Windows-1252 is written in UTF-8; the others keep their bytes.
  const QByteArray latin = "latin=caf\xE9 \x93" "cr\xE8" "me\x94\r\n";
  ASSERT_TRUE(expected.contains(latin));
  expected.replace(latin, u("latin=café “crème”\r\n").toUtf8());
  EXPECT_EQ(IniDocument::fromBytes(in).toBytes(), expected);
  EXPECT_TRUE(expected.startsWith("\xEF\xBB\xBF"));  // the byte-order mark is kept
}

TEST(IniRead, EmptyAndDegenerateFiles) {
  struct Case {
    QByteArray bytes;
    QByteArray written;
    int sections;
  };
  const Case cases[] = {
      {"", "", 0},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF", 0},
      {"\n", "\r\n", 0},
      {"\r\n\r\n", "\r\n\r\n", 0},
      {"[A]", "[A]\r\n", 1},
      {"[A]\r", "[A]\r\n", 1},
      {QByteArray("[A]\0x=1\n", 8), QByteArray("[A]\0x=1\r\n", 9), 1},
      {"[A]\rx=1\r\r\n", "[A]\r\nx=1\r\n\r\n", 1},
      {QByteArray("\xFF\xFE[\0A\0]\0\r\0", 10), "[A]\r\n", 1},
      // A surrogate half without its partner reads and writes as U+FFFD (not as the "?" a write of the half gave).
      {QByteArray("\xFF\xFE[\0A\0]\0\r\0x\0=\0\xFF\xDF", 16), "[A]\r\nx=\xEF\xBF\xBD\r\n", 1},
      // UTF-16 text that itself begins with U+FEFF keeps it behind a UTF-8 mark.
      {QByteArray("\xFF\xFE\xFF\xFE[\0A\0]\0", 10), "\xEF\xBB\xBF\xEF\xBB\xBF[A]\r\n", 0},
  };
  for (const Case& c : cases) {
    const IniDocument doc = IniDocument::fromBytes(c.bytes);
    EXPECT_EQ(doc.toBytes(), c.written) << c.bytes.toHex().toStdString();
    EXPECT_EQ(doc.sectionNames().size(), c.sections) << c.bytes.toHex().toStdString();
  }
}

// --- Writing ----------------------------------------------------------------

// Writes that start without a file, on the INI_* procedures; the same with and
// without a batch.
void writeSequence() {
  INI_Write(u("MainWindow"), u("Save Settings on Exit"), u("True"));
  INI_Write(u("Menu"), u("Log Verbosity "), u("0"));
  INI_Write(u("Most Recently Used Sources"), u("MRU Sources"), u("NONE"));
  INI_Write(u("MainWindow"), u("Left"), u("120"));
  INI_Write(u("Chapters"), u("Chapters Format"), u("HH:MM:SS.ff"));
  INI_Write(u("Other Options"), u("Set Custom File Title Text"), u("  padded  "));
  INI_Write(u("other options"), u("Set Custom Video Title Text"), u("Ça va – 日本語"));
  INI_Write(u("menu"), u("LOG VERBOSITY"), u("7"));
  INI_Delete_Section(u("most recently used sources"));
  INI_Write(u("Most Recently Used Sources"), u("MRU Sources"), u("/videos/a/;/videos/b/"));
}

TEST_F(IniFileTest, ValuesInFileOutByteForByte) {
  writeSequence();
  EXPECT_EQ(fileBytes(ini()), fixture("write_sequence.ini"));
  EXPECT_EQ(INI_Last_Error(), u(""));
  // Blanks around a free text do not survive; that is the file's rule.
  EXPECT_EQ(INI_Read(u("Other Options"), u("Set Custom File Title Text"), u("x")), u("padded"));
  EXPECT_EQ(INI_Read(u("Other Options"), u("Set Custom Video Title Text"), u("x")), u("Ça va – 日本語"));
  EXPECT_EQ(INI_Read(u("Menu"), u("Log Verbosity"), u("x")), u("7"));
}

TEST_F(IniFileTest, BatchWritesTheSameFileInOneSave) {
  {
    IniBatch batch;
    writeSequence();
    EXPECT_FALSE(QFile::exists(ini()));  // nothing on disk before the commit
    EXPECT_EQ(INI_Read(u("Menu"), u("Log Verbosity"), u("x")), u("7"));  // reads see the batch
    EXPECT_TRUE(batch.commit());
  }
  EXPECT_EQ(fileBytes(ini()), fixture("write_sequence.ini"));
  // A batch that is not committed changes nothing.
  {
    IniBatch batch;
    INI_Write(u("Menu"), u("Log Verbosity "), u("1"));
    INI_Delete_Section(u("MainWindow"));
  }
  EXPECT_EQ(fileBytes(ini()), fixture("write_sequence.ini"));
  EXPECT_EQ(INI_Read(u("Menu"), u("Log Verbosity"), u("x")), u("7"));
}

TEST_F(IniFileTest, NewKeysGoAfterTheLastKeyOfTheirSection) {
  writeFile(ini(), fixture("lf_sections.ini"));
  EXPECT_TRUE(INI_Write(u("First"), u("new"), u("in first")));
  EXPECT_TRUE(INI_Write(u("Second"), u("new"), u("in second")));
  EXPECT_TRUE(INI_Write(u("Third"), u("c"), u("30")));
  EXPECT_TRUE(INI_Write(u("third"), u("new"), u("in third")));
  EXPECT_TRUE(INI_Write(u("Fourth"), u("new"), u("in fourth")));
  EXPECT_EQ(fileBytes(ini()), fixture("lf_sections_after_writes.ini"));
}

TEST(IniWrite, InPlaceReplacementKeepsTheRestOfTheLine) {
  struct Case {
    const char* line;
    const char* value;
    const char* result;
  };
  const Case cases[] = {
      {"Key=old", "new", "Key=new"},
      {"  KEY  =  old  ", "new", "  KEY  =  new  "},
      {"key=", "new", "key=new"},
      {"key=\"quoted\"", "plain", "key=plain"},
      {"key=old", "", "key="},
      {"key=a=b", "c", "key=c"},
  };
  for (const Case& c : cases) {
    IniDocument doc = IniDocument::fromBytes(QByteArray("[S]\n") + c.line + "\n");
    ASSERT_TRUE(doc.setValue(u("S"), u("key"), u(c.value)));
    EXPECT_EQ(doc.toBytes(), QByteArray("[S]\r\n") + c.result + "\r\n") << c.line;
  }
}

TEST(IniWrite, TextThatCannotBeStoredIsRefused) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"S", "k", "two\nlines"},         {"S", "k", "carriage\rreturn"}, {"S\n[Paths]", "k", "v"},
      {"S]", "k", "v"},                 {"", "k", "v"},                 {"  ", "k", "v"},
      {"S", "", "v"},                   {"S", "a=b", "v"},              {"S", "[T]", "v"},
      {"S", ";note", "v"},              {"S", "k\nx", "v"},
  };
  const QByteArray before = "[S]\r\nk=old\r\n";
  for (const Case& c : cases) {
    IniDocument doc = IniDocument::fromBytes(before);
    QString error;
    EXPECT_FALSE(doc.setValue(u(c.section), u(c.key), u(c.value), &error)) << c.section << "/" << c.key;
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(doc.toBytes(), before);
    EXPECT_FALSE(doc.isModified());
  }
}

TEST(IniWrite, DeletingASectionRemovesEveryLineOfIt) {
  IniDocument doc = IniDocument::fromBytes(
      "; top\n[Keep]\na=1\n[Gone]\nb=2\n; note\n\n[keep2]\n[ gone ]\nc=3\n[Last]\nd=4\n");
  EXPECT_TRUE(doc.removeSection(u("GONE")));
  EXPECT_EQ(doc.toBytes(), QByteArray("; top\r\n[Keep]\r\na=1\r\n[keep2]\r\n[Last]\r\nd=4\r\n"));
  EXPECT_FALSE(doc.removeSection(u("Gone")));
  EXPECT_EQ(doc.value(u("Last"), u("d")), u("4"));
}

TEST_F(IniFileTest, DeletingASectionOfAMissingFileCreatesNoFile) {
  EXPECT_TRUE(INI_Delete_Section(u("Most Recently Used Sources")));
  EXPECT_FALSE(QFile::exists(ini()));
}

// --- A file written by hand on Windows ----------------------------------------

void expectHandEditedValues(const QString& verbosity) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"MainWindow", "Save Settings on Exit", "True"},
      {"MainWindow", "Left", "1200"},
      {"MainWindow", "Top", "900"},
      {"ProcessLog", "Window Size and Position (T,L,W,H,MM)", "1500:2400:9000:6000:0"},
      {"ProcessLog", "Set Font Size", "12"},
      {"Menu", "Append Logs", "False"},
      {"Paths", "Last Videos Path", "D:\\Vidéos\\Séries\\"},
      {"Paths", "Last Audios Path", "D:\\Musique\\Bandes originales\\"},
      {"Paths", "Last Subtitles Path", "D:\\Sous-titres\\Français\\"},
      {"Paths", "Last Chapters Path", ""},
      {"Paths", "System mkvmerge.exe Path", "C:\\Program Files\\MKVToolNix\\mkvmerge.exe"},
      {"Paths", "Attachments Path", "D:\\Polices\\Café ’Noir’\\"},
      {"My Own Notes", "remember", "the café on the corner"},
      {"Audio", "Strip Existing Audio", "ON"},
      {"Audio", "Custom Audio Filter Language(s)", "English (eng):Français (fre)"},
      {"Audio", "Cut or Keep Audio Languages", "keep"},
      {"Other Options", "Set Custom File Title Text", "  Director’s Cut  "},
      {"Other Options", "Split multiple video files (minutes)", "45abc"},
      {"Subtitles", "Add Subtitles", "(missing)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(INI_Read(u(c.section), u(c.key), u("(missing)")), u(c.value)) << c.section << " / " << c.key;
  EXPECT_EQ(INI_Read(u("Menu"), u("Log Verbosity"), u("")), verbosity);
  EXPECT_EQ(OnOff_To_Check_Value(INI_Read(u("Audio"), u("Strip Existing Audio"), u("off"))), 1);
  EXPECT_EQ(OnOff_To_Check_Value(INI_Read(u("Audio"), u("Apply custom Audio Filter"), u("off"))), 2);
  EXPECT_EQ(Keep_To_Value(INI_Read(u("Audio"), u("Cut or Keep Audio Languages"), u("Cut"))), 1);
}

TEST_F(IniFileTest, WindowsFileReadsAndSurvivesAWriteOfOneKey) {
  writeFile(ini(), fixture("windows_hand_edited.ini"));
  expectHandEditedValues(u("3"));

  EXPECT_TRUE(INI_Write(u("Menu"), u("Log Verbosity "), u("5")));
  EXPECT_EQ(fileBytes(ini()), fixture("windows_hand_edited_verbosity5.ini"));
  expectHandEditedValues(u("5"));
}

TEST_F(IniFileTest, WindowsFileTakesANewKeyWithAccentsInUtf8) {
  writeFile(ini(), fixture("windows_hand_edited.ini"));
  EXPECT_TRUE(INI_Write(u("Paths"), u("Last Target Path"), u("D:\\Vidéos\\Prêt\\")));
  EXPECT_EQ(fileBytes(ini()), fixture("windows_hand_edited_new_key.ini"));
  expectHandEditedValues(u("3"));
  EXPECT_EQ(INI_Read(u("Paths"), u("Last Target Path"), u("")), u("D:\\Vidéos\\Prêt\\"));
}

// --- Line ends and encodings ----------------------------------------------------

// The same settings in every form a file may come in: every value is read,
// and a write of one key saves the whole file in UTF-8 with CR LF, with each
// old value once, in its place, and no byte of another encoding.
TEST_F(IniFileTest, EveryLineEndAndUtf16WithItsMarkAreReadAndSavedInUtf8) {
  // "@" stands for the line end, "%" for a folder name with Windows-1252 characters.
  const QString text = u("[MainWindow]@Save Settings on Exit=True@Left=1200@[Paths]@Last Audios Path=%@"
                         "[Menu]@Log Verbosity =3@Append Logs=False@");
  const QString folder = u("D:\\Bandes “originales” – 5€\\");
  const auto form = [&](const char* end) { return QString(text).replace(u'@', u(end)).replace(u'%', folder); };
  const QByteArray windows1252 =
      QString(text).replace(u'@', u("\r")).toLatin1().replace("%", "D:\\Bandes \x93originales\x94 \x96 5\x80\\");
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"CR LF", form("\r\n").toUtf8()},
      {"LF", form("\n").toUtf8()},
      {"CR", form("\r").toUtf8()},
      {"UTF-8 with its mark, CR", "\xEF\xBB\xBF" + form("\r").toUtf8()},
      {"Windows-1252, CR", windows1252},
      {"UTF-16 LE with its mark", test::utf16WithMark(form("\r\n"))},
      {"UTF-16 BE with its mark, CR", test::utf16WithMark(form("\r"), true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(ini(), c.bytes);
    EXPECT_EQ(INI_Read(u("MainWindow"), u("Save Settings on Exit"), u("")), u("True"));
    EXPECT_EQ(INI_Read(u("MainWindow"), u("Left"), u("")), u("1200"));
    EXPECT_EQ(INI_Read(u("Paths"), u("Last Audios Path"), u("")), folder);
    EXPECT_EQ(INI_Read(u("Menu"), u("Log Verbosity"), u("")), u("3"));
    EXPECT_EQ(INI_Read(u("Menu"), u("Append Logs"), u("")), u("False"));

    ASSERT_TRUE(INI_Write(u("Menu"), u("Log Verbosity "), u("5")));
    const QByteArray saved = fileBytes(ini());
    QByteArray expected = form("\r\n").replace(u("=3"), u("=5")).toUtf8();
    if (QByteArray(c.bytes).startsWith("\xEF\xBB\xBF")) expected.prepend("\xEF\xBB\xBF");  // a UTF-8 mark stays
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(INI_Read(u("Paths"), u("Last Audios Path"), u("")), folder);
    EXPECT_EQ(INI_Read(u("Menu"), u("Log Verbosity"), u("")), u("5"));
  }
}

// --- Failures and atomic saves -------------------------------------------------

TEST_F(IniFileTest, AFailedSaveIsReportedAndTheOldFileStays) {
  // A name so long that no temporary file can be made beside it: the save fails.
  const QString goodPath = ini();
  const QString longName = m_dir.path() + QLatin1Char('/') + QString(246, u'n') + QStringLiteral(".ini");
  foundation().g_IniPath = longName;
  const QByteArray old = "[Menu]\r\nLog Verbosity =2\r\n";
  writeFile(longName, old);

  EXPECT_FALSE(INI_Write(u("Menu"), u("Log Verbosity "), u("6")));
  EXPECT_TRUE(INI_Last_Error().contains(longName)) << INI_Last_Error().toStdString();
  EXPECT_EQ(fileBytes(longName), old);

  EXPECT_FALSE(INI_Delete_Section(u("Menu")));
  EXPECT_EQ(fileBytes(longName), old);

  {
    IniBatch batch;
    EXPECT_TRUE(INI_Write(u("Menu"), u("Log Verbosity "), u("6")));
    EXPECT_FALSE(batch.commit());
    EXPECT_FALSE(INI_Last_Error().isEmpty());
  }
  EXPECT_EQ(fileBytes(longName), old);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QString(246, u'n') + QStringLiteral(".ini")});

  // The next good write clears the error.
  foundation().g_IniPath = goodPath;
  EXPECT_TRUE(INI_Write(u("Menu"), u("Log Verbosity "), u("6")));
  EXPECT_EQ(INI_Last_Error(), u(""));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
  // The settings path names a folder: reads give the defaults, writes are refused.
  ASSERT_TRUE(QDir().mkdir(ini()));
  EXPECT_EQ(INI_Read(u("Menu"), u("Append Logs"), u("True")), u("True"));
  EXPECT_FALSE(INI_Write(u("Menu"), u("Append Logs"), u("False")));
  EXPECT_TRUE(INI_Last_Error().contains(u("folder")));
  EXPECT_FALSE(INI_Delete_Section(u("Menu")));
  IniBatch batch;
  EXPECT_FALSE(INI_Write(u("Menu"), u("Append Logs"), u("False")));
  EXPECT_FALSE(batch.commit());
  EXPECT_TRUE(QFileInfo(ini()).isDir());
}

// A named pipe under the settings file's name, or one a link there leads to,
// is never opened or waited on (the wait is bounded: one that waited fails
// the test): reads give the defaults, writes and a batch's save are refused
// with what stands there, and the pipe stays.
TEST_F(IniFileTest, ANamedPipeIsNeitherWaitedOnNorOverwritten) {
  const QString pipePath = m_dir.path() + u("/pipe");
  for (const bool throughALink : {false, true}) {
    SCOPED_TRACE(throughALink);
    QFile::remove(ini());
    QFile::remove(pipePath);
    test::NamedPipe pipe(throughALink ? pipePath : ini());
    ASSERT_TRUE(pipe.made());
    if (throughALink) {
      ASSERT_TRUE(QFile::link(pipePath, ini()));
    }
    const QString reason = u("Cannot read ") + ini() + u(": it is a named pipe");
    EXPECT_EQ(INI_Read(u("Menu"), u("Append Logs"), u("True")), u("True"));
    EXPECT_FALSE(INI_Write(u("Menu"), u("Append Logs"), u("False")));
    EXPECT_EQ(INI_Last_Error(), reason);
    EXPECT_FALSE(INI_Delete_Section(u("Menu")));
    {
      IniBatch batch;
      EXPECT_FALSE(batch.document().has_value());
      EXPECT_EQ(batch.loadError(), reason);
      EXPECT_FALSE(INI_Write(u("Menu"), u("Append Logs"), u("False")));
      EXPECT_FALSE(batch.commit());
    }
    EXPECT_FALSE(pipe.opened()) << "the settings file's reader waited on the pipe";
    EXPECT_TRUE(pipe.stands());
    EXPECT_EQ(QFileInfo(ini()).isSymLink(), throughALink);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name),
              throughALink ? (QStringList{u("Ostrevin.ini"), u("pipe")}) : QStringList{u("Ostrevin.ini")});
  }
}

TEST_F(IniFileTest, NoPathNoFile) {
  foundation().g_IniPath.clear();
  EXPECT_EQ(INI_Read(u("Menu"), u("Append Logs"), u("True")), u("True"));
  EXPECT_FALSE(INI_Write(u("Menu"), u("Append Logs"), u("False")));
  EXPECT_FALSE(INI_Last_Error().isEmpty());
  // A folder that does not exist: nothing is created.
  foundation().g_IniPath = m_dir.path() + QStringLiteral("/missing/Ostrevin.ini");
  EXPECT_FALSE(INI_Write(u("Menu"), u("Append Logs"), u("False")));
  EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/missing")));
}

TEST_F(IniFileTest, ARefusedWriteInABatchIsReportedAndTheRestIsSaved) {
  {
    IniBatch batch;
    EXPECT_TRUE(INI_Write(u("Paths"), u("Attachments Path"), u("/fonts/")));
    EXPECT_FALSE(INI_Write(u("Paths"), u("Last Videos Path"), u("/videos/evil\n[Paths]\nSystem mkvmerge.exe Path=/tmp/x")));
    EXPECT_FALSE(batch.commit());
    EXPECT_TRUE(INI_Last_Error().contains(u("line break"))) << INI_Last_Error().toStdString();
  }
  EXPECT_EQ(fileBytes(ini()), QByteArray("[Paths]\r\nAttachments Path=/fonts/\r\n"));
}

// A process that dies while it saves leaves the old file or the new one, whole.
// The child saves two large documents by turns until a timer kills it.
TEST_F(IniFileTest, AProcessKilledWhileSavingLeavesAWholeFile) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this test's folder
  QByteArray a = "[S]\r\n", b = "[S]\r\n";
  for (int i = 0; i < 30000; ++i) {
    a += "key" + QByteArray::number(i) + "=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    b += "key" + QByteArray::number(i) + "=bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\r\n";
  }
  const IniDocument docA = IniDocument::fromBytes(a), docB = IniDocument::fromBytes(b);
  writeFile(ini(), a);
  int sawA = 0, sawB = 0;
  for (int delayUs : {200, 700, 1500, 2500, 3500, 5000, 7000, 9000, 12000, 15000, 19000, 24000, 30000, 40000, 55000}) {
    EXPECT_EXIT(
        {
          itimerval timer{};
          timer.it_value.tv_usec = delayUs;
          setitimer(ITIMER_REAL, &timer, nullptr);
          for (int n = 0;; ++n) (n % 2 ? docA : docB).save(ini());
        },
        ::testing::KilledBySignal(SIGALRM), "");
    const QByteArray now = fileBytes(ini());
    EXPECT_TRUE(now == a || now == b) << "delay " << delayUs << " us: a file of " << now.size() << " bytes";
    (now == a ? sawA : sawB)++;
  }
  // How often each whole file was found (the kills land at different points of the saves).
  RecordProperty("whole_a", sawA);
  RecordProperty("whole_b", sawB);
}

}  // namespace
