#pragma once
// Sets an environment variable of the test process for a scope and restores
// its old value (or its absence) afterwards, e.g. PATH pointed at a folder of
// fake tools.

#include <QByteArray>
#include <QtGlobal>

namespace ostrevin::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (m_wasSet)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  bool m_wasSet;
  QByteArray m_old;
};

}  // namespace ostrevin::test
