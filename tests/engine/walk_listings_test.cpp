// A merge walk reads the companion folder once and keeps its names, yet each
// video gets exactly the companions a fresh listing would give it: a chapter
// file that an earlier video's conversion wrote into the folder is found, and
// companion files an earlier video's good run sent to the trash are not
// offered again. Real ffprobe and mkvmerge; the outputs are read back with
// `mkvmerge -J`.
#include <QJsonArray>
#include <QJsonObject>

#include "engine/batch_loops.h"
#include "forms/forms.h"
#include "foundation/folder_listing.h"
#include "tests/engine/batch_fixture.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

class WalkListings : public BatchFixture {
 protected:
  // The number of folder readings of the walk when each video's turn came.
  void countReadings() {
    onTitle = [this](const QString& name) { readingsAt[name] = Folder_Listing_Reuse::Folder_Reads(); };
  }
  QStringList trackTypes(const QString& path) const {
    QStringList types;
    for (const QJsonValue& t : identify(path).value(S("tracks")).toArray())
      types << t.toObject().value(S("type")).toString();
    return types;
  }
  int chapterCount(const QString& path) const {
    int count = 0;
    for (const QJsonValue& c : identify(path).value(S("chapters")).toArray())
      count += c.toObject().value(S("num_entries")).toInt();
    return count;
  }
  QMap<QString, int> readingsAt;
};

// "Alpha Movie" comes first and has a text chapter file, converted to
// "Alpha Movie_Chapters.xml" during the walk. "Movie" has none of its own; a
// chapter XML whose name holds "Movie_Chapters.xml" counts as its chapter
// file, so a fresh listing finds the one just written.
TEST_F(WalkListings, AChapterFileConvertedDuringTheWalkIsFoundByALaterVideo) {
  makeVideo(videos + S("Alpha Movie.mp4"));
  makeVideo(videos + S("Movie.mp4"));
  ASSERT_TRUE(Media::chaptersText(videos + S("Alpha Movie_Chapters.txt"),
                                  {{S("00:00:00.000"), S("Opening")}, {S("00:00:00.500"), S("Middle")}}));
  auto& f = forms::windows().Startform;
  f.chk_ReplaceChapters->setValue(1);
  f.chk_ConvertTXT->setValue(1);
  countReadings();

  QStringList names = {S("Alpha Movie.mp4"), S("Movie.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  EXPECT_TRUE(QFileInfo::exists(videos + S("Alpha Movie_Chapters.xml")));
  EXPECT_EQ(chapterCount(target + S("Alpha Movie.mkv")), 2);
  EXPECT_EQ(chapterCount(target + S("Movie.mkv")), 2) << "the chapter file written during the walk was not seen";
  EXPECT_EQ(boxTitles(), QStringList());
  // The video folder was read once, at the start of the walk.
  EXPECT_EQ(readingsAt.value(S("Movie.mp4")), 1);
}

// Alpha's subtitle "Alpha Movie_Track1.srt" is a companion of "Movie" too (its
// name holds "Movie" as a word of its own), and one of Alpha's sundry files: Alpha's good run
// sends it to the trash, so Movie is merged without it.
TEST_F(WalkListings, CompanionsTrashedByAnEarlierVideoAreNotOfferedToALaterOne) {
  makeVideo(videos + S("Alpha Movie.mp4"));
  makeVideo(videos + S("Movie.mp4"));
  ASSERT_TRUE(Media::srt(videos + S("Alpha Movie_Track1.srt"), {S("Hello")}));
  ASSERT_TRUE(Media::srt(videos + S("Movie.eng.srt"), {S("Hi")}));
  FoundationState& s = foundation();
  s.g_DeleteProcessedFile = true;
  s.g_DeleteSundryFiles = true;
  forms::windows().Startform.chk_AddSubs->setValue(1);
  countReadings();

  QStringList names = {S("Alpha Movie.mp4"), S("Movie.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  EXPECT_EQ(trackTypes(target + S("Alpha Movie.mkv")), (QStringList{S("video"), S("audio"), S("subtitles")}));
  EXPECT_EQ(trackTypes(target + S("Movie.mkv")), (QStringList{S("video"), S("audio"), S("subtitles")}))
      << "a trashed companion was offered again";
  EXPECT_EQ(boxTitles(), QStringList());
  EXPECT_EQ(trashed(), (QStringList{S("Alpha Movie.mp4"), S("Alpha Movie_Track1.srt"), S("Movie.mp4")}));
  EXPECT_EQ(readingsAt.value(S("Movie.mp4")), 1);
}

// "Ep 1" and "Ep 10" share one folder with their companions; the name of
// every companion of "Ep 10" holds "Ep 1". Each output carries only its own
// video's companions, and the folder is still read once.
TEST_F(WalkListings, EachVideoOfAFolderGetsOnlyItsOwnCompanions) {
  makeVideo(videos + S("Ep 1.mp4"));
  makeVideo(videos + S("Ep 10.mp4"));
  for (const char* base : {"Ep 1", "Ep 10"}) {
    const QString b = S(base);
    QString error;
    ASSERT_TRUE(Media::audio(videos + b + S(".commentary.ac3"), 1, {}, {}, &error)) << error.toStdString();
    ASSERT_TRUE(writeBytes(videos + b + S(".commentary.ac3.opt"), (S("title=") + b + S(" commentary\r\n")).toUtf8()));
    ASSERT_TRUE(Media::srt(videos + b + S(".eng.srt"), {b}));
    ASSERT_TRUE(writeBytes(videos + b + S(".eng.srt.opt"), (S("title=") + b + S(" subtitles\r\n")).toUtf8()));
  }
  auto& f = forms::windows().Startform;
  f.chk_AddAudio->setValue(1);
  f.chk_UseAudioOpts->setValue(1);
  f.chk_AddSubs->setValue(1);
  f.chk_UseSubOpts->setValue(1);
  countReadings();

  QStringList names = {S("Ep 1.mp4"), S("Ep 10.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  for (const char* base : {"Ep 1", "Ep 10"}) {
    SCOPED_TRACE(base);
    QStringList tracks;
    for (const QJsonValue& t : identify(target + S(base) + S(".mkv")).value(S("tracks")).toArray())
      tracks << t.toObject().value(S("type")).toString() + S(" ") +
                    t.toObject().value(S("properties")).toObject().value(S("track_name")).toString();
    EXPECT_EQ(tracks, (QStringList{S("video "), S("audio "), S("audio ") + S(base) + S(" commentary"),
                                   S("subtitles ") + S(base) + S(" subtitles")}));
  }
  EXPECT_EQ(boxTitles(), QStringList());
  EXPECT_EQ(readingsAt.value(S("Ep 10.mp4")), 1);
}

}  // namespace
