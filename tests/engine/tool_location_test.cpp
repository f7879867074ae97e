// Finding ffprobe and mkvmerge and asking them for version and bitness, with
// fake tools in a program folder and on a PATH that the tests set.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "engine/tool_location.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/fake_tools.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using ostrevin::test::FakeSeams;
using ostrevin::test::FakeSeamsScope;
using ostrevin::test::FakeTools;
using ostrevin::test::FakeToolSpec;
using ostrevin::test::ScopedEnv;

namespace {

// kV19 is the only answer Check_Local_Mkvmerge accepts below, version and title exactly; kV74 is
// what the run's mkvmerge fakes answer, and the local check refuses it.
const QString kV19 = QStringLiteral("mkvmerge v19.0.0 ('Brave Captain') 64-bit");
const QString kV74 = QStringLiteral("mkvmerge v74.0.0 ('You Oughta Know') 64-bit");

// The catalogue code of a box, told by the first line of its text.
int boxCode(const test::SeamCall& call) {
  // Only the first line, up to the first CRLF, tells the box apart; the lines after it carry
  // varying text such as the error and the tool's path.
  const QString first = call.text.section(QStringLiteral("\r\n"), 0, 0);
  static const QList<QPair<QString, int>> known = {
      {QStringLiteral("The 'CreatePipe' function has failed with the Error:"), 1},
      {QStringLiteral("The 'CreateProcess' function has failed with the Error:"), 2},
      {QStringLiteral("This mkvmerge version cannot be determined!"), 3},
      {QStringLiteral("This version of mkvmerge will not function!"), 5},
      {QStringLiteral("FFProbe was not found in this applications folder."), 20},
      {QStringLiteral("mkvmerge install was not found in the Registry!"), 52},
      {QStringLiteral("mkvmerge was not found, either in the registry or locally!"), 53},
  };
  for (const auto& k : known)
    if (k.first == first) return k.second;
  // Any box not in the table gives -1, so an unexpected box still shows up in the compared lists
  // instead of being dropped.
  return -1;
}

// The codes of every messageBox call, in the order they were shown, so cases check both which
// boxes came and their order.
QVector<int> codesShown(const FakeSeams& seams) {
  QVector<int> codes;
  for (const test::SeamCall& c : seams.callsOf(QStringLiteral("messageBox"))) codes << boxCode(c);
  return codes;
}

// A temporary tree: the program folder, two PATH folders and a folder for a
// configured tool. PATH holds only the two folders while the fixture lives.
class ToolLocation : public ::testing::Test {
 protected:
  // Members are built in declaration order, so root exists before folder() makes app, gui, bin and
  // conf under it; PATH becomes gui then bin, so gui is searched first.
  ToolLocation()
      : app(folder(QStringLiteral("app"))),
        gui(folder(QStringLiteral("gui"))),
        bin(folder(QStringLiteral("bin"))),
        conf(folder(QStringLiteral("conf"))),
        pathEnv("PATH", (gui + QLatin1Char(':') + bin).toUtf8()) {
    // The program folder carries a trailing slash here, as the folder arguments passed in the
    // tests below do.
    foundation().g_AppFolder = app + QLatin1Char('/');
    // A 64-bit system, so 64-bit answers fit until a test lowers it.
    foundation().g_OSBitness = 64;
  }

  QString folder(const QString& name) {
    const QString p = root.path() + QLatin1Char('/') + name;
    QDir().mkpath(p);
    return p;
  }
  // Writes a fake tool that answers lines when run; executable false leaves it without the right
  // to run, and argsFile, when given, is where it records the arguments it got. A failed write
  // fails the test, but the path is still returned.
  QString tool(const QString& where, const QString& name, const QStringList& lines, bool executable = true,
               const QString& argsFile = {}) {
    FakeToolSpec spec;
    spec.lines = lines;
    spec.executable = executable;
    spec.argsFile = argsFile;
    const QString p = where + QLatin1Char('/') + name;
    EXPECT_TRUE(FakeTools::write(p, spec));
    return p;
  }

