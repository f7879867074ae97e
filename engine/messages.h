#pragma once
// The numbered messages about the outside tools and the input files. Each
// shows a modal box (OK only; codes 1 and 2 with the stop icon, the others with
// the exclamation icon) and writes its "-- " line into the current file's
// messages, which then move into the run's log body.

#include <QString>

namespace ostrevin {

// Shows message code with p1 put into the texts that name a tool or a path;
// for codes 11, 12, 13 and 70 a non-empty p2 is written as a line of its own
// before the message's line. A code the catalogue does not hold does nothing.
// Always returns 0.
int Error_Message(int code, const QString& p1 = {}, const QString& p2 = {});

// The title of message code (what its box says in one line); "" for a code
// the catalogue does not hold.
QString Error_Message_Title(int code);

// The checks after a run of mkvmerge that must answer (a version probe, an
// identification): message 1 when no output channel was made, 2 when the tool
// did not start, 3 when it printed nothing. True when it started and answered.
bool Mkvmerge_Answered(const QString& answer);

}  // namespace ostrevin
