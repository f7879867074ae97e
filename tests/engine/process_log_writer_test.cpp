// Writing a run's entry into the process log: the header, the sections each
// verbosity adds, the body, the halt line; the files in the program folder in
// rotate and append mode; and what happens when the trash or a rename fails.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/held_flush.h"
#include "tests/support/test_files.h"

using namespace ostrevin;

namespace {

using test::readFile;
using test::writeFile;

// Turns a UTF-8 literal into a QString.
QString S(const char* text) { return QString::fromUtf8(text); }
// Unlike lines(), this adds no line ending; the caller joins the lines.
QString ind(int n, const QString& text) { return QString(n, QLatin1Char(' ')) + text; }
// Joins with CRLF and ends the last line with CRLF too, so lines({a, QString(), QString()}) gives
// "a\r\n\r\n\r\n".
QString lines(const QStringList& l) { return l.join(S("\r\n")) + S("\r\n"); }

// The header of an entry written at the fake clock's time (Dec 14 2026, 9:30).
QString header(int verbosity, const QString& time = S("Dec/14/2026 09:30:00 AM")) {
  // The version text comes from g_ProgramVersionText, which each fixture sets to "Ostrevin ver
  // 2.5.5".
  return S("This entry generated on - ") + time + S(" local time by Ostrevin ver 2.5.5 :: Log verbosity=") +
         QString::number(verbosity);
}

// Sets the version and both paths that the entry prints. The seams scope supplies the clock that
// the header reads and counts the message boxes shown.
class LogEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation().g_ProgramVersionText = S("Ostrevin ver 2.5.5");
    foundation().g_VideosPath = S("/videos/");
    foundation().g_TargetPath = S("/target/");
  }
  // Menu items on the start form are toggled through this reference to change what the entry
  // reports.
  forms::StartformModel& form = forms::windows().Startform;
  test::FakeSeamsScope seams;
};

// The cases cover midnight as 12 AM, noon as 12 PM, an afternoon hour turned to 11 PM, and
// zero-padded days and hours.
TEST_F(LogEntry, HeaderClockIsTwelveHourWithTheMonthAbbreviated) {
  const struct {
    QDateTime when;
    QString text;
  } cases[] = {
      {QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)), S("Dec/14/2026 09:30:00 AM")},
      {QDateTime(QDate(2027, 1, 5), QTime(0, 0, 7)), S("Jan/05/2027 12:00:07 AM")},
      {QDateTime(QDate(2027, 7, 31), QTime(12, 1, 2)), S("Jul/31/2027 12:01:02 PM")},
      {QDateTime(QDate(2027, 3, 1), QTime(23, 59, 59)), S("Mar/01/2027 11:59:59 PM")},
  };
  for (const auto& c : cases) {
    seams->clock = c.when;
    // At verbosity 0, with an empty body, the entry is just the header followed by two empty
    // lines.
    EXPECT_EQ(Process_Log_Entry(), lines({header(0, c.text), QString(), QString()}));
  }
}

// The empty body line does not reach the entry. The indented deletion line keeps its 14 spaces.
TEST_F(LogEntry, VerbosityZeroHoldsTheHeaderTheBodyAndTwoEmptyLines) {
  foundation().g_RunLog.AppendLine(S("        -- The Target path does not exist!"));
  foundation().g_RunLog.AppendLine(QString());
  foundation().g_RunLog.AppendLine(ind(14, S("-- Source video file DELETED after Processing - \"/v/a.mp4\"")));
  EXPECT_EQ(Process_Log_Entry(),
            lines({header(0), S("        -- The Target path does not exist!"),
                   ind(14, S("-- Source video file DELETED after Processing - \"/v/a.mp4\"")), QString(), QString()}));
}

// In a halted run, an empty line and the indented halt line follow the body, before the two
// closing empty lines.
TEST_F(LogEntry, AHaltedRunCarriesTheHaltLine) {
  foundation().g_Halt = true;
  foundation().g_RunLog.AppendLine(S("body"));
  EXPECT_EQ(Process_Log_Entry(), lines({header(0), S("body"), QString(),
                                         ind(8, S("*** Process halted before finishing!")), QString(), QString()}));
}

