#include "mainwindow/view/startform_view.h"

#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>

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
  for (forms::MenuItem* top : model.menuBar()) connect(top, &forms::Control::changed, this, &StartformView::syncMenuBar);
  if (QWidget* caption = m_binder->widgetFor(model.lbl_ProgressFinished)) caption->installEventFilter(this);
  syncFromModel();
  syncMenuBar();
}

StartformView::~StartformView() = default;

void StartformView::syncFromModel() {
  setWindowTitle(m_model.caption());
  // The model's outer size covers the menu bar and the client area; the
  // window manager's frame lies outside it.
  const int w = platform::twipsToPixels(m_model.width());
  const int h = platform::twipsToPixels(m_model.height());
  if (w > 0 && h > 0) setFixedSize(w, h);
  m_client->setFont([this] {
    QFont f = font();
    f.setPointSizeF(m_model.fontSize());
    return f;
  }());
}

void StartformView::syncMenuBar() {
  // With every top menu hidden the window has no menu bar at all.
  bool any = false;
  for (const forms::MenuItem* top : m_model.menuBar()) any = any || top->visible();
  menuBar()->setVisible(any);
}

bool StartformView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == m_binder->widgetFor(m_model.lbl_ProgressFinished)) {
    paintProgressCaption(static_cast<QWidget*>(watched));
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The progress caption lies above the bar. Where they overlap it is drawn in
// the highlighted-text colour, so it stays readable over a bar of its own colour.
void StartformView::paintProgressCaption(QWidget* widget) {
  auto* label = static_cast<QLabel*>(widget);
  QPainter p(label);
  p.setFont(label->font());
  const QRect area = label->contentsRect();
  const int flags = static_cast<int>(label->alignment()) | Qt::TextSingleLine;
  p.setPen(label->palette().color(QPalette::WindowText));
  p.drawText(area, flags, label->text());

  const forms::Shape* bar = m_model.bar_ProgressFrontB;
  if (!bar->visible()) return;
  const QRect barInLabel = platform::pixelRect(bar).translated(-label->pos());
  const QRect overlap = barInLabel.intersected(label->rect());
  if (overlap.isEmpty()) return;
  p.setClipRect(overlap);
  p.setPen(platform::toQColor(forms::colors::HighlightText));
  p.drawText(area, flags, label->text());
}

}  // namespace ostrevin::mainwindow
