#pragma once
// Binds a window's control models to Qt widgets: one widget per control,
// placed from the model's twips (15 twips to a pixel, rounded once), kept in
// step with the model (model -> widget with the widget's signals blocked) and
// forwarding what the user does to the model (clicks, typed text, mouse
// releases, keys). Lines and shapes are painted by their container.

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "forms/form.h"

class QMenuBar;
class QMenu;
class QAction;

namespace ostrevin::platform {

// Converts between the models' twips and Qt pixels: the one rounding step.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// A control's rectangle in its container, in Qt pixels (the same rounding step).
QRect pixelRect(const forms::Control* control);

// A window-system colour value (&H00BBGGRR& or a system colour) as a QColor.
QColor toQColor(quint32 value);

// A container widget (the window's client area, a frame or a picture box) that
// paints the lines and shapes among its children and, for a frame, its caption.
class ContainerWidget : public QWidget {
  Q_OBJECT
 public:
  ContainerWidget(forms::Form* form, forms::Control* model, QWidget* parent);
  forms::Control* model() const { return m_model; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  forms::Form* m_form;
  forms::Control* m_model;  // nullptr for the window's client area
};

class FormBinder : public QObject {
  Q_OBJECT
 public:
  // Builds widgets for every control of the form inside root (the client area).
  FormBinder(forms::Form& form, QWidget* root);
  ~FormBinder() override;

  forms::Form& form() const { return m_form; }
  // The widget bound to a control (nullptr for controls without one: timers,
  // menu items, lines and shapes).
  QWidget* widgetFor(const forms::Control* control) const { return m_widgets.value(control, nullptr); }
  QAction* actionFor(const forms::MenuItem* item) const { return m_actions.value(item, nullptr); }
  // Builds the menu bar from the given top menus.
  void buildMenuBar(QMenuBar* bar, const QVector<forms::MenuItem*>& topMenus);
  // Repaints a container after its lines or shapes changed.
  void repaintContainerOf(const forms::Control* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createWidget(forms::Control* control);
  void bind(forms::Control* control, QWidget* widget);
  void refresh(forms::Control* control);
  void restack(QWidget* widget);
  void removeWidget(forms::Control* control);
  QWidget* parentWidgetFor(const forms::Control* control) const;
  void addMenuItems(QMenu* menu, forms::MenuItem* parentItem);
  void refreshAction(forms::MenuItem* item);

  forms::Form& m_form;
  QWidget* m_root;
  QHash<const forms::Control*, QPointer<QWidget>> m_widgets;
  QHash<const QObject*, forms::Control*> m_controlOf;
  QHash<const forms::MenuItem*, QAction*> m_actions;
  QHash<const forms::MenuItem*, QMenu*> m_menus;
  // The list views by their viewports (where their mouse releases arrive).
  QHash<const QObject*, QPointer<forms::ListControl>> m_listViewOf;
  // The label, image, picture box or frame that took the last left press.
  QPointer<forms::Control> m_pressed;
  // A left press on the window's own client area awaits its release.
  bool m_rootPressed = false;
};

}  // namespace ostrevin::platform
