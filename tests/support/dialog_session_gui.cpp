/*
 * Drives real dialog windows from tests. A modal show registered on the fake seams brings up the
 * view's window. A chain of 5 ms single-shot timers then polls until that window holds keyboard
 * focus and the test's readiness check passes, and runs the test's action inside the running modal
 * loop. A separate 30 s timer fails the test and hides a window left open. Drops are simulated by
 * sending enter, move and drop events straight to a widget.
 */
#include "tests/support/dialog_session_gui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace ostrevin::test {

namespace {

// Compares with the top-level window's handle, so a widget inside a dialog counts as active only
// when the dialog itself is the focus window. A null or hidden widget is never active.
bool isActive(const QWidget* window) {
  return window && window->isVisible() && QGuiApplication::focusWindow() == window->window()->windowHandle();
}

void actWhenReady(platform::DialogView* view, const std::function<bool()>& ready,
                  const std::function<void(platform::DialogView&)>& act, QDeadlineTimer deadline) {
  // Each check reschedules itself rather than looping, so the modal event loop keeps running
  // between checks. The timer is parented to the view, so a destroyed view drops its pending
  // checks.
  QTimer::singleShot(5, view, [view, ready, act, deadline] {
    // A window that closed by itself before the test could act is left so.
    if (!view->model().visible()) return;
    const bool up = isActive(view) && (!ready || ready());
    // Before the deadline, a window that is not yet up just schedules another check. After it, the
    // expectations below record the failure, but act still runs.
    if (!up && !deadline.hasExpired()) return actWhenReady(view, ready, act, deadline);
    EXPECT_TRUE(isActive(view)) << view->objectName().toStdString() << " never became the focus window";
    EXPECT_TRUE(!ready || ready()) << view->objectName().toStdString() << " never became ready";
    if (act) act(*view);
  });
}

}  // namespace

bool Wait_Until_Active(QWidget* window, int ms) {
  return QTest::qWaitFor([window] { return isActive(window); }, ms);
}

void Answer_Modal_With_View(FakeSeams& seams, platform::DialogView* view, std::function<bool()> ready,
                            std::function<void(platform::DialogView&)> act) {
  forms::Form* model = &view->model();
  // The handler keeps raw pointers, so the view and its model must outlive the show. Registering
  // again under the same form name replaces the earlier handler.
  seams.modalHandlers[model->name()] = [view, model, ready, act] {
    actWhenReady(view, ready, act, QDeadlineTimer(20000));
    // Both timers are scheduled before runModal, because runModal does not return while the window
    // is shown.
    QTimer::singleShot(30000, view, [model] {
      if (!model->visible()) return;
      ADD_FAILURE() << model->name().toStdString() << " stayed open";
      model->setVisible(false);
    });
    view->runModal();
  };
}

bool dropOn(QWidget* widget, const QMimeData& data) {
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  // A widget that refuses the enter gets no move or drop, so false here may mean the enter was
  // refused.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

std::unique_ptr<QMimeData> filesOf(const QString& path) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  return data;
}

}  // namespace ostrevin::test
