#pragma once
// Runs mkvmerge and ffprobe and reads what they print.
//
// A child is started from an argument list (never through a shell), with
// LC_ALL=C.UTF-8, standard input from the null device and standard error merged
// into standard output; its process is made while the event loop runs
// (engine/tool_child.h). While it runs, the reader sleeps in the event loop:
// the child's output, its end, any event of the window (a click on Halt, Esc)
// and a time limit each wake it, so the window answers at once and a finished
// child is noticed at once; there is no fixed-length wait. A set
// foundation().g_Halt, tested whenever it wakes, stops the run: only the child
// this run started is ended (terminate, then kill after a grace period); a
// child ended by a signal while a halt is waiting among the events (Ctrl+C in a
// terminal reaches it and the program at once) counts as halted too. Its
// end is awaited for at most engine().reapLimitMs after the kill: a child that
// the system cannot end (one stuck in the kernel, on a hung network drive) is
// then left to end by itself, the window goes on, and a note for the log says
// so (engine().g_DeletionNotes).
//
// Output is decoded as UTF-8 and handed on in complete lines: LF, CR LF and a
// lone CR (which ends mkvmerge's "Progress: NN%" lines) each end a line. A
// character whose bytes arrive in two reads is decoded whole.
//
// The outcome of the last start is left in engine():
//   g_PipeCreated   1 (the output channel is created as part of the start)
//   g_ProcessResult -1 after a successful start, otherwise the system error
//                   number (errno) of the failed start
//   g_ExitCode      the child's exit code once it ended by itself; -1 when it
//                   did not start, crashed or was halted, or when the system
//                   reaped it itself and kept no exit status for the program
//   g_ExitStatusLost true in that last case (never a success)

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ostrevin {

// Runs one mkvmerge job. The arguments reach mkvmerge through a temporary UTF-8
// JSON option file ("mkvmerge @file.json"), so no value, not even one that
// begins with "@", is read as anything but itself; the file is removed when the
// run ends. It is written in the folder the bytes of TMPDIR name (/tmp when
// TMPDIR is not set or empty), whatever their encoding, and named to mkvmerge
// by those bytes. When it cannot be written no mkvmerge starts:
// engine().g_OptionFileFolder and g_OptionFileError (errno; 0 when written)
// say where and why. Each output line is handled on its own: a progress line moves the
// progress bar (engine().hooks.Progress_Update with the percentage and a total
// of 0); the other lines are appended to foundation().g_MkvmergeOutput when
// Keep_Mkvmerge_Line says so. The output is never cleared here. folder, when
// given, is the child's working folder (a relative output name is read from
// there). mapLine, when given, turns each line into the text the log keeps
// (the batch loops put the final names of the run's files in place of the
// working names mkvmerge writes under); a progress line is read as it came.
// kept, when not -1, is a descriptor mkvmerge keeps open while it runs (the
// run's locked record, engine/walk_outputs.h).
void Run_Mkvmerge_With_Progress(const QString& toolPath, const QStringList& args, const QString& folder = {},
                                const std::function<QString(const QString&)>& mapLine = {}, int kept = -1);

// Runs a tool and appends everything it prints to output (not cleared first).
// Each line is appended with CR LF as its end; a last line without an end is
// appended as it came.
void Run_And_Capture(const QString& toolPath, const QStringList& args, QString& output, const QString& folder = {});

// As Run_And_Capture, but output is emptied once the child has started; after a
// failed start it keeps its old text.
void Run_And_Capture_Large(const QString& toolPath, const QStringList& args, QString& output,
                           const QString& folder = {});

// A tool's answer to a version question (-version, -V): as
// Run_And_Capture_Large, but a tool that has not ended within
// engine().versionProbeLimitMs is stopped as a halted one is, and output is
// left empty (no answer). Nothing else waits for such a tool: the start-up
// and the Run button's tool check ask these questions before a run, when
// neither the Halt button nor Esc is there to end a tool that never ends.
void Run_Version_Probe(const QString& toolPath, const QStringList& args, QString& output);

// A version question asked now and answered later, so that two questions
// run side by side: ask() starts the tool, answer() waits for it and gives
// exactly what Run_Version_Probe gives (the time limit counts from ask()).
// g_PipeCreated and g_ProcessResult are set by ask(); answer() sets
// g_ExitCode only while no other child has been started since, so the shared
// outcome is the one the questions asked one after the other would leave.
// A question never answered stops its tool when it goes.
class Version_Question {
 public:
  Version_Question();
  ~Version_Question();
  Version_Question(const Version_Question&) = delete;
  Version_Question& operator=(const Version_Question&) = delete;

  void ask(const QString& toolPath, const QStringList& args);
  // Leaves output alone when the tool could not be started; the first call only.
  void answer(QString& output);

 private:
  struct Question;
  std::unique_ptr<Question> m_question;
};

// The output filter of a mkvmerge run: true when the line does not contain
// "progress" in any letter case, does not contain the program folder (given
// without its closing "/"; exact case; not tested when empty) and is longer than
// 16 characters.
bool Keep_Mkvmerge_Line(const QString& line, const QString& programFolder);

// A progress line is one that contains "progress" in any letter case. Its
// percentage is the number at the start of its text after the first 10
// characters (blanks skipped, 0 when none stands there), rounded half to even
// and held to the 16-bit range. False for any other line, and for a progress
// line shorter than 10 characters (it carries no percentage).
bool Progress_Percentage(const QString& line, int& percentage);

// mkvmerge prints the names it was given as they are, so a name holding a
// line break (CR or LF) comes out cut into several lines, and a filter that
// keeps lines by their words would keep a part of one. This puts such lines
// together again: where consecutive lines hold the pieces of one of the names
// (as ConsoleLines cuts it), they become one line with that name's breaks
// written as "\x0D" and "\x0A" (Show_Line_Breaks). Other lines pass as they
// come; a line that may begin such a name is held until the next lines tell.
class NameLineJoiner {
 public:
  using Sink = std::function<void(const QString& line)>;
  // The names are the texts among these that hold a line break.
  explicit NameLineJoiner(const QStringList& texts);
  bool hasNames() const { return !m_names.isEmpty(); }
  void feed(const QString& line, const Sink& sink);
  // Hands on the lines still held, at the end of the output.
  void finish(const Sink& sink);

 private:
  struct Name {
    QString text;
    QStringList pieces;  // at least two
  };
  // How the held lines meet the name: 2 they hold all of it from the first
  // line on, 1 they may still do so, 0 they cannot.
  int match(const Name& name) const;
  void settle(const Sink& sink, bool atEnd);

  QList<Name> m_names;
  QStringList m_held;
};

// Cuts a stream of bytes into lines. LF, CR LF and a lone CR end a line, also
// when a CR LF pair is split across two reads; each line is decoded from UTF-8
// once its bytes are complete.
class ConsoleLines {
 public:
  using Sink = std::function<void(const QString& line)>;
  // Hands every line completed by these bytes to sink, without its end.
  void feed(const QByteArray& bytes, const Sink& sink);
  // Hands on the last line when the stream ended without a line end.
  void finish(const Sink& sink);

 private:
  QByteArray m_pending;
  bool m_afterCR = false;
};

}  // namespace ostrevin
