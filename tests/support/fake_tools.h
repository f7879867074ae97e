#pragma once
// Small fake outside programs for what the real tools cannot show: a failed
// start, a wrong version answer, a slow or silent run, a chosen exit code.

#include <QString>
#include <QStringList>

namespace ostrevin::test {

struct FakeToolSpec {
  QStringList lines;          // printed one by one on standard output
  int delayMs = 0;            // pause before each line (and once at the end when there are none)
  int exitCode = 0;
  QString lineEnd = QStringLiteral("\n");  // "\r" prints progress lines the way mkvmerge does
  QString argsFile;           // when set, each argument is written there on a line of its own
  QString pidFile;            // when set, the script first writes its process id there
  bool executable = true;     // false leaves the script without its execute bit
  QString extraShell;         // further shell lines run before the exit (e.g. "touch \"$2\"")
};

class FakeTools {
 public:
  // Writes a shell script at path that prints, waits and exits as the given
  // FakeToolSpec sets; returns false on failure.
  static bool write(const QString& path, const FakeToolSpec& spec);
};

}  // namespace ostrevin::test