// Verbosity 4 to 7 open with [Menu Selections]. Only 4, 5 and 6 add a level line; 7 adds none. At
// 3 the menu section is gone but [Active Checkboxes] remains, and at 2 both are gone.
TEST_F(LogEntry, MenuSelectionsByVerbosity) {
  FoundationState& f = foundation();
  f.g_FFProbePath = S("/usr/bin/ffprobe");
  f.g_SystemMkvmergePath = S("/usr/bin/mkvmerge");
  f.g_SystemMkvmergeVersion = S("mkvmerge v74.0.0 ('You Oughta Know') 64-bit\r\n");
  const QString tail = ind(12, S("-- ffprobe location - /usr/bin/ffprobe"));
  // The version follows the path after three spaces, with its leading "mkvmerge " and trailing
  // line break removed.
  const QString mkv = ind(12, S("-- mkvmerge location - /usr/bin/mkvmerge   v74.0.0 ('You Oughta Know') 64-bit"));
  const struct {
    int verbosity;
    QString levelLine;  // "" for none
  } cases[] = {
      {4, S("-- Log Verbosity 4 - Include All Menu Settings")},
      {5, S("-- Log Verbosity 5 - Include MKVMerge Reports")},
      {6, S("-- Log Verbosity 6 - Include ALL MKVMerge Reports")},
      {7, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verbosity);
    f.g_LogVerbosity = c.verbosity;
    QStringList expected = {header(c.verbosity), ind(8, S("[Menu Selections]")),
                            ind(12, S("-- Save Settings on Exit is Off"))};
    // A level line, when there is one, stands after the save-settings line and before the two
    // location lines.
    if (!c.levelLine.isEmpty()) expected << ind(12, c.levelLine);
    expected << tail << mkv;
    const QString entry = Process_Log_Entry();
    EXPECT_TRUE(entry.startsWith(lines(expected))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(S("[Active Checkboxes]")));
  }
  f.g_LogVerbosity = 3;
  EXPECT_FALSE(Process_Log_Entry().contains(S("[Menu Selections]")));
  f.g_LogVerbosity = 2;
  EXPECT_FALSE(Process_Log_Entry().contains(S("[Active Checkboxes]")));
}

// With every toggle on, the lines keep this order: topmost, save on, append logs, level, English
// audio, English subtitles, then the locations.
TEST_F(LogEntry, MenuSelectionsWithEveryToggleOn) {
  FoundationState& f = foundation();
  f.g_LogVerbosity = 4;
  f.g_SaveOnExit = true;
  f.g_KeepEnglishTitledAudio = true;
  f.g_KeepEnglishTitledSubs = true;
  form.mnu_KeepTopmost->setChecked(true);
  form.mnu_AppendLogs->setChecked(true);
  const QString entry = Process_Log_Entry();
  EXPECT_TRUE(entry.startsWith(lines({header(4), ind(8, S("[Menu Selections]")),
                                      ind(12, S("-- Keep this program topmost")),
                                      ind(12, S("-- Save Settings on Exit is On")),
                                      ind(12, S("-- Append Ostrevin Log(s)")),
                                      ind(12, S("-- Log Verbosity 4 - Include All Menu Settings")),
                                      ind(12, S("-- Keep English Titled Audio")),
                                      ind(12, S("-- Keep English Titled Subtitles")),
                                      ind(12, S("-- ffprobe location - ")),
                                      ind(12, S("-- mkvmerge location -    "))})))
      << entry.toStdString();
}

