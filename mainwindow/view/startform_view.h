#pragma once
// The main window's view: a Qt window bound to the Startform model. The
// window takes the model's outer size (menu bar and client area) and place,
// hides its menu bar while all four top menus are hidden (the client area then
// grows upward by the bar's height) and draws the progress caption so that it
// stays readable over the progress bar. Its activations run the window's
// activation step, a size the window manager forces on the ready window is
// undone, and a close request goes through the close path (refused during a
// run). The first time the window is painted it logs "window shown" in the
// category "ostrevin.startup" (info level, off unless enabled).

#include <QMainWindow>
#include <memory>

#include "forms/startform.h"
#include "platform/gui/form_binder.h"

namespace ostrevin::mainwindow {

class StartformView : public QMainWindow {
  Q_OBJECT
 public:
  explicit StartformView(forms::StartformModel& model, QWidget* parent = nullptr);
  ~StartformView() override;

  forms::StartformModel& model() const { return m_model; }
  platform::FormBinder& binder() const { return *m_binder; }
  QWidget* clientArea() const { return m_client; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Tab and Shift+Tab follow the screen (FormBinder::focusNextPrevChild).
  bool focusNextPrevChild(bool next) override;

 private:
  void syncFromModel();
  void syncMenuBar();
  void paintProgressCaption(QWidget* label);

  forms::StartformModel& m_model;
  QWidget* m_client;
  platform::FormBinder* m_binder;
  bool m_painted = false;
};

}  // namespace ostrevin::mainwindow
