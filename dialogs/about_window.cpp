#include "dialogs/about_window.h"

#include <algorithm>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/layout_measure.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_helpers.h"
#include "platform/seams.h"
#include "resources/images.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

const char* const kHandlersName = "aboutHandlers";
const char* const kProductName = "Ostrevin";
const char* const kCompanyName = "Tindlemark Software";
constexpr int kWidthPx = 577;
constexpr int kHeightPx = 302;
constexpr int kCountdownStart = 8;
// The thin border around the window, in layout pixels (its view draws it).
constexpr int kBorderPx = 1;
// The room the panel keeps beside its texts, in twips (the attribution line's
// designed margin).
constexpr int kPanelMargin = 48;

frm_SplashModel& form() { return windows().frm_Splash; }

// Puts the main window back on top when the user keeps it there.
void mainBackOnTop() {
  if (foundation().g_KeepTopmost) Set_Main_Topmost(true);
}

// A text that reaches out of the panel on its left moves the panel's
// contents right; the panel then widens to its rightmost text. Its designed
// margins are kept.
void takeInTexts(Frame& panel) {
  const QVector<Control*> inside = panel.form()->childrenOf(&panel);
  int leftMost = 0;
  for (const Control* c : inside) leftMost = std::min(leftMost, c->left());
  if (leftMost < 0) {
    for (Control* c : inside) c->setLeft(c->left() - leftMost + kPanelMargin);
    panel.setWidth(panel.width() - leftMost + kPanelMargin);
  }
  widenToFit(panel, kPanelMargin);
}

}  // namespace

QString About_Version_Text(const QString& programVersion) {
  const QStringList parts = programVersion.split(QLatin1Char('.'));
  const auto number = [&parts](int i) { return QString::number(parts.value(i).toInt()); };
  // A four-part version leaves out its third part (the build).
  const QString revision = parts.size() >= 4 ? number(3) : number(2);
  return QStringLiteral("Version ") + number(0) + QLatin1Char('.') + number(1) + QLatin1Char('.') + revision;
}

QString About_Author_Line(const QDate& date, const QLocale& locale) {
  return QStringLiteral("By Vardelune   ") + locale.toString(date, QStringLiteral("dddd, MMMM dd, yyyy"));
}

void Splash_Load() {
  frm_SplashModel& f = form();
  const int width = roundTwips(pxX(kWidthPx));
  const int height = roundTwips(pxY(kHeightPx));
  f.move(f.left(), f.top(), width, height);
  // The client area lies inside the thin border.
  f.setScaleSize(roundTwips(width - pxX(2 * kBorderPx)), roundTwips(height - pxY(2 * kBorderPx)));
  Pump_Messages();

  Frame& panel = *f.fram_Splash;
  panel.move(roundTwips((width - panel.width()) / 2.0), roundTwips((height - panel.height()) / 2.0));
  f.imgLogo->setPicture(kLogoImage);
  f.lbl_Version->setCaption(About_Version_Text(QStringLiteral(OSTREVIN_VERSION_TEXT)));
  f.lblProductName->setCaption(QString::fromUtf8(kProductName));
  f.lbl_Author->setCaption(About_Author_Line(platform::seams().now().date(), QLocale::system()));
  f.lblCompany->setCaption(QString::fromUtf8(kCompanyName));
  // The self-sizing texts take their size; a right-aligned one keeps its right
  // edge. The others grow where their font needs more room than designed.
  for (Label* label : {f.lblProductName, f.lbl_Version}) Size_Label_To_Caption(*label);
  fitWidthToCaptions(*f.lblCompany);
  const int authorRight = f.lblCompany->left() + f.lblCompany->width();
  Size_Label_To_Caption(*f.lbl_Author);
  f.lbl_Author->setLeft(authorRight - f.lbl_Author->width());
  fitWidthToCaptions(*f.Label1);
  for (Label* label : {f.lblCompany, f.Label1}) fitHeightToCaption(*label);
  f.Label1->setTop(std::min(f.Label1->top(), panel.height() - f.Label1->height()));
  // The panel takes in every text whole and stays centred in the window.
  takeInTexts(panel);
  panel.move(roundTwips((width - panel.width()) / 2.0), panel.top());

  Label& countdown = *f.lbl_Countdown;
  fitHeightToCaption(countdown);
  countdown.move(roundTwips(f.scaleWidth() - countdown.width() - pxX(2)), f.scaleHeight() - countdown.height());
}

void Splash_Activate() {
  frm_SplashModel& f = form();
  if (f.started || !f.visible()) return;
  f.started = true;
  f.lbl_Countdown->setCaption(QString::number(kCountdownStart));
  f.Timer1->setTimerEnabled(true);
  Set_Main_Topmost(false);
}

void Splash_Timer() {
  frm_SplashModel& f = form();
  f.started = false;
  mainBackOnTop();
  const int left = f.lbl_Countdown->caption().toInt() - 1;
  f.lbl_Countdown->setCaption(QString::number(left));
  if (left < 1) {
    f.Timer1->setTimerEnabled(false);
    f.setVisible(false);
  }
}

void Splash_Dismiss() {
  frm_SplashModel& f = form();
  f.started = false;
  mainBackOnTop();
  f.Timer1->setTimerEnabled(false);
  f.setVisible(false);
}

void mnu_AboutProgram_Click() {
  frm_SplashModel& f = form();
  const bool firstShow = !f.loaded();
  f.ensureLoaded();
  if (firstShow) {
    // Centred over its owner the first time; later where it was left.
    const StartformModel& main = windows().Startform;
    f.move(roundTwips(main.left() + (main.width() - f.width()) / 2.0),
           roundTwips(main.top() + (main.height() - f.height()) / 2.0));
  }
  f.setVisible(true);
  f.bringToFront();
  // The window system may report no activation for a window that is active
  // already: the showing is one.
  Q_EMIT f.activate();
}

void Install_About_Handlers() {
  frm_SplashModel& f = form();
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(&f, &Form::load, context, &Splash_Load);
  QObject::connect(&f, &Form::activate, context, &Splash_Activate);
  QObject::connect(f.Timer1, &Timer::timer, context, &Splash_Timer);
  QObject::connect(&f, &Form::click, context, &Splash_Dismiss);
  for (Control* c : {static_cast<Control*>(f.fram_Splash), static_cast<Control*>(f.imgLogo),
                     static_cast<Control*>(f.Label1), static_cast<Control*>(f.lbl_Author),
                     static_cast<Control*>(f.lbl_Version), static_cast<Control*>(f.lblCompany),
                     static_cast<Control*>(f.lblProductName)})
    QObject::connect(c, &Control::click, context, &Splash_Dismiss);
  QObject::connect(&f, &Form::keyPress, context, [](int* keyAscii) {
    if (keyAscii && *keyAscii != 0) Splash_Dismiss();
  });
  // The window has no close button; a close request of the window manager
  // (Alt+F4 on it) dismisses it as a click does.
  Close_Request_Runs(f, context, &Splash_Dismiss);

  StartformModel& main = windows().Startform;
  QObject* menuContext = Handler_Context(main, "aboutMenuHandlers");
  QObject::connect(main.mnu_AboutProgram, &Control::click, menuContext, &mnu_AboutProgram_Click);
}

}  // namespace ostrevin::dialogs
