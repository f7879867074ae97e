#include "mainwindow/view/startform_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPainter>

#include "foundation/shared_state.h"
#include "mainwindow/close_path.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"
#include "platform/gui/window_binder.h"

Q_LOGGING_CATEGORY(lcStartup, "ostrevin.startup", QtWarningMsg)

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
  m_client->installEventFilter(this);
  // (A click on the disabled View Video File Info button goes to the picture
  // around it, which tells why the viewer cannot be used: the binder lets the
  // mouse through every disabled control.)
  mainwin().closeMainWindow = [this] { close(); };
  syncFromModel();
  syncMenuBar();
}

StartformView::~StartformView() { mainwin().closeMainWindow = nullptr; }

void StartformView::syncFromModel() {
  setWindowTitle(m_model.caption());
  // The model's outer size covers the menu bar and the client area; the
  // window manager's frame lies outside it.
  const int w = platform::twipsToPixels(m_model.width());
  const int h = platform::twipsToPixels(m_model.height());
  if (w > 0 && h > 0) setFixedSize(w, h);
  // The model's Left and Top are those of the menu bar and client area (the
  // window binder keeps them following the window).
  const QPoint place(platform::twipsToPixels(m_model.left()), platform::twipsToPixels(m_model.top()));
  if (geometry().topLeft() != place) setGeometry(QRect(place, size()));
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
  if (event->type() == QEvent::Paint && watched == m_client && !m_painted) {
    m_painted = true;
    qCInfo(lcStartup, "window shown");
  }
  return QMainWindow::eventFilter(watched, event);
}

// The window is about to show: its activation step runs first, so it shows
// at its fixed size and place.
void StartformView::showEvent(QShowEvent* event) {
  Form_Activate();
  QMainWindow::showEvent(event);
}

void StartformView::changeEvent(QEvent* event) {
  // (The window state reaches the model through the window binder.)
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
  QMainWindow::changeEvent(event);
}

// A size forced on the ready window is undone at once; a minimized window is left alone.
void StartformView::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!foundation().g_FormReady || isMinimized()) return;
  const QSize wanted(platform::twipsToPixels(m_model.width()), platform::twipsToPixels(m_model.height()));
  if (size() != wanted) {
    setFixedSize(wanted);
    resize(wanted);
  }
}

bool StartformView::focusNextPrevChild(bool next) { return m_binder->focusNextPrevChild(next); }

void StartformView::closeEvent(QCloseEvent* event) {
  if (!Run_Close_Path(Unload_Mode::Window_Manager)) {
    event->ignore();
    return;
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
  event->accept();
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
