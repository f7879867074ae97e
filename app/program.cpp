#include "app/program.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "mainwindow/close_path.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/qt_measurer.h"
#include "platform/gui/qt_screen_metrics.h"
#include "platform/gui/qt_seams.h"
#include "platform/gui/window_binder.h"
#include "platform/instance_lock.h"
#include "platform/signal_dispositions.h"
#include "platform/termination_signals.h"

namespace ostrevin {
namespace {

Q_LOGGING_CATEGORY(lcSignals, "ostrevin.signals", QtWarningMsg)

// A modal window goes the way Esc or its close box would take it.
void dismiss(QWidget* w) {
  if (auto* dialog = qobject_cast<QDialog*>(w))
    dialog->reject();
  else
    w->close();
}

// Once the program is to end, a modal window that opens afterwards (a box of
// the rest of the load step or of a halted run's end) is dismissed as soon as
// it shows: no one is there to answer it, and the end would wait on it.
class LateModalDismisser : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->isModal())
        QTimer::singleShot(0, w, [w] {
          if (w->isVisible()) dismiss(w);
        });
    }
    return false;
  }
};

// The system wants the program to end. A modal window (a message box held by
// the run, a dialog) is dismissed first, and so is every one that opens from
// now on, so that the run it holds or the event loop beneath it can go on to
// the end.
void endOnRequest() {
  static QPointer<LateModalDismisser> dismisser;
  if (!dismisser) {
    dismisser = new LateModalDismisser(qApp);
    qApp->installEventFilter(dismisser);
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) dismiss(w);
  mainwindow::Request_Termination();
}

// The box shown when something that is no file stands under the lock's name.
constexpr const char* kLockProblemTitle = "Program Lock Problem";

QString Lock_Not_Taken_Text(const QString& path, const QString& standing) {
  return QStringLiteral("%1 is %2, not a file: it was left as it is.\r\n\r\n"
                        "The program runs without the guard that keeps a second copy from running from its folder.")
      .arg(path, standing);
}

}  // namespace

int Run_Program(const QString& programFolder, const Program_Options& options) {
  // The signals the program relies on, set before any file is written or
  // child made (main sets them before the application object too).
  platform::Set_Program_Signal_Dispositions();

  // One copy per program folder: a second one ends here, showing nothing and
  // leaving the settings file alone. What stands under the lock's name when
  // it is no file is named now, as it was found, and told once boxes can show.
  platform::Instance_Lock instance;
  const platform::Instance_Lock::Outcome lockOutcome = instance.acquire(programFolder);
  if (lockOutcome == platform::Instance_Lock::Outcome::HeldByAnother) return 0;
  const QString lockStanding =
      lockOutcome == platform::Instance_Lock::Outcome::NotAFile ? Describe_Entry(instance.path()) : QString();

  QApplication::setApplicationName(QStringLiteral("Ostrevin"));
  QApplication::setApplicationVersion(QStringLiteral(OSTREVIN_VERSION_TEXT));
  platform::setSeams(options.seams ? options.seams : &platform::qtSeams());
  platform::QtMeasurer measurer;
  platform::setMeasurer(&measurer);
  platform::installQtWorkArea();
  platform::QtScreenMetrics metrics;
  platform::setScreenMetrics(&metrics);
  // Told before the requests to end are taken: a terminate signal while the
  // box shows ends the program at once, with nothing read or written yet.
  if (!lockStanding.isEmpty())
    platform::seams().messageBox(Lock_Not_Taken_Text(instance.path(), lockStanding),
                                 platform::msg::OKOnly | platform::msg::Exclamation,
                                 QString::fromUtf8(kLockProblemTitle));

  // A terminate, interrupt or hang-up signal takes the program's own way out
  // (one the program was started with ignored stays ignored); one that
  // arrives during the load step is answered once the load step is done.
  platform::Termination_Signals terminationSignals;
  terminationSignals.install();
  QObject::connect(&terminationSignals, &platform::Termination_Signals::requested, &terminationSignals, [](int signo) {
    qCInfo(lcSignals, "end requested by signal %d", signo);
    endOnRequest();
  });
  // The desktop session ending: the same, before the session manager's own quit.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &terminationSignals, [](QSessionManager&) { endOnRequest(); });

  mainwindow::Form_Load(programFolder);
  int rc = 0;
  // Asked to end while the load step ran, the program ends here through the
  // close path, with the settings the load step completed; no window shows.
  if (!mainwindow::End_After_Load_Step()) {
    mainwindow::StartformView window(forms::windows().Startform);
    dialogs::Install_Dialog_Views(&window);
    // A quit that did not come through the close path (the session manager's)
    // still saves the settings.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, [] {
      if (!foundation().g_Unloading) mainwindow::Run_Close_Path(mainwindow::Unload_Mode::Code);
    });
    window.show();
    if (options.shown) options.shown(window);
    rc = QApplication::exec();
  }
  platform::setSeams(nullptr);
  platform::setMeasurer(nullptr);
  platform::setScreenMetrics(nullptr);
  return rc;
}

}  // namespace ostrevin
