#pragma once
// What one mkvmerge run of a batch walk may write into the target folder, and
// the checks that keep its output off the user's files.
//
// mkvmerge compares file names only: it refuses an output whose name is one
// of its inputs, but writes through a symbolic link, into a second name of a
// file (a hard link), or into a video reached through another path to its
// folder (a link to the folder, a bind mount, a second mount of the volume).
// So before each run the entries the run may write are looked at as files on
// disk (device and inode), and a run that would write into a source, through
// a link, or over what an earlier run of the walk wrote does not start.
//
// A merge run writes its output file; a split run writes numbered parts
// beside it: "Name-001.mkv", "Name-002.mkv", ... for the output "Name.mkv",
// or, when the output name holds "%d" (or "%3d", "%03d"), the name with the
// part number in its place.

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include "foundation/paths.h"

namespace ostrevin {

// How one entry of a folder stood at one moment (the entry itself, a link
// not followed), to tell whether a run wrote to it.
struct File_Stamp {
  bool exists = false;
  bool regular = false;  // a plain file (not a link, folder or other entry)
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  bool operator==(const File_Stamp&) const = default;
};
File_Stamp Stamp_Of(const QString& path);

// The part names mkvmerge may give a split of the output file name: true when
// name (a file name, no folder) is one of them. Letter case is ignored, as a
// volume that ignores it would.
bool Is_Split_Part_Name(const QString& outputName, const QString& name);

// The entries one run may write: for a merge run its output, for a split run
// every part name of its output that stands in the output's folder. Made just
// before the run, it keeps how each such entry stood then.
class Run_Outputs {
 public:
  Run_Outputs(const QString& output, bool split);

  const QString& output() const { return m_output; }
  // The entries the run may write that are there now (before the run), full
  // paths in name order; a link that leads nowhere counts.
  QStringList present() const { return m_before.keys(); }
  // The plain files the run made or changed since this object was made,
  // full paths in name order.
  QStringList written() const;

 private:
  QMap<QString, File_Stamp> entries() const;

  QString m_output;
  QString m_folder;  // ends with "/"
  QString m_name;
  bool m_split = false;
  QMap<QString, File_Stamp> m_before;
};

// The files a walk reads: every file of the video folder as the walk found
// it, and the input files of every run (companions, chapters, attachments).
//
// A file added alone has its identity taken at once. The files of a folder
// (thousands, in a folder of many other files) are added by name, and their
// identities are taken later, a slice of at most a few milliseconds at a
// time (takeSome), so that the thread that takes them can let its events
// through in between; sourceAt answers for them only once none is pending.
class Walk_Sources {
 public:
  void add(const QString& path);
  // The files an argument list hands to mkvmerge: the file after each "(",
  // and the values of --chapters and --attach-file.
  void addInputsOf(const QStringList& mkvmergeArgs);
  // The files of folder (ending with "/") of these names; their identities
  // are pending until takeSome has taken them.
  void addFolder(const QString& folder, const QStringList& names);
  // Takes pending identities for about budgetMs milliseconds (at least one);
  // true when none is left pending.
  bool takeSome(int budgetMs);
  bool pending() const { return m_taken < m_pendingNames.size(); }
  // The source that is this file on disk, as long as it still is; "" when none.
  // Files whose identities are still pending are not looked at.
  QString sourceAt(const File_Identity& identity) const;

 private:
  QHash<QPair<quint64, quint64>, QString> m_files;
  QString m_pendingFolder;
  QStringList m_pendingNames;
  qsizetype m_taken = 0;
};

// The outputs this walk's runs wrote: by output name, and by file, since two
// names may name one file (on a volume that ignores letter case, or through a
// link).
class Walk_Outputs {
 public:
  // A run with this output ended; files are what it wrote and kept.
  void add(const QString& output, const QStringList& files);
  bool hasName(const QString& output) const { return m_names.contains(output); }
  bool hasFile(const File_Identity& identity) const;

 private:
  QSet<QString> m_names;
  QSet<QPair<quint64, quint64>> m_files;
};

// Why the run of videoFile must not write its outputs, as the middle of its
// log line (for example: its output "<path>" is a link), or "" when it may.
// In this order: an earlier run of the walk wrote the output's name; an entry
// the run may write is the video itself, an earlier run's output, a source of
// the walk, or a link. Entries that are none of these (outputs of an earlier
// batch) are written over, as mkvmerge does.
QString Output_Refusal(const Run_Outputs& outputs, const QString& videoFile, const Walk_Sources& sources,
                       const Walk_Outputs& written);

}  // namespace ostrevin
