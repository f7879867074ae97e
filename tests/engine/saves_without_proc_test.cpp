// Saves where /proc is not mounted (a chroot, a small container): a file
// made without a name cannot be given one through /proc/self/fd there, and
// the save takes a file with a name of its own instead. The process log (in
// append mode, its old lines carried) and the settings file are saved by the
// real code in a child of the test program that runs in a mount namespace of
// its own, with an empty tmpfs over /proc; the files hold what they must and
// nothing else is left beside them.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/ini_document.h"
#include "foundation/paths.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray kOldLog = "an older entry\r\n\r\nits last line";

// The folder the child saves into (named by the parent).
QString childFolder() { return qEnvironmentVariable("OSTREVIN_TEST_ROOT"); }

TEST(SavesWithoutProc, TheLogAndTheSettingsAreSavedWhereProcIsNotMounted) {
  const QString unshare = QStandardPaths::findExecutable(S("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "unshare is not installed";
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString app = tmp.path() + S("/app/");
  ASSERT_TRUE(QDir().mkpath(app));
  ASSERT_TRUE(writeBytes(app + S("Ostrevin_Process.log"), kOldLog));

  // As root a mount namespace is made as it is; another user makes one in a
  // user namespace of its own, where it may mount a tmpfs.
  QStringList arguments;
  if (::geteuid() != 0) arguments << S("--user") << S("--map-root-user");
  arguments << S("--mount") << QCoreApplication::applicationFilePath() << S("--gtest_also_run_disabled_tests")
            << S("--gtest_filter=SavesWithoutProc.DISABLED_SaveWithAnEmptyProc");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(S("OSTREVIN_TEST_ROOT"), tmp.path());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(unshare, arguments);
  ASSERT_TRUE(child.waitForFinished(120000));
  const QByteArray said = child.readAll();
  if (!said.contains("[ RUN      ]"))
    GTEST_SKIP() << "a mount namespace cannot be made here: " << said.trimmed().toStdString();
  if (said.contains("[  SKIPPED ]")) GTEST_SKIP() << said.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << said.toStdString();

  // The log: the run's entry, then the old log's lines; the settings file.
  const QByteArray log = readBytes(app + S("Ostrevin_Process.log"));
  EXPECT_TRUE(log.startsWith("This entry generated on - ")) << log.toStdString();
  EXPECT_TRUE(log.endsWith("\r\n\r\n" + kOldLog + "\r\n")) << log.toStdString();
  EXPECT_EQ(log.count("This entry generated on - "), 1);
  const IniDocument ini = IniDocument::fromBytes(readBytes(app + S("Ostrevin.ini")));
  EXPECT_EQ(ini.read(S("Ostrevin - by Vardelune"), S("Last Modified Date"), S("<missing>")),
            S("Dec/14/2026 09:30:00AM local time."));
  // Nothing beside them: no new file under a name of its own, no leftover.
  EXPECT_EQ(QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{S("Ostrevin.ini"), S("Ostrevin_Process.log")}));
}

// The saves of the test above, in its child.
TEST(SavesWithoutProc, DISABLED_SaveWithAnEmptyProc) {
  ASSERT_FALSE(childFolder().isEmpty()) << "run by TheLogAndTheSettingsAreSavedWhereProcIsNotMounted only";
  if (::mount("ostrevin-no-proc", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16k") != 0)
    GTEST_SKIP() << "a tmpfs cannot be mounted over /proc here: " << std::strerror(errno);
  ASSERT_NE(::access("/proc/self/fd", F_OK), 0) << "/proc is still there";

  test::FakeSeamsScope seams;
  const QString app = childFolder() + S("/app/");
  foundation().g_AppFolder = app;
  foundation().g_IniPath = app + S("Ostrevin.ini");
  foundation().g_ProgramVersionText = S("Ostrevin ver 2.5.5");
  foundation().g_SaveOnExit = true;
  forms::windows().Startform.mnu_AppendLogs->setChecked(true);

  foundation().g_RunLog.AppendLine(S("        -- a run without /proc"));
  EXPECT_TRUE(Write_Process_Log()) << engine().g_ProcessLogProblems.toStdString();
  EXPECT_TRUE(Save_Settings(true));
  EXPECT_EQ(seams->count(S("messageBox")), 0);
}

}  // namespace
