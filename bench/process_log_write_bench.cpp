// How long the end of a run holds the thread of the event loop (the window's
// thread in the program) while the run's entry is written into the process
// log (Write_Process_Log), and how long the whole write takes:
//
//   BM_AppendToLargeLog  "Append Logs" on, a log of 300 MB
//                        (OSTREVIN_BENCH_LOG_MB changes it): the entry goes
//                        before the old log's lines in a new file, which
//                        reaches the disk before it takes the log's name;
//   BM_SmallLogFlush     rotate mode, a log of one entry: mostly the flush;
//   BM_AppendAfterALeftover  as BM_AppendToLargeLog, with the new file an
//                        earlier run left when its log could not take its
//                        name (that run's entry, then the whole old log):
//                        the leftover is compared with the log, and only
//                        its entry is carried.
//
// Each with the disk idle (busy:0) and busy (busy:1: a dd writing to the same
// disk beside it past the page cache, for the whole measure); the large log
// also with busy:2: a large buffered write, as `dd bs=1M count=2000
// conv=fdatasync` makes, started on the same volume just before each log
// write and flushing its 2 GB while the log is written, the old log read
// from the disk rather than the page cache (OSTREVIN_BENCH_BUFFERED_MB
// changes the 2000). A 1 ms timer
// ticks while the write goes on; the longest gap between two ticks (less
// 1 ms) is the longest hold; the same timer with the event loop idle for as
// long after each write gives the machine's own delays (idle_max_ms). The
// log lies in a temporary folder (TMPDIR).
//
// Run by hand: build/bench/process_log_write_bench
//
// Counters: held_max_ms (the longest hold over the iterations), held_p50_ms,
// held_min_ms,
// idle_max_ms, thread_cpu_p50_ms (the processor time of the event loop's
// thread during a write: the reading and writing it does itself),
// write_p50_ms and write_max_ms (the whole write), log_mb. The aim:
// held_max_ms a few milliseconds, whatever the log's size.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "bench/harness/bench_harness.h"
#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

constexpr int kTickMs = 1;

// Writes a log of about mb megabytes of log-like lines.
void writeLog(const QString& path, int mb) {
  QByteArray block;
  for (int i = 0; block.size() < (1 << 20); ++i) {
    switch (i % 4) {
      case 0: block += "        Processing Video File: Some Show E" + QByteArray::number(i) + " [1080p].mkv"; break;
      case 1: block += "            -- Adding Audio Track: Some Show.eng.ac3 (English (eng))"; break;
      case 2: block += "               Multiplexing took 3 seconds."; break;
      default: break;  // an empty line
    }
    block += "\r\n";
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  for (int i = 0; i < mb; ++i)
    if (f.write(block) != block.size()) qFatal("cannot write %s", qPrintable(path));
}

// The buffered writer: count blocks of 1 MB through the page cache into the
// file named, then the flush of them all (fdatasync), as dd with
// conv=fdatasync.
int bufferedWriter(const QString& path, int count) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  const QByteArray block(1 << 20, '\0');
  for (int i = 0; i < count; ++i)
    if (::write(fd, block.constData(), static_cast<size_t>(block.size())) != block.size()) return 1;
  return ::fdatasync(fd) == 0 && ::close(fd) == 0 ? 0 : 1;
}

