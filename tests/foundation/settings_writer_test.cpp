// The settings writer: the first-run file against a golden file, a load and a
// save that change nothing, the save-on-exit switch, the recent-folder lists,
// the viewers' font sizes, values that would not read back, and a save that
// cannot be written.
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "forms/forms.h"
#include "foundation/ini_document.h"
#include "foundation/settings_file.h"
#include "foundation/settings_keys.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "tests/foundation/settings_fixtures.h"
#include "tests/support/fake_seams.h"
#include "tests/support/text_encodings.h"

using namespace ostrevin;
using ostrevin::test::SettingsTest;

namespace {

forms::Forms& w() { return forms::windows(); }
forms::StartformModel& f() { return forms::windows().Startform; }
FoundationState& s() { return foundation(); }

QString value(const QByteArray& bytes, const char* section, const char* key) {
  return IniDocument::fromBytes(bytes).read(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("<missing>"));
}

void expectSameLines(const QByteArray& expected, const QByteArray& actual) {
  const QStringList e = test::linesOf(expected), a = test::linesOf(actual);
  for (qsizetype i = 0; i < std::min(e.size(), a.size()); ++i)
    ASSERT_EQ(a[i], e[i]) << "line " << i + 1;
  EXPECT_EQ(a.size(), e.size());
  EXPECT_EQ(actual, expected);
}

// What the main window's load step does before the writer runs at a first start.
void freshStart() {
  s().g_SaveOnExit = true;
  s().g_ChaptersFormat = 0;
  f().lbl_ChapsFormat->setCaption(QStringLiteral("HH:MM:SS.ff"));
  s().g_AudioDelay.clear();
}

// --- First run ---------------------------------------------------------------

TEST_F(SettingsTest, FirstRunWritesTheGoldenFile) {
  test::FakeSeamsScope seams;
  freshStart();
  ASSERT_FALSE(QFile::exists(ini()));
  s().g_IniMissing = true;
  ASSERT_TRUE(Save_Settings(true));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);

  const QByteArray golden = fixtureBytes(QStringLiteral("first_run.ini"));
  const QByteArray actual = test::maskDate(iniBytes());
  if (actual != golden) {
    QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
    test::writeBytes(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/first_run.actual.ini"), actual);
  }
  expectSameLines(golden, actual);
  EXPECT_EQ(value(iniBytes(), "Ostrevin - by Vardelune", "Last Modified Date"),
            QStringLiteral("Dec/14/2026 09:30:00AM local time."));

  // The sections of a new file stand in the key table's order.
  EXPECT_EQ(IniDocument::fromBytes(iniBytes()).sectionNames(), Settings_Sections());

  // Read back, the empty delay and split minutes take their defaults and the zero placements mean "not saved".
  Load_Settings();
  EXPECT_EQ(s().g_AudioDelay, QStringLiteral("0"));
  EXPECT_EQ(s().g_SplitMinutes, QStringLiteral("30"));
  EXPECT_EQ(f().txt_SplitVideosValue->text(), QStringLiteral("30"));
  EXPECT_FALSE(s().g_AudioOptEditSettings.Opened);
  EXPECT_FALSE(s().g_SubsOptEditSettings.Opened);
  EXPECT_FALSE(s().g_AudioFilter.Placement_Saved);
  EXPECT_FALSE(s().g_SubsFilter.Placement_Saved);
  EXPECT_EQ(s().g_FrameRateMode, 0);
  EXPECT_FALSE(s().g_SetFrameRate);
  EXPECT_TRUE(s().g_SaveOnExit);
  EXPECT_EQ(w().frm_Locations.lbl_MKVMerge_Choose->caption(), QStringLiteral("Set by Operator"));
}

TEST(SettingsDate, TwelveHourClockWithEnglishMonth) {
  EXPECT_EQ(Last_Modified_Text(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))),
            QStringLiteral("Dec/14/2026 09:30:00AM local time."));
  EXPECT_EQ(Last_Modified_Text(QDateTime(QDate(2027, 1, 2), QTime(13, 5, 9))),
            QStringLiteral("Jan/02/2027 01:05:09PM local time."));
  EXPECT_EQ(Last_Modified_Text(QDateTime(QDate(2027, 7, 31), QTime(0, 0, 0))),
            QStringLiteral("Jul/31/2027 12:00:00AM local time."));
  EXPECT_EQ(Last_Modified_Text(QDateTime(QDate(2027, 7, 31), QTime(12, 0, 1))),
            QStringLiteral("Jul/31/2027 12:00:01PM local time."));
}

