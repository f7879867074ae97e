#pragma once
// What one mkvmerge run of a batch walk may write into the target folder, and
// the checks that keep its output off the user's files.
//
// mkvmerge compares file names only: it refuses an output whose name is one
// of its inputs, but writes through a symbolic link, into a second name of a
// file (a hard link), or into a video reached through another path to its
// folder (a link to the folder, a bind mount, a second mount of the volume).
// It also reads "%d", "%<n>d" and "%c" anywhere in an output path it splits
// (the folder's names included) as the part number and the track name.
//
// So mkvmerge never writes under a final name: each run writes into the
// target folder under a working name of its own (Working_Output: free of "%",
// unique to the run, handed to mkvmerge relative to the target folder, which
// is the child's working folder). Only when the run has finished well do
// its files take their final names, each through Output_Refusal at that
// moment, all of them or none (Take_Final_Names). The final names are the output the argument list
// names ("Name.mkv") and, for a split run, its numbered parts beside it:
// "Name-001.mkv", "Name-002.mkv", ..., the name taken as it stands ("%" and
// all).

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "foundation/paths.h"

namespace ostrevin {

// A part's number as mkvmerge writes it into the part's name: three digits
// at least ("001", "012", "1000").
QString Part_Number_Text(qint64 number);

// The final names of the output's run (full paths) under which an entry (a
// link or a folder too) now stands: for a merge run the output, for a split
// run each part name, in the order of the parts. The part names are the
// ones mkvmerge gives: the output's name with "-" and the part's number
// (Part_Number_Text, from 1 on) before its extension. Each is judged as the
// file system judges it, asked for in the output's spelling: on a volume
// that ignores letter case, "b-001.mkv" finds "B-001.MKV"; on one that heeds
// it, it does not. Gaps in the numbering are looked past (parts of an
// earlier batch that someone took away): in a folder of up to a thousand
// entries every number its names carry is asked for; a larger folder is not
// read through (its size would make the look as long), and the part names
// are asked for from 1 on until 99 numbers in a row are missing. A look
// makes system calls only: it may be made off the window's thread.
QStringList Present_Outputs(const QString& output, bool split);

// The working name of one run: ".ostrevin-<random>" with the output's
// extension, in the output's folder, where no entry of it, nor of its first
// part name, stood when it was chosen.
//
// The run's record stands beside its working files from the moment the name
// is chosen: ".ostrevin-<random>.run" (made whole before it takes that name,
// where the volume allows; its O_EXCL name reserves the working name). It
// names the output's final name (relative to the folder, so it holds when
// the folder moves) and whether the run splits, and it is held locked (an
// open file description lock) while the run lasts: by this program, and by
// mkvmerge, which inherits the descriptor (recordDescriptor), so the lock
// lives while either lives and goes with the last of them, also when they
// are killed. A later walk tells a stopped run's working files by that (a
// record no one holds) from those of a run another copy of the program
// still makes (Found_Run_Record), and knows their final names. The record
// also says how far the run got, each mark one byte written in place (so a
// kill leaves it as it was or as it is to be): whether mkvmerge finished its
// files well (with the stamp of each file it made, so that a later walk
// knows them again under their final names), and whether the log handed a
// file under a working name to the user; and whether the lock was taken on
// a volume whose locks reach every program that writes there.
class Working_Output {
 public:
  Working_Output(const QString& finalOutput, bool split);
  ~Working_Output();
  Working_Output(const Working_Output&) = delete;
  Working_Output& operator=(const Working_Output&) = delete;
  Working_Output(Working_Output&& other) noexcept;
  Working_Output& operator=(Working_Output&&) = delete;

  // A copy of the names alone, without the record: what a call on another
  // thread may look at (files(), finalNameOf()).
  Working_Output namesOnly() const;

  // A free working name was found.
  bool ok() const { return !m_stem.isEmpty(); }
  // The folder of the output and of the working files, ending with "/".
  const QString& folder() const { return m_folder; }
  // The name mkvmerge is given, relative to folder().
  QString name() const { return m_stem + m_extension; }
  // That name without its extension: the beginning of every working name of the run.
  const QString& stem() const { return m_stem; }
  // The working files the run made (plain files only): for a merge run the
  // working name, for a split run its parts, full paths in part order. Only
  // the names the run may have made are looked at (mkvmerge numbers the
  // parts from 1 on), never the whole folder.
  QStringList files() const;
  // The final name (full path) of one of files().
  QString finalNameOf(const QString& workingFile) const;
  // The name an earlier file under a final name waits under while the
  // run's files take their final names (Take_Final_Names).
  static QString asideNameOf(const QString& workingFile);
  // The name (or path) is one asideNameOf gives.
  static bool isAsideName(const QString& name);
  // The text with every working name (of a part too, with or without its
  // folder) replaced by the full final name.
  QString toFinalNames(const QString& text) const;
  // The output's folder is now folder (ending with "/"): it was moved while
  // the run wrote in it. The working files and the final names are then
  // those of that folder.
  void moveTo(const QString& folder);

