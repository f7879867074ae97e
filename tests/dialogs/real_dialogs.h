#pragma once
// The program started in the test's own process with the real dialog views:
// a modal show through the seams brings up the real window, and the test acts
// in it (through its widgets) once it is itself the focus window, as a user
// meets it (its controls have had their focus-in events; its owner being
// active is not enough). Also what a user does to a widget: clicks, keys,
// drops, a menu item chosen from the real menu bar.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "dialogs/view/dialog_views.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/dialog_session_gui.h"

namespace ostrevin::test {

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

  // Acts in the window from the event loop once the opening is ready and the
  // window itself has become the focus window (20 s at most): while the
  // opening is not ready, the test looks again a little later rather than
  // waiting inside the opening's own event handling.
  void actWhenReady(platform::DialogView* view) {
    QTimer::singleShot(ready && !ready() ? 10 : 0, view, [this, view] {
      if (ready && !ready()) {
        actWhenReady(view);
        return;
      }
      EXPECT_TRUE(Wait_Until_Active(view)) << view->objectName().toStdString() << " never became the focus window";
      ++opened;
      if (act) act(*view);
    });
  }

  template <typename T>
  static T* in(platform::DialogView& view, const forms::Control* c) {
    return qobject_cast<T*>(view.widgetFor(c));
  }
  // What assistive technology is told of a control beside its name.
  static QString description(platform::DialogView& view, const forms::Control* c) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view.widgetFor(c));
    return iface ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
  }
  // Every shown control of the dialog lies inside its window and every
  // button shows its whole caption; a picture of the window goes to the test
  // artifacts, named as the dialog.
  static void expectEveryControlWhole(platform::DialogView& view, const forms::Form& dialog) {
    const QRect client = view.clientArea()->rect();
    for (const forms::Control* c : dialog.controls()) {
      QWidget* widget = view.widgetFor(c);
      if (!widget || c->left() < 0 || !widget->isVisible()) continue;
      const QRect r(widget->mapTo(view.clientArea(), QPoint(0, 0)), widget->size());
      EXPECT_TRUE(client.contains(r)) << c->name().toStdString();
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8) << c->name().toStdString();
      }
    }
    QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
    EXPECT_TRUE(view.grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/") + dialog.name() + QStringLiteral(".png")));
  }

  // The window stands centred over the main window (within a pixel or two).
  void expectCentredOverMain(QWidget& view) {
    const QRect main = program.window().geometry();
    EXPECT_LE(std::abs(view.geometry().center().x() - main.center().x()), 2);
    EXPECT_LE(std::abs(view.geometry().center().y() - main.center().y()), 2);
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