// --- A load and a save that change nothing ----------------------------------

class CompleteFileTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    for (const char* name : {"Videos", "Videos Old", "Film: Archive", "Target", "Target Old", "Audio", "Subs",
                             "Chapters", "Attachments"})
      folder(QString::fromUtf8(name));
    installFixture(QStringLiteral("complete.ini"));
  }
  // The start of the program: the loader, then the tool locator, which
  // accepts the configured mkvmerge.
  void start() {
    Load_Settings();
    s().g_SystemMkvmergePath = s().g_IniSystemMkvmergePath;
  }
};

TEST_F(CompleteFileTest, LoadThenSaveLeavesTheFileAsItWas) {
  test::FakeSeamsScope seams;
  const QByteArray before = iniBytes();
  start();
  ASSERT_TRUE(Save_Settings(false));
  expectSameLines(test::maskDate(before), test::maskDate(iniBytes()));
  // And once more, as at the next start.
  forms::resetWindows();
  resetFoundationState();
  SettingsTest::SetUp();
  start();
  ASSERT_TRUE(Save_Settings(false));
  expectSameLines(test::maskDate(before), test::maskDate(iniBytes()));
}

TEST_F(CompleteFileTest, SwitchOffWritesOnlyTheSwitch) {
  test::FakeSeamsScope seams;
  const QByteArray before = iniBytes();
  start();
  // Everything changes in memory, and only the switch reaches the file.
  s().g_SaveOnExit = false;
  s().g_VideosPath.clear();
  w().frm_SourceMRU.cmbo_MRU->clear();
  f().chk_AddAudio->setValue(0);
  s().g_LogVerbosity = 1;
  ASSERT_TRUE(Save_Settings(true));
  const QByteArray after = iniBytes();
  EXPECT_EQ(QString::fromUtf8(after),
            QString::fromUtf8(before).replace(QStringLiteral("Save Settings on Exit=True"),
                                              QStringLiteral("Save Settings on Exit=False")));
  // The viewers' sizes are not touched either.
  EXPECT_EQ(w().frm_ProcessLog.lst_ProcessLog->fontSize(), 14);
}

TEST_F(CompleteFileTest, SaveNowResetsTheViewersFontSizesAndClosingKeepsThem) {
  test::FakeSeamsScope seams;
  start();
  EXPECT_EQ(w().frm_ProcessLog.lst_ProcessLog->fontSize(), 14);
  EXPECT_EQ(w().frm_ViewVFI.txt_VideoInfo->fontSize(), 12);

  // Closing the program stores the sizes the viewers show.
  w().frm_ViewVFI.txt_VideoInfo->setFontSize(18.5);  // halves go to the even number
  ASSERT_TRUE(Save_Settings(false));
  EXPECT_EQ(value(iniBytes(), "ProcessLog", "Set Font Size"), QStringLiteral("14"));
  EXPECT_EQ(value(iniBytes(), "View Video File Info", "Set Font Size"), QStringLiteral("18"));

  // Save Settings Now passes the switch, on here: both go back to 10.
  ASSERT_TRUE(Save_Settings(s().g_SaveOnExit));
  EXPECT_EQ(value(iniBytes(), "ProcessLog", "Set Font Size"), QStringLiteral("10"));
  EXPECT_EQ(value(iniBytes(), "View Video File Info", "Set Font Size"), QStringLiteral("10"));
  EXPECT_EQ(w().frm_ProcessLog.lst_ProcessLog->fontSize(), 10);
  EXPECT_EQ(w().frm_ViewVFI.txt_VideoInfo->fontSize(), 10);
}

