#include "dialogs/view/about_view.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "forms/forms.h"
#include "platform/gui/accessible_windows.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/window_binder.h"

namespace ostrevin::dialogs {

namespace {
// The thin border drawn around the window, in pixels.
constexpr int kBorderPx = 1;
}  // namespace

AboutView::AboutView(forms::frm_SplashModel& model, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint),
      m_model(model),
      m_client(new platform::ContainerWidget(&model, nullptr, this)) {
  setObjectName(model.name());
  // It has no title bar; assistive technology announces it as a dialog named
  // as the menu item that opens it.
  setWindowTitle(QString(forms::windows().Startform.mnu_AboutProgram->caption()).remove(QLatin1Char('&')));
  platform::setAccessibleWindowRole(this, QAccessible::Dialog);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kBorderPx, kBorderPx, kBorderPx, kBorderPx);
  layout->addWidget(m_client);
  m_binder = new platform::FormBinder(model, m_client);
  new platform::WindowBinder(model, this);  // activation, keep-on-top, bring to front
  connect(&model, &forms::Form::changed, this, &AboutView::syncFromModel);
  syncFromModel();
}

void AboutView::syncFromModel() {
  const int width = platform::twipsToPixels(m_model.width());
  const int height = platform::twipsToPixels(m_model.height());
  if (width > 0 && height > 0) setFixedSize(width, height);
  const QPoint place(platform::twipsToPixels(m_model.left()), platform::twipsToPixels(m_model.top()));
  if (geometry().topLeft() != place) move(place);
  if (m_model.visible() && !isVisible()) {
    show();
    raise();
    activateWindow();
  } else if (!m_model.visible() && isVisible()) {
    hide();
  }
}

void AboutView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Dark), kBorderPx));
  p.drawRect(rect().adjusted(0, 0, -kBorderPx, -kBorderPx));
}

// The window manager's close (Alt+F4 on the window): the model decides.
void AboutView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (m_model.visible() && m_model.requestClose(forms::unload::WindowManager)) m_model.setVisible(false);
}

}  // namespace ostrevin::dialogs
