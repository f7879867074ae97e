// Which file names belong to a video: the base name as a word of its own,
// letter case ignored, letters and digits judged by Unicode; among the videos
// of one folder, the longest base name a name holds.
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

// Among the videos of one folder: an occurrence of a base name is taken away
// by a longer video base name that covers it (not by an equally long one, not
// by one elsewhere in the name); a base name of no video takes nothing away.
TEST(CompanionNames, AmongTheVideosOfAFolder) {
  struct Case {
    const char* base;
    QStringList videos;
    const char* name;
    bool belongs;
  };
  const auto L = [](std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromUtf8(n);
    return out;
  };
  const QStringList toyStory = L({"Toy Story", "Toy Story 2"});
  const QStringList rocky = L({"Rocky", "Rocky II"});
  const QStringList movie = L({"Movie", "Movie 2"});
  const QStringList show = L({"Show.S01E01", "Show.S01E01.Extended"});
  const Case cases[] = {
      // The sequel's companions go to the sequel alone; the first film keeps its own.
      {"Toy Story", toyStory, "Toy Story 2.eng.srt", false},
      {"Toy Story 2", toyStory, "Toy Story 2.eng.srt", true},
      {"Toy Story", toyStory, "Toy Story.eng.srt", true},
      {"Toy Story 2", toyStory, "Toy Story.eng.srt", false},
      {"Toy Story", toyStory, "toy story 2 - Commentary.ac3", false},  // letter case ignored
      {"Rocky", rocky, "Rocky II.eng.srt", false},
      {"Rocky II", rocky, "Rocky II.eng.srt", true},
      {"Rocky", rocky, "Rocky.eng.srt", true},
      {"Movie", movie, "Movie 2.eng.ac3", false},
      {"Movie 2", movie, "Movie 2.eng.ac3", true},
      {"Movie", movie, "Movie.eng.ac3", true},
      {"Movie", movie, "Movie 2.idx", false},
      {"Show.S01E01", show, "Show.S01E01.Extended.eng.srt", false},
      {"Show.S01E01.Extended", show, "Show.S01E01.Extended.eng.srt", true},
      {"Show.S01E01", show, "Show.S01E01.eng.srt", true},
      {"Show.S01E01.Extended", show, "Show.S01E01.eng.srt", false},
      // Three videos, each inside the next.
      {"Ep 1", L({"Ep 1", "Ep 1 Part 2", "Ep 1 Part 2 Extended"}), "Ep 1 Part 2 Extended.srt", false},
      {"Ep 1 Part 2", L({"Ep 1", "Ep 1 Part 2", "Ep 1 Part 2 Extended"}), "Ep 1 Part 2 Extended.srt", false},
      {"Ep 1 Part 2 Extended", L({"Ep 1", "Ep 1 Part 2", "Ep 1 Part 2 Extended"}), "Ep 1 Part 2 Extended.srt", true},
      {"Ep 1", L({"Ep 1", "Ep 1 Part 2", "Ep 1 Part 2 Extended"}), "Ep 1 Part 2.srt", false},
      {"Ep 1 Part 2", L({"Ep 1", "Ep 1 Part 2", "Ep 1 Part 2 Extended"}), "Ep 1 Part 2.srt", true},
      // The longer base name must be held as a word of its own to take the name.
      {"Movie", movie, "Movie 20.eng.srt", true},
      {"Movie 2", movie, "Movie 20.eng.srt", false},
      {"Ep 1", L({"Ep 1", "Ep 10"}), "Ep 1.srt", true},
      // Only a longer base name that covers an occurrence takes it away; an
      // occurrence elsewhere in the name keeps the word rule.
      {"Ep 1", L({"Ep 1", "Ep 10"}), "Ep 10 - Ep 1.ac3", true},
      {"Ep 10", L({"Ep 1", "Ep 10"}), "Ep 10 - Ep 1.ac3", true},
      {"Film", L({"Film", "Commentary"}), "Film.commentary.srt", true},
      {"Commentary", L({"Film", "Commentary"}), "Film.commentary.srt", true},
      {"Commentary", L({"Film", "Commentary"}), "Film.srt", false},
      {"Movie", L({"Movie", "Forced"}), "Movie.forced.srt", true},
      {"Forced", L({"Movie", "Forced"}), "Movie.forced.srt", true},
      {"Movie", L({"Movie", "English"}), "Movie.English.srt", true},
      {"English", L({"Movie", "English"}), "Movie.English.srt", true},
      {"Toy Story", toyStory, "Toy Story 2 - Toy Story.eng.srt", true},  // the second one stands free
      {"Toy Story", toyStory, "Toy Story 2 - Toy Story 2.eng.srt", false},
      {"Alpha Beta", L({"Alpha Beta", "Beta Gamma Delta"}), "Alpha Beta Gamma Delta.srt", false},  // shares "Beta"
      {"Beta Gamma Delta", L({"Alpha Beta", "Beta Gamma Delta"}), "Alpha Beta Gamma Delta.srt", true},
      {"Alpha", L({"Alpha", "Alpha Omega"}), "Alpha Omegas.srt", true},  // the longer one is no word there
      // Equally long base names: the name belongs to each.
      {"Alpha", L({"Alpha", "Omega"}), "Alpha - Omega.ac3", true},
      {"Omega", L({"Alpha", "Omega"}), "Alpha - Omega.ac3", true},
      {"Movie", L({"Movie", "MOVIE"}), "Movie.srt", true},  // "Movie.mkv" and "MOVIE.mp4"
      {"MOVIE", L({"Movie", "MOVIE"}), "Movie.srt", true},
      {"Alpha", L({"Alpha", "Omega", "Alpha Omega"}), "Alpha Omega.ac3", false},
      {"Alpha Omega", L({"Alpha", "Omega", "Alpha Omega"}), "Alpha Omega.ac3", true},
      // Length in characters, a character outside the Basic Multilingual Plane counted once.
      // ("\xF0\x9D\x90\x80" x4 " q" is 6 characters in 10 UTF-16 units, "q abcde" 7 in 7; they share the "q".)
      {"\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80 q",
       L({"\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80 q", "q abcde"}),
       "\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80 q abcde.srt", false},
      {"q abcde", L({"\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80 q", "q abcde"}),
       "\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80\xF0\x9D\x90\x80 q abcde.srt", true},
      // A base name that is no video of the folder takes nothing away.
      {"Movie", L({"Movie"}), "Other Movie.mp3", true},
      {"Movie", L({"Movie", "Other Movie"}), "Other Movie.mp3", false},
      {"Other Movie", L({"Movie", "Other Movie"}), "Other Movie.mp3", true},
      {"Toy Story", L({}), "Toy Story 2.eng.srt", true},  // no videos known: the word rule alone
      {"Toy Story", L({"Toy Story"}), "Toy Story 2.eng.srt", true},
      // The word rule still comes first.
      {"Movie", movie, "Movies.ac3", false},
      {"Movie 2", movie, "Movie.srt", false},
      {"", movie, "Movie.srt", false},
  };
  for (const Case& c : cases) {
    const QString base = QString::fromUtf8(c.base);
    const QString name = QString::fromUtf8(c.name);
    const std::string trace = std::string(c.base) + " / " + c.name + " among " + c.videos.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(Name_Belongs_To_Video(name, base, c.videos), c.belongs) << trace;
    const Video_Base_Names videos(c.videos);
    EXPECT_EQ(Companion_Test(base, videos).holdsLower(name.toLower()), c.belongs) << trace;
  }
}