// The busy writers, this program's child mode. "<file>": writes blocks of
// 1 MB past the page cache (O_DIRECT) into the file, over its first GB again
// and again, until it is killed. "<file> buffered <count>": bufferedWriter.
const bool kChild = bench::Register_Child_Main([](const QStringList& args) {
  if (args.value(1) == QLatin1String("buffered")) return bufferedWriter(args.value(0), args.value(2).toInt());
  const int fd = ::open(QFile::encodeName(args.value(0)).constData(), O_WRONLY | O_CREAT | O_DIRECT | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  constexpr size_t kBlock = 1 << 20;
  void* block = nullptr;
  if (::posix_memalign(&block, 4096, kBlock) != 0) return 1;
  std::memset(block, 0, kBlock);
  for (off_t at = 0;; at = (at + static_cast<off_t>(kBlock)) % (off_t{1} << 30))
    if (::pwrite(fd, block, kBlock, at) < 0) return 1;
});

// A writer that keeps the disk of folder busy until it is destroyed.
class Busy_Disk {
 public:
  explicit Busy_Disk(const QString& folder) {
    m_writer.start(QCoreApplication::applicationFilePath(), {S("--child"), folder + S("/busy.bin")});
    if (!m_writer.waitForStarted()) qFatal("the busy writer cannot be started");
  }
  ~Busy_Disk() {
    m_writer.kill();
    m_writer.waitForFinished();
  }
  bool stillBusy() const { return m_writer.state() == QProcess::Running; }

 private:
  QProcess m_writer;
};

// A large buffered write on the volume of folder, started when made; its
// end (the flush of all it wrote) is awaited when it is destroyed.
class Buffered_Write {
 public:
  explicit Buffered_Write(const QString& folder) : m_path(folder + S("/dd.out")) {
    const int mb = bench::Count_From_Env("OSTREVIN_BENCH_BUFFERED_MB", 2000);
    m_writer.start(QCoreApplication::applicationFilePath(),
                   {S("--child"), m_path, S("buffered"), QString::number(mb)});
    if (!m_writer.waitForStarted()) qFatal("the buffered writer cannot be started");
    // Under way: a good part of it waits in the page cache for the disk.
    while (QFileInfo(m_path).size() < qint64{mb / 4} << 20 && m_writer.state() == QProcess::Running)
      QThread::msleep(5);
  }
  ~Buffered_Write() {
    m_writer.waitForFinished(-1);
    QFile::remove(m_path);
  }

 private:
  QString m_path;
  QProcess m_writer;
};

// Sends the file's pages out of the page cache, so that it is read from the disk.
void dropFromCache(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fdatasync(fd);
  (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The processor time the calling thread (the window's) has used, in milliseconds.
double threadCpuMs() {
  timespec now {};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Leaves "Ostrevin_ProcessNEW.log" as a run does whose log could not take
// its name: its entry, one empty line and the whole current log.
void leaveNewLog() {
  QFile log(Process_Log_Path());
  QFile left(Process_Log_Path(S("NEW")));
  if (!log.open(QIODevice::ReadOnly) || !left.open(QIODevice::WriteOnly)) qFatal("cannot make the leftover");
  left.write("This entry generated on - a run whose log could not be written\r\n        -- its line\r\n\r\n\r\n\r\n");
  while (!log.atEnd()) left.write(log.read(1 << 20));
}

void measure(benchmark::State& state, bool append, int mb, bool leftover = false) {
  QTemporaryDir dir;
  if (!dir.isValid()) qFatal("no temporary folder");
  const QString app = dir.path() + S("/program/");
  QDir().mkpath(app);
  qputenv("XDG_DATA_HOME", (dir.path() + S("/data")).toUtf8());
  foundation().g_AppFolder = app;
  foundation().g_ProgramVersionText = S("Ostrevin ver 2.5.5");
  forms::windows().Startform.mnu_AppendLogs->setChecked(append);
  if (mb > 0) writeLog(Process_Log_Path(), mb);

  std::unique_ptr<Busy_Disk> busy;
  const bool buffered = state.range(0) == 2;
  if (state.range(0) == 1) busy = std::make_unique<Busy_Disk>(dir.path());
  bench::Longest_Gap gaps(kTickMs);
  QVector<double> held;
  QVector<double> took;
  QVector<double> idle;
  QVector<double> cpu;
  for (auto _ : state) {
    foundation().g_RunLog.AppendLine(S("        -- a run"));
    std::unique_ptr<Buffered_Write> write;
    if (leftover) {
      state.PauseTiming();
      leaveNewLog();
      state.ResumeTiming();
    }
    if (buffered) {
      state.PauseTiming();
      dropFromCache(Process_Log_Path());
      write = std::make_unique<Buffered_Write>(dir.path());
      state.ResumeTiming();
    }
    gaps.reset();
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadCpuMs();
    if (!Write_Process_Log()) qFatal("the log write failed: %s", qPrintable(engine().g_ProcessLogProblems));
    took << static_cast<double>(timer.nsecsElapsed()) / 1e6;
    cpu << threadCpuMs() - cpuBefore;
    held << std::max(0.0, gaps.longestMs() - kTickMs);
    if (write) {
      state.PauseTiming();
      write.reset();
      state.ResumeTiming();
    }
    // The reference: the event loop idle for as long, the machine's own delays.
    QEventLoop loop;
    QTimer::singleShot(std::max<qint64>(1, timer.elapsed()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    gaps.reset();
    loop.exec();
    idle << std::max(0.0, gaps.longestMs() - kTickMs);
  }
  if (busy && !busy->stillBusy()) state.SkipWithError("the busy writer ended before the measure did");
  busy.reset();
  state.counters["held_max_ms"] = *std::max_element(held.begin(), held.end());
  state.counters["held_min_ms"] = *std::min_element(held.begin(), held.end());
  state.counters["held_p50_ms"] = bench::Percentile(held, 50);
  state.counters["idle_max_ms"] = *std::max_element(idle.begin(), idle.end());
  state.counters["write_p50_ms"] = bench::Percentile(took, 50);
  state.counters["write_max_ms"] = *std::max_element(took.begin(), took.end());
  state.counters["log_mb"] = mb;
  state.counters["thread_cpu_p50_ms"] = bench::Percentile(cpu, 50);
}

void BM_AppendToLargeLog(benchmark::State& state) {
  measure(state, true, bench::Count_From_Env("OSTREVIN_BENCH_LOG_MB", 300));
}
BENCHMARK(BM_AppendToLargeLog)->ArgName("busy")->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AppendAfterALeftover(benchmark::State& state) {
  measure(state, true, bench::Count_From_Env("OSTREVIN_BENCH_LOG_MB", 300), true);
}
BENCHMARK(BM_AppendAfterALeftover)->ArgName("busy")->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SmallLogFlush(benchmark::State& state) { measure(state, false, 0); }
BENCHMARK(BM_SmallLogFlush)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
