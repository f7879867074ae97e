#include "engine/child_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ostrevin {
namespace {

// Bytes taken from the pipe in one turn of the event loop, so that a flood of
// output leaves the window its turns.
constexpr qsizetype kReadPerTurn = 256 * 1024;
// How often the end of a child is looked for where the system gives no
// process descriptor to wait on.
constexpr int kEndPollMs = 10;

// A descriptor that becomes readable when the child ends, or -1.
int processDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;
}

// Owns what posix_spawn is given, freed however the start ends.
struct Spawn_Setup {
  posix_spawn_file_actions_t actions{};
  bool ready = false;
  Spawn_Setup() { ready = ::posix_spawn_file_actions_init(&actions) == 0; }
  ~Spawn_Setup() {
    if (ready) ::posix_spawn_file_actions_destroy(&actions);
  }
  Spawn_Setup(const Spawn_Setup&) = delete;
  Spawn_Setup& operator=(const Spawn_Setup&) = delete;
};

// The pointers an exec takes: each entry, then a null pointer.
std::vector<char*> pointersTo(QList<QByteArray>& entries) {
  std::vector<char*> pointers;
  pointers.reserve(static_cast<size_t>(entries.size()) + 1);
  for (QByteArray& entry : entries) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits for a child that was let go with its object: reaps it once it ends.
void reapLater(pid_t pid, int pidFd) {
  if (::waitpid(pid, nullptr, WNOHANG) == pid) {
    if (pidFd >= 0) ::close(pidFd);
    return;
  }
  auto* timer = new QTimer;
  timer->setInterval(kEndPollMs);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pid, pidFd] {
    if (::waitpid(pid, nullptr, WNOHANG) == 0) return;
    if (pidFd >= 0) ::close(pidFd);
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

// A notifier dropped from within its own signal goes once the signal is done.
template <typename T>
void dropLater(std::unique_ptr<T>& object) {
  if (!object) return;
  object->setEnabled(false);
  object.release()->deleteLater();
}

}  // namespace

// What the thread that makes the child needs, and what it found.
struct Child_Process::Spawn {
  QList<QByteArray> argv;
  QList<QByteArray> envp;
  QByteArray folder;
  int output = -1;  // the pipe's write end, the child's output
  std::thread thread;
  pid_t pid = -1;
  int error = 0;
  Child_Process* owner = nullptr;  // null once it went
};

Child_Process::Child_Process() = default;

Child_Process::~Child_Process() {
  if (m_spawn) {  // gone while starting: the child it made is killed below
    m_spawn->thread.join();
    m_spawn->owner = nullptr;
    m_pid = m_spawn->pid;
    m_spawn.reset();
  }
  m_outputNotifier.reset();
  if (m_output >= 0) ::close(m_output);
  m_endNotifier.reset();
  m_endPoll.reset();
  if (running()) {
    ::kill(m_pid, SIGKILL);
    reapLater(m_pid, m_pidFd);
  } else if (m_pidFd >= 0) {
    ::close(m_pidFd);
  }
}

void Child_Process::start(const QString& program, const QStringList& arguments,
                          const QList<QByteArray>& environment, const QString& folder) {
  m_program = program;
  m_startError = 0;
  auto spawn = std::make_shared<Spawn>();
  spawn->argv.reserve(arguments.size() + 1);
  spawn->argv << QFile::encodeName(program);
  for (const QString& argument : arguments) spawn->argv << QFile::encodeName(argument);
  spawn->envp = environment;
  spawn->folder = QFile::encodeName(folder);
  spawn->owner = this;

  int pipe[2] = {-1, -1};
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    m_startError = errno > 0 ? errno : EIO;
    return;
  }
  m_output = pipe[0];
  spawn->output = pipe[1];
  m_spawn = spawn;
  spawn->thread = std::thread([spawn] {
    std::vector<char*> argPointers = pointersTo(spawn->argv);
    std::vector<char*> envPointers = pointersTo(spawn->envp);
    Spawn_Setup setup;
    posix_spawn_file_actions_t* actions = &setup.actions;
    int error = setup.ready ? 0 : ENOMEM;
    if (error == 0) error = ::posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(actions, spawn->output, 1);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(actions, spawn->output, 2);
    if (error == 0 && !spawn->folder.isEmpty())
      error = ::posix_spawn_file_actions_addchdir_np(actions, spawn->folder.constData());
    // Nothing of this process but the three standard descriptors reaches the child.
    if (error == 0) error = ::posix_spawn_file_actions_addclosefrom_np(actions, 3);
    pid_t pid = -1;
    if (error == 0)
      error = ::posix_spawn(&pid, argPointers.front(), actions, nullptr, argPointers.data(), envPointers.data());
    ::close(spawn->output);
    spawn->pid = error == 0 ? pid : -1;
    spawn->error = error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [spawn] { if (spawn->owner) spawn->owner->started(); }, Qt::QueuedConnection);
  });
}