TEST_F(SettingsTest, RecentSectionsMoveToTheEndOnceAndStayThere) {
  test::FakeSeamsScope seams;
  freshStart();
  ASSERT_TRUE(Save_Settings(true));
  ASSERT_EQ(IniDocument::fromBytes(iniBytes()).sectionNames(), Settings_Sections());

  // The next save deletes the two recent-folder sections and writes them anew
  // at the end; every other section keeps its place.
  QStringList expected = Settings_Sections();
  expected.removeAll(QStringLiteral("Most Recently Used Sources"));
  expected.removeAll(QStringLiteral("Most Recently Used Destinations"));
  expected << QStringLiteral("Most Recently Used Sources") << QStringLiteral("Most Recently Used Destinations");
  ASSERT_TRUE(Save_Settings(false));
  EXPECT_EQ(IniDocument::fromBytes(iniBytes()).sectionNames(), expected);
  const QByteArray second = test::maskDate(iniBytes());
  ASSERT_TRUE(Save_Settings(false));
  EXPECT_EQ(IniDocument::fromBytes(iniBytes()).sectionNames(), expected);
  EXPECT_EQ(test::maskDate(iniBytes()), second);
}

// --- Particulars of the writer ----------------------------------------------

TEST_F(SettingsTest, WindowPastTheLeftOrTopEdgeIsStoredAtZero) {
  test::FakeSeamsScope seams;
  struct Case {
    int left, top;
    const char* storedLeft;
    const char* storedTop;
  };
  for (const Case& c : {Case{-120, -60, "0", "0"}, Case{0, 0, "0", "0"}, Case{1, 2, "1", "2"}, Case{-1, 900, "0", "900"}}) {
    f().move(c.left, c.top, 12000, 8175);
    ASSERT_TRUE(Save_Settings(false));
    EXPECT_EQ(value(iniBytes(), "MainWindow", "Left"), QString::fromUtf8(c.storedLeft)) << c.left;
    EXPECT_EQ(value(iniBytes(), "MainWindow", "Top"), QString::fromUtf8(c.storedTop)) << c.top;
    EXPECT_EQ(value(iniBytes(), "MainWindow", "Width"), QStringLiteral("12000"));
    EXPECT_EQ(value(iniBytes(), "MainWindow", "Height"), QStringLiteral("8175"));
  }
}

TEST_F(SettingsTest, RecentListValues) {
  test::FakeSeamsScope seams;
  const QString a = QStringLiteral("/media/Films/Series A/");
  const QString parent = QStringLiteral("/media/Films/");
  struct Case {
    const char* what;
    QString current;
    QStringList entries;
    QString stored;
  };
  const Case cases[] = {
      {"no current folder: an empty first item keeps the entries", {}, {a, parent},
       QStringLiteral(";") + a + u';' + parent},
      {"no current folder and no entries: NONE", {}, {}, QStringLiteral("NONE")},
      {"no current folder and no entry that can be stored: NONE", {}, {QString(), QStringLiteral("/a;b/")},
       QStringLiteral("NONE")},
      {"a parent after its child is kept", QStringLiteral("/x/"), {a, parent}, QStringLiteral("/x/;") + a + u';' + parent},
      {"empty entries are left out", QStringLiteral("/x/"), {QString(), a, QString()}, QStringLiteral("/x/;") + a},
      {"the current folder and repeats are left out", QStringLiteral("/x/"), {QStringLiteral("/x/"), a, a},
       QStringLiteral("/x/;") + a},
      {"case makes two folders", QStringLiteral("/x/"), {a, a.toUpper()}, QStringLiteral("/x/;") + a + u';' + a.toUpper()},
      {"colons are ordinary", QStringLiteral("/x:y/"), {QStringLiteral("/a:b:c/")}, QStringLiteral("/x:y/;/a:b:c/")},
      {"an entry holding the separator cannot be stored", QStringLiteral("/x/"), {QStringLiteral("/a;b/"), a},
       QStringLiteral("/x/;") + a},
      {"a current folder holding the separator is written as an empty first item", QStringLiteral("/a;b/"), {a},
       QStringLiteral(";") + a},
      {"entries holding a line break cannot be stored", QStringLiteral("/x/"),
       {QStringLiteral("/a\nb/"), a, QStringLiteral("/c\rd/")}, QStringLiteral("/x/;") + a},
      {"a current folder holding a line break is written as an empty first item", QStringLiteral("/a\r\nb/"), {a},
       QStringLiteral(";") + a},
  };
  for (const Case& c : cases) {
    s().g_VideosPath = c.current;
    w().frm_SourceMRU.cmbo_MRU->clear();
    for (const QString& e : c.entries) w().frm_SourceMRU.cmbo_MRU->addItem(e);
    ASSERT_TRUE(Save_Settings(false));
    EXPECT_EQ(value(iniBytes(), "Most Recently Used Sources", "MRU Sources"), c.stored) << c.what;
  }

  // At most fifteen entries besides the current folder.
  s().g_VideosPath = QStringLiteral("/now/");
  w().frm_SourceMRU.cmbo_MRU->clear();
  QStringList twenty;
  for (int i = 1; i <= 20; ++i) twenty << QStringLiteral("/old%1/").arg(i);
  for (const QString& e : twenty) w().frm_SourceMRU.cmbo_MRU->addItem(e);
  ASSERT_TRUE(Save_Settings(false));
  EXPECT_EQ(value(iniBytes(), "Most Recently Used Sources", "MRU Sources"),
            (QStringList{QStringLiteral("/now/")} + twenty.mid(0, 15)).join(u';'));
  // The targets follow the same rules from their own list.
  EXPECT_EQ(value(iniBytes(), "Most Recently Used Destinations", "MRU Targets"), QStringLiteral("NONE"));
}

