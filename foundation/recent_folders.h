#pragma once
// The stored form of the two recent-folder lists (video folders and target
// folders) in the settings file: the current folder, then the list's entries,
// newest first, joined by ";"; "NONE" when there is neither a current folder
// nor an entry. Without a current folder (one refused at start as the video
// folder, or one that was not there) the list is kept: the value then begins
// with an empty first item, which reads back as no current folder.
//
// The list never holds an empty entry, a folder that no longer exists, the
// current folder, or the same folder twice (paths compared exactly, with
// case); it holds at most kRecentFoldersMax entries. ":" is an
// ordinary character in a folder name. ";" separates the entries, and a line
// break (CR or LF) cannot stand in a settings value, so a folder whose path
// holds either cannot be stored: it is left out of the list, and as the
// current folder it is written as an empty first item, which keeps the list
// and reads back as no current folder. A name is never stored changed, so
// that the next start cannot take a folder of another spelling for it.

#include <QString>
#include <QStringList>

namespace ostrevin {

// The most entries a list holds besides the current folder.
inline constexpr int kRecentFoldersMax = 15;

// What a stored value gives.
struct Recent_Folders_Read {
  enum Outcome {
    Nothing,      // an empty value: neither the current folder nor the list changes
    Empty_Marker, // "NONE" in any case: the current folder becomes empty, the list stays as it is
    Folders,      // `current` (possibly empty) and `entries` replace the current folder and the list
  };
  Outcome outcome = Nothing;
  QString current;
  QStringList entries;
};

// True when the name holds a line break (CR or LF): no settings value can
// hold it as it is, so such a folder or file is never stored.
bool Name_Holds_Line_Break(const QString& name);

// Reads a stored value: the first item becomes the current folder when it
// names an existing folder (else it is empty); the next items, up to the
// fifteenth after it, go into the list in order when they name existing
// folders not taken already; items after that are not read.
Recent_Folders_Read Read_Recent_Folders(const QString& stored);

// The value to store for the current folder and the list: the current folder
// (an empty first item when there is none or it cannot be stored) followed by
// the entries in list order, leaving out empty entries, entries equal to the
// current folder or to an entry already written, and entries holding ";" or
// a line break, at most kRecentFoldersMax of them; "NONE" when there is no
// current folder and no entry to write.
QString Recent_Folders_Value(const QString& current, const QStringList& entries);

}  // namespace ostrevin
