/*
 * Real Qt windows are shown and driven here to check the window helpers. Keep-on-top must change
 * the hint in place, and an error must bring the main view forward. The size hooks must apply the
 * shared track limits to each bound window and give back its own limits on unhook. The size grip
 * must resize its window from the corner and stay square, and CLBHScroll must widen the list to
 * its widest line and scroll to the last one. Some tests share process-wide state: FakeSeamsScope
 * swaps in fake seams that count message boxes, and FoundationState holds the limits that
 * Hook_FormSize reads.
 */
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/window_helpers.h"
#include "foundation/working_folders.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/shangle.h"
#include "platform/gui/window_binder.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;

namespace {

TEST(KeepOnTop, TheMainWindowTakesAndDropsTheHintInPlace) {
  test::FakeSeamsScope seams;
  mainwindow::StartformView view(forms::windows().Startform);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // The geometry and native handle are taken before the hint changes so the test can prove the
  // change happens in place: a change that recreated or hid the window would show as a different
  // handle, a hidden view or another geometry.
  const QRect before = view.geometry();
  QWindow* handle = view.windowHandle();
  ASSERT_NE(handle, nullptr);

  EXPECT_TRUE(Set_Main_Topmost(true));
  EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
  // The same native window, still shown, where it was, at its size.
  EXPECT_EQ(view.windowHandle(), handle);
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.geometry(), before);

  // Asked again, nothing changes.
  EXPECT_FALSE(platform::applyKeepOnTop(&view, true));

  EXPECT_TRUE(Set_Main_Topmost(false));
  EXPECT_FALSE(view.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.geometry(), before);
}

TEST(KeepOnTop, AWindowNotYetShownGetsTheHintWhenShown) {
  QWidget window;
  // Before show() the widget has no native handle, so the hint is only recorded on the widget; the
  // check below proves it reaches the handle that show() creates. The call answers true because
  // the flag changed.
  EXPECT_TRUE(platform::applyKeepOnTop(&window, true));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(ShowError, BringsTheMainWindowToTheFront) {
  test::FakeSeamsScope seams;
  mainwindow::StartformView view(forms::windows().Startform);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Another window is made active first, so Show_Error has to raise and activate the main view
  // itself; the fake seams must have recorded exactly one message box.
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

  int code = 402;
  Show_Error(code);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 1);
}

TEST(SizeHook, LimitsFollowTheHookOfEachWindow) {
  forms::Form vfi(QStringLiteral("frm_ViewVFI"));
  forms::Form log(QStringLiteral("frm_ProcessLog"));
  QWidget vfiWindow;
  QWidget logWindow;
  // These own limits of 50x40 let the test see Unhook_FormSize give back what the window had
  // before the hook, rather than merely clearing to zero.
  logWindow.setMinimumSize(50, 40);  // the window's own limits
  new platform::WindowBinder(vfi, &vfiWindow);
  new platform::WindowBinder(log, &logWindow);
  FoundationState& s = foundation();

  s.g_MinTrackWidth = 640;
  s.g_MinTrackHeight = 480;
  s.g_MaxTrackWidth = 1600;
  s.g_MaxTrackHeight = 900;
  // Hook_FormSize takes the limits from the shared state as they are at the call, so each window
  // keeps the values set just before its own hook.
  Hook_FormSize(vfi);
  EXPECT_EQ(vfiWindow.minimumSize(), QSize(640, 480));
  EXPECT_EQ(vfiWindow.maximumSize(), QSize(1600, 900));
  // Resizes are clamped to the hooked limits: 100x100 grows to the 640x480 minimum and 3000x3000
  // shrinks to the 1600x900 maximum.
  vfiWindow.resize(100, 100);
  EXPECT_EQ(vfiWindow.size(), QSize(640, 480));
  vfiWindow.resize(3000, 3000);
  EXPECT_EQ(vfiWindow.size(), QSize(1600, 900));

  s.g_MinTrackWidth = 700;
  s.g_MinTrackHeight = 500;
  s.g_MaxTrackWidth = 0;  // no upper limit
  s.g_MaxTrackHeight = 0;
  // A maximum of 0 means no upper limit and comes out as QWIDGETSIZE_MAX in both directions.
  Hook_FormSize(log);
  EXPECT_EQ(logWindow.minimumSize(), QSize(700, 500));
  EXPECT_EQ(logWindow.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

  Unhook_FormSize(log);
  EXPECT_EQ(logWindow.minimumSize(), QSize(50, 40));
  EXPECT_EQ(logWindow.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  // The window still hooked keeps its limits.
  EXPECT_EQ(vfiWindow.minimumSize(), QSize(640, 480));
  EXPECT_EQ(vfiWindow.maximumSize(), QSize(1600, 900));
  Unhook_FormSize(vfi);
  // The VFI window had no limits of its own, so unhooking it leaves a minimum of 0x0.
  EXPECT_EQ(vfiWindow.minimumSize(), QSize(0, 0));
}

TEST(Shangle, DraggingItResizesTheWindowFromItsCorner) {
  forms::Form form(QStringLiteral("frm_ViewVFI"));
  // Form sizes are given at 15 units per pixel: 400*15 by 300*15 matches the 400x300 window, and
  // the grip at (384*15, 284*15), 16*15 wide, comes out at (384, 284, 16, 16) in pixels.
  form.setScaleSize(400 * 15, 300 * 15);
  forms::Control* grip = form.addSizeGrip(QStringLiteral("Shangle1"), nullptr);
  grip->move((400 - 16) * 15, (300 - 16) * 15, 16 * 15, 16 * 15);
  QWidget window;
  window.resize(400, 300);
  platform::FormBinder binder(form, &window);
  auto* widget = qobject_cast<platform::Shangle*>(binder.widgetFor(grip));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->objectName(), QStringLiteral("Shangle1"));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(widget->geometry(), QRect(384, 284, 16, 16));

  const QSize before = window.size();
  const QPoint start(8, 8);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, start);
  // The move is built by hand so that it carries the left button as held in its buttons argument;
  // the grip sees a drag of (60, 40) from the press point, which must grow the window by exactly
  // that much.
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(60, 40)), widget->mapToGlobal(QPointF(start + QPoint(60, 40))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 40));
  EXPECT_EQ(window.size(), before + QSize(60, 40));
}

