// What the merge loop's clean-up leaves for the other videos of the walk:
// the sundry clean-up of one video takes no file that the companion rule
// gives to another, and with titled subfolders only a proper subfolder of
// the attachments folder, named by a video's own base name, is gathered and
// trashed. Real ffprobe and mkvmerge on media made here.
#include "engine/batch_loops.h"
#include "engine/chapters.h"
#include "forms/forms.h"
#include "tests/engine/batch_fixture.h"

#include <QMap>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

class BatchSpares : public BatchFixture {
 protected:
  // A copy of one short video, made once for the test (beside the folders
  // that every case empties).
  void copySample(const QString& path) {
    const QString sample = root + S("/sample.mp4");
    if (!QFile::exists(sample)) makeVideo(sample);
    ASSERT_TRUE(QFile::copy(sample, path)) << path.toStdString();
  }
};

// The sundry clean-up of "Race.mp4" ("Race_Track*.*") takes none of the
// files that the companion rule gives to "Race_Trackside Cam.mp4", a later
// video of the walk: its subtitle, audio, options, VobSub and chapter files
// stay, byte for byte, and its output takes them at its turn. Race's own
// sundry file goes.
TEST_F(BatchSpares, TheSundryCleanUpTakesNoFileAnotherVideoNeeds) {
  const QString cam = S("Race_Trackside Cam");
  const auto w = [] { return &forms::windows().Startform; };
  const auto subtitles = [](const QJsonObject& id) { return Media::tracksOf(id, "subtitles"); };
  struct Case {
    const char* name;
    std::function<void()> make;  // the later video's companions, and the boxes that take them
    QStringList companions;      // their names
    std::function<void(const QJsonObject&)> check;  // what the later video's output holds through them
  };
  const Case cases[] = {
      {"a subtitle file",
       [&] {
         ASSERT_TRUE(Media::srt(videos + cam + S(".eng.srt"), {S("Pit stop")}));
         w()->chk_AddSubs->setValue(1);
       },
       {cam + S(".eng.srt")}, [&](const QJsonObject& id) { EXPECT_EQ(subtitles(id).size(), 1); }},
      {"an audio file",
       [&] {
         ASSERT_TRUE(Media::audio(videos + cam + S(".ac3"), 1));
         w()->chk_AddAudio->setValue(1);
       },
       {cam + S(".ac3")}, [](const QJsonObject& id) { EXPECT_EQ(Media::tracksOf(id, "audio").size(), 2); }},
      {"an options file",
       [&] {
         ASSERT_TRUE(Media::srt(videos + cam + S(".eng.srt"), {S("Pit stop")}));
         ASSERT_TRUE(writeBytes(videos + cam + S(".eng.srt.opt"), "title=Pit lane\r\n"));
         w()->chk_AddSubs->setValue(1);
         w()->chk_UseSubOpts->setValue(1);
       },
       {cam + S(".eng.srt"), cam + S(".eng.srt.opt")},
       [&](const QJsonObject& id) {
         EXPECT_EQ(subtitles(id).size(), 1);
         EXPECT_EQ(Media::properties(subtitles(id).at(0))[S("track_name")].toString(), S("Pit lane"));
       }},
      {"a VobSub index file and its data file",
       [&] {
         ASSERT_TRUE(Media::vobSubData(videos + cam + S(".sub")));
         const QByteArray index =
             "# VobSub index file, v7 (do not modify this line!)\nsize: 720x480\nid: en, index: 0\n";
         ASSERT_TRUE(writeBytes(videos + cam + S(".idx"), index + Media::kVobSubTimestampLine + "\n"));
         w()->chk_AddSubs->setValue(1);
       },
       {cam + S(".idx"), cam + S(".sub")}, [&](const QJsonObject& id) { EXPECT_EQ(subtitles(id).size(), 1); }},
      {"a chapter file",
       [&] {
         ASSERT_TRUE(writeBytes(videos + cam + S("_Chapters.xml"),
                                Chapters_Xml({{S("00:00:00.000"), S("1"), S("Start")}}, S("123456789012"), QString())
                                    .toUtf8()));
         w()->chk_ReplaceChapters->setValue(1);
         w()->chk_ConvertTXT->setValue(1);  // without it no chapter file is looked for
       },
       {cam + S("_Chapters.xml")}, [](const QJsonObject& id) { EXPECT_EQ(id[S("chapters")].toArray().size(), 1); }},
      {"a chapter text file to convert",
       [&] {
         ASSERT_TRUE(Media::chaptersText(videos + cam + S("_Chapters.txt"), {{S("00:00:00.000"), S("Start")}}));
         w()->chk_ReplaceChapters->setValue(1);
         w()->chk_ConvertTXT->setValue(1);
       },
       {cam + S("_Chapters.txt")}, [](const QJsonObject& id) { EXPECT_EQ(id[S("chapters")].toArray().size(), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    for (const QString& video : {S("Race.mp4"), cam + S(".mp4")}) copySample(videos + video);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Media::audio(videos + S("Race_Track1.ac3"), 1));  // Race's own, a real track: it may be merged
    deletionOn();
    c.make();
    if (HasFatalFailure()) return;
    QMap<QString, QByteArray> sums;
    for (const QString& name : c.companions) sums[name] = checksumOf(videos + name);
    QStringList companionsAtItsTurn;
    onTitle = [&](const QString& name) {
      if (name != cam + S(".mp4")) return;
      for (const QString& companion : c.companions)
        if (QFile::exists(videos + companion)) companionsAtItsTurn << companion;
    };

    EXPECT_TRUE(Run_Batch({S("Race.mp4"), cam + S(".mp4")}));

    EXPECT_EQ(companionsAtItsTurn, c.companions);
    for (const QString& name : c.companions) EXPECT_EQ(checksumOf(videos + name), sums[name]) << name.toStdString();
    EXPECT_EQ(trashed(), (QStringList{S("Race.mp4"), S("Race_Track1.ac3"), cam + S(".mp4")}));
    c.check(identify(target + cam + S(".mkv")));
    EXPECT_EQ(Media::tracksOf(identify(target + S("Race.mkv")), "video").size(), 1);
    EXPECT_EQ(engine().g_WalkTally.processed.size(), 2);
    EXPECT_EQ(engine().g_WalkTally.notProcessed.size(), 0);
    EXPECT_TRUE(boxTitles().isEmpty()) << boxTitles().join(S(" | ")).toStdString();
    const QString entry = logEntry();
    EXPECT_EQ(entry.count(S("Ancillary files DELETED")), 1) << entry.toStdString();
    EXPECT_TRUE(entry.contains(S("        -- Video files processed: 2\r\n"
                                 "        -- Video files NOT processed: 0\r\n")))
        << entry.toStdString();
  }
}

// With titled subfolders a video gathers only a proper subfolder of the
// attachments folder named by its own base name. One whose base name names
// no such folder (".mp4", "..mp4", "...mp4") or whose named folder is the
// attachments folder or one above it, through a link, gets what a video
// without a titled folder gets: no attachment. The attachments folder with
// its loose files stays, and each later video takes its own folder.
TEST_F(BatchSpares, OnlyAProperTitledFolderIsGatheredAndTrashed) {
  const struct {
    const char* video;
    bool underscoreFolder;    // a folder "_Attachments" stands in the attachments folder
    const char* linkToAbove;  // a link of that name in the attachments folder to the folder so many levels up
    int levels;
  } cases[] = {
      {".mp4", false, nullptr, 0},
      {".mp4", true, nullptr, 0},
      {"..mp4", true, nullptr, 0},
      {"...mp4", true, nullptr, 0},
      {"Link.mp4", true, "Link", 0},
      {"Up.mp4", true, "Up_Attachments", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.video) + (c.underscoreFolder ? " beside _Attachments" : ""));
    prepare();
    if (HasFatalFailure()) return;
    const QString odd = S(c.video);
    for (const QString& video : {odd, S("Movie.mp4"), S("Other.mp4")}) copySample(videos + video);
    if (HasFatalFailure()) return;
    deletionOn(true);
    ASSERT_TRUE(QDir().mkpath(attach + S("Movie")));
    ASSERT_TRUE(Media::picture(attach + S("Movie/cover.png"), 16, 16));
    ASSERT_TRUE(QDir().mkpath(attach + S("Other_Attachments")));
    ASSERT_TRUE(writeBytes(attach + S("Other_Attachments/font.ttf"), QByteArray(64, 'o')));
    if (c.underscoreFolder) {  // named by no base name
      ASSERT_TRUE(QDir().mkpath(attach + S("_Attachments")));
      ASSERT_TRUE(writeBytes(attach + S("_Attachments/stray.ttf"), QByteArray(64, 's')));
    }
    ASSERT_TRUE(writeBytes(attach + S("loose.ttf"), QByteArray(64, 'l')));
    ASSERT_TRUE(Media::picture(attach + S("loose.png"), 16, 16));
    ASSERT_TRUE(Media::picture(root + S("/above.png"), 16, 16));  // in the folder above the attachments folder
    if (c.linkToAbove) {
      QString above = attach;
      for (int i = 0; i < c.levels; ++i) above = QFileInfo(QDir::cleanPath(above)).path();
      ASSERT_TRUE(QFile::link(QDir::cleanPath(above), attach + S(c.linkToAbove)));
    }
    const QStringList attachBefore = filesBelow(attach);
    QMap<QString, QByteArray> sums;
    for (const QString& file : attachBefore) sums[file] = checksumOf(attach + file);

    EXPECT_TRUE(Run_Batch({odd, S("Movie.mp4"), S("Other.mp4")}));

    const auto attachedTo = [this](const QString& output) {
      QStringList names;
      for (const QJsonValue& a : identify(target + output)[S("attachments")].toArray())
        names << a[S("file_name")].toString();
      return names;
    };
    const QString oddOutput = odd.chopped(4) + S(".mkv");
    EXPECT_TRUE(QFile::exists(target + oddOutput));
    EXPECT_EQ(attachedTo(oddOutput), QStringList());
    EXPECT_EQ(attachedTo(S("Movie.mkv")), QStringList{S("cover.png")});
    EXPECT_EQ(attachedTo(S("Other.mkv")), QStringList{S("font.ttf")});
    QStringList gone = {odd, S("Movie"), S("Movie.mp4"), S("Other.mp4"), S("Other_Attachments")};
    gone.sort();
    EXPECT_EQ(trashed(), gone);
    // The attachments folder stays with everything but the two titled folders.
    QStringList left;
    for (const QString& file : attachBefore)
      if (!file.startsWith(S("Movie/")) && !file.startsWith(S("Other_Attachments/"))) left << file;
    EXPECT_EQ(filesBelow(attach), left);
    for (const QString& file : left) EXPECT_EQ(checksumOf(attach + file), sums[file]) << file.toStdString();
    EXPECT_TRUE(QFile::exists(root + S("/above.png")));
    EXPECT_EQ(engine().g_WalkTally.processed.size(), 3);
    EXPECT_EQ(engine().g_WalkTally.notProcessed.size(), 0);
    const QString entry = logEntry();
    EXPECT_EQ(entry.count(S("ATTACHMENT folder DELETED")), 2) << entry.toStdString();
    for (const char* folder : {"Movie", "Other_Attachments"})
      EXPECT_TRUE(entry.contains(line(14, S("-- Source video ATTACHMENT folder DELETED after Processing - \"") +
                                              attach + S(folder) + S("\""))))
          << entry.toStdString();
    EXPECT_FALSE(entry.contains(S("ATTACHMENT folder KEPT"))) << entry.toStdString();
  }
}

}  // namespace
