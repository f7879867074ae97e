/*
 * Generates small /bin/sh scripts that stand in for outside tools in tests. write builds the
 * script text from a FakeToolSpec in a fixed order: pid file, argument file, each line printed
 * after an optional delay with the chosen ending, extra shell lines, then the exit code. It then
 * writes the file and sets its permissions. writeHeldAtSecondPart fills a spec whose extra shell
 * wraps a real mkvmerge, so that a test can catch the run partway through.
 */
#include "tests/support/fake_tools.h"

#include <QFile>

namespace ostrevin::test {
namespace {

// Single-quotes a text for the shell.
QString shellQuote(const QString& s) {
  // Each embedded quote becomes '\'' (close the quote, add an escaped quote, reopen), so it's
  // becomes 'it'\''s'.
  QString out = s;
  out.replace(QLatin1String("'"), QLatin1String("'\\''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// sleep takes seconds, so 1500 ms is written as "sleep 1.500".
QString sleepFor(int ms) { return QStringLiteral("sleep %1\n").arg(ms / 1000.0, 0, 'f', 3); }

}  // namespace

bool FakeTools::write(const QString& path, const FakeToolSpec& spec) {
  QString script = QStringLiteral("#!/bin/sh\n");
  if (!spec.pidFile.isEmpty()) script += QStringLiteral("echo $$ > %1\n").arg(shellQuote(spec.pidFile));
  // One printf '%s\n' per argument keeps an argument that contains spaces on a single line.
  if (!spec.argsFile.isEmpty())
    script += QStringLiteral("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > %1\n").arg(shellQuote(spec.argsFile));
  const QString end = spec.lineEnd == QLatin1String("\r") ? QStringLiteral("\\r") : QStringLiteral("\\n");
  for (const QString& line : spec.lines) {
    if (spec.delayMs > 0) script += sleepFor(spec.delayMs);
    // The line is passed as an argument rather than as the format, so a % inside it is printed
    // literally.
    script += QStringLiteral("printf '%s%1' %2\n").arg(end, shellQuote(line));
  }
  if (spec.lines.isEmpty() && spec.delayMs > 0) script += sleepFor(spec.delayMs);
  if (!spec.extraShell.isEmpty()) script += spec.extraShell + QLatin1Char('\n');
  script += QStringLiteral("exit %1\n").arg(spec.exitCode);

  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = script.toUtf8();
  // A short write counts as failure. Permissions are set only after the whole content is written
  // and the file closed.
  if (f.write(bytes) != bytes.size()) return false;
  f.close();
  QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  if (spec.executable) perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  return f.setPermissions(perms);
}

QString FakeTools::findOutputShell() {
  return QStringLiteral(
      "opt=\"${1#@}\"\n"
      "out=$(sed -n 's/.*\"--output\",\"\\([^\"]*\\)\".*/\\1/p' \"$opt\")\n");
}

bool FakeTools::writeHeldAtSecondPart(const QString& path, const QString& realMkvmerge, const QString& pausedFile,
                                      const QString& pidFile, const QString& heldSuffix) {
  FakeToolSpec spec;
  // A call not given an @option-file is replaced by the real program through exec. For a run, the
  // script busy-waits until the part file exists or the child has died. It then stops the child,
  // creates pausedFile and prints a progress line. The trap kills the held process and the idle
  // sleep on TERM or INT, then exits 143.
  spec.extraShell =
      QStringLiteral("case \"$1\" in @*) ;; *) exec %1 \"$@\";; esac\n").arg(shellQuote(realMkvmerge)) +
      findOutputShell() +
      QStringLiteral(
          "second=\"${out%.mkv}%4.mkv\"\n"
          "%1 \"$@\" &\n"
          "held=$!\n"
          "echo $held > %2\n"
          "idle=\n"
          "trap 'kill -KILL $held $idle 2>/dev/null; wait; exit 143' TERM INT\n"
          "while [ ! -e \"$second\" ] && kill -0 $held 2>/dev/null; do :; done\n"
          "kill -STOP $held 2>/dev/null\n"
          ": > %3\n"
          "printf 'Progress: 50%%\\r'\n"
          "wait $held\n"
          "sleep 600 &\n"
          "idle=$!\n"
          "wait $idle\n")
          .arg(shellQuote(realMkvmerge), shellQuote(pidFile), shellQuote(pausedFile), heldSuffix);
  return write(path, spec);
}

}  // namespace ostrevin::test