// The name is removed only where it leads, in any letter case. Text that does not start with it
// stays whole. Inner line breaks become one space, and an empty version stays empty.
TEST_F(LogEntry, TheMkvmergeVersionLosesItsLineBreakAndItsName) {
  foundation().g_LogVerbosity = 4;
  foundation().g_SystemMkvmergePath = S("/m");
  const struct {
    const char* raw;
    const char* shown;
  } cases[] = {
      {"mkvmerge v74.0.0 ('You Oughta Know') 64-bit\r\n", "v74.0.0 ('You Oughta Know') 64-bit"},
      {"MKVMERGE v74.0.0\n", "v74.0.0"},
      {"MkvMerge v1", "v1"},
      {"other tool v2\r\n", "other tool v2"},
      {"mkvmerge v74\r\nsecond line\r\n", "v74 second line"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    foundation().g_SystemMkvmergeVersion = S(c.raw);
    const QString line = ind(12, S("-- mkvmerge location - /m   ")) + S(c.shown) + S("\r\n");
    // Checks containment rather than the whole entry, so each case looks at just the mkvmerge
    // location line.
    EXPECT_TRUE(Process_Log_Entry().contains(line)) << Process_Log_Entry().toStdString();
  }
}

// Each row sets some boxes and names the [Active Checkboxes] lines it gives
// (between the heading and the two folder lines that always stand there).
TEST_F(LogEntry, ActiveCheckboxesTable) {
  using Setup = std::function<void(forms::StartformModel&, FoundationState&)>;
  // Each row gives a name for the trace, a verbosity, a setup applied to the form and the state,
  // and the expected lines on both sides of the two folder lines.
  const struct Row {
    const char* name;
    int verbosity;
    Setup setup;
    QStringList lines;
    QStringList after;  // lines after the two folder lines
  } rows[] = {
      {"nothing", 3, [](auto&, auto&) {}, {}, {}},
      {"strip audio wins over its title and English filter", 3,
       [](auto& w, auto&) {
         // Stripping audio hides the audio title and English-filter lines that would otherwise
         // follow.
         w.chk_StripOrigAudio->setValue(1);
         w.chk_StripOrigAudioTitle->setValue(1);
         w.chk_EngAudioOnly->setValue(1);
       },
       {ind(12, S("~~ Strip Existing Audio"))},
       {}},
      {"audio title and English filter", 3,
       [](auto& w, auto&) {
         w.chk_StripOrigAudioTitle->setValue(1);
         w.chk_EngAudioOnly->setValue(1);
       },
       {ind(12, S("~~ Strip Existing Audio Title")), ind(12, S("~~ Filter out NON-English Audio"))},
       {}},
      {"grey boxes do not count", 3,
       [](auto& w, auto&) {
         // Only a box value of 1 counts as ticked, so value 2 logs nothing.
         w.chk_StripOrigAudio->setValue(2);
         w.chk_AddAudio->setValue(2);
       },
       {},
       {}},
      {"custom audio filter at 4 has no language line", 4,
       [](auto& w, auto& f) {
         // At verbosity 4 the custom filter logs only its caption, without the languages.
         w.chk_CustomAudioFilter->setValue(1);
         f.g_AudioFilter.Languages = S("French (fre)");
       },
       {ind(12, S("~~ Apply custom Audio Filter (keep)"))},
       {}},
      {"custom filters at 5 name their languages", 5,
       [](auto& w, auto& f) {
         w.chk_CustomAudioFilter->setValue(1);
         w.chk_CustomAudioFilter->setCaption(S("Apply custom Audio Filter (cut)"));
         // With Keep_Only 0 the audio languages line says "Cut". With g_SubsFilterKeepCopy 1 the
         // subtitle line says "Keep". Both language lines stand at indent 15.
         f.g_AudioFilter.Languages = S("French (fre):German (ger)");
         f.g_AudioFilter.Keep_Only = 0;
         w.chk_CustomSubsFilter->setValue(1);
         f.g_SubsFilter.Languages = S("English (eng)");
         f.g_SubsFilterKeepCopy = 1;
       },
       {ind(12, S("~~ Apply custom Audio Filter (cut)")),
        ind(15, S("~~ Original Audio Languages to Cut - French (fre):German (ger)")),
        ind(12, S("~~ Apply custom Subtitle Filter (keep)")),
        ind(15, S("~~ Original Subtitle Languages to Keep - English (eng)"))},
       {}},
      {"audio delay, add audio with options and defaults", 3,
       [](auto& w, auto&) {
         w.chk_AudioDelayAdjust->setValue(1);
         w.txt_AudioDelayValue->setCaption(S("-250"));
         w.chk_AddAudio->setValue(1);
         // Under Add Audio, the options-file line is at indent 14 and the defaults line at indent
         // 16, nested beneath it.
         w.chk_UseAudioOpts->setValue(1);
         w.chk_ApplyDefaultAudioOpts->setValue(1);
       },
       {ind(12, S("~~ Audio Delay Adjust -250ms")), ind(12, S("~~ Add Audio Files")),
        ind(14, S("~~ Use Audio '.opt' (options) files")), ind(16, S("~~ Apply Default Audio options"))},
       {}},
      {"defaults without options files say nothing of them", 3,
       [](auto& w, auto&) {
         w.chk_AddAudio->setValue(1);
         // With no options-file box ticked, the defaults boxes log nothing even though they are
         // ticked.
         w.chk_ApplyDefaultAudioOpts->setValue(1);
         w.chk_AddSubs->setValue(1);
         w.chk_ApplyDefaultSubOpts->setValue(1);
       },
       {ind(12, S("~~ Add Audio Files")), ind(12, S("~~ Add Subtitles"))},
       {}},
      {"alternate folders twice: as shown and as stored", 3,
       [](auto& w, auto& f) {
         // Before the folder lines, each alternate path appears as its caption shows it. After
         // them, it appears as stored, and an unset subtitle path reads "(Subtitle path not set)".
         // The chapters lines use "++".
         w.chk_AudioPath->setValue(1);
         w.ulbl_AudioPath->setCaption(S("/audio shown/"));
         f.g_AudioPath = S("/audio/");
         w.chk_SubsPath->setValue(1);
         w.ulbl_SubsPath->setCaption(S("/subs shown/"));
         w.chk_ChaptersPath->setValue(1);
         w.ulbl_ChaptersPath->setCaption(S("/chaps shown/"));
         f.g_ChaptersPath = S("/chaps/");
       },
       {ind(12, S("~~ Alternate Audio File Path - Path= /audio shown/")),
        ind(12, S("~~ Alternate Subtitle File Path - Path= /subs shown/")),
        ind(12, S("++ Alternate Chapters File Path - Path= /chaps shown/"))},
       {ind(12, S("~~ Alternate Audio File Path - Path= /audio/")),
        ind(12, S("~~ Alternate Subtitle File Path - Path= (Subtitle path not set)")),
        ind(12, S("++ Alternate Chapters File Path - Path= /chaps/"))}},
      {"subtitles", 3,
       [](auto& w, auto&) {
         w.chk_StripOrigSubsTitle->setValue(1);
         w.chk_EngSubsOnly->setValue(1);
         w.chk_SubDefaults->setValue(1);
         // The tags "no" and "yes" are quoted into the defaults and forces lines.
         w.chk_SubDefaults->setTag(S("no"));
         w.chk_SubForces->setValue(1);
         w.chk_SubForces->setTag(S("yes"));
         w.chk_AddSubs->setValue(1);
         w.chk_UseSubOpts->setValue(1);
         w.chk_ApplyDefaultSubOpts->setValue(1);
       },
       {ind(12, S("~~ Strip Existing Subtitles Title")), ind(12, S("~~ Filter out NON-English Subtitles")),
        ind(12, S("~~ Set All Subtitles defaults to 'no'")), ind(12, S("~~ Set All Subtitles forces to 'yes'")),
        ind(12, S("~~ Add Subtitles")), ind(14, S("~~ Use Subtitle '.opt' (options) files")),
        ind(16, S("~~ Apply Default Subtitle options"))},
       {}},
      {"strip subtitles wins over its title and English filter", 3,
       [](auto& w, auto&) {
         w.chk_StripOrigSubs->setValue(1);
         w.chk_StripOrigSubsTitle->setValue(1);
         w.chk_EngSubsOnly->setValue(1);
       },
       {ind(12, S("~~ Strip Existing Subtitles"))},
       {}},
      {"chapters", 3,
       [](auto& w, auto&) {
         w.chk_StripChaps->setValue(1);
         w.chk_ReplaceChapters->setValue(1);
         // Convert TXT is logged only together with Replace Chapters, as the next row shows.
         w.chk_ConvertTXT->setValue(1);
       },
       {ind(12, S("++ Strip Existing Chapters")), ind(12, S("++ Install/Replace Chapters With New XML File")),
        ind(12, S("++ Convert TXT to XML Chapters HH:MM:SS.hh(h)"))},
       {}},
      {"convert without replace says nothing", 3, [](auto& w, auto&) { w.chk_ConvertTXT->setValue(1); }, {}, {}},
      {"delete, frame rate and format", 3,
       [](auto& w, auto& f) {
         // The frame rate line needs g_SetFrameRate as well as the box. Format mode 1 adds "Aspect
         // Ratio" after the value.
         f.g_DeleteProcessedFile = true;
         w.chk_VideoFrameRate->setValue(1);
         f.g_SetFrameRate = true;
         f.g_FrameRateValue = S("25p");
         w.chk_VideoFormatOptions->setValue(1);
         f.g_FormatOptionChosen = true;
         f.g_VideoFormatMode = 1;
         f.g_VideoFormatValue = S("16/9");
       },
       {ind(12, S("-- Delete Source Video File After Its Processed")),
        ind(12, S("-- Set Video Frame Rate  - \"25p\"")),
        ind(12, S("-- Use Video Format Options  - \"16/9 Aspect Ratio\""))},
       {}},
      {"format width and height, frame rate not usable", 3,
       [](auto& w, auto& f) {
         // With g_SetFrameRate left false, the frame rate line is skipped. Mode 2 adds
         // "Width/Height".
         w.chk_VideoFrameRate->setValue(1);
         f.g_FrameRateValue = S("25p");
         w.chk_VideoFormatOptions->setValue(1);
         f.g_FormatOptionChosen = true;
         f.g_VideoFormatMode = 2;
         f.g_VideoFormatValue = S("640x360");
       },
       {ind(12, S("-- Use Video Format Options  - \"640x360 Width/Height\""))},
       {}},
      {"format mode 0 adds no kind", 3,
       [](auto& w, auto& f) {
         w.chk_VideoFormatOptions->setValue(1);
         f.g_FormatOptionChosen = true;
         f.g_VideoFormatValue = S("x");
       },
       {ind(12, S("-- Use Video Format Options  - \"x\""))},
       {}},
      {"remove titles win", 3,
       [](auto& w, auto&) {
         // Remove File Title hides Custom File Title, and Remove Video Title hides Set Video
         // Title.
         w.chk_RemoveFileTitle->setValue(1);
         w.chk_CustomFileTitle->setValue(1);
         w.chk_RemoveVideoTitle->setValue(1);
         w.chk_SetVideoTitle->setValue(1);
       },
       {ind(12, S("-- Remove File Title")), ind(12, S("-- Remove Video Title"))},
       {}},
      {"custom titles by caption", 3,
       [](auto& w, auto&) {
         // A custom title's line is its box caption as shown. The ticked Set File Title gives no
         // line, because the custom title stands in its place.
         w.chk_CustomFileTitle->setValue(1);
         w.chk_CustomFileTitle->setCaption(S("Set Custom File Title (My Film)"));
         w.chk_SetFileTitle->setValue(1);
         w.chk_CustomVideoTitle->setValue(1);
       },
       {ind(12, S("-- Set Custom File Title (My Film)")), ind(12, S("-- Set Custom Video Title (empty)"))},
       {}},
      {"set titles: if empty or always", 3,
       [](auto& w, auto&) {
         w.chk_SetFileTitle->setValue(1);
         // Option item 1 logs "(If Empty)" and item 2 logs "(Always)".
         w.opt_SetFileTitle->item(1)->setValue(true);
         w.chk_SetVideoTitle->setValue(1);
         w.opt_SetVideoTitle->item(2)->setValue(true);
       },
       {ind(12, S("-- Set File Title (If Empty)")), ind(12, S("-- Set Video Title (Always)"))},
       {}},
      {"tags, attachments removed, attachments added, split", 3,
       [](auto& w, auto& f) {
         w.chk_RemoveAllTags->setValue(1);
         w.chk_RemoveAllAttachments->setValue(1);
         f.g_AddAttachments = true;
         w.chk_SplitVideos->setValue(1);
       },
       {ind(12, S("-- Remove All Original Tags")), ind(12, S("-- Remove All Original Attachments")),
        ind(12, S("-- Add Attachments in Videos Path.")), ind(12, S("-- Split multiple video files is On"))},
       {}},
      {"attachments from titled subfolders", 3,
       [](auto&, auto& f) {
         // Titled subfolders changes the one attachments line rather than adding a second line.
         f.g_AddAttachments = true;
         f.g_AttachTitledSubfolders = true;
       },
       {ind(12, S("-- Add Attachments using Titled Subfolders Path."))},
       {}},
  };
  // Each row resets the state and the windows, since all rows share them, and then sets the
  // version, paths and verbosity again.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    resetFoundationState();
    forms::resetWindows();
    FoundationState& f = foundation();
    f.g_ProgramVersionText = S("Ostrevin ver 2.5.5");
    f.g_VideosPath = S("/videos/");
    f.g_TargetPath = S("/target/");
    f.g_LogVerbosity = row.verbosity;
    row.setup(forms::windows().Startform, f);
    QStringList expected = {ind(8, S("[Active Checkboxes]"))};
    expected << row.lines << ind(12, S("~~ Video Files Path= /videos/")) << ind(12, S("~~ Target Path= /target/"))
             << row.after << QString();
    const QString entry = Process_Log_Entry();
    // Slices the entry from the section heading, so the expectation covers the section and
    // everything after it.
    const int from = static_cast<int>(entry.indexOf(S("        [Active Checkboxes]")));
    ASSERT_GE(from, 0);
    // After the section comes its own empty line, then the two empty lines that close the entry.
    EXPECT_EQ(entry.mid(from), lines(expected + QStringList{QString(), QString()})) << entry.toStdString();
  }
}

