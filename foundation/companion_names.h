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

#include <QString>
#include <QStringMatcher>

namespace ostrevin {

// The rule prepared once for one base name and asked about many names.
class Base_Name_Test {
 public:
  explicit Base_Name_Test(const QString& baseName);
  // Whether the name belongs; lowerName is the name in its QString::toLower form.
  bool holdsLower(const QString& lowerName) const;
  bool holds(const QString& name) const { return holdsLower(name.toLower()); }

 private:
  QString m_lower;
  QStringMatcher m_matcher;
};

// Whether the file name belongs to the video of that base name (see above).
bool Name_Holds_Base_Name(const QString& name, const QString& baseName);

}  // namespace ostrevin
