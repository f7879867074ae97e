#pragma once
// How long the window's thread kept its events waiting: a 5 ms timer of the
// program ticks all along, and every gap between two ticks is kept (a tick
// comes only when the thread's event loop runs).

#include <QElapsedTimer>
#include <QTimer>
#include <QVector>
#include <algorithm>

namespace ostrevin::bench {

class Tick_Gaps {
 public:
  static constexpr int kTickMs = 5;

  Tick_Gaps() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      if (m_last >= 0) {
        m_gaps << static_cast<double>(now - m_last) / 1e6;
        m_gapStarts << m_last;
      }
      m_last = now;
    });
  }
  void start() {
    m_last = -1;
    m_clock.start();
    m_timer.start();
  }
  // Stops and answers how long it ran, in milliseconds.
  double stop() {
    m_timer.stop();
    return static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
  }
  // Now on the clock of the ticks, in nanoseconds.
  qint64 now() const { return m_clock.nsecsElapsed(); }
  // Every gap, in milliseconds.
  const QVector<double>& gaps() const { return m_gaps; }
  // The longest gap that began before the moment (nanoseconds on the clock of the ticks).
  double longestBefore(qint64 moment) const {
    double longest = 0;
    for (qsizetype i = 0; i < m_gaps.size() && m_gapStarts[i] < moment; ++i) longest = std::max(longest, m_gaps[i]);
    return longest;
  }
  // The longest gap that ended after the moment.
  double longestAfter(qint64 moment) const {
    double longest = 0;
    for (qsizetype i = 0; i < m_gaps.size(); ++i)
      if (m_gapStarts[i] + static_cast<qint64>(m_gaps[i] * 1e6) > moment) longest = std::max(longest, m_gaps[i]);
    return longest;
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = -1;
  QVector<double> m_gaps;
  QVector<qint64> m_gapStarts;
};

}  // namespace ostrevin::bench