// ---- The files ----------------------------------------------------------

class LogFiles : public ::testing::Test {
 protected:
  // XDG_DATA_HOME is pointed inside the temporary folder, so the trash used while rotating is
  // data/Trash and is thrown away with the test.
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    app = m_tmp.path() + S("/app/");
    data = m_tmp.path() + S("/data");
    QDir().mkpath(app);
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    foundation().g_AppFolder = app;
    foundation().g_ProgramVersionText = S("Ostrevin ver 2.5.5");
  }
  // Restores the variable so later tests see the trash location they started with.
  void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }

  // One run: its body names the run, then the entry is written.
  bool run(int n) {
    // Each run is one minute later than the one before, so every entry's header differs and can be
    // told apart in the files.
    seams->clock = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)).addSecs(60 * n);
    foundation().g_RunLog.AppendLine(S("        -- run %1").arg(n));
    return Write_Process_Log();
  }
  // The entry of run n as written.
  static QByteArray entryOf(int n) {
    const QString time = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))
                             .addSecs(60 * n)
                             .toString(S("hh:mm:ss"));
    return lines({header(0, S("Dec/14/2026 ") + time + S(" AM")), S("        -- run %1").arg(n), QString(), QString()})
        .toUtf8();
  }
  QByteArray log(const QString& letter = {}) const { return readFile(Process_Log_Path(letter)); }
  QStringList logFiles() const {
    QStringList names = QDir(app).entryList(QDir::Files, QDir::Name);
    return names;
  }
  // The files in the trash, by name.
  QStringList trashed() const {
    // Lists the trashed names in the freedesktop trash's "files" folder, sorted by name.
    return QDir(data + S("/Trash/files")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  }
  // Puts a plain file where the Trash folder must go, so nothing can be moved to the trash.
  void blockTrash() {
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    writeFile(data + S("/Trash"), "in the way");
  }

  QTemporaryDir m_tmp;
  QString app, data;
  QByteArray m_oldData;
  test::FakeSeamsScope seams;
};

