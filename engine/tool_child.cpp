#include "engine/tool_child.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/shared_state.h"
#include "foundation/paths.h"
#include "platform/signal_dispositions.h"
#include "platform/waited_call.h"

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

// What posix_spawn is given, made before the call and freed however it ends.
struct Spawn_Setup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  bool actionsMade = false;
  bool attributesMade = false;
  Spawn_Setup() {
    actionsMade = ::posix_spawn_file_actions_init(&actions) == 0;
    attributesMade = ::posix_spawnattr_init(&attributes) == 0;
  }
  ~Spawn_Setup() {
    if (actionsMade) ::posix_spawn_file_actions_destroy(&actions);
    if (attributesMade) ::posix_spawnattr_destroy(&attributes);
  }
  Spawn_Setup(const Spawn_Setup&) = delete;
  Spawn_Setup& operator=(const Spawn_Setup&) = delete;

  // Null input, output and errors into the pipe, the working folder, the
  // descriptor kept (as 3, when not -1) and no other, every signal at its default (but a request to end that
  // the program was started with ignored, platform/signal_dispositions.h)
  // and none blocked.
  int prepare(int output, const QByteArray& folder, int kept) {
    if (!actionsMade || !attributesMade) return ENOMEM;
    int error = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, output, 1);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, output, 2);
    if (error == 0 && !folder.isEmpty()) error = ::posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    if (error == 0 && kept >= 0) error = ::posix_spawn_file_actions_adddup2(&actions, kept, 3);
    if (error == 0) error = ::posix_spawn_file_actions_addclosefrom_np(&actions, kept >= 0 ? 4 : 3);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    platform::Tool_Default_Signals(&defaults);
    if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (error == 0) error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return error;
  }
};

// The tool's environment: this process's, every variable byte for byte as it
// stands, with LC_ALL=C.UTF-8 in place of any LC_ALL there.
QList<QByteArray> toolEnvironment() {
  QList<QByteArray> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    const QByteArray bytes(*entry);
    if (bytes == "LC_ALL" || bytes.startsWith("LC_ALL=")) continue;
    entries << bytes;
  }
  entries << QByteArrayLiteral("LC_ALL=C.UTF-8");
  return entries;
}

// The pointers an exec takes: each entry, then a null pointer.
std::vector<char*> pointersTo(QList<QByteArray>& entries) {
  std::vector<char*> pointers;
  pointers.reserve(static_cast<size_t>(entries.size()) + 1);
  for (QByteArray& entry : entries) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A notifier or timer dropped from within its own signal goes once the signal is done.
void dropLater(std::unique_ptr<QSocketNotifier>& notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}
void dropLater(std::unique_ptr<QTimer>& timer) {
  if (!timer) return;
  timer->stop();
  timer.release()->deleteLater();
}

}  // namespace

Tool_Child::Tool_Child() = default;

Tool_Child::~Tool_Child() {
  m_outputNotifier.reset();
  m_endNotifier.reset();
  m_endPoll.reset();
  if (m_output >= 0) ::close(m_output);
  if (running()) {
    // Not waited for here: a child of its own that keeps the rest until it ends.
    ::kill(m_pid, SIGKILL);
    auto rest = std::make_unique<Tool_Child>();
    rest->m_program = m_program;
    rest->m_pid = m_pid;
    rest->m_pidFd = m_pidFd;
    m_pidFd = -1;
    rest->watchEnd();
    letGo(std::move(rest));
  }
  if (m_pidFd >= 0) ::close(m_pidFd);
}

int Tool_Child::start(const QString& program, const QStringList& arguments, const QString& folder, int kept) {
  QList<QByteArray> bytes;
  bytes.reserve(arguments.size());
  for (const QString& argument : arguments) bytes << QFile::encodeName(argument);
  return start(program, bytes, folder, kept);
}

