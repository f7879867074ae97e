#pragma once
// Turns the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) into a
// Qt signal delivered on the thread that installed the watcher, through the
// event loop: the C signal handler only writes one byte into a socket pair,
// and a socket notifier reads it. A batch run pumps events, so a request that
// arrives while it runs is seen at once.
//
// A signal that the program was started with ignored (nohup ignores SIGHUP,
// a shell's background job SIGINT) stays ignored: the user asked for the
// program to outlive the terminal, and the children it starts inherit that.

#include <QObject>

class QSocketNotifier;

namespace ostrevin::platform {

class Termination_Signals : public QObject {
  Q_OBJECT
 public:
  explicit Termination_Signals(QObject* parent = nullptr);
  ~Termination_Signals() override;
  Termination_Signals(const Termination_Signals&) = delete;
  Termination_Signals& operator=(const Termination_Signals&) = delete;

  // Catches the three signals from now on, each one that was not ignored when
  // it is called; false (and nothing caught) when the socket pair or a
  // handler could not be set up. One watcher per process. The watcher's end
  // puts back what each caught signal did before.
  bool install();

 Q_SIGNALS:
  // A signal asked the program to end (signo: SIGTERM, SIGINT or SIGHUP).
  void requested(int signo);

 private:
  void readPending();
  void uninstall();
  QSocketNotifier* m_notifier = nullptr;
  bool m_installed = false;
};

}  // namespace ostrevin::platform
