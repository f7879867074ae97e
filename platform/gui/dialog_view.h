#pragma once
// The view of a dialog: a Qt window owned by the main window's view, bound to
// its model (its controls through a FormBinder, its window-level state through
// a WindowBinder). The model's Left, Top, Width and Height are those of the
// client area, as for the main window; the window manager's frame lies
// outside. A resizable window's model takes the size the user gives it
// before its resize event runs: its client size always, its Width and Height
// while the window is in its normal state (a maximized window keeps the size
// a restore gives back). It is shown modally through the seams (registered under the
// model's name) and its modal show returns when the model hides. A close
// request of the window manager goes to the model (queryUnload), whose
// handlers run the dialog's own road; the window never closes behind them.

#include <QWidget>

#include "forms/form.h"

namespace ostrevin::platform {

class FormBinder;

class DialogView : public QWidget {
  Q_OBJECT
 public:
  struct Style {
    bool closeButton = true;     // the title bar offers a close button
    bool resizable = false;      // the user may size the window (its model follows)
    bool maximizeButton = true;  // a resizable window's title bar offers to maximize it
  };

  DialogView(forms::Form& model, QWidget* owner, Style style);
  DialogView(forms::Form& model, QWidget* owner) : DialogView(model, owner, Style{}) {}
  ~DialogView() override;

  forms::Form& model() const { return m_model; }
  FormBinder& binder() const { return *m_binder; }
  QWidget* clientArea() const { return m_client; }
  QWidget* widgetFor(const forms::Control* control) const;

  // Shows the window modally: the model is visible, its opening's activation
  // runs, and the call returns once the model has hidden.
  void runModal();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab and Shift+Tab follow the screen (FormBinder::focusNextPrevChild).
  bool focusNextPrevChild(bool next) override;

 private:
  void syncFromModel();

  forms::Form& m_model;
  Style m_style;
  QWidget* m_client;
  FormBinder* m_binder;
};

}  // namespace ostrevin::platform