TEST_F(SettingsTest, ParentFolderAfterItsChildSurvivesASaveAndALoad) {
  test::FakeSeamsScope seams;
  const QString parent = folder(QStringLiteral("Films"));
  const QString child = folder(QStringLiteral("Films/Series A"));
  const QString current = folder(QStringLiteral("Now"));
  s().g_VideosPath = current;
  w().frm_SourceMRU.cmbo_MRU->addItem(child);
  w().frm_SourceMRU.cmbo_MRU->addItem(parent);
  ASSERT_TRUE(Save_Settings(false));

  forms::resetWindows();
  s().g_VideosPath.clear();
  Load_Settings();
  EXPECT_EQ(s().g_VideosPath, current);
  EXPECT_EQ(w().frm_SourceMRU.cmbo_MRU->list(), (QStringList{child, parent}));
}

TEST_F(SettingsTest, EmptyLanguageListsAndFrameRateModeZero) {
  test::FakeSeamsScope seams;
  ASSERT_TRUE(Save_Settings(false));
  EXPECT_EQ(value(iniBytes(), "Audio", "Custom Audio Filter Language(s)"), QStringLiteral("NONE"));
  EXPECT_EQ(value(iniBytes(), "Subtitles", "Custom Subtitle Filter Language(s)"), QStringLiteral("None"));
  EXPECT_EQ(value(iniBytes(), "Other Options", "Set Video Frame Rate Options"), QStringLiteral("INVALID SELECTION"));
  EXPECT_EQ(value(iniBytes(), "Other Options", "Set Video Frame Rate Value"), QStringLiteral("EMPTYVALUE"));

  s().g_FrameRateMode = 2;  // whatever the state before, the file decides
  Load_Settings();
  EXPECT_EQ(s().g_FrameRateMode, 0);
  EXPECT_TRUE(s().g_AudioFilter.Languages.isEmpty());
  EXPECT_EQ(s().g_AudioFilter.Count, 0);
  EXPECT_TRUE(s().g_SubsFilter.Languages.isEmpty());
}