  // The run's record, open and locked (-1 where it could not be made): the
  // descriptor the child keeps while it runs.
  int recordDescriptor() const { return m_record; }
  // mkvmerge finished its files well: the record keeps the stamp of each of
  // files() and then says so. Blocking calls, for the waits that let events
  // run; a record that cannot be written is left as it is.
  void markFinished() const;
  // The log named a file of the run under a working name as the user's to
  // keep: a later walk names the run's files and touches none.
  void markHanded() const;
  // Once the run is done with its files: the record goes when no file of
  // the run is left in the folder (a file that stays under a working name,
  // one the trash did not take, keeps it, so a later walk finds that file
  // again as a stopped run's); the lock goes with this object. A blocking
  // call, for the waits that let events run. Only the names the run may have
  // made are looked at.
  void dropRecord() const;

 private:
  friend class Found_Run_Record;
  Working_Output() = default;
  // Makes and locks the record of the working name stem; false when that
  // name is taken.
  bool makeRecord(const QString& stem);
  // The path of the split run's part number n.
  QString partPath(qint64 n) const;
  // Writes one byte of the record at `at`.
  void markAt(qint64 at) const;

  QString m_finalOutput;
  QString m_folder;
  QString m_finalStem;  // the output's full path without its extension
  QString m_stem;       // the working name without its extension
  QString m_extension;  // the output's extension, with its ".", or ".mkv"
  bool m_split = false;
  int m_record = -1;
  qint64 m_finishedAt = -1;  // where the record's marks stand
  qint64 m_handedAt = -1;
  // The highest part number files() found, shared by the copies of the
  // names (files() may be asked on another thread's copy): the parts
  // dropRecord looks for.
  std::shared_ptr<std::atomic<qint64>> m_parts = std::make_shared<std::atomic<qint64>>(0);
};

// The name a run's record has in its folder, for its working name's stem.
QString Run_Record_Name(const QString& stem);

// A run's record found in a folder by a later walk (Working_Output).
class Found_Run_Record {
 public:
  enum class State {
    Stopped,   // no one holds it: the run stopped, its files are a leftover; this object holds it now
    Running,   // a live process holds it: the run goes on (here or on another machine)
    Unknown,   // whether anyone holds it cannot be told (see why())
  };
  // The record of that name (".ostrevin-<random>.run") in folder (ending
  // with "/"); entries: the folder's entries whose names begin with the
  // run's stem (from one listing of the folder for all its records). A
  // record is taken only from a plain file that the user owns and no other
  // user may write, on a volume whose locks reach every writer, made by a
  // run that held its lock there (not "Locks=0"); otherwise whether its run
  // goes on cannot be told, and the user's own record only names the run's
  // final output (files() gives it), the volume's locks saying why where
  // they may not reach every writer.
  Found_Run_Record(const QString& folder, const QString& recordName, const QStringList& entries);
  State state() const { return m_state; }
  // Why the state is Unknown.
  const QString& why() const { return m_why; }
  // mkvmerge finished the run's files well (they are whole).
  bool finished() const { return m_finished; }
  // The log named a file of the run as the user's to keep.
  bool handed() const { return m_handed; }
  // A working file of the run: its output, a part, or an earlier file its
  // final names set aside.
  struct File {
    QString path;
    QString finalName;  // where the record names it; else the file's own path
    bool earlier = false;
    // The stamp mkvmerge's file had when the run finished (not known: none kept).
    File_Stamp made;
  };
  // The run's working files (plain files only), in name order.
  QList<File> files() const;
  // The files mkvmerge made, as the record keeps them: their working paths
  // and final names, with their stamps; for a run that finished.
  QList<File> made() const;
  // Removes the record (a Stopped one) when no file of its run is left.
  void dropWhenEmpty() const;

