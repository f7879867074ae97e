#pragma once
// What the files a write of the process log left behind hold beside the log
// (engine/process_log.cpp), so that the next write carries each of their
// entries once and the old log's lines once. Plain reads of the descriptors
// given, made where the window does not wait for the disk (on the short-lived
// thread of platform::Wait_With_Events); nothing else is touched.
//
// The leftovers: "Ostrevin_ProcessNEW.log", always a whole file (it is saved
// atomically), and the files the atomic save names
// "Ostrevin_ProcessNEW.log.XXXXXX" where the volume cannot make a file
// without a name: one that a program stopped between the save's write and
// its rename left (whole, or cut part way), or one the writer made to keep
// an entry apart. Each of those is a new file that was to take the place of
// the "Ostrevin_ProcessNEW.log" of its time: it begins with the lines that
// file carried, then holds its run's entry, then (when that file was a new
// log) one empty line and the old log's lines, perhaps cut. Every file the
// program writes under those names begins with an entry's head line, as
// every entry does; a file under such a name is the program's own only when
// it reads so (its first line is a whole head line, and so is the first line
// of what it would carry). Anything else there is someone else's: it is
// looked at no further than that first line, and left as it is.

#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace ostrevin::log_leftovers {

// What "Ostrevin_ProcessNEW.log" holds beside the current log.
enum class Kind {
  // Lines the log does not hold: all of them are carried.
  Apart,
  // The log's own text (it reached the log, the file stayed): nothing is carried.
  InLog,
  // Entries, then the log's lines as a new log carries them: only the entries are carried.
  EntriesThenLog,
  // A new log that a linked log was being given in place, cut part way: it stands for the log.
  WholeLog,
};

// A stretch of a named leftover that the next log carries, a CR LF after it
// when its last line has none (a file cut part way).
struct Carried {
  std::size_t leftover = 0;  // its index among the named leftovers
  qint64 from = 0;
  qint64 length = 0;
};

// What a named leftover is to the next log.
enum class Named {
  // It does not read as the log's own text (nor does what it would carry):
  // someone else's file, left as it is.
  Foreign,
  // Its lines are carried (Found::carried).
  Carried,
  // Its lines stand already: in the log or a rotated log (where a line
  // begins), or among those carried before it.
  Held,
};

struct Found {
  Kind kind = Kind::Apart;  // of "Ostrevin_ProcessNEW.log"
  qint64 entries = 0;       // the length of its lines that are carried (Apart, EntriesThenLog)
  std::vector<Carried> carried;  // of the named leftovers, in order, after those
  // Per named leftover: what it is (valid where errors holds 0), and 0 once
  // it was read as far as needed, or the errno of a read that failed.
  std::vector<Named> named;
  std::vector<int> errors;
  // The log's text: its length, less the zero bytes at its end that room
  // reserved for a write in place left there (a linked log, where a program
  // stopped between the reservation and the write); -1 when not read.
  qint64 logText = -1;
};

// fresh: "Ostrevin_ProcessNEW.log" (-1 when it is not there); named: the
// other leftovers, the oldest first; log: the current log when it holds lines
// (-1 otherwise), linked when it is written in place; rotated: the rotated
// logs A to E (-1 for one that is not there). 0, or the errno of a read of
// fresh or log that failed.
int Examine(int fresh, const std::vector<int>& named, int log, const std::vector<int>& rotated, bool linked,
            Found& found);

}  // namespace ostrevin::log_leftovers
