// The user's input reaches its widget whole and in order, as the display
// delivers it (a press and its release queued before either is handled):
// whatever pass of the event loop a handler of the press makes, or of the
// focus change the press brings, the release waits until the press has been
// handled; the pass still delivers every other event and sleeps while it
// waits. Work that waits outside the delivery of input (a run, an
// identification) starts once that delivery has ended, and a modal window
// opened inside it takes the input meant for it. The same on a real display,
// a virtual X server, with the mouse and the keys of the X server.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

#include "platform/event_waits.h"
#include "platform/waited_call.h"
#include "tests/support/display_input_gui.h"

using namespace ostrevin;
using namespace ostrevin::platform;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A line that runs a pass of the event loop as it loses the focus, and a
// button that tells its presses, releases and clicks, each with the pass
// run inside its press too.
class Window : public QWidget {
 public:
  Window() {
    auto* layout = new QVBoxLayout(this);
    line = new QLineEdit(this);
    button = new QPushButton(u("Apply"), this);
    layout->addWidget(line);
    layout->addWidget(button);
    line->installEventFilter(this);
    button->installEventFilter(this);
    QObject::connect(button, &QPushButton::clicked, this, [this] { told << u("click"); });
    resize(200, 100);
  }
  std::function<void()> pass;
  QStringList told;
  QEventLoop* endsAtRelease = nullptr;
  QLineEdit* line;
  QPushButton* button;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == line && event->type() == QEvent::FocusOut) {
      told << u("focus left");
      if (pass) pass();
      told << u("focus left, handled");
    } else if (watched == button && (event->type() == QEvent::MouseButtonPress ||
                                     event->type() == QEvent::MouseButtonDblClick)) {
      // (A second click soon after the first is a double click's press.)
      told << u("press");
      if (pass) pass();
    } else if (watched == button && event->type() == QEvent::MouseButtonRelease) {
      told << u("release");
      if (endsAtRelease) endsAtRelease->quit();
    } else if (watched == button && event->type() == QEvent::KeyPress) {
      told << u("key ") + static_cast<QKeyEvent*>(event)->text();
      if (pass) pass();
    }
    return false;
  }
};

struct Pass {
  const char* name;
  std::function<void()> run;
};

// Every pass a handler can make: a pump, a wait for an event (ended by a
// timer), a call made on a thread of its own, with a queued call of the
// program's that must still be delivered by it.
const Pass kPasses[] = {
    {"Let_Events_Through", [] { Let_Events_Through(); }},
    {"Wait_For_Events",
     [] {
       bool fired = false;
       QTimer::singleShot(150, [&fired] { fired = true; });
       while (!fired) Wait_For_Events([&fired] { return fired; });
     }},
    {"Wait_With_Events",
     [] {
       Wait_With_Events([] {
         std::this_thread::sleep_for(std::chrono::milliseconds(150));
         return 0;
       });
     }},
};

class InputOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 20000));
  }
  // The focus on the button already, so that its press moves none.
  void focusButton() {
    window.button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.button->hasFocus(); }, 20000));
  }
  Window window;
};

TEST_F(InputOrder, APressIsHandledWholeBeforeItsReleaseWhateverPassItsHandlersMake) {
  for (const Pass& p : kPasses) {
    SCOPED_TRACE(p.name);
    window.line->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.line->hasFocus(); }, 20000));
    window.told.clear();
    // A call the program queued meanwhile is still delivered by the passes.
    bool queuedRan = false;
    QMetaObject::invokeMethod(&window, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
    bool queuedRanInPass = false;
    window.pass = [&] {
      p.run();
      queuedRanInPass = queuedRanInPass || queuedRan;
    };
    test::Queue_Click(window.button);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.told.contains(u("click")); }, 20000)) << "one click counts";
    window.pass = nullptr;
    EXPECT_EQ(window.told, (QStringList{u("focus left"), u("focus left, handled"), u("press"), u("release"),
                                        u("click")}));
    EXPECT_TRUE(queuedRanInPass) << "the pass delivered the program's queued call";
  }
}

// A wait inside the delivery of a press sleeps while the release waits in
// its queue: it wakes for the events it waits for, not for the release
// over and over.
TEST_F(InputOrder, AWaitInsideAPressSleepsWhileTheReleaseWaits) {
  focusButton();
  int passes = 0;
  const QMetaObject::Connection counting = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&passes] { ++passes; });
  int passesInWait = -1;
  window.pass = [&] {
    const int before = passes;
    bool fired = false;
    QTimer::singleShot(300, [&fired] { fired = true; });
    while (!fired) Wait_For_Events([&fired] { return fired; });
    passesInWait = passes - before;
  };
  window.told.clear();
  test::Queue_Click(window.button);
  EXPECT_TRUE(QTest::qWaitFor([this] { return window.told.contains(u("click")); }, 20000));
  QObject::disconnect(counting);
  window.pass = nullptr;
  EXPECT_GE(passesInWait, 1);
  // A loop that woke for the queued release would pass thousands of times.
  EXPECT_LT(passesInWait, 50) << "the wait woke " << passesInWait << " times in 300 ms";
}