 private:
  // Whether a working name (no folder) is one the run's mkvmerge writes.
  bool ofTheRun(const QString& working) const;
  // Takes the final output's name from the record's lines, where it is a
  // plain name; false when it is none.
  bool readName(const QString& folder, const QList<QByteArray>& lines);

  Working_Output m_work;
  QString m_record;
  QStringList m_entries;
  State m_state = State::Unknown;
  QString m_why;
  bool m_named = false;  // the record names the final output
  bool m_finished = false;
  bool m_handed = false;
  QHash<QString, File_Stamp> m_made;  // working name -> stamp
};

// A run's folder, held by its identity (device and inode) from the moment
// it is held: a child that works in it writes into that folder, wherever it
// is moved meanwhile, and this says where it then stands. The folder is held
// open (not readable through this hold, no child inherits it), and the
// system gives the path that now leads to it.
class Held_Folder {
 public:
  explicit Held_Folder(const QString& folder);  // a path ending with "/"
  ~Held_Folder();
  Held_Folder(const Held_Folder&) = delete;
  Held_Folder& operator=(const Held_Folder&) = delete;

  // Where the folder stands now, ending with "/": the path it was held under
  // while that path still leads to it; the path that leads to it now when it
  // was moved; "" when it is gone (removed, or no path leads to it any more).
  // A folder that could not be held is taken to stand where it was.
  QString whereNow() const;

 private:
  QString m_folder;
  int m_fd = -1;
  File_Identity m_identity;
};

// What became of the files of a finished run when they took their final
// names together (Take_Final_Names).
struct Final_Names_Taken {
  bool all = false;    // every file took its final name
  QString failedName;  // otherwise: the final name that could not be given
  int error = 0;       // and the system's reason (errno)
  // Log lines naming every earlier file the run moved: put back under its
  // name, or, when that or dropping a replaced one failed, where it is.
  QStringList notes;
};

// The log line for an earlier batch's file under a final name that a run
// left as it was.
QString Earlier_File_Left_Line(const QString& finalName);

// Gives every file of a finished run (work.files()) its final name, all or
// none. An earlier batch's file under a final name (a plain file that
// Output_Refusal let pass) gives its mode, and its owner and group as far as
// the system allows, to the file that takes its place, and waits beside it
// under a working name of its own until every file stands; then it is
// dropped, as a rename over it would drop it. When any file cannot take its
// name (the system refuses to move an earlier file or to give the name), the
// files that took theirs go back to their working names and every earlier
// file back under its own name, untouched: the target holds what it held.
// Works alike on every volume (no exchange of names is needed).
Final_Names_Taken Take_Final_Names(const Working_Output& work);

// The files a walk reads: every file of the video folder as the walk found
// it, and the input files of every run (companions, chapters, attachments).
// Each stays a source for the whole walk, by device and inode, also once it
// went to the trash or no name leads to it: an output path that reaches it
// (through a bind mount, say) is never written.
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
  // The source (the path it was read under) that is this file on disk; ""
  // when none. A file that took a freed inode of a source moved to another
  // volume's trash counts as that source: a refusal too many, never one too few.
  // Files whose identities are still pending are not looked at.
  QString sourceAt(const File_Identity& identity) const;

 private:
  QHash<QPair<quint64, quint64>, QString> m_files;
  QString m_pendingFolder;
  QStringList m_pendingNames;
  qsizetype m_taken = 0;
};

// The outputs this walk's runs wrote: by final name, and by file, since two
// names may name one file (on a volume that ignores letter case, or through a
// link). Only the files of a run that finished well and took their final
// names are added.
class Walk_Outputs {
 public:
  void add(const QStringList& finalFiles);
  bool hasName(const QString& finalName) const { return m_names.contains(finalName); }
  // The final name under which a run of the walk wrote this file; "" when none did.
  QString nameOf(const File_Identity& identity) const;

 private:
  QSet<QString> m_names;
  QHash<QPair<quint64, quint64>, QString> m_files;
};

// Why videoFile's run must not write the final name entry (a full path), as
// the middle of its log line (for example: its output "<path>" is a link), or
// "" when it may. In this order: an earlier run of the walk wrote that name;
// the entry there is the video itself, an earlier run's output (written under
// that name or, named so, under another: the line then gives both), a source
// of the walk, a link, or no plain file. An entry that is none of these (an
// output of an earlier batch) is replaced.
QString Output_Refusal(const QString& finalName, const QString& videoFile, const Walk_Sources& sources,
                       const Walk_Outputs& written);

}  // namespace ostrevin