// A write also empties the per-file buffers and the run log, and shows no message box.
TEST_F(LogFiles, AFirstRunCreatesTheLogAndClearsTheBuffers) {
  foundation().g_FileMessages.AppendLine(S("x"));
  foundation().g_MkvmergeOutput.AppendLine(S("y"));
  EXPECT_TRUE(run(1));
  EXPECT_EQ(log(), entryOf(1));
  EXPECT_EQ(logFiles(), QStringList{S("Ostrevin_Process.log")});
  EXPECT_EQ(foundation().g_RunLog.ToString(), QString());
  EXPECT_EQ(foundation().g_FileMessages.ToString(), QString());
  EXPECT_EQ(foundation().g_MkvmergeOutput.ToString(), QString());
  EXPECT_EQ(seams->count(S("messageBox")), 0);
}

// Letter k holds run n-k. After run 7, the oldest log, E, holding run 1, is in the trash, and no
// NEW file is left behind.
TEST_F(LogFiles, SevenRunsInRotateModeKeepSixLogsAndTrashTheOldest) {
  const QStringList letters = {QString(), S("A"), S("B"), S("C"), S("D"), S("E")};
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(run(n));
    // The current log holds run n, A run n-1, ... as far as the runs go.
    for (int k = 0; k < letters.size(); ++k) {
      const int expectedRun = n - k;
      if (expectedRun >= 1)
        EXPECT_EQ(log(letters[k]), entryOf(expectedRun)) << letters[k].toStdString();
      else
        EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(letters[k]))) << letters[k].toStdString();
    }
    EXPECT_EQ(logFiles().size(), std::min(n, 6));
    EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
  }
  ASSERT_EQ(trashed(), QStringList{S("Ostrevin_ProcessE.log")});
  EXPECT_EQ(readFile(data + S("/Trash/files/Ostrevin_ProcessE.log")), entryOf(1));
  EXPECT_EQ(seams->count(S("messageBox")), 0);
}

