#pragma once
// The main window's view: a Qt window bound to the Startform model.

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

 private:
  void syncFromModel();

  forms::StartformModel& m_model;
  QWidget* m_client;
  platform::FormBinder* m_binder;
};

}  // namespace ostrevin::mainwindow