TEST_F(SettingsTest, ModesAndChoicesAreWrittenAsTheirTexts) {
  test::FakeSeamsScope seams;
  struct Case {
    std::function<void()> set;
    const char* section;
    const char* key;
    const char* stored;
  };
  const Case cases[] = {
      {[] { s().g_FrameRateMode = 1; }, "Other Options", "Set Video Frame Rate Options", "Use MediaInfo discovered Frame Rate"},
      {[] { s().g_FrameRateMode = 2; }, "Other Options", "Set Video Frame Rate Options", "Set a Frame Rate"},
      {[] { s().g_VideoFormatMode = 1; }, "Video Format Options", "Aspect Ratio or Video Dimensions", "Aspect Ratio"},
      {[] { s().g_VideoFormatMode = 2; }, "Video Format Options", "Aspect Ratio or Video Dimensions", "Video Dimensions"},
      {[] { s().g_VideoFormatMode = 3; }, "Video Format Options", "Aspect Ratio or Video Dimensions", "emptyvalue"},
      {[] { s().g_ChaptersFormat = 1; }, "Chapters", "Chapters Format", "HH:MM:SS.hh(h)"},
      {[] { s().g_AudioFilter.Keep_Only = 1; }, "Audio", "Cut or Keep Audio Languages", "Keep"},
      {[] { s().g_SubsFilter.Keep_Only = 2; }, "Subtitles", "Cut or Keep Subtitle Languages", "Cut"},
      {[] { f().opt_SetFileTitle->item(2)->setValue(true); }, "Other Options", "Set File Title Option", "Force"},
      {[] { f().opt_SetVideoTitle->item(1)->setValue(true); }, "Other Options", "Set Video Title Option", "If Empty"},
      {[] { f().chk_SubDefaults->setTag(QStringLiteral("YES")); }, "Subtitles", "Set All Subtitle defaults to no/yes", "yes"},
      {[] { f().chk_SubForces->setTag(QStringLiteral("maybe")); }, "Subtitles", "Set All Subtitle forces to no/yes", "no"},
      {[] { f().chk_CustomSubsFilter->setEnabled(false); }, "Subtitles", "Apply custom Subtitle Filter.Enabled", "Disabled"},
      {[] { s().g_LogVerbosity = 6; }, "Menu", "Log Verbosity", "6"},
      {[] { f().mnu_AppendLogs->setChecked(true); }, "Menu", "Append Logs", "True"},
      // The grey state of a hand-edited file is written as checked.
      {[] { f().chk_StripChaps->setValue(2); }, "Chapters", "Strip Existing Chapters", "On"},
      {[] { w().frm_Attachments.chk_UseSubfolders->setValue(1); }, "Other Options",
       "Attach Contents of Titled Subfolders Instead", "On"},
      {[] { w().frm_Locations.lbl_MKVMerge_Choose->setCaption(QStringLiteral("Read from Registry")); }, "Paths",
       "Set or read", "Read from Registry"},
      {[] { s().g_SystemMkvmergePath = QStringLiteral("/usr/bin/mkvmerge"); }, "Paths", "System mkvmerge.exe Path",
       "/usr/bin/mkvmerge"},
  };
  for (const Case& c : cases) {
    c.set();
    ASSERT_TRUE(Save_Settings(false));
    EXPECT_EQ(value(iniBytes(), c.section, c.key), QString::fromUtf8(c.stored)) << c.key;
  }
  // The verbosity key keeps the trailing blank it is written with.
  EXPECT_TRUE(iniBytes().contains("\r\nLog Verbosity =6\r\n"));
}

TEST_F(SettingsTest, EveryKeyOfTheTableIsWritten) {
  test::FakeSeamsScope seams;
  ASSERT_TRUE(Save_Settings(true));
  const IniDocument doc = IniDocument::fromBytes(iniBytes());
  for (const Settings_Key& k : Settings_Keys())
    EXPECT_TRUE(doc.value(k.sectionName(), k.keyName()).has_value()) << k.section << " / " << k.key;
}

TEST_F(SettingsTest, FreeTextsSurviveASaveAndALoadUnchanged) {
  test::FakeSeamsScope seams;
  const QStringList titles{QStringLiteral("  Leading and trailing  "), QStringLiteral("\"Quoted\""),
                           QStringLiteral("'single'"), QStringLiteral("\"half"), QStringLiteral("a \"b\" c"),
                           QStringLiteral("Émile: Ça va; 日本"), QString()};
  for (const QString& title : titles) {
    s().g_CustomFileTitle = title;
    s().g_CustomVideoTitle = title + QStringLiteral("!");
    s().g_AudioOptEditSettings.Sticky_Title = 1;
    s().g_AudioOptEditSettings.Title_Value = title;
    ASSERT_TRUE(Save_Settings(false));
    s().g_CustomFileTitle = QStringLiteral("other");
    s().g_CustomVideoTitle = QStringLiteral("other");
    s().g_AudioOptEditSettings.Title_Value = QStringLiteral("other");
    Load_Settings();
    EXPECT_EQ(s().g_CustomFileTitle, title);
    EXPECT_EQ(s().g_CustomVideoTitle, title + QStringLiteral("!"));
    EXPECT_EQ(s().g_AudioOptEditSettings.Title_Value, title);
  }
  EXPECT_EQ(Stored_Value(QStringLiteral("plain")), QStringLiteral("plain"));
  EXPECT_EQ(Stored_Value(QStringLiteral(" x")), QStringLiteral("\" x\""));
  EXPECT_EQ(Stored_Value(QStringLiteral("\"x\"")), QStringLiteral("\"\"x\"\""));
  EXPECT_EQ(Stored_Value(QStringLiteral("a\rb\nc")), QStringLiteral("a b c"));
  EXPECT_EQ(Stored_Value(QStringLiteral("a\r")), QStringLiteral("\"a \""));
}