// The chapter files' form: each base name directly followed by "_Chapters.xml".
TEST(CompanionNames, WithASuffixAmongTheVideosOfAFolder) {
  struct Case {
    const char* base;
    const char* name;
    bool belongs;
  };
  const Video_Base_Names videos(QStringList{QStringLiteral("Story"), QStringLiteral("Toy Story"),
                                            QStringLiteral("Toy Story 2"), QStringLiteral("Movie")});
  const Case cases[] = {
      {"Story", "Story_Chapters.xml", true},
      {"Story", "Toy Story_Chapters.xml", false},  // "Toy Story" is the longer video held
      {"Toy Story", "Toy Story_Chapters.xml", true},
      {"Toy Story", "Toy Story 2_Chapters.xml", false},  // no "Toy Story_chapters.xml" in it
      {"Toy Story 2", "Toy Story 2_Chapters.xml", true},
      {"Toy Story", "toy story_CHAPTERS.XML", true},
      {"Movie", "Other Movie_Chapters.xml", true},  // "Other Movie" is no video
      {"Movie", "Movie_Chapters.xml.bak", true},
      {"Movie", "Movie_Chapters.xmlx", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Companion_Test(QString::fromUtf8(c.base), videos, QStringLiteral("_Chapters.xml"))
                  .holds(QString::fromUtf8(c.name)),
              c.belongs)
        << c.base << " / " << c.name;
  }
}

}  // namespace
