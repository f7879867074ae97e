#pragma once
// The main window's view: a Qt window bound to the Startform model. The
// window takes the model's outer size (menu bar and client area), hides its
// menu bar while all four top menus are hidden (the client area then grows
// upward by the bar's height) and draws the progress caption so that it stays
// readable over the progress bar.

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

 private:
  void syncFromModel();
  void syncMenuBar();
  void paintProgressCaption(QWidget* label);

  forms::StartformModel& m_model;
  QWidget* m_client;
  platform::FormBinder* m_binder;
};

}  // namespace ostrevin::mainwindow
