#pragma once
// Turns the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) into a
// Qt signal delivered on the thread that installed the watcher, through the
// event loop: the C signal handler only writes one byte into a socket pair,
// and a socket notifier reads it. A batch run pumps events, so a request that
// arrives while it runs is seen at once.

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

  // Catches the three signals from now on; false (and nothing caught) when the
  // socket pair or a handler could not be set up. One watcher per process.
  bool install();

 Q_SIGNALS:
  // A signal asked the program to end (signo: SIGTERM, SIGINT or SIGHUP).
  void requested(int signo);

 private:
  void readPending();
  QSocketNotifier* m_notifier = nullptr;
  bool m_installed = false;
};

}  // namespace ostrevin::platform