  QTemporaryDir root;
  QString app, gui, bin, conf;
  ScopedEnv pathEnv;
  // Records message boxes instead of showing them; codesShown and count read its calls.
  FakeSeamsScope seams;
};

// ---------------------------------------------------------------------------
// The mkvmerge for runs.

TEST_F(ToolLocation, LocateMkvmergeTakesConfiguredThenInstalledThenLocalCopy) {
  struct Case {
    const char* name;
    bool configured;             // conf/mkvmerge exists and is the configured path
    QString configuredText;      // used when configured is false
    QStringList guiFolder;       // fakes in the first PATH folder
    QStringList binFolder;       // fakes in the second PATH folder
    bool localAccepted;          // g_LocalMkvmergePath names the program folder's copy
    bool result;
    QString expectedPath;        // "conf", "gui", "bin", "local" or "unchanged"
    QString caption;
    QVector<int> boxes;
  };
  const QString untouched = QStringLiteral("as before");
  const QString fromRegistry = QStringLiteral("Read from Registry");
  const QString usingLocal = QStringLiteral("Using Local mkvmerge");
  const QStringList both{QStringLiteral("mkvtoolnix-gui"), QStringLiteral("mkvmerge")};
  const QStringList guiOnly{QStringLiteral("mkvtoolnix-gui")};
  const QStringList mkvOnly{QStringLiteral("mkvmerge")};
  // Precedence, case by case: an existing configured file; else the mkvmerge beside mkvtoolnix-gui
  // on PATH; else the first mkvmerge on PATH; else an accepted local copy after box 52; else false
  // after 52 and 53. In the third case gui holds only mkvmerge and bin holds both, so bin's
  // mkvmerge wins though gui comes first on PATH.
  const QList<Case> cases = {
      {"configured file wins", true, {}, both, mkvOnly, true, true, QStringLiteral("conf"), untouched, {}},
      {"installed MKVToolNix: the GUI's folder", false, {}, both, mkvOnly, true, true, QStringLiteral("gui"),
       fromRegistry, {}},
      {"the GUI's folder before an mkvmerge earlier on PATH", false, {}, mkvOnly, both, false, true,
       QStringLiteral("bin"), fromRegistry, {}},
      {"mkvmerge alone on PATH", false, {}, {}, mkvOnly, true, true, QStringLiteral("bin"), fromRegistry, {}},
      {"GUI without mkvmerge beside it, mkvmerge further on PATH", false, {}, guiOnly, mkvOnly, false, true,
       QStringLiteral("bin"), fromRegistry, {}},
      {"a configured bare name is not a file", false, QStringLiteral("mkvmerge"), {}, mkvOnly, false, true,
       QStringLiteral("bin"), fromRegistry, {}},
      {"missing configured file, nothing installed: local copy", false, QStringLiteral("/no/such/mkvmerge"), {}, {},
       true, true, QStringLiteral("local"), usingLocal, {52}},
      {"GUI alone, no mkvmerge anywhere on PATH: local copy", false, {}, guiOnly, {}, true, true,
       QStringLiteral("local"), usingLocal, {52}},
      {"nothing at all: messages 52 then 53", false, {}, {}, {}, false, false, QStringLiteral("unchanged"), untouched,
       {52, 53}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty folders, no recorded calls, fresh windows and the caption set to
    // "as before", so a case that must leave the caption alone can be told from one that sets it.
    for (const QString& d : {app, gui, bin, conf}) {
      QDir dir(d);
      for (const QString& f : dir.entryList(QDir::Files)) dir.remove(f);
    }
    seams->calls.clear();
    forms::resetWindows();
    forms::windows().frm_Locations.lbl_MKVMerge_Choose->setCaption(untouched);

    for (const QString& n : c.guiFolder) tool(gui, n, {kV74});
    for (const QString& n : c.binFolder) tool(bin, n, {kV74});
    // Either the path of a fake file that exists or the case's text: empty, a bare name, or a path
    // to nothing.
    const QString configured = c.configured ? tool(conf, QStringLiteral("mkvmerge"), {kV74}) : c.configuredText;
    // The program folder always holds a copy, but it is taken only when g_LocalMkvmergePath names
    // it, which is what localAccepted sets.
    const QString local = tool(app, QStringLiteral("mkvmerge"), {kV19});
    FoundationState& f = foundation();
    f.g_LocalMkvmergePath = c.localAccepted ? local : QString();
    f.g_IniSystemMkvmergePath = configured;
    // "previous" lets the failing case show that the path is left untouched.
    f.g_SystemMkvmergePath = QStringLiteral("previous");

    // Called with the fields themselves: the configured path is read and the run path filled.
    const bool ok = Locate_Mkvmerge(f.g_IniSystemMkvmergePath, f.g_SystemMkvmergePath);

    EXPECT_EQ(ok, c.result);
    const QString expected = c.expectedPath == QLatin1String("conf")    ? configured
                             : c.expectedPath == QLatin1String("gui")   ? gui + QStringLiteral("/mkvmerge")
                             : c.expectedPath == QLatin1String("bin")   ? bin + QStringLiteral("/mkvmerge")
                             : c.expectedPath == QLatin1String("local") ? local
                                                                        : QStringLiteral("previous");
    EXPECT_EQ(f.g_SystemMkvmergePath, expected);
    EXPECT_EQ(forms::windows().frm_Locations.lbl_MKVMerge_Choose->caption(), c.caption);
    EXPECT_EQ(codesShown(*seams), c.boxes);
  }
}

// With no mkvtoolnix-gui on PATH the lookup fails, leaves the bare name "mkvmerge" and shows box
// 52; once gui holds mkvtoolnix-gui and mkvmerge it finds that mkvmerge, even with "ignored" as
// its first argument.
TEST_F(ToolLocation, FailedInstalledLookupLeavesTheBareNameAndShows52) {
  QString found;
  EXPECT_FALSE(Find_Mkvmerge_In_Registry(QStringLiteral("mkvtoolnix-gui"), found));
  EXPECT_EQ(found, QStringLiteral("mkvmerge"));
  EXPECT_EQ(codesShown(*seams), (QVector<int>{52}));

  tool(gui, QStringLiteral("mkvtoolnix-gui"), {});
  tool(gui, QStringLiteral("mkvmerge"), {kV74});
  found.clear();
  EXPECT_TRUE(Find_Mkvmerge_In_Registry(QStringLiteral("ignored"), found));
  EXPECT_EQ(found, gui + QStringLiteral("/mkvmerge"));
  // Still one box: the lookup that succeeds shows none.
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 1);
}

// The Run button's check: when it has to take another mkvmerge than the one
// found at start-up, the version the log shows beside the path is the one of
// the program that runs now.
TEST_F(ToolLocation, TheRunChecksSwitchCarriesTheVersionOfTheProgramThatRuns) {
  // Ends in CRLF, as Get_System_MKVMerge_Version stores answers in the bitness test below.
  const QString kOld = QStringLiteral("mkvmerge v60.0.0 ('Are We Copies?') 64-bit\r\n");
  struct Case {
    const char* name;
    bool configuredStays;   // conf/mkvmerge is still there
    QStringList installed;  // answer of bin/mkvmerge on PATH; none: no such file
    bool hasInstalled;
    QString expectedPath;   // "conf", "bin" or "local"
    QString shownVersion;   // after "-- mkvmerge location - <path>   "
    bool asked;             // the program that runs was asked for its version
  };
  const QList<Case> cases = {
      {"the start-up one is still there: nothing is asked", true, {kV74}, true, QStringLiteral("conf"),
       QStringLiteral("v60.0.0 ('Are We Copies?') 64-bit"), false},
      {"the installed one takes its place", false, {kV74}, true, QStringLiteral("bin"),
       QStringLiteral("v74.0.0 ('You Oughta Know') 64-bit"), true},
      {"the local copy takes its place", false, {}, false, QStringLiteral("local"),
       QStringLiteral("v19.0.0 ('Brave Captain') 64-bit"), true},
      {"the one taken gives no answer: no version", false, {}, true, QStringLiteral("bin"), QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& d : {app, gui, bin, conf}) {
      QDir dir(d);
      for (const QString& file : dir.entryList(QDir::Files)) dir.remove(file);
    }
    seams->calls.clear();
    forms::resetWindows();
    // Every fake of a case writes its arguments to this one file, so whether it exists tells
    // whether any program was asked at all.
    const QString asked = root.path() + QStringLiteral("/asked.txt");
    QFile::remove(asked);
    const QString configured = tool(conf, QStringLiteral("mkvmerge"), {kOld}, true, asked);
    // Without the start-up file the check must take another: bin's mkvmerge when present, else the
    // local copy.
    if (!c.configuredStays) QFile::remove(configured);
    // In the last case bin's mkvmerge exists but answers nothing, so it is still taken and the
    // logged version is empty.
    if (c.hasInstalled) tool(bin, QStringLiteral("mkvmerge"), c.installed, true, asked);
    const QString local = tool(app, QStringLiteral("mkvmerge"), {kV19}, true, asked);
    FoundationState& f = foundation();
    f.g_SystemMkvmergePath = configured;
    f.g_SystemMkvmergeVersion = kOld;  // as the start-up probe left it
    f.g_LocalMkvmergePath = local;
    // With verbosity 4 the location line stands in the log entry.
    f.g_LogVerbosity = 4;

    ASSERT_TRUE(Check_Mkvmerge_For_Run());

    const QString expected = c.expectedPath == QLatin1String("conf")  ? configured
                             : c.expectedPath == QLatin1String("bin") ? bin + QStringLiteral("/mkvmerge")
                                                                      : local;
    EXPECT_EQ(f.g_SystemMkvmergePath, expected);
    // Twelve spaces, the path, three spaces, then the version without its leading "mkvmerge " and
    // its CRLF: kV74 shows as "v74.0.0 ('You Oughta Know') 64-bit".
    const QString line = QString(12, QLatin1Char(' ')) + QStringLiteral("-- mkvmerge location - ") + expected +
                         QStringLiteral("   ") + c.shownVersion + QStringLiteral("\r\n");
    const QString entry = Process_Log_Entry();
    EXPECT_TRUE(entry.contains(line)) << entry.toStdString();
    EXPECT_EQ(QFile::exists(asked), c.asked);
    if (c.asked) {
      QFile args(asked);
      ASSERT_TRUE(args.open(QIODevice::ReadOnly));
      // The program that runs is asked with -V and nothing else.
      EXPECT_EQ(args.readAll(), QByteArray("-V\n"));
    }
  }
}

// ---------------------------------------------------------------------------
// The local identification copy.

TEST_F(ToolLocation, LocalCopyIsAcceptedOnlyWithTheRequiredVersionAnswer) {
  struct Case {
    const char* name;
    QStringList answer;
    bool present = true;
    bool executable = true;
    bool accepted;
  };
  // Acceptance needs the exact version and title, letter case included, on the first answer line;
  // more lines after it, a 32-bit marker or no marker at all do not matter, and a copy that cannot
  // run or is absent is refused.
  const QList<Case> cases = {
      {"required version, 64-bit", {kV19}, true, true, true},
      {"required version with more text",
       {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain') 32-bit"), QStringLiteral("built on Jan  1 2018")},
       true, true, true},
      {"required version without bitness", {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain')")}, true, true, true},
      {"other letter case", {QStringLiteral("mkvmerge v19.0.0 ('brave captain') 64-bit")}, true, true, false},
      {"upper-case name", {QStringLiteral("MKVMERGE v19.0.0 ('Brave Captain') 64-bit")}, true, true, false},
      {"another patch level", {QStringLiteral("mkvmerge v19.0.1 ('Brave Captain') 64-bit")}, true, true, false},
      {"a current mkvmerge", {kV74}, true, true, false},
      {"no answer", {}, true, true, false},
      {"not executable", {kV19}, true, false, false},
      {"no copy in the program folder", {kV19}, false, true, false},
  };
  // A right copy on PATH never counts: the local copy lives in the program folder.
  tool(bin, QStringLiteral("mkvmerge"), {kV19});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed each time, so the absent case finds no copy left by the case before it.
    QFile::remove(app + QStringLiteral("/mkvmerge"));
    if (c.present) tool(app, QStringLiteral("mkvmerge"), c.answer, c.executable);
    // "stale" shows that the path is set on every outcome: to the copy when accepted, cleared
    // otherwise.
    QString path = QStringLiteral("stale");
    EXPECT_EQ(Check_Local_Mkvmerge(app + QLatin1Char('/'), path), c.accepted);
    EXPECT_EQ(path, c.accepted ? app + QStringLiteral("/mkvmerge") : QString());
  }
  // No case shows a box: the local check is silent.
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
}

// ---------------------------------------------------------------------------
// Versions and bitness.

TEST(MkvmergeBitness, ReadsTheMarkersAsWritten) {
  // Only lower-case "64-bit", "64bit", "32-bit" or "32bit" count, so "64-Bit" gives 0; with both
  // markers 64 wins, and no marker or an empty answer gives 0.
  const QList<QPair<QString, int>> cases = {
      {QStringLiteral("mkvmerge v74.0.0 ('You Oughta Know') 64-bit"), 64},
      {QStringLiteral("mkvmerge v9.0.0 64bit"), 64},
      {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain') 32-bit"), 32},
      {QStringLiteral("mkvmerge v5 32bit"), 32},
      {QStringLiteral("built for 32-bit and 64-bit"), 64},
      {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain')"), 0},
      {QStringLiteral("x86_64 64-Bit"), 0},
      {QString(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Mkvmerge_Bitness(c.first), c.second) << c.first.toStdString();
}

TEST_F(ToolLocation, BitnessAboveTheSystemsIsMessage5ForTheRunToolAndSilentForTheLocalCopy) {
  struct Case {
    QString answer;
    int os;
    bool fits;
  };
  // A tool fits unless its marker is above the system's bitness; an answer without a marker fits
  // even on 32.
  const QList<Case> cases = {
      {kV74, 64, true},
      {kV74, 32, false},
      {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain') 64bit"), 32, false},
      {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain') 32-bit"), 64, true},
      {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain') 32-bit"), 32, true},
      {QStringLiteral("mkvmerge v19.0.0 ('Brave Captain')"), 32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.toStdString() + " on " + std::to_string(c.os));
    seams->calls.clear();
    FoundationState& f = foundation();
    f.g_OSBitness = c.os;
    // The same answer sits in bin for the run tool and in the program folder for the local copy,
    // so both probes read one text.
    f.g_SystemMkvmergePath = tool(bin, QStringLiteral("mkvmerge"), {c.answer});
    // The local path and state are cleared, so the local probe must find the copy itself and set
    // them, as the checks after it show.
    f.g_LocalMkvmergePath.clear();
    f.g_LocalMkvmergeOK = false;
    tool(app, QStringLiteral("mkvmerge"), {c.answer});

    QString version;
    EXPECT_EQ(Get_System_MKVMerge_Version(version), c.fits);
    // The answer is stored with CRLF even when it does not fit.
    EXPECT_EQ(version, c.answer + QStringLiteral("\r\n"));
    EXPECT_EQ(f.g_SystemMkvmergeVersion, version);
    EXPECT_EQ(codesShown(*seams), c.fits ? QVector<int>{} : QVector<int>{5});

    seams->calls.clear();
    QString localVersion;
    EXPECT_EQ(Get_Local_MKVMerge_Version(localVersion), c.fits);
    EXPECT_EQ(localVersion, c.answer + QStringLiteral("\r\n"));
    EXPECT_EQ(f.g_LocalMkvmergeVersion, localVersion);
    EXPECT_EQ(f.g_LocalMkvmergePath, app + QStringLiteral("/mkvmerge"));
    EXPECT_TRUE(f.g_LocalMkvmergeFound);
    EXPECT_EQ(f.g_LocalMkvmergeOK, c.fits);
    EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
  }
}

TEST_F(ToolLocation, VersionProbesReportFailedStartsAndEmptyAnswers) {
  struct Case {
    const char* name;
    bool present;
    bool executable;
    QStringList answer;
    int box;  // 0: none
  };
  // A tool that is missing or cannot run gives box 2; one that runs but answers nothing gives box
  // 3.
  const QList<Case> cases = {
      {"missing", false, true, {}, 2},
      {"not executable", true, false, {kV74}, 2},
      {"empty answer", true, true, {}, 3},
      {"answers", true, true, {kV74}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FoundationState& f = foundation();
    const QString p = bin + QStringLiteral("/mkvmerge");
    const QString local = app + QStringLiteral("/mkvmerge");
    QFile::remove(p);
    QFile::remove(local);
    if (c.present) {
      tool(bin, QStringLiteral("mkvmerge"), c.answer, c.executable);
      tool(app, QStringLiteral("mkvmerge"), c.answer, c.executable);
    }
    f.g_SystemMkvmergePath = p;
    f.g_LocalMkvmergePath = local;
    f.g_LocalMkvmergeOK = false;

    seams->calls.clear();
    QString version = QStringLiteral("old");
    EXPECT_EQ(Get_System_MKVMerge_Version(version), c.box == 0);
    EXPECT_EQ(codesShown(*seams), c.box ? QVector<int>{c.box} : QVector<int>{});
    // The text ends with the tool's name and the system's error for the failed start.
    if (c.box == 2) {
      EXPECT_TRUE(seams->calls[0].text.endsWith(c.present ? QStringLiteral("mkvmerge Permission denied")
                                                          : QStringLiteral("mkvmerge No such file or directory")));
    }

    // The local copy: a missing file is a silent false; the rest as above.
    seams->calls.clear();
    // The same rules hold for the local copy, except that a missing one returns false with no box
    // and leaves g_LocalMkvmergeFound false.
    EXPECT_EQ(Get_Local_MKVMerge_Version(version), c.box == 0);
    EXPECT_EQ(f.g_LocalMkvmergeFound, c.present);
    EXPECT_EQ(f.g_LocalMkvmergeOK, c.box == 0);
    const QVector<int> localBoxes = !c.present ? QVector<int>{} : c.box ? QVector<int>{c.box} : QVector<int>{};
    EXPECT_EQ(codesShown(*seams), localBoxes);
  }
}

// Needs a real mkvmerge on the standard PATH and fails when there is none; its answer must read as
// 64-bit, and on a 32-bit system the same answer is refused with box 5.
TEST_F(ToolLocation, RealMkvmergeAnswersItsVersionAndFitsA64BitSystem) {
  ScopedEnv realPath("PATH", "/usr/local/bin:/usr/bin:/bin");
  const QString real = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
  ASSERT_FALSE(real.isEmpty());
  foundation().g_SystemMkvmergePath = real;
  QString version;
  EXPECT_TRUE(Get_System_MKVMerge_Version(version));
  EXPECT_TRUE(version.startsWith(QLatin1String("mkvmerge v"))) << version.toStdString();
  EXPECT_TRUE(version.endsWith(QLatin1String("\r\n")));
  EXPECT_EQ(Mkvmerge_Bitness(version), 64);

  foundation().g_OSBitness = 32;
  EXPECT_FALSE(Get_System_MKVMerge_Version(version));
  EXPECT_EQ(codesShown(*seams), (QVector<int>{5}));
}

// ---------------------------------------------------------------------------
// ffprobe.

TEST_F(ToolLocation, FindFFprobeTakesTheProgramFolderThenPath) {
  // The program folder's ffprobe is taken before the one on PATH and is asked with -version; once
  // it is gone the PATH one is taken, and with neither the call returns false, leaves path as it
  // was and shows box 20.
  const QString args = root.path() + QStringLiteral("/args.txt");
  const QString onPath = tool(bin, QStringLiteral("ffprobe"), {QStringLiteral("path ffprobe")});
  const QString inApp = tool(app, QStringLiteral("ffprobe"), {QStringLiteral("app ffprobe")}, true, args);

  QString path = QStringLiteral("before");
  EXPECT_TRUE(Find_FFprobe(app + QLatin1Char('/'), path));
  EXPECT_EQ(path, inApp);
  QFile recorded(args);
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  EXPECT_EQ(recorded.readAll(), QByteArray("-version\n"));

  QFile::remove(inApp);
  EXPECT_TRUE(Find_FFprobe(app + QLatin1Char('/'), path));
  EXPECT_EQ(path, onPath);

  QFile::remove(onPath);
  path = QStringLiteral("before");
  EXPECT_FALSE(Find_FFprobe(app + QLatin1Char('/'), path));
  EXPECT_EQ(path, QStringLiteral("before"));
  EXPECT_EQ(codesShown(*seams), (QVector<int>{20}));
}

TEST_F(ToolLocation, FFprobeVersionIsTheAnswerUpToTheDevelopersMarker) {
  struct Case {
    QStringList answer;
    QString version;
  };
  // The version is the first answer line with its blanks trimmed, cut before "the FFmpeg
  // developers" found in any letter case; without that marker, or with no answer, it is empty, yet
  // the call still succeeds because ffprobe was found.
  const QList<Case> cases = {
      {{QStringLiteral("  ffprobe version n6.1 Copyright (c) 2007-2023 the FFmpeg developers"),
        QStringLiteral("built with gcc")},
       QStringLiteral("ffprobe version n6.1 Copyright (c) 2007-2023")},
      {{QStringLiteral("ffprobe version 4 THE FFMPEG DEVELOPERS and more")}, QStringLiteral("ffprobe version 4")},
      {{QStringLiteral("ffprobe version 5 by the ffmpeg folks")}, QString()},
      {{}, QString()},
  };
  for (const Case& c : cases) {
    tool(app, QStringLiteral("ffprobe"), c.answer);
    // Cleared each time, so every call must find the program folder's ffprobe and set its path
    // again.
    foundation().g_FFProbePath.clear();
    QString version = QStringLiteral("old");
    EXPECT_TRUE(Get_FFProbe_Version(version));
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(foundation().g_FFProbePath, app + QStringLiteral("/ffprobe"));
  }
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);

  // With no ffprobe in the program folder or on this PATH the call fails, empties version and
  // shows box 20.
  QFile::remove(app + QStringLiteral("/ffprobe"));
  QString version = QStringLiteral("old");
  EXPECT_FALSE(Get_FFProbe_Version(version));
  EXPECT_EQ(version, QString());
  EXPECT_EQ(codesShown(*seams), (QVector<int>{20}));
}

// Uses the system's ffprobe through the standard PATH; the stored path is the one QStandardPaths
// finds there, and the version must hold no developers text in any letter case.
TEST_F(ToolLocation, RealFFprobeVersionFromPath) {
  ScopedEnv realPath("PATH", "/usr/local/bin:/usr/bin:/bin");
  QString version;
  EXPECT_TRUE(Get_FFProbe_Version(version));
  EXPECT_TRUE(version.startsWith(QLatin1String("ffprobe version "))) << version.toStdString();
  EXPECT_FALSE(version.contains(QLatin1String("developers"), Qt::CaseInsensitive));
  EXPECT_EQ(foundation().g_FFProbePath, QStandardPaths::findExecutable(QStringLiteral("ffprobe")));
}

// ---------------------------------------------------------------------------
// A path typed or chosen in the tool-paths dialog.

TEST_F(ToolLocation, ValidateMkvmergePathCodes) {
  // The codes, as the cases show: 4 for an empty path, checked before the expected name; 2 for a
  // missing file, a bare name or a folder; 1 for a file of another name; 0 when the name matches
  // in any letter case; 3, still true, when no name is expected.
  const QString upper = tool(conf, QStringLiteral("MKVMERGE"), {});
  const QString exact = tool(bin, QStringLiteral("mkvmerge"), {});
  const QString other = tool(bin, QStringLiteral("ffprobe"), {});
  // A folder under the expected name, to show that a directory is refused.
  QDir().mkpath(gui + QStringLiteral("/mkvmerge"));
  struct Case {
    QString path;
    QString expected;
    int code;
    bool ok;
  };
  const QString name = QStringLiteral("mkvmerge");
  const QList<Case> cases = {
      {QString(), name, 4, false},
      {QString(), QString(), 4, false},
      {conf + QStringLiteral("/missing"), name, 2, false},
      {QStringLiteral("mkvmerge"), name, 2, false},             // not a full path
      {gui + QStringLiteral("/mkvmerge"), name, 2, false},      // a folder
      {other, name, 1, false},
      {upper, name, 0, true},
      {exact, QStringLiteral("MkvMerge"), 0, true},
      {other, QString(), 3, true},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that every case sets a code.
    int code = -1;
    EXPECT_EQ(Validate_Mkvmerge_Path(c.path, c.expected, code), c.ok) << c.path.toStdString();
    EXPECT_EQ(code, c.code) << c.path.toStdString();
  }
}

}  // namespace
