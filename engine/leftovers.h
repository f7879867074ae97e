#pragma once
// What a stopped run of the program (killed, crashed, a power cut) left of
// its own making in the folders a walk works in, found again at the walk's
// start and named in the log:
// - a source set aside for the trash by an older copy of the program, in a
//   hidden ".ostrevin-trash-XXXXXX" folder beside its name, goes back under
//   its name (never over an entry that stands there now: it is then named
//   with where it is), and the emptied folder goes; in the walk's target
//   folder such a folder held a run's unfinished output under its final
//   name, which goes to the trash shown under that name;
// - a run's working files (its output, its parts, an earlier file its final
//   names set aside: ".ostrevin-<random>...") whose record no one holds any
//   more go to the trash, shown under their final names, and the record
//   goes; those of a run that another copy of the program still makes (its
//   record is held, also from another machine) are not touched; where that
//   cannot be told (a volume that keeps no locks, a file without a record)
//   they stay, and the log names them.

#include <QList>
#include <QString>
#include <QStringList>

namespace ostrevin {

struct Leftover_Folder {
  QString path;              // ending with "/"
  bool outputsOnly = false;  // the walk's target folder, which is none of the folders of its sources
};

// Looks through the folders (each once, listed once for all the runs found
// there) and deals with what it finds as above; answers the log lines, in
// order, and with putBack whether a set-aside item went back under its name
// (a video among them). All of its file-system work runs on a short-lived
// thread (platform::Wait_With_Events) while the calling thread's events run:
// for callers guarded against being entered again.
QStringList Clear_Leftovers(const QList<Leftover_Folder>& folders, bool* putBack = nullptr);

// The log lines for the failure lines of a move to the trash ("-- NOT
// DELETED: ..." each).
QStringList Trash_Failure_Lines(const QString& errorText);

}  // namespace ostrevin