// Appending rewrites the one log in place: each entry stands before the older
// ones, and nothing goes to the trash (a copy of the old log at every run
// would fill it with the square of the runs).
TEST_F(LogFiles, TenRunsInAppendModeKeepOneLogAndTrashNothing) {
  forms::windows().Startform.mnu_AppendLogs->setChecked(true);
  QByteArray expected;
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(run(n));
    expected = n == 1 ? entryOf(1) : entryOf(n) + "\r\n" + expected;
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(logFiles(), QStringList{S("Ostrevin_Process.log")});
    EXPECT_EQ(trashed(), QStringList());
  }
  EXPECT_EQ(seams->count(S("messageBox")), 0);
}

// The old last line gains a CRLF, and a CRLF also separates the new entry from the old text.
TEST_F(LogFiles, AppendModeEndsAnOldLastLineWithoutLineBreak) {
  forms::windows().Startform.mnu_AppendLogs->setChecked(true);
  writeFile(Process_Log_Path(), "old line");
  ASSERT_TRUE(run(1));
  EXPECT_EQ(log(), entryOf(1) + "\r\nold line\r\n");
}

// A NEW file left by an earlier write keeps its lines ahead of this entry, with no separating
// empty line.
TEST_F(LogFiles, ALeftoverNewFileKeepsItsLinesBeforeTheEntry) {
  writeFile(Process_Log_Path(S("NEW")), "interrupted entry\r\n");
  ASSERT_TRUE(run(1));
  EXPECT_EQ(log(), "interrupted entry\r\n" + entryOf(1));
  EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
}