void Child_Process::started() {
  const std::shared_ptr<Spawn> spawn = std::move(m_spawn);
  spawn->thread.join();
  spawn->owner = nullptr;
  if (spawn->error != 0) {
    m_startError = spawn->error;
    ::close(m_output);
    m_output = -1;
    return;
  }
  m_pid = spawn->pid;
  ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
  m_outputNotifier = std::make_unique<QSocketNotifier>(m_output, QSocketNotifier::Read);
  QObject::connect(m_outputNotifier.get(), &QSocketNotifier::activated, m_outputNotifier.get(),
                   [this] { readOutput(); });
  m_pidFd = processDescriptor(m_pid);
  if (m_pidFd >= 0) {
    m_endNotifier = std::make_unique<QSocketNotifier>(m_pidFd, QSocketNotifier::Read);
    QObject::connect(m_endNotifier.get(), &QSocketNotifier::activated, m_endNotifier.get(), [this] { reap(); });
  } else {
    m_endPoll = std::make_unique<QTimer>();
    m_endPoll->setInterval(kEndPollMs);
    QObject::connect(m_endPoll.get(), &QTimer::timeout, m_endPoll.get(), [this] { reap(); });
    m_endPoll->start();
  }
}

QByteArray Child_Process::read(qint64 maxSize) {
  const qsizetype size = std::min<qsizetype>(static_cast<qsizetype>(maxSize), m_buffer.size() - m_head);
  QByteArray bytes = m_buffer.mid(m_head, size);
  m_head += size;
  if (m_head == m_buffer.size()) {
    m_buffer.clear();
    m_head = 0;
  } else if (m_head > m_buffer.size() / 2) {
    m_buffer.remove(0, m_head);
    m_head = 0;
  }
  return bytes;
}

void Child_Process::readOutput() {
  if (m_output < 0) return;
  char chunk[65536];
  qsizetype taken = 0;
  while (taken < kReadPerTurn) {
    const ssize_t got = ::read(m_output, chunk, sizeof chunk);
    if (got > 0) {
      m_buffer.append(chunk, static_cast<qsizetype>(got));
      taken += got;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closeOutput();  // its end, or a broken pipe
      return;
    }
  }
}

void Child_Process::closeOutput() {
  dropLater(m_outputNotifier);
  if (m_output >= 0) ::close(m_output);
  m_output = -1;
}

void Child_Process::reap() {
  if (m_ended) return;
  int status = 0;
  pid_t got = 0;
  do {
    got = ::waitpid(m_pid, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return;  // still running
  m_ended = true;
  if (got == m_pid && WIFEXITED(status)) {
    m_exitCode = WEXITSTATUS(status);
  } else {
    m_crashed = true;
    m_exitCode = -1;
  }
  dropLater(m_endNotifier);
  if (m_endPoll) m_endPoll->stop();
  // What it wrote before it ended is in the pipe: taken whole. A child of
  // its own that holds the pipe open is not waited for.
  while (m_output >= 0) {
    const qsizetype before = m_buffer.size();
    readOutput();
    if (m_buffer.size() == before) break;
  }
  closeOutput();
  if (m_onEnded) m_onEnded();
}

void Child_Process::terminate() {
  if (running()) ::kill(m_pid, SIGTERM);
}

void Child_Process::kill() {
  if (running()) ::kill(m_pid, SIGKILL);
}

QList<QByteArray> Tool_Environment() {
  QList<QByteArray> entries;
  for (char** entry = environ; entry && *entry; ++entry)
    if (std::strncmp(*entry, "LC_ALL=", 7) != 0) entries << QByteArray(*entry);
  entries << QByteArrayLiteral("LC_ALL=C.UTF-8");
  return entries;
}

}  // namespace ostrevin