// --- Line ends and encodings of the file --------------------------------------

// The complete file as the program starts with it, in every line-end form and
// in UTF-16 with its mark: every value is read, and the save writes the file
// back whole in UTF-8 with CR LF, exactly as it writes the CR LF UTF-8 file.
TEST_F(CompleteFileTest, EveryLineEndAndUtf16FileIsReadAndSavedWholeInUtf8) {
  test::FakeSeamsScope seams;
  // A title with characters that Windows-1252 holds in bytes 0x80 to 0x9F.
  const QString title = QStringLiteral("Café “Noir” – 5€");
  const QByteArray title1252 = "Caf\xE9 \x93Noir\x94 \x96 5\x80";
  const QString text = QString::fromUtf8(fixtureBytes(QStringLiteral("complete.ini")));
  ASSERT_TRUE(text.contains(QStringLiteral("=My Collection\r\n")));
  const auto form = [&](const char* end) {
    return QString(text).replace(QStringLiteral("My Collection"), title).replace(QStringLiteral("\r\n"), QString::fromUtf8(end));
  };
  const QByteArray reference = form("\r\n").toUtf8();
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"CR LF", reference},
      {"LF", form("\n").toUtf8()},
      {"CR", form("\r").toUtf8()},
      {"Windows-1252, CR", QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toLatin1().replace("My Collection", title1252)},
      {"UTF-16 LE with its mark", test::utf16WithMark(form("\r\n"))},
      {"UTF-16 BE with its mark, LF", test::utf16WithMark(form("\n"), true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms::resetWindows();
    resetFoundationState();
    SettingsTest::SetUp();
    ASSERT_TRUE(test::writeBytes(ini(), c.bytes));
    start();
    EXPECT_EQ(s().g_CustomFileTitle, title);
    EXPECT_EQ(s().g_SplitMinutes, QStringLiteral("45"));  // the last key before the informational section
    EXPECT_EQ(s().g_TargetPath, root() + QStringLiteral("Target/"));  // the last section
    ASSERT_TRUE(Save_Settings(false));
    EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
    expectSameLines(test::maskDate(reference), test::maskDate(iniBytes()));
  }
}

// --- Folders whose names hold a line break ----------------------------------------

// A folder named with a line break is never stored under another spelling:
// it is left out of the paths and the recent lists, and the run log names it.
TEST_F(SettingsTest, AFolderWithALineBreakIsNotStoredAndIsLogged) {
  test::FakeSeamsScope seams;
  const QString lf = folder(QStringLiteral("Line\nBreak"));
  const QString cr = folder(QStringLiteral("Car\rriage"));
  // The spellings a blank in place of the line break would give: never used at the next start.
  folder(QStringLiteral("Line Break"));
  folder(QStringLiteral("Car riage"));
  const QString good = folder(QStringLiteral("Good"));
  const QString target = folder(QStringLiteral("Target"));
  s().g_VideosPath = lf;
  s().g_AudioPath = cr;
  s().g_AttachmentsPath = lf;
  s().g_SystemMkvmergePath = cr + QStringLiteral("mkvmerge");
  s().g_TargetPath = target;
  w().frm_SourceMRU.cmbo_MRU->addItem(good);
  w().frm_TargetMRU.cmbo_MRU->addItem(cr);
  w().frm_TargetMRU.cmbo_MRU->addItem(good);
  int logWrites = 0;
  s().Write_Run_Log_Now = [&logWrites] { ++logWrites; };

  ASSERT_TRUE(Save_Settings(false));

  const QByteArray bytes = iniBytes();
  for (const char* key : {"Last Videos Path", "Last Audios Path", "Attachments Path", "System mkvmerge.exe Path"})
    EXPECT_EQ(value(bytes, "Paths", key), QString()) << key;
  EXPECT_EQ(value(bytes, "Paths", "Last Target Path"), target);
  EXPECT_EQ(value(bytes, "Most Recently Used Sources", "MRU Sources"), QStringLiteral(";") + good);
  EXPECT_EQ(value(bytes, "Most Recently Used Destinations", "MRU Targets"), target + u';' + good);
  EXPECT_FALSE(bytes.contains("Line Break")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("Car riage")) << bytes.constData();

  // One line of the run log for each name, written at once.
  EXPECT_EQ(logWrites, 1);
  EXPECT_EQ(s().g_RunLog.ToString(),
            QStringLiteral("        -- NOT SAVED in the settings file, its name holds a line break - \"") + root() +
                QStringLiteral("Line\\x0ABreak/\"\r\n") +
                QStringLiteral("        -- NOT SAVED in the settings file, its name holds a line break - \"") + root() +
                QStringLiteral("Car\\x0Driage/\"\r\n") +
                QStringLiteral("        -- NOT SAVED in the settings file, its name holds a line break - \"") + root() +
                QStringLiteral("Car\\x0Driage/mkvmerge\"\r\n"));

  // At the next start no folder of another spelling is taken for them.
  forms::resetWindows();
  resetFoundationState();
  SettingsTest::SetUp();
  Load_Settings();
  EXPECT_EQ(s().g_VideosPath, QString());
  EXPECT_EQ(s().g_AudioPath, QString());
  EXPECT_EQ(s().g_AttachmentsPath, QString());
  EXPECT_EQ(s().g_IniSystemMkvmergePath, QString());
  EXPECT_EQ(w().frm_SourceMRU.cmbo_MRU->list(), QStringList{good});
  EXPECT_EQ(s().g_TargetPath, target);
  EXPECT_EQ(w().frm_TargetMRU.cmbo_MRU->list(), QStringList{good});

  // A save with nothing to leave out writes no log.
  s().Write_Run_Log_Now = [&logWrites] { ++logWrites; };
  ASSERT_TRUE(Save_Settings(false));
  EXPECT_EQ(logWrites, 1);
}

