// The walk's moves to the trash never hold the window's thread: each runs on
// a short-lived thread of its own while the window's events run (a busy disk
// makes a rename, an entry's write, wait). A trash step of the test's own,
// called by every move just before the item takes its place in the trash,
// notes the thread it runs on and waits until the window's timer has ticked
// again (bounded): it does only when the move runs off the window's thread.
// Real ffprobe and mkvmerge on media made here: a video whose run went well
// (its source, a sundry file and its titled attachments folder go), a video
// whose run is halted (its unfinished output goes), and a stopped run's
// working file found at the walk's start.
#include "engine/batch_loops.h"
#include "engine/walk_outputs.h"
#include "foundation/paths.h"
#include "tests/engine/batch_fixture.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

std::atomic<int> g_ticks{0};
std::thread::id g_windowThread;
std::mutex g_seenLock;
struct Seen_Step {
  QString item;
  bool offTheWindowThread = false;
  bool eventsRan = false;
};
QList<Seen_Step> g_seen;

void slowStep(const QString& item, Trash_Stage stage) {
  if (stage != Trash_Stage::Entry_Written) return;
  Seen_Step seen{item, std::this_thread::get_id() != g_windowThread, false};
  // The window's timer ticks while the move waits, when it waits off the window's thread.
  const int before = g_ticks.load();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!seen.eventsRan && std::chrono::steady_clock::now() < until) {
    seen.eventsRan = g_ticks.load() >= before + 3;
    std::this_thread::yield();
  }
  const std::lock_guard<std::mutex> lock(g_seenLock);
  g_seen << seen;
}

class TrashWaits : public BatchFixture {};

TEST_F(TrashWaits, EveryMoveOfTheWalkRunsOffTheWindowsThreadWhileItsEventsRun) {
  makeVideo(videos + S("A.mp4"));
  makeVideo(videos + S("B.mp4"), 4);
  ASSERT_TRUE(writeBytes(videos + S("A_Track1.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n"));
  ASSERT_TRUE(QDir().mkpath(attach + S("A_Attachments")));
  ASSERT_TRUE(Media::picture(attach + S("A_Attachments/cover.png"), 16, 16));
  if (HasFatalFailure()) return;
  {
    // A run stopped after mkvmerge wrote its output: its record no longer held.
    const Working_Output stopped(target + S("Old.mkv"), false);
    ASSERT_TRUE(writeBytes(target + stopped.name(), "an unfinished output"));
  }
  deletionOn(true);
  foundation().g_LogVerbosity = 0;
  // B's run is halted once mkvmerge reports progress.
  onProgress = [this](int) {
    if (!titles.isEmpty() && titles.last() == S("B.mp4")) foundation().g_Halt = true;
  };

  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [] { ++g_ticks; });
  tick.start();
  g_windowThread = std::this_thread::get_id();
  g_seen.clear();
  const Trash_Step old = Replace_Trash_Step(slowStep);
  const bool walked = Run_Batch({S("A.mp4"), S("B.mp4")});
  Replace_Trash_Step(old);
  tick.stop();
  EXPECT_FALSE(walked);  // halted

  const QStringList expected = {S("Old.mkv"), S("A.mp4"), S("A_Track1.srt"), S("A_Attachments"), S("B.mkv")};
  QStringList inTrash = trashed();
  QStringList sorted = expected;
  sorted.sort();
  inTrash.sort();
  EXPECT_EQ(inTrash, sorted);
  ASSERT_EQ(g_seen.size(), expected.size());
  for (const Seen_Step& seen : std::as_const(g_seen)) {
    EXPECT_TRUE(seen.offTheWindowThread) << seen.item.toStdString();
    EXPECT_TRUE(seen.eventsRan) << seen.item.toStdString();
  }
}

}  // namespace
