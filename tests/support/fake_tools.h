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

  // Shell lines that set $out to the output path of a mkvmerge run given as
  // "@option-file" ($1), read from its JSON option file.
  static QString findOutputShell();

  // The real mkvmerge, held at the second part of a split run (what a real
  // run on a tiny video is too quick to show): every call that is not a run
  // from an option file goes straight to it; a run starts it and, once the
  // second part's file ("<output>-002.mkv") is there, stops it (SIGSTOP)
  // while it writes that part, creates pausedFile, prints a progress line and
  // waits until it is asked to end (TERM, INT), when it kills the held
  // mkvmerge first. (Should mkvmerge have finished the part before the stop
  // reached it, the run still goes on until it is asked to end.) The held
  // mkvmerge's process id goes to pidFile. heldSuffix names the file it is
  // held at: "<output without .mkv><heldSuffix>.mkv" ("" holds a merge run
  // while it writes its output).
  static bool writeHeldAtSecondPart(const QString& path, const QString& realMkvmerge, const QString& pausedFile,
                                    const QString& pidFile, const QString& heldSuffix = QStringLiteral("-002"));
};

}  // namespace ostrevin::test
