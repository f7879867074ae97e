// What stands under the name of the log's new file ("Ostrevin_ProcessNEW.log")
// that is not a file of the program's: a named pipe, a folder, a symbolic
// link to a file elsewhere, a symbolic link that leads nowhere. It is never
// waited on (the pipe's wait is bounded: a write that waited fails the test),
// read, written through or replaced, and stays as it is; every run's entry
// still reaches the log, in append and in rotate mode, through a file of its
// own beside that name, which is gone afterwards; and the box says what
// stands there, at every run.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "tests/engine/process_log_runs.h"
#include "tests/support/named_pipe.h"
#include "tests/support/test_files.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

enum class Thing { Pipe, Folder, LinkElsewhere, LinkNowhere };

class NewFileName : public ProcessLogRuns {};

TEST_F(NewFileName, WhatIsNotAFileThereIsLeftAsItIsAndEveryEntryReachesTheLog) {
  const QByteArray old = "This entry generated on - an older run\r\n        -- its line\r\n\r\n\r\n";
  const QByteArray elsewhereText = "a file of the user's elsewhere\r\n";
  const struct {
    const char* name;
    Thing thing;
  } rows[] = {
      {"a named pipe", Thing::Pipe},
      {"a folder", Thing::Folder},
      {"a symbolic link to a file elsewhere", Thing::LinkElsewhere},
      {"a symbolic link that leads nowhere", Thing::LinkNowhere},
  };
  for (const auto& row : rows) {
    for (const bool append : {true, false}) {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(append ? "append mode" : "rotate mode");
      prepare(m_tmp.path(), append);
      const QString fresh = Process_Log_Path(S("NEW"));
      writeFile(Process_Log_Path(), old);
      const QString target = elsewhere + S("their file.log");
      std::unique_ptr<NamedPipe> pipe;
      QString what;
      switch (row.thing) {
        case Thing::Pipe:
          pipe = std::make_unique<NamedPipe>(fresh);
          ASSERT_TRUE(pipe->made());
          what = S("a named pipe");
          break;
        case Thing::Folder:
          ASSERT_TRUE(QDir().mkpath(fresh));
          what = S("a folder");
          break;
        case Thing::LinkElsewhere:
          writeFile(target, elsewhereText);
          ASSERT_TRUE(QFile::link(target, fresh));
          what = S("a symbolic link to \"") + target + S("\"");
          break;
        case Thing::LinkNowhere:
          ASSERT_TRUE(QFile::link(target, fresh));
          what = S("a symbolic link to \"") + target + S("\", which leads nowhere");
          break;
      }

      for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(run(n)) << "the box says what stands there";
        ASSERT_EQ(seams->count(S("messageBox")), n);
        const SeamCall box = seams->callsOf(S("messageBox")).last();
        EXPECT_EQ(box.title, S("Process Log Problem"));
        EXPECT_EQ(box.text, fresh + S(" is ") + what + S(", not a file: it was left as it is."));
      }
      if (append) {
        EXPECT_EQ(readFile(Process_Log_Path()), entryOf(2) + "\r\n" + entryOf(1) + "\r\n" + old);
      } else {
        EXPECT_EQ(readFile(Process_Log_Path()), entryOf(2));
        EXPECT_EQ(readFile(Process_Log_Path(S("A"))), entryOf(1));
        EXPECT_EQ(readFile(Process_Log_Path(S("B"))), old);
      }

      // It stands as it stood, and nothing else was left beside the logs.
      switch (row.thing) {
        case Thing::Pipe:
          EXPECT_FALSE(pipe->opened()) << "the write waited on the pipe";
          EXPECT_TRUE(pipe->stands());
          break;
        case Thing::Folder:
          EXPECT_TRUE(QFileInfo(fresh).isDir());
          EXPECT_TRUE(QDir(fresh).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
          break;
        case Thing::LinkElsewhere:
          EXPECT_EQ(QFileInfo(fresh).symLinkTarget(), target);
          EXPECT_EQ(readFile(target), elsewhereText);
          break;
        case Thing::LinkNowhere:
          EXPECT_TRUE(QFileInfo(fresh).isSymLink());
          EXPECT_FALSE(QFileInfo::exists(target));
          break;
      }
      QStringList expected = {S("Ostrevin_Process.log"), S("Ostrevin_ProcessNEW.log")};
      if (!append) expected << S("Ostrevin_ProcessA.log") << S("Ostrevin_ProcessB.log");
      expected.sort();
      EXPECT_EQ(QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                expected);
      EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                row.thing == Thing::LinkElsewhere ? QStringList{S("their file.log")} : QStringList{});
    }
  }
}

}  // namespace
