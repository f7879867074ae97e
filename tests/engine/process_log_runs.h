#pragma once
// A fixture for tests that put runs through the process log writer: a
// program folder and a folder elsewhere on its volume, made anew for each
// case, a trash of the test's own, emptied for each case, a clock that gives
// run n the time 9:30 plus n minutes on Dec 14 2026, and each run's entry as
// the writer words it.

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/scoped_env.h"

namespace ostrevin::test {

// A digest of the bytes, which a failed comparison of large texts shows.
inline QByteArray sha(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What the path leads to (a failure where nothing is there).
inline struct stat statOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info;
}

class ProcessLogRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    m_xdg = std::make_unique<ScopedEnv>("XDG_DATA_HOME", (m_tmp.path() + QStringLiteral("/data")).toUtf8());
  }
  // Fresh state, with the program folder `app` (and `elsewhere`, a folder on
  // the same volume) made anew under the folder given; the log appended to
  // or rotated.
  void prepare(const QString& under, bool append) {
    app = under + QStringLiteral("/app/");
    elsewhere = under + QStringLiteral("/elsewhere/");
    for (const QString& folder : {app, elsewhere}) {
      QDir(folder).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(folder));
    }
    QDir(trash()).removeRecursively();
    resetFoundationState();
    resetEngineState();
    forms::resetWindows();
    seams->calls.clear();
    foundation().g_AppFolder = app;
    foundation().g_ProgramVersionText = QStringLiteral("Ostrevin ver 2.5.5");
    forms::windows().Startform.mnu_AppendLogs->setChecked(append);
  }
  static QDateTime timeOf(int n) { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)).addSecs(60 * n); }
  // Run n: one line in the run's log, written as a run's end writes it.
  bool run(int n) {
    seams->clock = timeOf(n);
    foundation().g_RunLog.AppendLine(QStringLiteral("        -- run %1").arg(n));
    return Write_Process_Log();
  }
  // Run n's entry, as it stands in the log.
  static QByteArray entryOf(int n) {
    return (QStringLiteral("This entry generated on - Dec/14/2026 ") + timeOf(n).toString(QStringLiteral("hh:mm:ss")) +
            QStringLiteral(" AM local time by Ostrevin ver 2.5.5 :: Log verbosity=0\r\n        -- run %1\r\n\r\n\r\n")
                .arg(n))
        .toUtf8();
  }

  // The entry with the writer's own lines about it ("*** ..."), as it adds
  // them before the entry's closing empty lines.
  static QByteArray withLines(const QByteArray& entry, const QStringList& lines) {
    QByteArray added;
    for (const QString& line : lines) added += "        *** " + line.toUtf8() + "\r\n";
    return entry.chopped(4) + added + entry.right(4);
  }
  // The lines by which a run's entry names a leftover that goes to the trash.
  static QString carriedLine(const QString& file) {
    return QStringLiteral("The lines of %1 were carried into the log; it goes to the trash.").arg(file);
  }
  static QString heldLine(const QString& file) {
    return QStringLiteral("The lines of %1 stand in the log already; it goes to the trash.").arg(file);
  }
  // The test's own trash (XDG_DATA_HOME).
  QString trash() const { return m_tmp.path() + QStringLiteral("/data/Trash/"); }

  QTemporaryDir m_tmp;
  std::unique_ptr<ScopedEnv> m_xdg;
  FakeSeamsScope seams;
  QString app, elsewhere;
};

}  // namespace ostrevin::test
