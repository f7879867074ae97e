#include "mainwindow/view/startform_view.h"

#include <QMenuBar>

#include "platform/gui/window_binder.h"

namespace ostrevin::mainwindow {

StartformView::StartformView(forms::StartformModel& model, QWidget* parent)
    : QMainWindow(parent), m_model(model), m_client(new platform::ContainerWidget(&model, nullptr, this)) {
  setObjectName(model.name());
  setCentralWidget(m_client);
  m_binder = new platform::FormBinder(model, m_client);
  m_binder->buildMenuBar(menuBar(), model.menuBar());
  new platform::WindowBinder(model, this);  // keep-on-top, bring to front, size limits
  connect(&model, &forms::Form::changed, this, &StartformView::syncFromModel);
  syncFromModel();
}

StartformView::~StartformView() = default;

void StartformView::syncFromModel() {
  setWindowTitle(m_model.caption());
  const int w = platform::twipsToPixels(m_model.scaleWidth());
  const int h = platform::twipsToPixels(m_model.scaleHeight());
  if (w > 0 && h > 0) m_client->setFixedSize(w, h);
  m_client->setFont([this] {
    QFont f = font();
    f.setPointSizeF(m_model.fontSize());
    return f;
  }());
}

}  // namespace ostrevin::mainwindow
