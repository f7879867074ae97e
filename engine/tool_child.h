#pragma once
// One child process of the console runner: started from an argument list
// (never through a shell) with standard input from the null device and its
// standard output and standard error merged into one pipe, which the event
// loop reads; its end is noticed through the event loop as well.
//
// The start does not hold the window's thread while the system makes the
// child: posix_spawn (a vfork, which shares this process's memory and so
// copies no page tables) returns only once the new program runs, and the
// new process first has to get a processor, which on a busy machine takes
// milliseconds. So posix_spawn is called on a short-lived thread of its own
// (Wait_With_Events, platform/waited_call.h) with everything it needs made
// beforehand, while the calling thread's event loop runs. No descriptor of
// this program but the three standard ones (and one it is given to keep)
// reaches the tool.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace ostrevin {

class Tool_Child {
 public:
  Tool_Child();
  // A child still running is killed; it is reaped once it has ended, through
  // the event loop, without a wait here.
  ~Tool_Child();
  Tool_Child(const Tool_Child&) = delete;
  Tool_Child& operator=(const Tool_Child&) = delete;

  // Starts program (a full path) with the arguments, in folder (when not
  // empty). The child gets this process's environment byte for byte, with
  // LC_ALL=C.UTF-8 in place of any LC_ALL there, and every signal at its
  // default and none blocked (platform/signal_dispositions.h). The events of
  // the calling thread run until the outcome is known: 0 when the child
  // runs, otherwise the error number (errno) of the failed start. kept (when
  // not -1) is a descriptor of this program that the child keeps open as its
  // descriptor 3, on the same open file (a lock held on it lives while
  // either process keeps it).
  int start(const QString& program, const QStringList& arguments, const QString& folder, int kept = -1);
  // The same with the arguments as the bytes the tool gets.
  int start(const QString& program, const QList<QByteArray>& arguments, const QString& folder, int kept = -1);

  bool running() const { return m_pid > 0 && !m_ended; }
  qint64 processId() const { return m_pid; }
  const QString& program() const { return m_program; }

  // Output read from the pipe and not yet taken.
  qint64 bytesAvailable() const { return m_buffer.size() - m_head; }
  QByteArray read(qint64 maxSize);
  void skipAll();

  // Once it ended: by itself (its exit code), or by a signal (crashed). Or
  // the system reaped it before this program could ask (waitpid answered
  // ECHILD: a SIGCHLD ignored, platform/signal_dispositions.h): it ended, but
  // how is not known, and the exit code stays -1.
  bool crashed() const { return m_crashed; }
  bool statusLost() const { return m_statusLost; }
  int exitCode() const { return m_exitCode; }

  void terminate();  // SIGTERM
  void kill();       // SIGKILL

  // Keeps a child that does not end (stuck in the kernel) until it has ended
  // by itself, then reaps it: nothing waits for it.
  static void letGo(std::unique_ptr<Tool_Child> child);

 private:
  void readOutput();
  void closeOutput();
  // Reaps the child once it has ended: woken by its process descriptor, or
  // looking every few milliseconds where there is none.
  void watchEnd();
  void reap();

  QString m_program;
  pid_t m_pid = -1;
  int m_pidFd = -1;  // readable once the child has ended
  int m_output = -1;
  bool m_ended = false;
  bool m_crashed = false;
  bool m_statusLost = false;
  int m_exitCode = -1;
  QByteArray m_buffer;
  qsizetype m_head = 0;
  std::unique_ptr<QSocketNotifier> m_outputNotifier;
  std::unique_ptr<QSocketNotifier> m_endNotifier;
  std::unique_ptr<QTimer> m_endPoll;  // where the system gives no process descriptor
  bool m_letGo = false;
};

}  // namespace ostrevin
