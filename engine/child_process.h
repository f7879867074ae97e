#pragma once
// One child process of the console runner: started from an argument list
// (never through a shell) with standard input from the null device and its
// standard output and standard error merged into one pipe, which the event
// loop reads; its end is noticed through the event loop as well.
//
// The start holds the calling thread for well under a millisecond, whatever
// the size of this process and the load of the machine: the child is made
// with posix_spawn, which shares this process's memory until the new program
// runs (a fork(), QProcess's way, copies the page tables of the whole program
// first), on a short-lived thread of its own, since posix_spawn returns only
// once the new program runs, which on a busy machine may take tens of
// milliseconds; the outcome reaches the calling thread through its event
// loop. No descriptor of this process but the three standard ones reaches
// the new program.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace ostrevin {

class Child_Process {
 public:
  Child_Process();
  // A child still running is killed; its end is awaited by the event loop.
  ~Child_Process();
  Child_Process(const Child_Process&) = delete;
  Child_Process& operator=(const Child_Process&) = delete;

  // Starts program (a full path) with the arguments and the environment
  // ("NAME=value" entries) in folder (when not empty). The outcome comes
  // through the event loop: starting() holds until it is known.
  void start(const QString& program, const QStringList& arguments, const QList<QByteArray>& environment,
             const QString& folder);
  bool starting() const { return m_spawn != nullptr; }
  // Once the start is known: 0 when the child runs (or ran), otherwise the
  // error number (errno) of the failed start.
  int startError() const { return m_startError; }

  bool running() const { return m_pid > 0 && !m_ended; }
  qint64 processId() const { return m_pid; }
  const QString& program() const { return m_program; }

  // Output read from the pipe and not yet taken.
  qint64 bytesAvailable() const { return m_buffer.size() - m_head; }
  QByteArray read(qint64 maxSize);
  void skipAll() {
    m_buffer.clear();
    m_head = 0;
  }

  // Once it ended: by itself (its exit code), or by a signal (crashed).
  bool crashed() const { return m_crashed; }
  int exitCode() const { return m_exitCode; }

  void terminate();  // SIGTERM
  void kill();       // SIGKILL

  // Called once when the child has ended and been reaped.
  void onEnded(std::function<void()> ended) { m_onEnded = std::move(ended); }

 private:
  struct Spawn;
  void started();
  void readOutput();
  void closeOutput();
  void reap();

  QString m_program;
  std::shared_ptr<Spawn> m_spawn;  // while starting
  int m_startError = 0;
  pid_t m_pid = -1;
  int m_pidFd = -1;  // readable once the child has ended
  int m_output = -1;
  bool m_ended = false;
  bool m_crashed = false;
  int m_exitCode = -1;
  QByteArray m_buffer;
  qsizetype m_head = 0;
  std::unique_ptr<QSocketNotifier> m_outputNotifier;
  std::unique_ptr<QSocketNotifier> m_endNotifier;
  std::unique_ptr<QTimer> m_endPoll;  // where the system has no process descriptors
  std::function<void()> m_onEnded;
};

// The environment of this process with LC_ALL=C.UTF-8 in place of any LC_ALL.
QList<QByteArray> Tool_Environment();

}  // namespace ostrevin
