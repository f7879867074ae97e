// The console runner with fake tools: starts and failed starts, the child's
// environment, line handling, the option file of mkvmerge runs, halting, and a
// window that keeps answering while a child prints nothing.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

#include "engine/console_runner.h"
#include "engine/messages.h"
#include "engine/shared_state.h"
#include "engine/tool_child.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "platform/waited_call.h"
#include "tests/support/fake_seams.h"
#include "tests/support/fake_tools.h"
#include "tests/support/scoped_env.h"
#include "tests/support/socket_question.h"

using namespace ostrevin;
using ostrevin::test::FakeSeamsScope;
using ostrevin::test::FakeTools;
using ostrevin::test::FakeToolSpec;
using ostrevin::test::ScopedEnv;

namespace {

QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

qint64 readPid(const QString& path) { return readText(path).trimmed().toLongLong(); }

bool processExists(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

QString sysText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// A copy of the system's sleep program under the given name, so a process of
// that name can be made to wait.
QString sleeperNamed(const QString& folder, const QString& name) {
  const QString path = folder + QLatin1Char('/') + name;
  QDir().mkpath(folder);
  if (!QFile::copy(QStringLiteral("/bin/sleep"), path)) return {};
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

struct ProgressLog {
  QVector<int> percentages;
  QVector<int> totals;
};

void recordProgress(ProgressLog& log, bool haltOnFirst = false) {
  engine().hooks.Progress_Update = [&log, haltOnFirst](int& percentage, int& total) {
    log.percentages << percentage;
    log.totals << total;
    if (haltOnFirst) foundation().g_Halt = true;
  };
}

// ---------------------------------------------------------------------------
// Pure parts: line cutting, the output filter and the progress rule.

TEST(ConsoleLines, CutsAtEveryLineEndAndDecodesSplitCharactersWhole) {
  struct Case {
    const char* name;
    QList<QByteArray> reads;
    QStringList lines;
  };
  const QList<Case> cases = {
      {"LF", {"one\ntwo\n"}, {"one", "two"}},
      {"CR LF", {"one\r\ntwo\r\n"}, {"one", "two"}},
      {"lone CR", {"Progress: 1%\rProgress: 2%\r"}, {"Progress: 1%", "Progress: 2%"}},
      {"CR LF split over two reads", {"one\r", "\ntwo\n"}, {"one", "two"}},
      {"CR then a new line's text", {"a\r", "b\n"}, {"a", "b"}},
      {"empty lines stay", {"\n\r\n\r\r"}, {"", "", "", ""}},
      {"line over three reads", {"ab", "cd", "ef\n"}, {"abcdef"}},
      {"last line without an end", {"one\ntail"}, {"one", "tail"}},
      {"UTF-8 split inside a character", {QByteArray("caf\xc3"), QByteArray("\xa9\n")}, {QString::fromUtf8("caf\xc3\xa9")}},
      {"three-byte character over three reads",
       {QByteArray("\xe2"), QByteArray("\x82"), QByteArray("\xac 5\n")},
       {QString::fromUtf8("\xe2\x82\xac 5")}},
  };
  for (const Case& c : cases) {
    ConsoleLines cutter;
    QStringList got;
    const ConsoleLines::Sink sink = [&got](const QString& line) { got << line; };
    for (const QByteArray& r : c.reads) cutter.feed(r, sink);
    cutter.finish(sink);
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

// mkvmerge prints a name it was given as it is; a name holding a line break
// comes out as several lines, which are put together again with the breaks
// shown. The output below is what mkvmerge 74 prints for such names.
TEST(NameLineJoiner, PutsTheLinesOfACutNameTogether) {
  struct Case {
    const char* name;
    QStringList names;
    QByteArray output;
    QStringList lines;
  };
  const QList<Case> cases = {
      {"mkvmerge's lines for a source and an output holding LF",
       {"--title", "/v/a\nb.mkv", "-o", "/t/out\nx.mkv"},
       "mkvmerge v74.0.0 ('You Oughta Know') 64-bit\n'/v/a\nb.mkv': Using the demultiplexer for the format "
       "'Matroska'.\n'/v/a\nb.mkv' track 0: Using the output module for the format 'AVC/H.264'.\nThe file "
       "'/t/out\nx.mkv' has been opened for writing.\nProgress: 77%\rProgress: 100%\rThe cue entries (the index) "
       "are being written...\nMultiplexing took 0 seconds.\n",
       {"mkvmerge v74.0.0 ('You Oughta Know') 64-bit",
        "'/v/a\\x0Ab.mkv': Using the demultiplexer for the format 'Matroska'.",
        "'/v/a\\x0Ab.mkv' track 0: Using the output module for the format 'AVC/H.264'.",
        "The file '/t/out\\x0Ax.mkv' has been opened for writing.", "Progress: 77%", "Progress: 100%",
        "The cue entries (the index) are being written...", "Multiplexing took 0 seconds."}},
      {"CR, LF and CR LF, one name holding another",
       {"/v/Cr\rLf\nName.mp4", "/v/Cr\rLf\nName.mp4.eng.srt", "/f\r\nx/"},
       "'/v/Cr\rLf\nName.mp4.eng.srt' and '/v/Cr\rLf\nName.mp4' in '/f\r\nx/'.\n",
       {"'/v/Cr\\x0DLf\\x0AName.mp4.eng.srt' and '/v/Cr\\x0DLf\\x0AName.mp4' in '/f\\x0D\\x0Ax/'."}},
      {"a name of three lines; its middle line must be the name's",
       {"a\nmid\nb"},
       "x a\nmid\nb y\nz a\nother\nb\n",
       {"x a\\x0Amid\\x0Ab y", "z a", "other", "b"}},
      {"a longer name of more lines is waited for before a shorter one is taken",
       {"a\nb", "a\nb\nc"},
       "x a\nb\nc y\nx a\nb z\n",
       {"x a\\x0Ab\\x0Ac y", "x a\\x0Ab z"}},
      {"a line that only begins like a name passes unchanged and in order",
       {"one\ntwo"},
       "has one\nnothing\nlast one",
       {"has one", "nothing", "last one"}},
      {"no name holds a break: every line as it comes",
       {"/v/plain.mkv", "-o"},
       "'/v/plain.mkv': a\nb\n",
       {"'/v/plain.mkv': a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleLines cutter;
    NameLineJoiner joiner(c.names);
    QStringList got;
    const NameLineJoiner::Sink sink = [&got](const QString& line) { got << line; };
    const ConsoleLines::Sink join = [&joiner, &sink](const QString& line) { joiner.feed(line, sink); };
    // Byte by byte: a name may arrive over several reads.
    for (const char byte : c.output) cutter.feed(QByteArray(1, byte), join);
    cutter.finish(join);
    joiner.finish(sink);
    EXPECT_EQ(got, c.lines);
  }
}

// A line that cannot begin a name is handed on at once (the progress bar
// follows mkvmerge's lines as they come).
TEST(NameLineJoiner, HoldsOnlyALineThatMayBeginAName) {
  NameLineJoiner joiner({QStringLiteral("/v/a\nb.mkv")});
  QStringList got;
  const NameLineJoiner::Sink sink = [&got](const QString& line) { got << line; };
  joiner.feed(QStringLiteral("Progress: 5%"), sink);
  EXPECT_EQ(got, QStringList{QStringLiteral("Progress: 5%")});
  joiner.feed(QStringLiteral("The file '/v/a"), sink);
  EXPECT_EQ(got.size(), 1);
  joiner.feed(QStringLiteral("b.mkv' has been opened for writing."), sink);
  EXPECT_EQ(got, (QStringList{QStringLiteral("Progress: 5%"),
                              QStringLiteral("The file '/v/a\\x0Ab.mkv' has been opened for writing.")}));
}

TEST(ConsoleRunnerFilter, KeepsLongLinesWithoutProgressOrTheProgramFolder) {
  struct Case {
    QString line;
    QString folder;
    bool kept;
  };
  const QList<Case> cases = {
      {QStringLiteral("0123456789abcdef"), {}, false},   // exactly 16 characters
      {QStringLiteral("0123456789abcdefg"), {}, true},   // 17
      {QStringLiteral("Progress: 45%"), {}, false},
      {QStringLiteral("A long line that mentions PROGRESS somewhere"), {}, false},
      {QStringLiteral("Reading /opt/Ostrevin/file.mkv now"), QStringLiteral("/opt/Ostrevin"), false},
      {QStringLiteral("Reading /OPT/OSTREVIN/file.mkv now"), QStringLiteral("/opt/Ostrevin"), true},
      {QStringLiteral("The file 'out.mkv' has been opened for writing."), QStringLiteral("/opt/Ostrevin"), true},
      {QStringLiteral("The file 'out.mkv' has been opened for writing."), QString(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Keep_Mkvmerge_Line(c.line, c.folder), c.kept) << c.line.toStdString();
}

TEST(ConsoleRunnerProgress, ReadsThePercentageAfterTheFirstTenCharacters) {
  struct Case {
    QString line;
    bool isProgress;
    int percentage;
  };
  const QList<Case> cases = {
      {QStringLiteral("Progress: 45%"), true, 45},
      {QStringLiteral("Progress: 100%"), true, 100},
      {QStringLiteral("progress:    7%"), true, 7},       // blanks skipped
      {QStringLiteral("Progress: 12.5%"), true, 12},      // half to even
      {QStringLiteral("Progress: 13.5%"), true, 14},
      {QStringLiteral("Progress: n/a"), true, 0},         // no number
      {QStringLiteral("Progress: "), true, 0},            // exactly 10 characters
      {QStringLiteral("Progress:"), false, 0},            // too short to carry one
      {QStringLiteral("Progress:45% done"), true, 5},     // strictly what follows the first 10 characters
      {QStringLiteral("#GUI#progress 45%"), true, 0},
      {QStringLiteral("Multiplexing took 2 seconds."), false, 0},
  };
  for (const Case& c : cases) {
    int pct = -99;
    EXPECT_EQ(Progress_Percentage(c.line, pct), c.isProgress) << c.line.toStdString();
    if (c.isProgress) {
      EXPECT_EQ(pct, c.percentage) << c.line.toStdString();
    }
  }
}

// Runs the tool through one of the three ways a run waits for a tool: 0 its
// output captured, 1 a version question, 2 mkvmerge with its progress.
void runThrough(int reader, const QString& tool, QString& output) {
  if (reader == 0) Run_And_Capture(tool, {}, output);
  if (reader == 1) Run_Version_Probe(tool, {}, output);
  if (reader == 2) Run_Mkvmerge_With_Progress(tool, {});
}

// ---------------------------------------------------------------------------
// Starts that fail.

class ConsoleRunnerFake : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  QString fake(const QString& name, const FakeToolSpec& spec) {
    const QString p = path(name);
    EXPECT_TRUE(FakeTools::write(p, spec));
    return p;
  }
};

TEST_F(ConsoleRunnerFake, FailedStartsKeepTheOldTextAndGiveTheSystemError) {
  FakeToolSpec noExec;
  noExec.lines = {QStringLiteral("should never print")};
  noExec.executable = false;
  const QString notExecutable = fake(QStringLiteral("mkvmerge"), noExec);
  QDir().mkpath(path(QStringLiteral("folder")));
  const QString garbage = path(QStringLiteral("garbage"));
  {
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x01\x02garbage", 9));
  }
  QFile::setPermissions(garbage, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  struct Case {
    const char* name;
    QString tool;
    int error;
  };
  const QList<Case> cases = {
      {"missing file", path(QStringLiteral("nothing-here")), ENOENT},
      {"not executable", notExecutable, EACCES},
      {"a folder", path(QStringLiteral("folder")), EACCES},
      {"no program the system can run", garbage, ENOEXEC},
      {"a bare name is not looked up on PATH", QStringLiteral("sh"), ENOENT},
      {"empty path", QString(), ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSeamsScope seams;
    resetEngineState();
    QString output = QStringLiteral("old text");
    Run_And_Capture_Large(c.tool, {QStringLiteral("-V")}, output);
    EXPECT_EQ(output, QStringLiteral("old text"));
    EXPECT_EQ(engine().g_PipeCreated, 1);
    EXPECT_EQ(engine().g_ProcessResult, c.error);
    EXPECT_EQ(engine().g_ExitCode, -1);

    output = QStringLiteral("kept");
    Run_And_Capture(c.tool, {}, output);
    EXPECT_EQ(output, QStringLiteral("kept"));

    foundation().g_MkvmergeOutput.setStringData(QStringLiteral("earlier\r\n"));
    Run_Mkvmerge_With_Progress(c.tool, {QStringLiteral("-o"), QStringLiteral("x.mkv")});
    EXPECT_EQ(engine().g_ProcessResult, c.error);
    EXPECT_EQ(foundation().g_MkvmergeOutput.ToString(), QStringLiteral("earlier\r\n"));

    // The caller reports it with message 2, which carries the system's text.
    Error_Message(2);
    ASSERT_EQ(seams->count(QStringLiteral("messageBox")), 1);
    EXPECT_EQ(seams->calls[0].text, QStringLiteral("The 'CreateProcess' function has failed with the Error:\r\n"
                                                   "mkvmerge ") +
                                        sysText(c.error));
  }
}

// ---------------------------------------------------------------------------
// What the child gets and what comes back.

TEST_F(ConsoleRunnerFake, ChildGetsTheArgumentsAsGivenAndAUtf8LocaleNullInputAndMergedErrors) {
  FakeToolSpec spec;
  spec.argsFile = path(QStringLiteral("args.txt"));
  spec.extraShell = QStringLiteral(
      "echo \"LC_ALL=$LC_ALL\"\n"
      "echo \"stdin=$(readlink /proc/self/fd/0)\"\n"
      "echo \"on the error channel\" >&2\n"
      "echo \"cwd=$(pwd)\"");
  const QString tool = fake(QStringLiteral("ffprobe"), spec);
  const QStringList args{QStringLiteral("-i"), QStringLiteral("My Movie (2020).mkv"), QStringLiteral("a;b|c&d"),
                         QStringLiteral("$(touch pwned)"), QStringLiteral("quote\"d"), QString::fromUtf8("\xc3\xbcml\xc3\xa4ut"),
                         QStringLiteral("@literal")};
  const QString folder = path(QStringLiteral("work"));
  QDir().mkpath(folder);
  QString output;
  Run_And_Capture(tool, args, output, folder);
  EXPECT_EQ(engine().g_ProcessResult, -1);
  EXPECT_EQ(engine().g_ExitCode, 0);
  EXPECT_EQ(readText(spec.argsFile), args.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  EXPECT_EQ(output, QStringLiteral("LC_ALL=C.UTF-8\r\nstdin=/dev/null\r\non the error channel\r\ncwd=") + folder +
                        QStringLiteral("\r\n"));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pwned")));
}

TEST_F(ConsoleRunnerFake, SmallReaderAppendsWhileLargeReaderStartsAfresh) {
  FakeToolSpec one;
  one.lines = {QStringLiteral("first")};
  FakeToolSpec two;
  two.lines = {QStringLiteral("second"), QStringLiteral("third")};
  two.extraShell = QStringLiteral("printf 'no end'");
  const QString a = fake(QStringLiteral("a"), one);
  const QString b = fake(QStringLiteral("b"), two);

  QString output = QStringLiteral("before|");
  Run_And_Capture(a, {}, output);
  Run_And_Capture(b, {}, output);
  EXPECT_EQ(output, QStringLiteral("before|first\r\nsecond\r\nthird\r\nno end"));

  Run_And_Capture_Large(a, {}, output);
  EXPECT_EQ(output, QStringLiteral("first\r\n"));
}

TEST_F(ConsoleRunnerFake, Utf8SplitAcrossReadsIsDecodedWhole) {
  FakeToolSpec spec;
  // The two bytes of "é" and of "è" arrive in separate reads.
  spec.extraShell = QStringLiteral(
      "printf 'Unicode name: caf\\303'\n"
      "sleep 0.3\n"
      "printf '\\251 cr\\303'\n"
      "sleep 0.3\n"
      "printf '\\250me br\\303\\273l\\303\\251e\\n'");
  const QString tool = fake(QStringLiteral("mkvmerge"), spec);
  const QString expected = QString::fromUtf8("Unicode name: caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\x65");

  QString output;
  Run_And_Capture(tool, {}, output);
  EXPECT_EQ(output, expected + QStringLiteral("\r\n"));

  Run_Mkvmerge_With_Progress(tool, {});
  EXPECT_EQ(foundation().g_MkvmergeOutput.ToString(), expected + QStringLiteral("\r\n"));
}

TEST_F(ConsoleRunnerFake, MkvmergeExitCodeIsKept) {
  for (int code : {0, 1, 2}) {
    FakeToolSpec spec;
    spec.lines = {QStringLiteral("mkvmerge v74.0.0 ('You Oughta Know') 64-bit")};
    spec.exitCode = code;
    const QString tool = fake(QStringLiteral("mkvmerge%1").arg(code), spec);
    engine().g_ExitCode = 99;
    Run_Mkvmerge_With_Progress(tool, {});
    EXPECT_EQ(engine().g_ProcessResult, -1);
    EXPECT_EQ(engine().g_ExitCode, code);
  }
}

// ---------------------------------------------------------------------------
// mkvmerge runs: the option file and the handling of each line.

TEST_F(ConsoleRunnerFake, MkvmergeGetsItsArgumentsThroughAnOptionFileThatIsRemovedAfterwards) {
  FakeToolSpec spec;
  spec.argsFile = path(QStringLiteral("args.txt"));
  spec.extraShell = QStringLiteral("cp \"${1#@}\" '%1'").arg(path(QStringLiteral("copy.json")));
  const QString tool = fake(QStringLiteral("mkvmerge"), spec);
  const QStringList args{QStringLiteral("-o"),
                         QStringLiteral("/t/My Film.mkv"),
                         QStringLiteral("--title"),
                         QStringLiteral("@not-an-option-file"),
                         QStringLiteral("--track-name"),
                         QStringLiteral("0:\"Quoted\" name"),
                         QString::fromUtf8("--language\n0:\xc3\xa9"),
                         QStringLiteral("/v/in.mp4")};
  Run_Mkvmerge_With_Progress(tool, args);
  EXPECT_EQ(engine().g_ProcessResult, -1);

  const QStringList got = readText(spec.argsFile).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(got.size(), 1);
  ASSERT_TRUE(got[0].startsWith(QLatin1Char('@')));
  EXPECT_TRUE(got[0].endsWith(QLatin1String(".json")));
  EXPECT_FALSE(QFile::exists(got[0].mid(1))) << "the option file outlived the run";

  QFile copy(path(QStringLiteral("copy.json")));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QJsonDocument doc = QJsonDocument::fromJson(copy.readAll());
  ASSERT_TRUE(doc.isArray());
  QStringList written;
  for (const QJsonValue& v : doc.array()) written << v.toString();
  EXPECT_EQ(written, args);
}

// An option file that cannot be written starts no mkvmerge, and the outcome
// says so: which folder, and the system's error number.
TEST_F(ConsoleRunnerFake, AnOptionFileThatCannotBeWrittenStartsNothingAndSaysWhy) {
  FakeToolSpec spec;
  spec.argsFile = path(QStringLiteral("args.txt"));
  const QString tool = fake(QStringLiteral("mkvmerge"), spec);
  // A temporary folder that is a file: nothing can be written into it.
  QFile notAFolder(path(QStringLiteral("tmp-is-a-file")));
  ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
  notAFolder.close();
  struct Case {
    const char* name;
    QByteArray folder;
    int error;
  };
  const QList<Case> cases = {
      {"a file", notAFolder.fileName().toUtf8(), ENOTDIR},
      {"a missing folder", path(QStringLiteral("no-such-folder")).toUtf8(), ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv tmp("TMPDIR", c.folder);
    Run_Mkvmerge_With_Progress(tool, {QStringLiteral("-V")});
    EXPECT_EQ(engine().g_OptionFileError, c.error);
    EXPECT_EQ(engine().g_OptionFileFolder, c.folder);
    EXPECT_NE(engine().g_ProcessResult, -1);
    EXPECT_EQ(engine().g_ExitCode, -1);
    EXPECT_FALSE(QFile::exists(spec.argsFile)) << "mkvmerge was started without its options";

    // A run whose option file is written leaves no error behind.
    ScopedEnv usable("TMPDIR", dir.path().toUtf8());
    Run_Mkvmerge_With_Progress(tool, {QStringLiteral("-V")});
    EXPECT_EQ(engine().g_OptionFileError, 0);
    EXPECT_EQ(engine().g_ProcessResult, -1);
    EXPECT_TRUE(QFile::remove(spec.argsFile));
  }
}

TEST_F(ConsoleRunnerFake, EachLineOfAReadIsFilteredAndProgressIsReadFromItsOwnLine) {
  FakeToolSpec spec;
  // All of it in one write, so it arrives in one read.
  spec.extraShell = QStringLiteral(
      "printf 'mkvmerge v74.0.0 (fake) 64-bit\\nThe file has been opened for writing.\\nProgress: 45%%\\r"
      "Progress: 60%%\\rshort line\\n/opt/Ostrevin/tool line here\\n/OPT/OSTREVIN/kept line here\\r\\n"
      "Multiplexing took 3 seconds.\\n'");
  const QString tool = fake(QStringLiteral("mkvmerge"), spec);
  foundation().g_AppFolder = QStringLiteral("/opt/Ostrevin/");
  ProgressLog progress;
  recordProgress(progress);

  Run_Mkvmerge_With_Progress(tool, {});
  EXPECT_EQ(foundation().g_MkvmergeOutput.ToString(),
            QStringLiteral("mkvmerge v74.0.0 (fake) 64-bit\r\nThe file has been opened for writing.\r\n"
                           "/OPT/OSTREVIN/kept line here\r\nMultiplexing took 3 seconds.\r\n"));
  EXPECT_EQ(progress.percentages, (QVector<int>{45, 60}));
  EXPECT_EQ(progress.totals, (QVector<int>{0, 0}));

  // Without a progress hook installed the run goes on the same way.
  engine().hooks.Progress_Update = nullptr;
  foundation().g_MkvmergeOutput.Clear();
  Run_Mkvmerge_With_Progress(tool, {});
  EXPECT_TRUE(foundation().g_MkvmergeOutput.ToString().endsWith(QLatin1String("Multiplexing took 3 seconds.\r\n")));
}

// ---------------------------------------------------------------------------
// Halting and a child that prints nothing.

TEST_F(ConsoleRunnerFake, HaltEndsOnlyTheChildOfThisRun) {
  // A process of the same name that this run did not start.
  const QString unrelatedTool = sleeperNamed(path(QStringLiteral("other")), QStringLiteral("mkvmerge"));
  ASSERT_FALSE(unrelatedTool.isEmpty());
  QProcess unrelated;
  unrelated.start(unrelatedTool, {QStringLiteral("60")});
  ASSERT_TRUE(unrelated.waitForStarted());
  // The started signal can come before the child has replaced itself with the
  // program: until then it still bears this test's name.
  const QString comm = QStringLiteral("/proc/%1/comm").arg(unrelated.processId());
  QDeadlineTimer execDone(10000);
  while (readText(comm).trimmed() != QLatin1String("mkvmerge") && !execDone.hasExpired()) QThread::msleep(5);
  ASSERT_EQ(readText(comm).trimmed(), QStringLiteral("mkvmerge"));

  // The run's mkvmerge prints progress slowly, then waits as a process named mkvmerge.
  const QString waiter = sleeperNamed(path(QStringLiteral("waiter")), QStringLiteral("mkvmerge"));
  FakeToolSpec spec;
  spec.pidFile = path(QStringLiteral("pid"));
  spec.argsFile = path(QStringLiteral("args.txt"));
  spec.lines = {QStringLiteral("Progress: 10%"), QStringLiteral("Progress: 20%")};
  spec.lineEnd = QStringLiteral("\r");
  spec.delayMs = 300;
  spec.extraShell = QStringLiteral("exec '%1' 60").arg(waiter);
  const QString tool = fake(QStringLiteral("mkvmerge"), spec);

  ProgressLog progress;
  recordProgress(progress, /*haltOnFirst=*/true);
  Run_Mkvmerge_With_Progress(tool, {QStringLiteral("-o"), QStringLiteral("x.mkv")});

  EXPECT_EQ(progress.percentages, (QVector<int>{10}));
  EXPECT_TRUE(foundation().g_Halt) << "the halt flag stays for the batch loop";
  EXPECT_EQ(engine().g_ProcessResult, -1);
  EXPECT_EQ(engine().g_ExitCode, -1);
  const qint64 child = readPid(spec.pidFile);
  ASSERT_GT(child, 0);
  EXPECT_FALSE(processExists(child)) << "the halted child still runs";
  EXPECT_EQ(unrelated.state(), QProcess::Running) << "an unrelated mkvmerge was stopped";
  const QString optionFile = readText(spec.argsFile).trimmed().mid(1);
  EXPECT_FALSE(optionFile.isEmpty());
  EXPECT_FALSE(QFile::exists(optionFile));

  unrelated.kill();
  unrelated.waitForFinished();
}

TEST_F(ConsoleRunnerFake, HaltKillsAChildThatIgnoresTheRequestToStop) {
  const QString waiter = sleeperNamed(path(QStringLiteral("waiter")), QStringLiteral("mkvmerge"));
  FakeToolSpec spec;
  spec.pidFile = path(QStringLiteral("pid"));
  // It ignores the request to stop before it prints anything.
  spec.extraShell = QStringLiteral("trap '' TERM\nprintf 'Progress: 5%%\\r'\nexec '%1' 60").arg(waiter);
  const QString tool = fake(QStringLiteral("mkvmerge"), spec);
  ProgressLog progress;
  recordProgress(progress, /*haltOnFirst=*/true);
  Run_Mkvmerge_With_Progress(tool, {});
  EXPECT_EQ(progress.percentages, (QVector<int>{5}));
  EXPECT_EQ(engine().g_ExitCode, -1);
  EXPECT_FALSE(processExists(readPid(spec.pidFile)));
}

TEST_F(ConsoleRunnerFake, TimersKeepFiringWhileAChildPrintsNothing) {
  // The child stays silent until the test's timer has fired ten times (it
  // then leaves a file), for a minute at most.
  const QString go = path(QStringLiteral("go"));
  FakeToolSpec spec;
  spec.extraShell = QStringLiteral(
                        "i=0\n"
                        "while [ ! -e %1 ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n"
                        "if [ -e %1 ]; then echo done; else echo starved; fi")
                        .arg(QStringLiteral("'") + go + QStringLiteral("'"));
  const QString tool = fake(QStringLiteral("ffprobe"), spec);
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&ticks, &go] {
    if (++ticks == 10) QFile(go).open(QIODevice::WriteOnly);
  });
  timer.start();
  QString output;
  Run_And_Capture(tool, {}, output);
  timer.stop();
  EXPECT_EQ(output, QStringLiteral("done\r\n")) << "the event loop starved while the child was silent";
  EXPECT_GE(ticks, 10);
}

// A run started from a queued call (as the Run handler is, behind the mouse
// release) that waits for a silent child: a call queued behind it before it
// began (an accessibility query that came with the click) is answered while
// the child runs, not only once it has ended.
TEST_F(ConsoleRunnerFake, ACallQueuedBehindTheRunIsAnsweredWhileItsChildRuns) {
  FakeToolSpec spec;
  spec.delayMs = 400;
  spec.lines = {QStringLiteral("done")};
  const QString tool = fake(QStringLiteral("ffprobe"), spec);
  for (const int reader : {0, 1, 2}) {
    SCOPED_TRACE(reader);
    bool answered = false;
    bool answeredWhileRunning = false;
    bool ran = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
          QString output;
          runThrough(reader, tool, output);
          answeredWhileRunning = answered;
          ran = true;
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(&context, [&answered] { answered = true; }, Qt::QueuedConnection);
    QDeadlineTimer limit(10000);
    while (!ran && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(answeredWhileRunning) << "the queued call waited for the child's end";
  }
}

// While the system makes a tool's process (which, on a busy machine, waits
// for the new process to get a processor), the window's thread goes on: a
// question that arrives on a socket then (a screen reader's, over the
// accessibility bus) is answered before the tool has started. The start here
// is held until the answer came, at most 10 s; were the process made on the
// window's own thread, no answer could come and the start would not wait for
// it for ever.
TEST_F(ConsoleRunnerFake, AQuestionThatComesWhileAToolStartsIsAnsweredFirst) {
  FakeToolSpec spec;
  spec.lines = {QStringLiteral("started")};
  const QString tool = fake(QStringLiteral("ffprobe"), spec);
  test::Socket_Question question;
  ASSERT_TRUE(question.ok());
  bool answeredBeforeTheStart = false;
  engine().spawnChild = [&](const std::function<int()>& spawn) {
    answeredBeforeTheStart = question.askAndAwait();
    return spawn();
  };
  const auto dropHook = qScopeGuard([] { engine().spawnChild = nullptr; });
  for (const int reader : {0, 1, 2}) {
    SCOPED_TRACE(reader);
    answeredBeforeTheStart = false;
    foundation().g_MkvmergeOutput.Clear();
    QString output;
    runThrough(reader, tool, output);
    EXPECT_TRUE(answeredBeforeTheStart) << "the window's thread was held while the tool's process was made";
    EXPECT_EQ(engine().g_ProcessResult, -1);
    EXPECT_EQ(engine().g_ExitCode, 0);
    if (reader < 2) {
      EXPECT_EQ(output, QStringLiteral("started\r\n"));
    }
  }
}

TEST_F(ConsoleRunnerFake, ASilentChildCanBeHalted) {
  const QString waiter = sleeperNamed(path(QStringLiteral("waiter")), QStringLiteral("silent"));
  for (int reader = 0; reader < 3; ++reader) {
    SCOPED_TRACE(reader);
    foundation().g_Halt = false;
    FakeToolSpec spec;
    spec.pidFile = path(QStringLiteral("pid%1").arg(reader));
    // Left alone it would wait a minute and end with exit code 0.
    spec.extraShell = QStringLiteral("exec '%1' 60").arg(waiter);
    const QString tool = fake(QStringLiteral("silent%1").arg(reader), spec);
    // The halt arrives through the event loop, as a click on Halt does, once
    // the child has started (its process id written).
    QTimer halter;
    halter.setInterval(5);
    QObject::connect(&halter, &QTimer::timeout, [&halter, &spec] {
      if (readPid(spec.pidFile) <= 0) return;
      foundation().g_Halt = true;
      halter.stop();
    });
    halter.start();
    QString output = QStringLiteral("old");
    if (reader == 0) Run_And_Capture(tool, {}, output);
    if (reader == 1) Run_And_Capture_Large(tool, {}, output);
    if (reader == 2) Run_Mkvmerge_With_Progress(tool, {});
    EXPECT_TRUE(foundation().g_Halt);
    EXPECT_EQ(engine().g_ExitCode, -1);
    if (reader == 0) {
      EXPECT_EQ(output, QStringLiteral("old"));
    } else if (reader == 1) {
      EXPECT_EQ(output, QString());  // emptied once the child had started
    }
    EXPECT_FALSE(processExists(readPid(spec.pidFile)));
  }
}


// A version question: a tool that answers in time keeps its answer; one that
// never ends is stopped once the limit has passed and gives no answer.
TEST_F(ConsoleRunnerFake, AVersionProbeStopsAToolThatNeverAnswers) {
  const QString waiter = sleeperNamed(path(QStringLiteral("waiter")), QStringLiteral("hung"));
  // The limit: short where the tool never ends, the program's own where it
  // answers (a loaded machine may take a while to start a shell).
  const struct {
    const char* name;
    QString shell;
    QString answer;
    int exitCode;
    int limitMs;
  } cases[] = {
      {"answers", QStringLiteral("printf 'tool v1\\n'"), QStringLiteral("tool v1\r\n"), 0, 10000},
      {"never ends", QStringLiteral("exec '%1' 600").arg(waiter), QString(), -1, 300},
      {"answers, then never ends", QStringLiteral("printf 'tool v1\\n'\nexec '%1' 600").arg(waiter), QString(), -1,
       300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine().versionProbeLimitMs = c.limitMs;
    FakeToolSpec spec;
    spec.pidFile = path(QStringLiteral("pid"));
    spec.extraShell = c.shell;
    const QString tool = fake(QStringLiteral("tool"), spec);
    QString output = QStringLiteral("old");
    Run_Version_Probe(tool, {QStringLiteral("-V")}, output);
    EXPECT_EQ(output, c.answer);
    EXPECT_EQ(engine().g_ExitCode, c.exitCode);
    EXPECT_FALSE(foundation().g_Halt);
    EXPECT_FALSE(processExists(readPid(spec.pidFile)));
  }
}

// ---------------------------------------------------------------------------
// Waiting through the event loop: the end of the child, not of its output,
// ends a run; a flood of output arrives whole.

TEST_F(ConsoleRunnerFake, AChildThatClosesItsOutputIsWaitedForToItsEnd) {
  FakeToolSpec spec;
  spec.lines = {QStringLiteral("early line")};
  // Its output ends here; the child itself ends later, with its own code.
  spec.extraShell = QStringLiteral("exec >/dev/null 2>&1\nsleep 0.4");
  spec.exitCode = 4;
  const QString tool = fake(QStringLiteral("tool"), spec);
  QString output;
  Run_And_Capture(tool, {}, output);
  EXPECT_EQ(output, QStringLiteral("early line\r\n"));
  EXPECT_EQ(engine().g_ExitCode, 4);
}

// A wait run by an event while the run waits for a silent child (a save
// that waits for the disk, asked for by a queued call) during which Halt is
// clicked: once that wait returns, the run halts at once, without sleeping on
// until the child prints or ends. Here the child would be silent for a
// minute; nothing but the watchdog would wake a run that slept on.
TEST_F(ConsoleRunnerFake, AHaltClickedInAWaitInsideTheRunHaltsItAtOnce) {
  const QString waiter = sleeperNamed(path(QStringLiteral("waiter")), QStringLiteral("silent"));
  for (int reader = 0; reader < 3; ++reader) {
    SCOPED_TRACE(reader);
    foundation().g_Halt = false;
    FakeToolSpec spec;
    spec.pidFile = path(QStringLiteral("pid%1").arg(reader));
    spec.extraShell = QStringLiteral("exec '%1' 60").arg(waiter);
    const QString tool = fake(QStringLiteral("silent%1").arg(reader), spec);
    QObject context;
    bool innerRan = false;
    const auto innerWait = [&] {
      std::atomic<bool> clicked{false};
      QTimer click;  // Halt, clicked while the save waits
      click.setSingleShot(true);
      QObject::connect(&click, &QTimer::timeout, &context, [&clicked] {
        foundation().g_Halt = true;
        clicked = true;
      });
      click.start(50);
      platform::Wait_With_Events([&clicked] {
        while (!clicked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 0;
      });
      innerRan = true;
    };
    QTimer opener;  // queues the modal window once the run waits for its child
    opener.setSingleShot(true);
    QObject::connect(&opener, &QTimer::timeout, &context,
                     [&] { QMetaObject::invokeMethod(&context, innerWait, Qt::QueuedConnection); });
    opener.start(100);
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &context, [&watchdogFired] { watchdogFired = true; });
    watchdog.start(30000);
    QString output;
    runThrough(reader, tool, output);
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(engine().g_ExitCode, -1);
    EXPECT_FALSE(watchdogFired) << "the run slept on after Halt";
    EXPECT_FALSE(processExists(readPid(spec.pidFile)));
  }
  foundation().g_Halt = false;
}

TEST_F(ConsoleRunnerFake, AFloodOfOutputArrivesWholeAndInOrder) {
  FakeToolSpec spec;
  spec.extraShell = QStringLiteral("seq 1 150000");
  const QString tool = fake(QStringLiteral("tool"), spec);
  QString output;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();
  Run_And_Capture(tool, {}, output);
  timer.stop();
  const QStringList lines = output.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 150001);  // the last line end leaves one empty piece
  EXPECT_EQ(lines.first(), QStringLiteral("1"));
  EXPECT_EQ(lines[74999], QStringLiteral("75000"));
  EXPECT_EQ(lines[149999], QStringLiteral("150000"));
  EXPECT_GT(ticks, 0) << "the window got no turn while the output poured in";
}

// ---------------------------------------------------------------------------
// A stopped child that the system does not end (one stuck in the kernel, on a
// hung network drive; here a kill that does not take) is waited for only so
// long: the run returns with the child still there, the window answered all
// the while, and the log's notes say what became of it. When it does end at
// last, it is reaped.

class UnendingChild : public ConsoleRunnerFake {
 protected:
  void SetUp() override {
    engine().reapLimitMs = 300;
    engine().killChild = [this](Tool_Child& process) {
      killed = process.processId();
      // Should the runner wait for the child after all, it gets its answer
      // after a long while, and the checks below fail instead of hanging.
      QProcess::startDetached(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("sleep 20; kill -KILL %1").arg(killed)});
    };
    QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
    timer.start(10);
  }
  void TearDown() override {
    if (killed > 0) ::kill(static_cast<pid_t>(killed), SIGKILL);
  }
  // A tool that ignores the request to stop, prints the given text and then
  // sleeps as a process of the given name.
  QString unending(const QString& name, const QString& print) {
    const QString waiter = sleeperNamed(path(QStringLiteral("waiter")), name);
    FakeToolSpec spec;
    spec.pidFile = path(name + QStringLiteral(".pid"));
    spec.extraShell = QStringLiteral("trap '' TERM\n") + print + QStringLiteral("\nexec '%1' 600").arg(waiter);
    return fake(name, spec);
  }
  // Checks what the run left; ticksAtStop are the timer's ticks when the stop began.
  void expectLetGo(const QString& tool, int ticksAtStop) {
    const qint64 child = readPid(path(Get_File_Name(tool) + QStringLiteral(".pid")));
    ASSERT_GT(child, 0);
    EXPECT_EQ(killed, child);
    EXPECT_TRUE(processExists(child)) << "the run waited for a child that could not be ended";
    EXPECT_EQ(engine().g_ExitCode, -1);
    EXPECT_GE(ticks - ticksAtStop, 10) << "the window did not answer while the child was awaited";
    EXPECT_EQ(engine().g_DeletionNotes,
              QStringList{QStringLiteral("-- Stopped program NOT ENDED, it was still running 0.3 s after it was "
                                         "killed and is left to end by itself (process %1) - \"%2\"")
                              .arg(child)
                              .arg(tool)});
    // It ends at last, and is reaped rather than left a zombie.
    ::kill(static_cast<pid_t>(child), SIGKILL);
    QDeadlineTimer reaped(20000);
    while (processExists(child) && !reaped.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(processExists(child)) << "the child was never reaped";
    killed = 0;
  }

  qint64 killed = 0;
  int ticks = 0;
  QTimer timer;
};

TEST_F(UnendingChild, AHaltedMkvmergeRunReturns) {
  const QString tool = unending(QStringLiteral("mkvmerge"), QStringLiteral("printf 'Progress: 5%%\\r'"));
  int ticksAtHalt = -1;
  engine().hooks.Progress_Update = [&](int&, int&) {
    foundation().g_Halt = true;
    ticksAtHalt = ticks;
  };
  Run_Mkvmerge_With_Progress(tool, {});
  EXPECT_TRUE(foundation().g_Halt);
  ASSERT_GE(ticksAtHalt, 0);
  expectLetGo(tool, ticksAtHalt);
}

TEST_F(UnendingChild, AVersionQuestionOutOfTimeReturnsWithoutAnAnswer) {
  engine().versionProbeLimitMs = 200;
  const QString tool = unending(QStringLiteral("hung"), QStringLiteral("printf 'tool v1\\n'"));
  QString output = QStringLiteral("old");
  Run_Version_Probe(tool, {QStringLiteral("-V")}, output);
  EXPECT_EQ(output, QString());
  EXPECT_FALSE(foundation().g_Halt);
  expectLetGo(tool, 0);
}

// ---------------------------------------------------------------------------
// Version questions side by side.

TEST_F(ConsoleRunnerFake, VersionQuestionsAskedSideBySideEachGetTheirOwnAnswer) {
  FakeToolSpec first;
  first.lines = {QStringLiteral("first v1")};
  first.exitCode = 3;
  FakeToolSpec second;
  second.lines = {QStringLiteral("second v2")};
  second.delayMs = 200;
  const QString a = fake(QStringLiteral("a"), first);
  const QString b = fake(QStringLiteral("b"), second);

  // Answered in the other order than asked: each answer is its own tool's,
  // and the shared outcome is the last started tool's, as when asked in turn.
  Version_Question qa;
  Version_Question qb;
  qa.ask(a, {QStringLiteral("-V")});
  qb.ask(b, {QStringLiteral("-V")});
  QString answerA = QStringLiteral("old");
  QString answerB = QStringLiteral("old");
  qb.answer(answerB);
  EXPECT_EQ(answerB, QStringLiteral("second v2\r\n"));
  EXPECT_EQ(engine().g_ExitCode, 0);
  qa.answer(answerA);
  EXPECT_EQ(answerA, QStringLiteral("first v1\r\n"));
  EXPECT_EQ(engine().g_ExitCode, 0) << "the earlier tool's code replaced the later one's";
  EXPECT_EQ(engine().g_ProcessResult, -1);
  // Only the first answer() answers.
  qa.answer(answerA = QStringLiteral("kept"));
  EXPECT_EQ(answerA, QStringLiteral("kept"));

  // Alone, a question leaves its tool's code.
  Version_Question alone;
  alone.ask(a, {});
  QString answer;
  alone.answer(answer);
  EXPECT_EQ(engine().g_ExitCode, 3);

  // A tool that cannot start: the answer keeps its old text.
  Version_Question missing;
  missing.ask(path(QStringLiteral("nothing-here")), {});
  EXPECT_EQ(engine().g_ProcessResult, ENOENT);
  answer = QStringLiteral("old text");
  missing.answer(answer);
  EXPECT_EQ(answer, QStringLiteral("old text"));
}

// The time limit counts from the question: a tool answered late that ended
// in time keeps its answer; one still running is stopped at once, without an
// answer. A question never answered stops its tool when it goes.
TEST_F(ConsoleRunnerFake, AVersionQuestionAnsweredLateKeepsItsOwnTimeLimit) {
  // Long enough for a shell that answers at once to have ended within it on
  // a loaded machine.
  engine().versionProbeLimitMs = 3000;
  const QString waiter = sleeperNamed(path(QStringLiteral("waiter")), QStringLiteral("hung"));
  FakeToolSpec answers;
  answers.lines = {QStringLiteral("tool v1")};
  FakeToolSpec hangs;
  hangs.pidFile = path(QStringLiteral("hung.pid"));
  hangs.extraShell = QStringLiteral("exec '%1' 600").arg(waiter);
  FakeToolSpec slow;
  slow.delayMs = 3300;  // past the limit
  const QString quick = fake(QStringLiteral("quick"), answers);
  const QString hung = fake(QStringLiteral("hung"), hangs);
  const QString meanwhile = fake(QStringLiteral("meanwhile"), slow);

  Version_Question answered;
  Version_Question stopped;
  answered.ask(quick, {});
  stopped.ask(hung, {});
  QString other;
  Run_And_Capture(meanwhile, {}, other);  // the limit passes meanwhile
  QString answer;
  answered.answer(answer);
  EXPECT_EQ(answer, QStringLiteral("tool v1\r\n"));
  answer = QStringLiteral("old");
  stopped.answer(answer);
  EXPECT_EQ(answer, QString());
  EXPECT_FALSE(processExists(readPid(hangs.pidFile)));

  hangs.pidFile = path(QStringLiteral("unanswered.pid"));
  const QString unanswered = fake(QStringLiteral("unanswered"), hangs);
  {
    Version_Question never;
    never.ask(unanswered, {});
    QDeadlineTimer started(10000);
    while (readPid(hangs.pidFile) <= 0 && !started.hasExpired()) QThread::msleep(5);
  }
  ASSERT_GT(readPid(hangs.pidFile), 0);
  EXPECT_FALSE(processExists(readPid(hangs.pidFile)));
}

}  // namespace