TEST(Shangle, KeepsItselfSquare) {
  QWidget window;
  window.resize(100, 100);
  platform::Shangle grip(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A 20x12 request must end square and at least 20 wide, so the grip grows its short side to
  // match rather than shrinking the long one.
  grip.resize(20, 12);
  EXPECT_EQ(grip.width(), grip.height());
  EXPECT_GE(grip.width(), 20);
}

TEST(CLBHScroll, TheListScrollsSidewaysToItsWidestLineAndDownToItsLast) {
  forms::Form form(QStringLiteral("frm_ProcessLog"));
  form.setScaleSize(220 * 15, 120 * 15);
  forms::ListControl* list = form.addListBox(QStringLiteral("lst_ProcessLog"), nullptr);
  // The list is 200x100 pixels in a 220x120 window: 30 short lines overflow it downwards but not
  // sideways, so the horizontal range starts at 0.
  list->move(0, 0, 200 * 15, 100 * 15);
  QWidget window;
  window.resize(220, 120);
  platform::FormBinder binder(form, &window);
  auto* widget = qobject_cast<QListWidget*>(binder.widgetFor(list));
  ASSERT_NE(widget, nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  CLBHScroll scroll;
  scroll.Init(list);
  for (int i = 0; i < 30; ++i) scroll.AddItem(QStringLiteral("line %1").arg(i));
  // processEvents lets the list lay out before the scroll bar ranges are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(widget->horizontalScrollBar()->maximum(), 0);  // nothing wider than the list yet

  scroll.AddItem(QStringLiteral("A much longer line of the process log that does not fit into the list at all"));
  QCoreApplication::processEvents();
  const int wide = widget->horizontalScrollBar()->maximum();
  EXPECT_GT(wide, 0);
  // widest() is kept so that a shorter line added next can be shown to change neither the widest
  // width nor the horizontal range.
  const int widest = scroll.widest();

  scroll.AddItem(QStringLiteral("short"));
  QCoreApplication::processEvents();
  EXPECT_EQ(scroll.widest(), widest);
  EXPECT_EQ(widget->horizontalScrollBar()->maximum(), wide);
  // Scrolled to the last line.
  QScrollBar* v = widget->verticalScrollBar();
  // Each AddItem leaves the list at its last line: the vertical bar is at its maximum and the last
  // item's rectangle overlaps the viewport.
  EXPECT_GT(v->maximum(), 0);
  EXPECT_EQ(v->value(), v->maximum());
  EXPECT_TRUE(widget->viewport()->rect().intersects(widget->visualItemRect(widget->item(widget->count() - 1))));
}

}  // namespace
