#pragma once
// The view of the About window (frm_Splash): a window without a title bar and
// a thin border, owned by the main window's view (it stays above it) and not
// modal. It is shown and hidden as its model's visible flag says; its
// controls are bound to the model, and a click on its own client area, a
// typed character and the window manager's close request reach the model.

#include <QWidget>

namespace ostrevin::forms {
class frm_SplashModel;
}

namespace ostrevin::platform {
class FormBinder;
}

namespace ostrevin::dialogs {

class AboutView : public QWidget {
  Q_OBJECT
 public:
  AboutView(forms::frm_SplashModel& model, QWidget* owner);

  platform::FormBinder& binder() const { return *m_binder; }
  QWidget* clientArea() const { return m_client; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void syncFromModel();

  forms::frm_SplashModel& m_model;
  QWidget* m_client;
  platform::FormBinder* m_binder;
};

}  // namespace ostrevin::dialogs
