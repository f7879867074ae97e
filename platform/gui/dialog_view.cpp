#include "platform/gui/dialog_view.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QEventLoop>
#include <QVBoxLayout>

#include "platform/gui/accessible_windows.h"
#include "platform/gui/focus_return.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/qt_seams.h"
#include "platform/gui/window_binder.h"

namespace ostrevin::platform {

namespace {

Qt::WindowFlags flagsFor(const DialogView::Style& style) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style.closeButton) flags |= Qt::WindowCloseButtonHint;
  if (style.resizable) flags |= style.maximizeButton ? Qt::WindowMinMaxButtonsHint : Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

DialogView::DialogView(forms::Form& model, QWidget* owner, Style style)
    : QWidget(owner, flagsFor(style)), m_model(model), m_style(style), m_client(new ContainerWidget(&model, nullptr, this)) {
  setObjectName(model.name());
  setWindowModality(Qt::ApplicationModal);
  // Announced as a dialog named by its title.
  setAccessibleWindowRole(this, QAccessible::Dialog);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_client);
  m_binder = new FormBinder(model, m_client);
  new WindowBinder(model, this);  // keep-on-top, window state, activation and resize events
  // Installed after the window binder's, this filter sees a resize first: the
  // model has its new size when the binder raises its resize event.
  if (style.resizable) installEventFilter(this);
  connect(&model, &forms::Form::changed, this, &DialogView::syncFromModel);
  qtSeams().registerModal(model.name(), [this] { runModal(); });
  syncFromModel();
}

DialogView::~DialogView() { qtSeams().unregisterModal(m_model.name()); }

QWidget* DialogView::widgetFor(const forms::Control* control) const { return m_binder->widgetFor(control); }

void DialogView::syncFromModel() {
  setWindowTitle(m_model.caption());
  // The window's own back colour fills its client area.
  const QColor back = toQColor(m_model.backColor());
  if (m_client->palette().color(QPalette::Window) != back || !m_client->autoFillBackground()) {
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, back);
    m_client->setPalette(palette);
    m_client->setAutoFillBackground(true);
  }
  const int width = twipsToPixels(m_model.width());
  const int height = twipsToPixels(m_model.height());
  const QPoint place(twipsToPixels(m_model.left()), twipsToPixels(m_model.top()));
  if (width > 0 && height > 0) {
    if (m_style.resizable)
      resize(width, height);
    else
      setFixedSize(width, height);
  }
  if (geometry().topLeft() != place) setGeometry(QRect(place, size()));
  if (!m_model.visible() && isVisible()) hide();
}

void DialogView::runModal() {
  const FocusReturn focusBack;
  m_model.setVisible(true);
  syncFromModel();
  show();
  raise();
  activateWindow();
  // The opening's first activation, also where the window system reports none.
  if (m_model.visible()) Q_EMIT m_model.activate();
  if (m_model.visible()) {
    QEventLoop loop;
    connect(&m_model, &forms::Form::changed, &loop, [this, &loop] {
      if (!m_model.visible()) loop.quit();
    });
    loop.exec();
  }
  hide();
}

bool DialogView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::Resize) {
    const QSize size = static_cast<QResizeEvent*>(event)->size();
    const int width = pixelsToTwips(size.width());
    const int height = pixelsToTwips(size.height());
    // The client size always; the window's own size is its normal one (what a
    // restore gives back and a placement centres), kept while it is
    // maximized or minimized.
    m_model.setScaleSize(width, height);
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (normal && (width != m_model.width() || height != m_model.height()))
      m_model.move(m_model.left(), m_model.top(), width, height);
  }
  return QWidget::eventFilter(watched, event);
}

bool DialogView::focusNextPrevChild(bool next) { return m_binder->focusNextPrevChild(next); }

// The window manager's close: the model decides, through its own road.
void DialogView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (m_model.visible() && m_model.requestClose(forms::unload::WindowManager)) m_model.setVisible(false);
}

}  // namespace ostrevin::platform
