// The program as a whole process, started from a program folder of its own
// on the offscreen platform: a second copy started from the same folder ends
// at once, shows nothing and leaves the settings file alone; a copy that was
// killed does not keep the next one from starting.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kShownLine = "ostrevin.startup: window shown";

// A program folder holding a copy of the program.
class ProgramFolder {
 public:
  ProgramFolder() {
    m_program = m_dir.filePath(QStringLiteral("ostrevin"));
    m_ok = m_dir.isValid() && QFile::copy(QStringLiteral(OSTREVIN_PROGRAM_FILE), m_program) &&
           QFile(m_program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(m_dir.filePath(QStringLiteral("runtime")));
  }
  bool ok() const { return m_ok; }
  QString file(const QString& name) const { return m_dir.filePath(name); }

  // Starts the program; its start-up line is logged on standard error.
  void start(QProcess& process) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ostrevin.startup.info=true"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.path());
    process.start(m_program, {});
  }

 private:
  QTemporaryDir m_dir;
  QString m_program;
  bool m_ok = false;
};

// Reads the process's standard error until its window is shown (true) or it
// ends or a minute passes (false). What was read is kept in err.
bool waitUntilShown(QProcess& process, QByteArray& err) {
  for (int i = 0; i < 600; ++i) {
    if (err.contains(kShownLine)) return true;
    if (process.state() == QProcess::NotRunning) return false;
    process.waitForReadyRead(100);
    err += process.readAllStandardError();
  }
  return err.contains(kShownLine);
}

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(30000);
}

TEST(ProgramProcess, ASecondCopyEndsAtOnceAndTouchesNothing) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());

  QProcess first;
  folder.start(first);
  QByteArray firstErr;
  ASSERT_TRUE(waitUntilShown(first, firstErr)) << firstErr.toStdString();
  const QString ini = folder.file(QStringLiteral("Ostrevin.ini"));
  ASSERT_TRUE(QFile::exists(ini)) << "the first start writes the settings file";
  QFile iniFile(ini);
  ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
  const QByteArray before = iniFile.readAll();
  iniFile.close();
  const QDateTime modifiedBefore = QFileInfo(ini).lastModified();

  QProcess second;
  folder.start(second);
  ASSERT_TRUE(second.waitForFinished(60000));
  const QByteArray secondErr = second.readAllStandardError();
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(secondErr.contains(kShownLine)) << secondErr.toStdString();

  ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(iniFile.readAll(), before);
  EXPECT_EQ(QFileInfo(ini).lastModified(), modifiedBefore);
  EXPECT_EQ(first.state(), QProcess::Running) << "the first copy runs on";

  stop(first);
}

TEST(ProgramProcess, AKilledCopyDoesNotBlockTheNext) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  QProcess first;
  folder.start(first);
  QByteArray err;
  ASSERT_TRUE(waitUntilShown(first, err)) << err.toStdString();
  stop(first);
  ASSERT_TRUE(QFile::exists(folder.file(QStringLiteral("Ostrevin.lock")))) << "a killed copy leaves its lock file";

  QProcess next;
  folder.start(next);
  QByteArray nextErr;
  EXPECT_TRUE(waitUntilShown(next, nextErr)) << nextErr.toStdString();
  stop(next);
}

}  // namespace