// Work queued to run outside the delivery of input starts after the press
// and its release, not inside a pass the press's handlers make; queued or
// run where no input is delivered, it runs at its turn, at once.
TEST_F(InputOrder, WorkOutsideTheDeliveryOfInputStartsOnceItHasEnded) {
  focusButton();
  window.told.clear();
  window.pass = [this] {
    Run_Outside_Input(&window, [this] { window.told << u("work"); });
    Queue_Outside_Input(&window, [this] { window.told << u("queued work"); });
    Let_Events_Through();
    Let_Events_Through();
  };
  test::Queue_Click(window.button);
  EXPECT_TRUE(QTest::qWaitFor([this] { return window.told.size() == 5; }, 20000)) << window.told.join(u(", ")).toStdString();
  window.pass = nullptr;
  EXPECT_EQ(window.told.mid(0, 3), (QStringList{u("press"), u("release"), u("click")}));
  EXPECT_TRUE(window.told.mid(3).contains(u("work")) && window.told.mid(3).contains(u("queued work")))
      << window.told.join(u(", ")).toStdString();

  bool ran = false;
  Run_Outside_Input(&window, [&ran] { ran = true; });
  EXPECT_TRUE(ran) << "run at once where no input is delivered";
  // Dropped with its context.
  auto* context = new QObject;
  bool dropped = true;
  Queue_Outside_Input(context, [&dropped] { dropped = false; });
  delete context;
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(dropped);
}

// A modal window's own loop, opened inside the delivery of a press (a menu
// that opens as the button goes down), takes the input meant for it: the
// release the user then makes comes to it.
TEST_F(InputOrder, AModalLoopOpenedByAPressTakesTheInputThatFollows) {
  focusButton();
  window.told.clear();
  window.pass = [this] {
    QEventLoop loop;
    window.endsAtRelease = &loop;
    QTimer::singleShot(0, &loop, [this] { test::Queue_Release(window.button); });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    window.endsAtRelease = nullptr;
    window.told << u("loop ended");
  };
  test::Queue_Press(window.button);
  EXPECT_TRUE(QTest::qWaitFor([this] { return window.told.contains(u("loop ended")); }, 20000));
  window.pass = nullptr;
  EXPECT_EQ(window.told, (QStringList{u("press"), u("release"), u("loop ended")}));
}

// On a real display (a virtual X server; xdotool moves, clicks and types
// there), whose X connection the event loop reads: a click on the button
// while a handler of the focus it moves makes each pass, and a key typed
// while a handler of the one before makes each pass. The press, then the key, is
// handled whole before the input that follows it, and what a pass left
// queued comes as soon as the delivery has ended.
TEST(InputOrderOnADisplay, APressAndAKeyAreHandledWholeAsTheDisplayDeliversThem) {
  if (QStandardPaths::findExecutable(u("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh installs it)";
  const test::Display_Child child =
      test::Run_On_Virtual_Display("InputOrderOnADisplay.DISABLED_OnTheDisplay", 120000);
  if (!child.started) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
  ASSERT_TRUE(child.ended) << "the run on the virtual X server did not end in time: " << child.said.toStdString();
  EXPECT_EQ(child.exitCode, 0) << child.said.toStdString();
  EXPECT_TRUE(child.said.contains("[  PASSED  ] 1 test.")) << child.said.toStdString();
}

// Run by the test above only.
TEST(InputOrderOnADisplay, DISABLED_OnTheDisplay) {
  ASSERT_EQ(QGuiApplication::platformName(), u("xcb"));
  Window window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 20000));
  const auto xdotool = [](const QStringList& args) {
    QProcess tool;
    tool.start(u("xdotool"), args);
    ASSERT_TRUE(tool.waitForFinished(20000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  };
  for (const Pass& p : kPasses) {
    SCOPED_TRACE(p.name);
    window.line->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.line->hasFocus(); }, 20000));
    window.told.clear();
    window.pass = [&] { p.run(); };
    const QPoint at = window.button->mapToGlobal(window.button->rect().center());
    xdotool({u("mousemove"), QString::number(at.x()), QString::number(at.y()), u("click"), u("1")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.told.contains(u("click")); }, 20000)) << "one click counts";
    window.pass = nullptr;
    EXPECT_EQ(window.told, (QStringList{u("focus left"), u("focus left, handled"), u("press"), u("release"),
                                        u("click")}));

    window.button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.button->hasFocus(); }, 20000));
    window.told.clear();
    // The user types b while the handler of a is at work.
    bool typedB = false;
    window.pass = [&] {
      window.told << u("pass");
      if (!std::exchange(typedB, true)) xdotool({u("key"), u("b")});
      p.run();
      window.told << u("passed");
    };
    xdotool({u("key"), u("a")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.told.size() == 6; }, 20000))
        << "the second key came: " << window.told.join(u(", ")).toStdString();
    window.pass = nullptr;
    EXPECT_EQ(window.told, (QStringList{u("key a"), u("pass"), u("passed"), u("key b"), u("pass"), u("passed")}));
    // Past the double-click time, so that the next click is a click of its own.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
}

}  // namespace
