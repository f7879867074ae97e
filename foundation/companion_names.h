#pragma once
// Which files of a folder belong to a video: the one rule every companion
// lookup shares (audio and subtitle files, VobSub index files, chapter files).
//
// A file belongs to the video when the video's base name occurs in the file's
// name as a word of its own: with no letter or digit directly before it and
// none directly after it. Letter case is ignored (both names are compared in
// their QString::toLower form). So for "Movie", "Movie.eng.srt",
// "Movie - commentary.ac3", "Movie_director.ac3", "Commentary - Movie.ac3"
// and "Other Movie.mp3" belong, while "Movies.ac3" and "MyMovie.srt" do not;
// "Ep 1" takes "Ep 1.ac3" but not "Ep 10.ac3", and "A" does not take
// "B.commentary.ac3". Every occurrence counts: "Ep 10 - Ep 1.ac3" belongs to
// "Ep 1" through its second one.
//
// "Letter or digit" is Unicode's: QChar::isLetterOrNumber, every letter and
// every number of any script (Latin, Greek, Cyrillic, CJK ideographs, Arabic
// and Devanagari digits, Roman numerals, superscripts and fractions). All
// else is a boundary: blanks, punctuation and symbols (".", "-", "_", "[",
// "(", "&", ...) and also combining marks. A character outside the Basic
// Multilingual Plane is judged whole, never by its surrogate halves.
//
// The base name itself may begin or end with any character; only what stands
// outside it is judged, so "Movie [1080p]" takes "Movie [1080p].eng.srt". An
// empty base name names no file.
//
// Among the videos of one folder the rule goes one step further: an
// occurrence of a video's base name is taken away by an occurrence of a longer
// video base name (measured in characters of their lower-case form), itself
// standing as a word, that covers it: shares at least one character with it.
// A name belongs to the video while one of its occurrences stays. So with
// the videos "Toy Story" and "Toy Story 2", "Toy Story 2.eng.srt" belongs to
// "Toy Story 2" alone and "Toy Story.eng.srt" to "Toy Story"; the same for
// "Rocky" and "Rocky II", "Movie" and "Movie 2", "Show.S01E01" and
// "Show.S01E01.Extended". An occurrence elsewhere in the name keeps the word
// rule: with the videos "Film" and "Commentary", "Film.commentary.srt"
// belongs to both, and "Ep 10 - Ep 1.ac3" to "Ep 1" and "Ep 10". Equally long
// base names take nothing from each other. A base name that is no video of
// the folder takes nothing away: "Other Movie.mp3" stays a companion of
// "Movie" unless "Other Movie" is a video too.

#include <QString>
#include <QStringList>
#include <QStringMatcher>
#include <QVector>

namespace ostrevin {

// The rule prepared once for one base name and asked about many names.
class Base_Name_Test {
 public:
  explicit Base_Name_Test(const QString& baseName);
  // Whether the name belongs; lowerName is the name in its QString::toLower form.
  bool holdsLower(const QString& lowerName) const { return nextInLower(lowerName, 0) >= 0; }
  bool holds(const QString& name) const { return holdsLower(name.toLower()); }
  // The position of the first occurrence at or after from that stands as a
  // word, or -1.
  qsizetype nextInLower(const QString& lowerName, qsizetype from) const;
  // The length of the base name's lower-case form, in UTF-16 units.
  qsizetype lowerLength() const { return m_lower.size(); }

 private:
  QString m_lower;
  QStringMatcher m_matcher;
};

// Whether the file name holds the base name as a word of its own (see above).
bool Name_Holds_Base_Name(const QString& name, const QString& baseName);

// The base names of the videos of one folder, prepared for Companion_Test.
class Video_Base_Names {
 public:
  Video_Base_Names() = default;
  explicit Video_Base_Names(const QStringList& baseNames);
  bool isEmpty() const { return m_names.isEmpty(); }

 private:
  friend class Companion_Test;
  struct Name {
    QString lower;
    qsizetype length = 0;  // characters of lower
  };
  QVector<Name> m_names;  // the longest first
};

// Whether a file belongs to one video among the videos of its folder: the
// word rule for its base name, with an occurrence that no longer base name of
// those videos covers (see above). suffix is a text that must follow every base name
// directly, as one word with it: the chapter files' "_Chapters.xml" (letter
// case ignored); "" for none.
class Companion_Test {
 public:
  Companion_Test(const QString& baseName, const Video_Base_Names& videos, const QString& suffix = QString());
  // Whether the name belongs; lowerName is the name in its QString::toLower form.
  bool holdsLower(const QString& lowerName) const;
  bool holds(const QString& name) const { return holdsLower(name.toLower()); }

 private:
  Base_Name_Test m_own;
  QStringList m_longer;  // the longer base names of the videos, lower-case, each followed by the suffix
};

// Whether the file name belongs to the video of that base name among the
// videos of those base names (see above).
bool Name_Belongs_To_Video(const QString& name, const QString& baseName, const QStringList& videoBaseNames);

}  // namespace ostrevin
