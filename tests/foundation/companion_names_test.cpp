// Which file names belong to a video: the base name as a word of its own,
// letter case ignored, letters and digits judged by Unicode.
#include "foundation/companion_names.h"

#include <gtest/gtest.h>

using namespace ostrevin;

namespace {

TEST(CompanionNames, Table) {
  struct Case {
    const char* base;
    const char* name;
    bool belongs;
  };
  const Case cases[] = {
      // The accepted forms.
      {"Movie", "Movie.eng.srt", true},
      {"Movie", "Movie - commentary.ac3", true},
      {"Movie", "Movie_director.ac3", true},
      {"Movie", "Commentary - Movie.ac3", true},
      {"Movie", "Other Movie.mp3", true},
      {"Movie", "MOVIE.AC3", true},  // letter case ignored
      {"Movie", "movie-commentary.mp3", true},
      {"Movie", "Movie.srt", true},
      // A letter or digit right beside the base name: another name.
      {"Movie", "Movies.ac3", false},
      {"Movie", "MyMovie.srt", false},
      {"Movie", "Movie2.srt", false},
      {"Ep 1", "Ep 1.commentary.ac3", true},
      {"Ep 1", "Ep 10.commentary.ac3", false},
      {"Ep 1", "Ep 10.srt", false},
      {"Ep 1", "Rep 1.srt", false},
      {"Ep 1", "ep 1.srt", true},
      {"Ep 1", "Ep 10 - Ep 1.ac3", true},  // the second occurrence stands alone
      {"Ep 10", "Ep 1.srt", false},
      {"A", "B.commentary.ac3", false},  // "a" inside "commentary"
      {"A", "A.commentary.ac3", true},
      {"A", "a.srt", true},
      {"A", "Ba.srt", false},
      {"A", "B - A.srt", true},
      // Dots and brackets in the base name.
      {"Dr. No", "Dr. No.eng.srt", true},
      {"Dr. No", "Dr. Nova.srt", false},
      {"Movie.2010", "Movie.2010.srt", true},
      {"Movie.2010", "Movie.20101.srt", false},
      {"Movie.2010", "Movie 2010.srt", false},  // "." is itself, no wildcard
      {"Movie [1080p]", "Movie [1080p].eng.srt", true},
      {"Movie [1080p]", "Movie [1080p] - Commentary.ac3", true},
      {"Movie [1080p]", "Movie [1080p]x.srt", false},
      {"Movie [1080p]", "Movie [1080].srt", false},
      {"[Group] Show - 01", "[Group] Show - 01.ass", true},
      {"[Group] Show - 01", "[Group] Show - 010.ass", false},
      {"[Group] Show - 01", "x[Group] Show - 01.ass", false},
      {"Show (1)", "Show (1).srt", true},
      {"Show (1)", "Show (1)(2).srt", true},
      {"Show (1)", "Show (12).srt", false},
      // Letters and digits of every script.
      {"\xC3\x9C" "ber", "\xC3\x9C" "BER.srt", true},            // Über / ÜBER
      {"\xC3\x9C" "ber", "\xC3\x9C" "berall.srt", false},        // Überall
      {"Film", "\xC3\xA9" "Film.srt", false},                    // éFilm: a letter before
      {"Film", "Film\xCE\xB1.srt", false},                       // Greek alpha after
      {"\xE6\x98\xA0\xE7\x94\xBB", "\xE6\x98\xA0\xE7\x94\xBB.srt", true},                   // 映画
      {"\xE6\x98\xA0\xE7\x94\xBB", "\xE6\x98\xA0\xE7\x94\xBB" "2.srt", false},             // 映画2
      {"\xE6\x98\xA0\xE7\x94\xBB", "\xE7\xB6\x9A\xE6\x98\xA0\xE7\x94\xBB.srt", false},     // 続映画
      {"\xE6\x98\xA0\xE7\x94\xBB", "\xE6\x98\xA0\xE7\x94\xBB\xE3\x80\x81\xE8\xA7\xA3\xE8\xAA\xAC.srt", true},  // 映画、解説
      {"Film 1", "Film 1\xD9\xA3.srt", false},                   // an Arabic-Indic digit three after
      {"Film 2", "Film 2\xC2\xB2.srt", false},                   // superscript two
      {"Part", "Part\xE2\x85\xA1.srt", false},                   // Roman numeral two
      {"Math", "Math\xF0\x9D\x90\x80.srt", false},               // a letter outside the BMP after
      {"Math", "\xF0\x9D\x90\x80Math.srt", false},               // and before
      {"\xF0\x9D\x90\x80", "\xF0\x9D\x90\x80.srt", true},
      {"\xF0\x9D\x90\x80", "\xF0\x9D\x90\x80\xF0\x9D\x90\x81.srt", false},
      {"Film", "Film\xF0\x9F\x8E\xAC.srt", true},                // a symbol (clapper board) is a boundary
      {"Cafe", "Cafe\xCC\x81.srt", true},                        // a combining mark is no letter
      {"Film", "Film\xC2\xA0" "2.srt", true},                    // a no-break space is a boundary
      // Nothing to look for.
      {"", "Movie.srt", false},
      {"Movie", "", false},
  };
  for (const Case& c : cases) {
    const QString base = QString::fromUtf8(c.base);
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(Name_Holds_Base_Name(name, base), c.belongs) << c.base << " / " << c.name;
    const Base_Name_Test test(base);
    EXPECT_EQ(test.holdsLower(name.toLower()), c.belongs) << c.base << " / " << c.name;
  }
}

}  // namespace
