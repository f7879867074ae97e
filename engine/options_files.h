#pragma once
// Per-track options files: the small text file beside an audio or subtitle
// file ("movie.eng.ac3" has "movie.eng.ac3.opt") that holds the title,
// language, default flag, forced flag and delay a run gives that file's
// track.
//
// One reading rule serves every reader, the run's (engine/companions.h) and
// the options editor's: the file is decoded by the program's one rule
// (foundation/text_decoding.h: UTF-16 by its byte-order mark, else UTF-8, else
// Windows-1252); CR LF, a lone LF or a lone CR ends a line; a line whose
// first character is "#" is a comment; in any other line the key is the text
// before the first "=", lower-cased and not trimmed, and the value is
// everything after that "=", as written ("Title=Part 1 = Intro" gives the
// title "Part 1 = Intro", "Title= x" the title " x").
// Where the two readers differ, it is in what they do with a line: the run
// rejects a whole file that holds a line without "=" (see Parse_Options_Text),
// the editor ignores such a line and keeps comments and the "stretch" key,
// which the run does not use.
//
// Only the editor writes options files: one line per value that is not
// empty, in the order Title, Language, Default, Forced, Delay, each "Key=" and
// the value as the editor's box held it, ending with CR LF, in UTF-8. A write
// replaces the file in one step (the old file stays whole when it fails), and
// a file the editor removes goes to the trash.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ostrevin {

// ---- The reading rule --------------------------------------------------

// One line of an options file as the reading rule sees it.
struct Options_File_Line {
  enum Kind {
    Empty,     // nothing at all
    Comment,   // first character "#"; text = what follows it, as written
    Blanks,    // blanks (space characters) only
    Key,       // holds "="; key = the text before the first "=", lower-cased; text = the value
    No_Equals  // any other line
  };
  Kind kind = Empty;
  QString key;
  QString text;
  bool operator==(const Options_File_Line&) const = default;
};

// One line (without its line end), classified by the reading rule.
Options_File_Line Classify_Options_Line(const QString& line);
// The lines of an options file's text, classified by the reading rule.
QVector<Options_File_Line> Split_Options_Text(const QString& text);

// ---- The editor's records ----------------------------------------------

// Bits of Opt_Record::Flags: which fields hold a value (also an empty one
// that the file named).
namespace opt_flags {
inline constexpr quint32 Title = 1;
inline constexpr quint32 Language = 2;
inline constexpr quint32 Default = 4;
inline constexpr quint32 Forced = 8;
inline constexpr quint32 Delay = 16;
inline constexpr quint32 Stretch = 32;
inline constexpr quint32 Comments = 64;
}  // namespace opt_flags

// The content of one options file as the editor reads it. Apply hands the
// five values it writes to the writers in one of these; the writers read only
// Title, Language, Default, Forced and Delay.
struct Opt_Record {
  QString Title;
  QString Language;
  QString Default;
  QString Forced;
  QString Delay;
  QString Stretch;                     // read and compared, never shown or written
  QStringList Comments{QString()};     // in file order; never empty (one empty entry for none)
  quint32 Flags = 0;
  bool operator==(const Opt_Record&) const = default;
};

// One row of the options editor's file list: a media file and its options
// file, bare names in the editor's folder. Media_Name is empty for an options
// file whose media file is missing, Opt_Name for a media file without one.
struct Opt_File_Row {
  QString Media_Name;
  QString Opt_Name;
  bool operator==(const Opt_File_Row&) const = default;
};
// The options file a row's values go to: folder + Opt_Name, or, when the row
// has none yet, folder + Media_Name + ".opt". folder ends with "/".
QString Opt_Target_Path(const QString& folder, const Opt_File_Row& row);

// Empties the six texts, sets Flags to 0 and makes Comments one empty entry.
void Clear_Opt_Record(Opt_Record& record);
// Sets the bit when on is true, else clears it. Always true.
bool Set_Record_Flag(Opt_Record& record, quint32 bit, bool on);

// The file's lines in file order without the empty ones. False, with lines
// untouched, when the file does not exist or cannot be read.
bool Read_Opt_Lines(const QString& path, QStringList& lines);
// Takes the comment lines (first character "#") out of lines into
// record.Comments, each the text after the "#" without the blanks at its
// ends, and sets the Comments bit; the comment lines are emptied in the list.
// Comments is replaced in any case. True when there was a comment.
bool Parse_Opt_Comments(QStringList& lines, Opt_Record& record);
// Reads the key lines into the fields: the keys "title", "language",
// "default", "forced", "delay" and "stretch" (compared after lower-casing;
// "TITLE=x" sets the title, " title=x" and "title =x" set nothing) store the
// value and set their bit, also for an empty value; a later line of a key
// wins; other lines are ignored. True when Flags is not 0 afterwards.
bool Parse_Opt_Keys(const QStringList& lines, Opt_Record& record);
// Reads the file at path into record (pass a cleared one): Read_Opt_Lines,
// then Parse_Opt_Comments and Parse_Opt_Keys. False, record untouched, when
// the file does not exist or cannot be read.
bool Read_Opt_File(const QString& path, Opt_Record& record);

// Makes common the values all the records share, in list order: the first
// record's texts (their bits set when not empty) and comments, then every
// text that a later record has otherwise (compared exactly, case counts) is
// emptied with its bit cleared, and comments that differ in number or at any
// place become one empty entry with the Comments bit cleared. An empty list
// gives a cleared record.
void Merge_Records(const QVector<Opt_Record>& records, Opt_Record& common);

// ---- Writing -----------------------------------------------------------

// The bytes the editor writes for the five values of values (empty values
// leave their line out). A line break inside a value is written as a blank, so
// no value can add a line of its own.
QByteArray Opt_File_Bytes(const Opt_Record& values);

enum class Opt_Write_Result {
  Written,   // the file holds the new values
  Trashed,   // every value was empty: the file went to the trash
  Nothing,   // nothing to do: the file is as it was (or still missing)
  Failed     // the file could not be read, written or trashed; it is as it was
};

// Replace-write: when all five values are empty, the file at path goes to the
// trash (Trashed) or, when there is none, nothing happens (Nothing);
// otherwise the file becomes exactly the values' lines (Written), whatever it
// held before. On Failed, *error (optional) says which file and why.
Opt_Write_Result Write_Opt_File(const QString& path, const Opt_Record& values, QString* error = nullptr);
// Merge-write: when all five values are empty, nothing happens (Nothing);
// otherwise each key takes the new value when it is not empty, else the value
// the file held, else no line (Written). The file's comments, "stretch" line
// and other lines are dropped. A file that exists but cannot be read is left
// as it is (Failed), so that no value of it is lost.
Opt_Write_Result Merge_Opt_File(const QString& path, const Opt_Record& values, QString* error = nullptr);

}  // namespace ostrevin
