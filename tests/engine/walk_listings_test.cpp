// A merge walk reads the companion folder once and keeps its names, yet each
// video gets exactly the companions a fresh listing would give it: a chapter
// file that an earlier video's conversion wrote into the folder is found, and
// companion files an earlier video's good run sent to the trash are not
// offered again. Real ffprobe and mkvmerge; the outputs are read back with
// `mkvmerge -J`.
#include <QJsonArray>
#include <QJsonObject>

#include "engine/batch_loops.h"
#include "engine/chapters.h"
#include "engine/video_files.h"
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
// "Alpha Movie_Chapters.xml" during the walk: the chapter file of "Alpha
// Movie" alone, though its name holds "Movie_Chapters.xml" too ("Alpha Movie"
// is the longer video base name it holds). "Zeta" has no chapter file when
// the walk begins; one appears when its turn comes, written by another
// program, and the kept listing sees it as a fresh listing would.
TEST_F(WalkListings, AChapterFileWrittenDuringTheWalkIsFoundByALaterVideo) {
  makeVideo(videos + S("Alpha Movie.mp4"));
  makeVideo(videos + S("Movie.mp4"));
  makeVideo(videos + S("Zeta.mp4"));
  ASSERT_TRUE(Media::chaptersText(videos + S("Alpha Movie_Chapters.txt"),
                                  {{S("00:00:00.000"), S("Opening")}, {S("00:00:00.500"), S("Middle")}}));
  const QByteArray zetaChapters =
      Chapters_Xml({{S("00:00:00.000"), S("1"), S("One")}, {S("00:00:00.300"), S("2"), S("Two")},
                    {S("00:00:00.600"), S("3"), S("Three")}},
                   S("123456789012"), QString())
          .toUtf8();
  auto& f = forms::windows().Startform;
  f.chk_ReplaceChapters->setValue(1);
  f.chk_ConvertTXT->setValue(1);
  countReadings();
  onTitle = [this, zetaChapters](const QString& name) {
    readingsAt[name] = Folder_Listing_Reuse::Folder_Reads();
    if (name == S("Zeta.mp4")) {
      ASSERT_TRUE(writeBytes(videos + S("Zeta_Chapters.xml"), zetaChapters));
    }
  };

  QStringList names = {S("Alpha Movie.mp4"), S("Movie.mp4"), S("Zeta.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  EXPECT_TRUE(QFileInfo::exists(videos + S("Alpha Movie_Chapters.xml")));
  EXPECT_EQ(chapterCount(target + S("Alpha Movie.mkv")), 2);
  EXPECT_EQ(chapterCount(target + S("Movie.mkv")), 0) << "another video's chapter file was taken";
  EXPECT_EQ(chapterCount(target + S("Zeta.mkv")), 3) << "the chapter file written during the walk was not seen";
  EXPECT_EQ(boxTitles(), QStringList());
  // The video folder was read once, at the start of the walk.
  EXPECT_EQ(readingsAt.value(S("Zeta.mp4")), 1);
}

// Alpha's subtitle "Alpha Movie_Track1.srt" is one of Alpha's sundry files:
// Alpha's good run sends it to the trash, so it is offered to no later video
// (it belongs to Alpha alone: "Alpha Movie" is the longer video base name its
// name holds).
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

// Four videos and their sequels (and "Story", whose name stands inside
// "Toy Story") share one folder with their companions: an audio file and a
// subtitle file each, a VobSub pair for "Movie 2", chapter files for
// "Toy Story" and "Toy Story 2". The name of every companion of a sequel holds
// the first film's base name as a word of its own; yet each output carries
// exactly its own video's companions.
TEST_F(WalkListings, ASequelsCompanionsGoIntoTheSequelAlone) {
  const QStringList bases = {S("Toy Story"), S("Toy Story 2"), S("Rocky"),       S("Rocky II"),
                             S("Movie"),     S("Movie 2"),     S("Show.S01E01"), S("Show.S01E01.Extended")};
  for (const QString& b : bases) {
    makeVideo(videos + b + S(".mp4"));
    QString error;
    ASSERT_TRUE(Media::audio(videos + b + S(".eng.ac3"), 1, {}, {}, &error)) << error.toStdString();
    ASSERT_TRUE(writeBytes(videos + b + S(".eng.ac3.opt"), (S("title=") + b + S(" commentary\r\n")).toUtf8()));
    ASSERT_TRUE(Media::srt(videos + b + S(".eng.srt"), {b}));
    ASSERT_TRUE(writeBytes(videos + b + S(".eng.srt.opt"), (S("title=") + b + S(" subtitles\r\n")).toUtf8()));
  }
  makeVideo(videos + S("Story.mp4"));
  ASSERT_TRUE(Media::vobSubData(videos + S("Movie 2.sub")));
  ASSERT_TRUE(writeBytes(videos + S("Movie 2.idx"), QByteArray("# VobSub index file, v7 (do not modify this line!)\n"
                                                               "size: 720x480\n"
                                                               "id: de, index: 0\n") +
                                                        Media::kVobSubTimestampLine + "\n"));
  const auto chapters = [](int count) {
    QVector<Chapter_Entry> entries;
    for (int i = 0; i < count; ++i)
      entries << Chapter_Entry{S("00:00:00.%1").arg(i * 200, 3, 10, QLatin1Char('0')), QString::number(i + 1),
                               S("Chapter %1").arg(i + 1)};
    return Chapters_Xml(entries, S("123456789012"), QString()).toUtf8();
  };
  ASSERT_TRUE(writeBytes(videos + S("Toy Story_Chapters.xml"), chapters(2)));
  ASSERT_TRUE(writeBytes(videos + S("Toy Story 2_Chapters.xml"), chapters(3)));
  auto& f = forms::windows().Startform;
  f.chk_AddAudio->setValue(1);
  f.chk_UseAudioOpts->setValue(1);
  f.chk_AddSubs->setValue(1);
  f.chk_UseSubOpts->setValue(1);
  f.chk_ReplaceChapters->setValue(1);
  f.chk_ConvertTXT->setValue(1);
  countReadings();

  QStringList names;
  for (const QString& b : bases) names << b + S(".mp4");
  names << S("Story.mp4");
  EXPECT_TRUE(Run_Batch(names));

  // Each track as its type, codec and name.
  const auto tracksOf = [this](const QString& path) {
    QStringList tracks;
    for (const QJsonValue& t : identify(path).value(S("tracks")).toArray()) {
      const QJsonObject track = t.toObject();
      tracks << track.value(S("type")).toString() + S(" | ") + track.value(S("codec")).toString() + S(" | ") +
                    track.value(S("properties")).toObject().value(S("track_name")).toString();
    }
    return tracks;
  };
  // "Story" holds no companion of its own: the video and its own audio track, no more.
  const QStringList story = tracksOf(target + S("Story.mkv"));
  EXPECT_EQ(story.size(), 2) << story.join(S("; ")).toStdString();
  const QStringList own = story.mid(0, 2);  // what every output holds of its video
  ASSERT_EQ(own.size(), 2);
  EXPECT_TRUE(own[0].startsWith(S("video | ")));
  EXPECT_TRUE(own[1].startsWith(S("audio | ")));
  EXPECT_EQ(chapterCount(target + S("Story.mkv")), 0);
  for (const QString& b : bases) {
    SCOPED_TRACE(b.toStdString());
    const QString output = target + b + S(".mkv");
    QStringList expected = own;
    expected << S("audio | AC-3 | ") + b + S(" commentary") << S("subtitles | SubRip/SRT | ") + b + S(" subtitles");
    if (b == S("Movie 2")) expected << S("subtitles | VobSub | ");
    EXPECT_EQ(tracksOf(output), expected);
    const int ownChapters = b == S("Toy Story") ? 2 : b == S("Toy Story 2") ? 3 : 0;
    EXPECT_EQ(chapterCount(output), ownChapters);
  }
  EXPECT_EQ(boxTitles(), QStringList());
  EXPECT_EQ(readingsAt.value(S("Story.mp4")), 1);
  EXPECT_FALSE(Walk_Videos_Are_Published()) << "the walk's videos outlived it";
}

}  // namespace

// A longer video base name takes a companion away from a video only where it
// covers the video's own base name in the companion's name. With the videos
// "Film", "Commentary", "Movie", "Forced" and "English", "Film.commentary.srt"
// goes into both "Film" and "Commentary", "Movie.forced.srt" into "Movie" and
// "Forced", "Movie.English.srt" into "Movie" and "English".
TEST_F(WalkListings, AWordOfALongerVideosNameElsewhereTakesNoCompanionAway) {
  const QStringList bases = {S("Film"), S("Commentary"), S("Movie"), S("Forced"), S("English")};
  for (const QString& b : bases) makeVideo(videos + b + S(".mp4"));
  for (const QString& name : {S("Film.commentary.srt"), S("Movie.forced.srt"), S("Movie.English.srt")}) {
    ASSERT_TRUE(Media::srt(videos + name, {name}));
    ASSERT_TRUE(writeBytes(videos + name + S(".opt"), (S("title=") + name + S("\r\n")).toUtf8()));
  }
  auto& f = forms::windows().Startform;
  f.chk_AddSubs->setValue(1);
  f.chk_UseSubOpts->setValue(1);

  QStringList names;
  for (const QString& b : bases) names << b + S(".mp4");
  EXPECT_TRUE(Run_Batch(names));

  const QMap<QString, QStringList> expected = {
      {S("Film"), {S("Film.commentary.srt")}},
      {S("Commentary"), {S("Film.commentary.srt")}},
      {S("Movie"), {S("Movie.English.srt"), S("Movie.forced.srt")}},
      {S("Forced"), {S("Movie.forced.srt")}},
      {S("English"), {S("Movie.English.srt")}},
  };
  for (const QString& b : bases) {
    SCOPED_TRACE(b.toStdString());
    QStringList subtitles;
    for (const QJsonValue& t : identify(target + b + S(".mkv")).value(S("tracks")).toArray())
      if (t.toObject().value(S("type")).toString() == S("subtitles"))
        subtitles << t.toObject().value(S("properties")).toObject().value(S("track_name")).toString();
    subtitles.sort();
    EXPECT_EQ(subtitles, expected.value(b));
  }
  EXPECT_EQ(boxTitles(), QStringList());
}