// With no D log, E is neither trashed nor replaced, and the current log moves only to A.
TEST_F(LogFiles, AnOldestLogWithoutItsPredecessorStays) {
  writeFile(Process_Log_Path(S("E")), "old E");
  writeFile(Process_Log_Path(), "current");
  ASSERT_TRUE(run(1));
  EXPECT_EQ(log(S("E")), "old E");
  EXPECT_EQ(log(S("A")), "current");
  EXPECT_EQ(log(), entryOf(1));
  EXPECT_EQ(trashed(), QStringList());
}

// The call returns false when no current log exists. Otherwise it shifts current to A and A to B,
// leaving no current log.
TEST_F(LogFiles, RotateAloneAnswersWhetherThereWasALog) {
  EXPECT_FALSE(Rotate_Process_Logs());
  writeFile(Process_Log_Path(), "current");
  writeFile(Process_Log_Path(S("A")), "a");
  EXPECT_TRUE(Rotate_Process_Logs());
  EXPECT_EQ(log(S("A")), "current");
  EXPECT_EQ(log(S("B")), "a");
  EXPECT_FALSE(QFileInfo::exists(Process_Log_Path()));
  EXPECT_EQ(seams->count(S("messageBox")), 0);
}

// Six runs fill the logs up to E. The seventh run cannot trash E, so it returns false, shows one
// box and notes "trash". Its entry then goes before run 6's lines, separated by a CRLF, as in
// append mode.
TEST_F(LogFiles, ATrashFailureDuringRotationIsReportedAndLosesNoEntry) {
  for (int n = 1; n <= 6; ++n) ASSERT_TRUE(run(n));
  blockTrash();
  EXPECT_FALSE(run(7));
  ASSERT_EQ(seams->count(S("messageBox")), 1);
  EXPECT_EQ(seams->callsOf(S("messageBox")).first().title, S("Process Log Problem"));
  EXPECT_TRUE(engine().g_ProcessLogProblems.contains(S("trash"))) << engine().g_ProcessLogProblems.toStdString();
  // Nothing moved; the new entry stands first in the current log, followed by the lines it had.
  EXPECT_EQ(log(), entryOf(7) + "\r\n" + entryOf(6));
  EXPECT_EQ(log(S("A")), entryOf(5));
  EXPECT_EQ(log(S("E")), entryOf(1));
  EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
}

// The folder at C's name stops B's rename. The write fails with one box naming B's file, and the
// entry is put before the current log's lines instead.
TEST_F(LogFiles, ARenameFailureDuringRotationIsReportedAndLosesNoEntry) {
  writeFile(Process_Log_Path(), "current\r\n");
  writeFile(Process_Log_Path(S("B")), "b");
  QDir().mkpath(Process_Log_Path(S("C")));  // a folder holds the name B must move to
  EXPECT_FALSE(run(1));
  EXPECT_EQ(seams->count(S("messageBox")), 1);
  EXPECT_TRUE(engine().g_ProcessLogProblems.contains(S("Ostrevin_ProcessB.log"))) << engine().g_ProcessLogProblems.toStdString();
  EXPECT_EQ(log(), entryOf(1) + "\r\ncurrent\r\n");
  EXPECT_EQ(log(S("B")), "b");
}

// The NEW file keeps the entry that could not be renamed. Once the folder is gone, the next write
// puts that entry ahead of run 2's entry.
TEST_F(LogFiles, ANewFileThatCannotTakeTheLogsNameStaysForTheNextWrite) {
  QDir().mkpath(Process_Log_Path());  // a folder stands where the log must go
  EXPECT_FALSE(run(1));
  EXPECT_EQ(seams->count(S("messageBox")), 1);
  EXPECT_EQ(readFile(Process_Log_Path(S("NEW"))), entryOf(1));
  QDir().rmdir(Process_Log_Path());
  EXPECT_TRUE(run(2));
  EXPECT_EQ(log(), entryOf(1) + entryOf(2));
}