int Tool_Child::start(const QString& program, const QList<QByteArray>& arguments, const QString& folder,
                      int kept) {
  m_program = program;
  QList<QByteArray> argv;
  argv.reserve(arguments.size() + 1);
  argv << QFile::encodeName(program) << arguments;
  QList<QByteArray> envp = toolEnvironment();
  std::vector<char*> argPointers = pointersTo(argv);
  std::vector<char*> envPointers = pointersTo(envp);

  int pipe[2] = {-1, -1};
  if (::pipe2(pipe, O_CLOEXEC) != 0) return errno > 0 ? errno : EIO;
  Spawn_Setup setup;
  int error = setup.prepare(pipe[1], QFile::encodeName(folder), kept);
  pid_t pid = -1;
  if (error == 0) {
    // Everything the call reads is made above and left alone until it returns.
    const auto spawn = [&pid, &setup, &argPointers, &envPointers] {
      return ::posix_spawn(&pid, argPointers.front(), &setup.actions, &setup.attributes, argPointers.data(),
                           envPointers.data());
    };
    const std::function<int(const std::function<int()>&)> around = engine().spawnChild;
    error = platform::Wait_With_Events([&around, &spawn] { return around ? around(spawn) : spawn(); });
  }
  ::close(pipe[1]);
  if (error != 0) {
    ::close(pipe[0]);
    return error;
  }
  m_pid = pid;
  m_output = pipe[0];
  ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
  m_outputNotifier = std::make_unique<QSocketNotifier>(m_output, QSocketNotifier::Read);
  QObject::connect(m_outputNotifier.get(), &QSocketNotifier::activated, m_outputNotifier.get(),
                   [this] { readOutput(); });
  m_pidFd = processDescriptor(m_pid);
  watchEnd();
  // A child that ended before its notifiers were there is noticed now.
  reap();
  return 0;
}

QByteArray Tool_Child::read(qint64 maxSize) {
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

void Tool_Child::skipAll() {
  m_buffer.clear();
  m_head = 0;
}

void Tool_Child::readOutput() {
  if (m_output < 0) return;
  char chunk[65536];
  qsizetype taken = 0;
  while (taken < kReadPerTurn) {
    const ssize_t got = ::read(m_output, chunk, sizeof chunk);
    if (got > 0) {
      if (!m_letGo) m_buffer.append(chunk, static_cast<qsizetype>(got));
      taken += got;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closeOutput();  // its end, or a broken pipe
      return;
    }
  }
}

void Tool_Child::closeOutput() {
  dropLater(m_outputNotifier);
  if (m_output >= 0) ::close(m_output);
  m_output = -1;
}

void Tool_Child::watchEnd() {
  if (m_pidFd >= 0) {
    m_endNotifier = std::make_unique<QSocketNotifier>(m_pidFd, QSocketNotifier::Read);
    QObject::connect(m_endNotifier.get(), &QSocketNotifier::activated, m_endNotifier.get(), [this] { reap(); });
  } else {
    m_endPoll = std::make_unique<QTimer>();
    QObject::connect(m_endPoll.get(), &QTimer::timeout, m_endPoll.get(), [this] { reap(); });
    m_endPoll->start(kEndPollMs);
  }
}

void Tool_Child::reap() {
  if (m_ended || m_pid <= 0) return;
  int status = 0;
  pid_t got = 0;
  do {
    got = ::waitpid(m_pid, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return;  // still running
  const int error = got < 0 ? errno : 0;
  m_ended = true;
  m_exitCode = -1;
  if (got == m_pid && WIFEXITED(status))
    m_exitCode = WEXITSTATUS(status);
  else if (error == ECHILD)
    m_statusLost = true;  // the system reaped it: ended, how is not known
  else
    m_crashed = true;
  dropLater(m_endNotifier);
  dropLater(m_endPoll);
  // What it wrote before it ended is in the pipe: taken whole. A child of
  // its own that holds the pipe open is not waited for.
  while (m_output >= 0) {
    const qsizetype before = m_buffer.size();
    readOutput();
    if (m_buffer.size() == before) break;
  }
  closeOutput();
  if (m_letGo) QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
}

void Tool_Child::terminate() {
  if (running()) ::kill(m_pid, SIGTERM);
}

void Tool_Child::kill() {
  if (running()) ::kill(m_pid, SIGKILL);
}

void Tool_Child::letGo(std::unique_ptr<Tool_Child> child) {
  Tool_Child* kept = child.release();
  kept->m_letGo = true;
  kept->skipAll();
  if (!kept->running()) delete kept;
}

}  // namespace ostrevin