// --- A save that cannot be written ---------------------------------------------

TEST_F(SettingsTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
  test::FakeSeamsScope seams;
  // A name so long that no temporary file can be made beside it: the save fails
  // (for any user, root included).
  const QString goodPath = ini();
  s().g_IniPath = m_program.path() + QLatin1Char('/') + QString(246, u'n') + QStringLiteral(".ini");
  installText(QStringLiteral("[MainWindow]\nSave Settings on Exit=True\nLeft=5\n[Mine]\nkept=yes\n"));
  const QByteArray before = iniBytes();

  const bool saved = Save_Settings(false);

  EXPECT_FALSE(saved);
  EXPECT_EQ(iniBytes(), before);
  ASSERT_EQ(seams->count(QStringLiteral("messageBox")), 1);
  const test::SeamCall box = seams->callsOf(QStringLiteral("messageBox")).front();
  EXPECT_EQ(box.title, QStringLiteral("Settings Not Saved"));
  EXPECT_EQ(box.style, platform::msg::OKOnly | platform::msg::Exclamation);
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("The settings could not be saved to the file\r\n") + ini() +
                                  QStringLiteral("\r\n\r\n")))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(INI_Last_Error())) << box.text.toStdString();
  EXPECT_FALSE(INI_Last_Error().isEmpty());
  EXPECT_TRUE(box.text.endsWith(QStringLiteral("The settings file was left as it was.")));

  EXPECT_EQ(QDir(m_program.path()).entryList(QDir::Files), QStringList{QString(246, u'n') + QStringLiteral(".ini")});

  // A save that goes through is not reported.
  s().g_IniPath = goodPath;
  EXPECT_TRUE(Save_Settings(false));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 1);
}

TEST_F(SettingsTest, ASettingsPathThatIsAFolderIsReported) {
  test::FakeSeamsScope seams;
  ASSERT_TRUE(QDir().mkpath(ini()));
  EXPECT_FALSE(Save_Settings(true));
  ASSERT_EQ(seams->count(QStringLiteral("messageBox")), 1);
  EXPECT_TRUE(QFileInfo(ini()).isDir());
}

TEST_F(SettingsTest, ASaveReplacesTheFileWhole) {
  test::FakeSeamsScope seams;
  installText(QStringLiteral("[MainWindow]\nSave Settings on Exit=True\n"));
  const auto inode = [this] {
    struct stat st {};
    return ::stat(QFile::encodeName(ini()).constData(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const ino_t before = inode();
  ASSERT_NE(before, ino_t{0});
  ASSERT_TRUE(Save_Settings(false));
  // The saved file took the old one's place: no partly written file is ever on disk.
  EXPECT_NE(inode(), before);
  EXPECT_EQ(QDir(m_program.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Ostrevin.ini")});
}

}  // namespace
