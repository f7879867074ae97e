#pragma once
// The program started in the test's own process with the real dialog views:
// a modal show through the seams brings up the real window, and the test acts
// in it (through its widgets) once it is active. Also what a user does to a
// widget: clicks, keys, drops, a menu item chosen from the real menu bar.

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

#include "dialogs/view/dialog_views.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"

namespace ostrevin::test {

// Drags the data over the widget and drops it there, as the window system
// delivers a drop. Answers whether the widget took the drop.
inline bool dropOn(QWidget* widget, const QMimeData& data) {
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

// A drop's data: the local file or folder.
inline std::unique_ptr<QMimeData> filesOf(const QString& path) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  return data;
}

class RealDialogs {
 public:
  // Starts the program (its settings file written first by the caller) and
  // makes the dialogs' views; the named dialogs show their real windows.
  void start(const QList<forms::Form*>& dialogs) {
    program.start();
    if (::testing::Test::HasFatalFailure()) return;
    dialogs::Install_Dialog_Views(&program.window());
    for (forms::Form* dialog : dialogs) {
      auto* view = program.window().findChild<platform::DialogView*>(dialog->name());
      ASSERT_NE(view, nullptr) << dialog->name().toStdString();
      program.seams().modalHandlers[dialog->name()] = [this, dialog, view] {
        // The test acts once the opening's activation has finished (it may
        // let events run while it asks the tools for their versions).
        QObject::connect(
            dialog, &forms::Form::activate, view, [this, view] { actWhenReady(view); }, Qt::SingleShotConnection);
        QTimer::singleShot(30000, view, [dialog] {
          if (!dialog->visible()) return;
          ADD_FAILURE() << "the dialog stayed open";
          dialog->setVisible(false);
        });
        view->runModal();
      };
    }
  }

  // Acts in the window from the event loop once the opening is ready: while
  // it is not, the test looks again a little later rather than waiting
  // inside the opening's own event handling.
  void actWhenReady(platform::DialogView* view) {
    QTimer::singleShot(ready && !ready() ? 10 : 0, view, [this, view] {
      if (ready && !ready()) {
        actWhenReady(view);
        return;
      }
      EXPECT_TRUE(QTest::qWaitForWindowActive(view));
      ++opened;
      if (act) act(*view);
    });
  }

  template <typename T>
  static T* in(platform::DialogView& view, const forms::Control* c) {
    return qobject_cast<T*>(view.widgetFor(c));
  }
  // A menu item of the main window chosen from its real menu bar.
  void choose(const forms::MenuItem* item) {
    QAction* action = program.window().binder().actionFor(item);
    ASSERT_NE(action, nullptr) << item->name().toStdString();
    ASSERT_TRUE(action->isEnabled() && action->isVisible()) << item->name().toStdString();
    action->trigger();
  }
  static void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, button, Qt::NoModifier, QPoint(5, widget->height() / 2));
  }
  // A key pressed in a window, where its focus is.
  static void press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = window.focusWidget();
    QTest::keyClick(focus ? focus : &window, static_cast<Qt::Key>(key), modifiers);
  }

  StartedProgram program;
  std::function<void(platform::DialogView&)> act;
  // When set, the test acts only once it answers true (an opening that lets
  // events run while it works has finished).
  std::function<bool()> ready;
  int opened = 0;
};

}  // namespace ostrevin::test
