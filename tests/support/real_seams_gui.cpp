/*
 * Makes a test's seams whose message boxes and pop-up menus are the real Qt ones: each such call
 * is first recorded in the fake's calls, then arms a 5 ms polling timer that looks for the new
 * window and runs the next queued act in it, and only then calls the Qt seams. The timer must be
 * armed before that call, because its ticks have to run while the real window is showing. Every
 * other seam goes straight to the fake. Constructing an instance installs it as the program's
 * seams, and destroying it puts back whatever was installed before.
 */
#include "tests/support/real_seams_gui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/gui/qt_seams.h"

namespace ostrevin::test {

namespace {

// Looks every 5 ms (20 s at most) for the window that up() finds, and runs
// act in it once it is there; a window that never comes up fails the test.
// Once act has run, a window still open 30 s later fails the test and is
// closed.
template <typename Window>
void actWhenUp(std::function<Window*()> up, std::function<void(Window&)> act, const char* what) {
  const QDeadlineTimer deadline(20000);
  // The timer is parented to qApp rather than to this stack frame, so it outlives this function.
  // Once it finds the window or gives up, it stops and deletes itself with deleteLater.
  auto* look = new QTimer(qApp);
  QObject::connect(look, &QTimer::timeout, qApp, [look, deadline, up = std::move(up), act = std::move(act), what] {
    Window* window = up();
    // Until the 20 s deadline, a tick that finds no window just waits for the next tick; only
    // after the deadline does it fall through to the failure.
    if (!window && !deadline.hasExpired()) return;
    look->stop();
    look->deleteLater();
    if (!window) {
      ADD_FAILURE() << "the " << what << " never came up";
      return;
    }
    // The window is the context object, so this check is dropped if the window is destroyed before
    // the 30 s are up.
    QTimer::singleShot(30000, window, [window, what] {
      ADD_FAILURE() << "the " << what << " stayed open";
      window->close();
    });
    act(*window);
  });
  look->start(5);
}

}  // namespace

// The seams that setSeams returns here are kept and reinstated by the destructor, so nested
// instances unwind in order.
RealSeams::RealSeams(FakeSeams& fake) : m_fake(fake), m_previous(platform::setSeams(this)) {}

RealSeams::~RealSeams() { platform::setSeams(m_previous); }

int RealSeams::messageBox(const QString& prompt, int style, const QString& title) {
  return messageBoxWithDetails(prompt, style, title, {});
}

int RealSeams::messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) {
  m_fake.calls.push_back({QStringLiteral("messageBox"), title, prompt, style, details});
  // With no act queued, the box is rejected as soon as it is found.
  std::function<void(QMessageBox&)> act =
      boxActs.isEmpty() ? [](QMessageBox& box) { box.reject(); } : boxActs.dequeue();
  actWhenUp<QMessageBox>(
      [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box must also be the focus window, so that the keys an act sends reach it.
        return box && box->isVisible() && QGuiApplication::focusWindow() == box->windowHandle() ? box : nullptr;
      },
      std::move(act), "message box");
  // The box's real answer is returned, whatever the act made it give.
  return platform::qtSeams().messageBoxWithDetails(prompt, style, title, details);
}

// From here on every seam is answered, and recorded, by the fake alone.
QString RealSeams::browseForFolder(const QString& title, const QString& startFolder) {
  return m_fake.browseForFolder(title, startFolder);
}

QString RealSeams::openFile(const platform::OpenFileRequest& request) { return m_fake.openFile(request); }

int RealSeams::popupMenu(const QString& menuName, const QStringList& captions) {
  return popupMenuAt(menuName, captions, platform::PopupPlace{});
}

int RealSeams::popupMenuAt(const QString& menuName, const QStringList& captions, const platform::PopupPlace& place) {
  // The captions are joined with '|', and the record has style 0.
  m_fake.calls.push_back({QStringLiteral("popupMenu"), menuName, captions.join(QLatin1Char('|')), 0});
  m_fake.popupPlaces.push_back(place);
  // With no act queued, the menu is closed as soon as it is found.
  std::function<void(QMenu&)> act = popupActs.isEmpty() ? [](QMenu& menu) { menu.close(); } : popupActs.dequeue();
  // (Another pop-up may be open already: the new one is looked for.)
  actWhenUp<QMenu>(
      [before = QPointer<QWidget>(QApplication::activePopupWidget())] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu != before && menu->isVisible() ? menu : nullptr;
      },
      std::move(act), "pop-up menu");
  return platform::qtSeams().popupMenuAt(menuName, captions, place);
}

void RealSeams::showModal(const QString& formName) { m_fake.showModal(formName); }

bool RealSeams::shellOpen(const QString& path) { return m_fake.shellOpen(path); }

QDateTime RealSeams::now() { return m_fake.now(); }

}  // namespace ostrevin::test