// Appending needs no trash: one that cannot take a file changes nothing.
TEST_F(LogFiles, AppendModeWritesWithoutATrash) {
  forms::windows().Startform.mnu_AppendLogs->setChecked(true);
  ASSERT_TRUE(run(1));
  blockTrash();
  EXPECT_TRUE(run(2));
  EXPECT_EQ(seams->count(S("messageBox")), 0);
  EXPECT_EQ(log(), entryOf(2) + "\r\n" + entryOf(1));
  EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
}

// The window's events run while a log write waits for the disk; a write or
// rotation one of them asks for (the timer here, in the first write's wait
// for its flush) is made after the write going on, never inside it: every
// entry is kept, in order.
TEST_F(LogFiles, AWriteAskedForDuringAnotherIsMadeAfterIt) {
  const QByteArray e1 = entryOf(1), e2 = entryOf(2), e3 = entryOf(3);
  const struct {
    const char* name;
    bool append;
    bool rotation;  // the event asks for a rotation (the clear-log command) rather than a write
    QList<QPair<QString, QByteArray>> files;  // by letter ("" the current log), in name order
  } rows[] = {
      {"append mode", true, false, {{S(""), e3 + "\r\n" + e2 + "\r\n" + e1}}},
      {"rotate mode", false, false, {{S(""), e3}, {S("A"), e2}, {S("B"), e1}}},
      {"a rotation asked for in append mode", true, true, {{S("A"), e2 + "\r\n" + e1}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from an empty program folder, and run 1 then writes the first log.
    ASSERT_TRUE(QDir(app).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(app));
    forms::windows().Startform.mnu_AppendLogs->setChecked(row.append);
    ASSERT_TRUE(run(1));

    // HeldFlush holds run 2's flush until release(). The zero-delay timer can only fire in the
    // event loop that waiting runs, and askedDuringTheWrite records that it did.
    test::HeldFlush held;
    bool writing = false;
    bool askedDuringTheWrite = false;
    QTimer::singleShot(0, [&] {
      askedDuringTheWrite = writing;
      if (row.rotation) {
        EXPECT_FALSE(Rotate_Process_Logs());  // nothing rotated yet
      } else {
        EXPECT_TRUE(run(3));
      }
      // Lets run 2's held flush finish, so that write can complete after the timer's request.
      test::HeldFlush::release();
    });
    writing = true;
    EXPECT_TRUE(run(2));
    writing = false;
    EXPECT_TRUE(askedDuringTheWrite);
    QStringList names;
    for (const auto& [letter, text] : row.files) {
      names << QFileInfo(Process_Log_Path(letter)).fileName();
      EXPECT_EQ(log(letter), text) << letter.toStdString();
    }
    EXPECT_EQ(logFiles(), names);
    EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
    EXPECT_EQ(seams->count(S("messageBox")), 0);
  }
}

// A log larger than the slices it is read and written in is carried whole.
TEST_F(LogFiles, AppendModeCarriesALargeLogWhole) {
  forms::windows().Startform.mnu_AppendLogs->setChecked(true);
  QByteArray old;
  // Grows the old log past 5 MiB of lines and ends it without a line break, so both the slicing
  // and the added CRLF are tested.
  for (int i = 0; old.size() < 5 * (1 << 20); ++i) old += "        -- an old run " + QByteArray::number(i) + "\r\n";
  old += "last line without its line break";
  writeFile(Process_Log_Path(), old);
  ASSERT_TRUE(run(1));
  // Compares with == inside EXPECT_TRUE, so a failure does not print megabytes of log.
  EXPECT_TRUE(log() == entryOf(1) + "\r\n" + old + "\r\n");
}

TEST_F(LogFiles, AProgramFolderThatCannotBeWrittenIsReportedAndLeavesTheOldLog) {
  writeFile(Process_Log_Path(), "current");
  // The program folder's path runs through a file: nothing can be made there.
  writeFile(m_tmp.path() + S("/blocked"), "x");
  foundation().g_AppFolder = m_tmp.path() + S("/blocked/");
  EXPECT_FALSE(run(1));
  EXPECT_EQ(seams->count(S("messageBox")), 1);
  EXPECT_TRUE(engine().g_ProcessLogProblems.contains(S("Cannot write"))) << engine().g_ProcessLogProblems.toStdString();
  // Restores the real program folder, so log() reads the untouched "current" file.
  foundation().g_AppFolder = app;
  EXPECT_EQ(log(), "current");
}

}  // namespace
