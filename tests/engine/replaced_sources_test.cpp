// Files put under a video's source names while its mkvmerge run lasts (by a
// file manager, a sync tool) are not that run's sources: after a good run
// the video, its sundry files and its attachments go to the trash only as
// they stood when the walk took them in. Another file under such a name, a
// file written to since, or a file that appeared under a sundry name stays,
// byte for byte, and the log names it; the output is the run's all the same,
// and the video counts as processed. Real ffprobe and mkvmerge on media made
// here; the files are changed from the progress hook, while mkvmerge runs.
#include "engine/batch_loops.h"
#include "engine/known_sources.h"
#include "forms/forms.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/test_volume.h"

#include <algorithm>
#include <cstdio>
#include <QScopeGuard>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

class ReplacedSources : public BatchFixture {
 protected:
  // Puts bytes under the name in one step, as a sync tool does: written
  // beside the folders, then renamed over the name.
  void replaceByName(const QString& path, const QByteArray& bytes) {
    const QString fresh = root + S("/fresh-copy");
    ASSERT_TRUE(writeBytes(fresh, bytes));
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
  }

  // The file's bytes written over in place (same name, same file, same length).
  static void writeOverInPlace(const QString& path, char byte) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_EQ(f.write(QByteArray(size, byte)), size);
  }

  // Runs change once, from the first progress report of the video of that name.
  void whileItsRunLasts(const QString& video, std::function<void()> change) {
    onProgress = [this, video, change, done = false](int) mutable {
      if (done || titles.isEmpty() || titles.last() != video) return;
      done = true;
      change();
      changed = true;
    };
  }

  // The names and sizes of an output's attachments, sorted by name.
  QStringList attachmentsOf(const QString& output) const {
    QStringList found;
    for (const QJsonValue& a : identify(output)[S("attachments")].toArray())
      found << a[S("file_name")].toString() + S(" ") + QString::number(a[S("size")].toInteger());
    found.sort();
    return found;
  }

  static QString sizeOf(const QString& path) { return QString::number(QFileInfo(path).size()); }

  bool changed = false;
};

// "A.mp4" and its track "A_Track1.ac3" (merged as its companion audio) are
// replaced by name while A's mkvmerge runs: both replacements stay as they
// are, each named, while A's output holds what the run read and A counts as
// processed. B, whose files nobody touched, goes to the trash as ever.
TEST_F(ReplacedSources, ASourceAndAnAncillaryFileReplacedWhileTheRunLastsStay) {
  makeVideo(videos + S("A.mp4"));
  makeVideo(videos + S("B.mp4"));
  ASSERT_TRUE(Media::audio(videos + S("A_Track1.ac3"), 1));
  ASSERT_TRUE(Media::audio(videos + S("B_Track1.ac3"), 1));
  makeVideo(root + S("/another.mp4"), 3);
  if (HasFatalFailure()) return;
  const QByteArray anotherVideo = readBytes(root + S("/another.mp4"));
  const QByteArray anotherTrack = "a sync tool's copy of another track";
  forms::windows().Startform.chk_AddAudio->setValue(1);
  deletionOn();
  foundation().g_LogVerbosity = 1;
  whileItsRunLasts(S("A.mp4"), [&] {
    replaceByName(videos + S("A.mp4"), anotherVideo);
    replaceByName(videos + S("A_Track1.ac3"), anotherTrack);
  });

  EXPECT_TRUE(Run_Batch({S("A.mp4"), S("B.mp4")}));
  ASSERT_TRUE(changed) << "mkvmerge reported no progress";

  // The replacements, byte for byte, at their names; only B's files in the trash.
  const auto sha = [](const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); };
  EXPECT_EQ(checksumOf(videos + S("A.mp4")), sha(anotherVideo));
  EXPECT_EQ(checksumOf(videos + S("A_Track1.ac3")), sha(anotherTrack));
  EXPECT_EQ(filesBelow(videos), (QStringList{S("A.mp4"), S("A_Track1.ac3")}));
  EXPECT_EQ(trashed(), (QStringList{S("B.mp4"), S("B_Track1.ac3")}));
  // A's output is what its run read: the one-second video with both audio tracks.
  for (const char* output : {"A.mkv", "B.mkv"}) {
    const QJsonObject id = identify(target + S(output));
    EXPECT_EQ(Media::tracksOf(id, "video").size(), 1) << output;
    EXPECT_EQ(Media::tracksOf(id, "audio").size(), 2) << output;
    EXPECT_NEAR(secondsOf(target + S(output)), 1, 0.5) << output;
  }
  EXPECT_EQ(engine().g_WalkTally.processed, (QSet<QString>{videos + S("A.mp4"), videos + S("B.mp4")}));
  EXPECT_TRUE(engine().g_WalkTally.notProcessed.isEmpty());

  const QString entry = logEntry();
  EXPECT_EQ(entry.count(line(12, S("-- Source video file KEPT, it was replaced after the run read it - \"") + videos +
                                     S("A.mp4\""))),
            1)
      << entry.toStdString();
  EXPECT_EQ(entry.count(line(12, S("-- Ancillary file KEPT, it was replaced after the run read it - \"") + videos +
                                     S("A_Track1.ac3\""))),
            1)
      << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("DELETED after Processing - \"") + videos + S("A.mp4\""))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(line(12, S("-- Source video file DELETED after Processing - \"") + videos + S("B.mp4\""))))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains(line(14, S("-- Ancillary file moved to the trash - \"") + videos + S("B_Track1.ac3\""))))
      << entry.toStdString();
  EXPECT_EQ(entry.count(S("-- Ancillary file moved to the trash")), 1) << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("        -- Video files processed: 2\r\n"
                               "        -- Video files NOT processed: 0\r\n")))
      << entry.toStdString();
}

// The sundry clean-up ("A_Track*.*") takes only what stood there when A's
// turn began, as it stood: a file that appeared under such a name while the
// run lasted, and one written over in place, stay and are named; A and its
// untouched track go.
TEST_F(ReplacedSources, ASundryFileThatAppearedOrChangedAfterTheTurnBeganStays) {
  makeVideo(videos + S("A.mp4"));
  ASSERT_TRUE(Media::audio(videos + S("A_Track1.ac3"), 1));
  ASSERT_TRUE(writeBytes(videos + S("A_Track3.txt"), "notes on track three"));
  if (HasFatalFailure()) return;
  const QByteArray newSubtitles = "1\r\n00:00:00,000 --> 00:00:01,000\r\nMade by a sync tool\r\n";
  forms::windows().Startform.chk_AddAudio->setValue(1);
  deletionOn();
  whileItsRunLasts(S("A.mp4"), [&] {
    ASSERT_TRUE(writeBytes(videos + S("A_Track2.srt"), newSubtitles));
    writeOverInPlace(videos + S("A_Track3.txt"), 'x');
  });

  EXPECT_TRUE(Run_Batch({S("A.mp4")}));
  ASSERT_TRUE(changed) << "mkvmerge reported no progress";

  EXPECT_EQ(trashed(), (QStringList{S("A.mp4"), S("A_Track1.ac3")}));
  EXPECT_EQ(filesBelow(videos), (QStringList{S("A_Track2.srt"), S("A_Track3.txt")}));
  EXPECT_EQ(readBytes(videos + S("A_Track2.srt")), newSubtitles);
  EXPECT_EQ(readBytes(videos + S("A_Track3.txt")), QByteArray(20, 'x'));
  const QJsonObject id = identify(target + S("A.mkv"));
  EXPECT_EQ(Media::tracksOf(id, "audio").size(), 2);
  EXPECT_EQ(Media::tracksOf(id, "subtitles").size(), 0);
  EXPECT_EQ(engine().g_WalkTally.processed, QSet<QString>{videos + S("A.mp4")});

  const QString entry = logEntry();  // verbosity 0: the lines stand there all the same
  EXPECT_EQ(entry.count(line(14, S("-- Ancillary file KEPT, it was not there when the video's turn began - \"") + videos +
                                     S("A_Track2.srt\""))),
            1)
      << entry.toStdString();
  EXPECT_EQ(entry.count(line(14, S("-- Ancillary file KEPT, it was changed after the run read it - \"") + videos +
                                     S("A_Track3.txt\""))),
            1)
      << entry.toStdString();
  EXPECT_TRUE(entry.contains(line(14, S("-- Source video file DELETED after Processing - \"") + videos + S("A.mp4\""))))
      << entry.toStdString();
  EXPECT_TRUE(
      entry.contains(line(14, S("-- Source video Ancillary files DELETED after Processing - \"") + videos + S("A.mp4\""))))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n"
                               "        -- Video files NOT processed: 0\r\n")))
      << entry.toStdString();
}

// Attachments: a titled folder goes whole only as the run read it: a file
// added to it, or an attachment replaced in it, while the run lasts keeps the
// folder, with every such entry named. A shared attachment replaced while the
// run lasts stays at the walk's end, named, while the one left alone goes.
// The output holds the attachments the run read.
TEST_F(ReplacedSources, AttachmentsReplacedOrAddedWhileTheRunLastsStay) {
  struct Case {
    const char* name;
    bool titled;
    const char* added;     // a file added below the attachments folder, or nullptr
    const char* replaced;  // an attachment replaced by name, or nullptr
    QStringList trashed;
    QStringList lines;  // the log's lines: %1 the attachments folder, %2 the video folder
  };
  const Case cases[] = {
      {"a file added to the titled folder", true, "A_Attachments/notes.txt", nullptr, {S("A.mp4")},
       {S("-- Source video ATTACHMENT folder KEPT, what it holds changed after the run read it - \"%1A_Attachments\""),
        S("-- Attachment folder entry KEPT, it was not there when the run read its folder - \"%1A_Attachments/notes.txt\"")}},
      {"an attachment of the titled folder replaced", true, nullptr, "A_Attachments/font.ttf", {S("A.mp4")},
       {S("-- Source video ATTACHMENT folder KEPT, what it holds changed after the run read it - \"%1A_Attachments\""),
        S("-- Attachment folder entry KEPT, it was replaced after the run read it - \"%1A_Attachments/font.ttf\"")}},
      {"the titled folder left alone", true, nullptr, nullptr, {S("A.mp4"), S("A_Attachments")},
       {S("-- Source video ATTACHMENT folder DELETED after Processing - \"%1A_Attachments\"")}},
      {"a shared attachment replaced", false, nullptr, "font.ttf", {S("A.mp4"), S("cover.png")},
       {S("-- Source video ATTACHMENT files DELETED after Processing - \"%2A.mp4\""),
        S("-- Source video ATTACHMENT file KEPT, it was replaced after the run read it - \"%1font.ttf\"")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("A.mp4"));
    const QString folder = c.titled ? attach + S("A_Attachments/") : attach;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(Media::picture(folder + S("cover.png"), 32, 32));
    ASSERT_TRUE(writeBytes(folder + S("font.ttf"), QByteArray(64, 'f')));
    const QStringList read = {S("cover.png ") + sizeOf(folder + S("cover.png")), S("font.ttf 64")};
    deletionOn(c.titled);
    const QByteArray replacement = "another font, longer than the one the run read, from a sync tool";
    whileItsRunLasts(S("A.mp4"), [&] {
      if (c.added) {
        ASSERT_TRUE(writeBytes(attach + S(c.added), "added meanwhile"));
      }
      if (c.replaced) replaceByName(attach + S(c.replaced), replacement);
    });

    EXPECT_TRUE(Run_Batch({S("A.mp4")}));
    ASSERT_TRUE(changed) << "mkvmerge reported no progress";

    EXPECT_EQ(attachmentsOf(target + S("A.mkv")), read);
    EXPECT_EQ(trashed(), c.trashed);
    if (c.added) {
      EXPECT_EQ(readBytes(attach + S(c.added)), QByteArray("added meanwhile"));
    }
    if (c.replaced) {
      EXPECT_EQ(readBytes(attach + S(c.replaced)), replacement);
    }
    if (c.titled && (c.added || c.replaced)) {
      EXPECT_EQ(filesBelow(folder).size(), c.added ? 3 : 2);
      EXPECT_TRUE(QFileInfo::exists(folder + S("cover.png")));
    }
    EXPECT_EQ(engine().g_WalkTally.processed, QSet<QString>{videos + S("A.mp4")});
    const QString entry = logEntry();
    for (QString text : c.lines) {
      text.replace(S("%1"), attach).replace(S("%2"), videos);
      EXPECT_EQ(entry.count(line(14, text)), 1) << entry.toStdString();
    }
    EXPECT_EQ(entry.count(S("ATTACHMENT")), c.lines.filter(S("ATTACHMENT")).size()) << entry.toStdString();
    EXPECT_EQ(entry.count(S("-- Attachment folder entry KEPT")), c.lines.filter(S("entry KEPT")).size())
        << entry.toStdString();
  }
}

// A source and its track written over in place while A's run lasts, each
// keeping its size, with its modification time set back afterwards (as
// "touch -r", "rsync --inplace -t" or a tag editor that keeps the date do):
// every field but the inode's change time is as the run read it. Both stay,
// each named as changed, never as replaced; B, untouched, goes.
TEST_F(ReplacedSources, ASourceEditedInPlaceWithItsDateSetBackStays) {
  makeVideo(videos + S("A.mp4"));
  makeVideo(videos + S("B.mp4"));
  ASSERT_TRUE(writeBytes(videos + S("A_Track1.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n"));
  if (HasFatalFailure()) return;
  deletionOn();
  foundation().g_LogVerbosity = 0;
  QByteArray edited;
  whileItsRunLasts(S("A.mp4"), [&] {
    for (const char* name : {"A.mp4", "A_Track1.srt"}) {
      const QString path = videos + S(name);
      struct stat before {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
      writeOverInPlace(path, 'x');
      const timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
      struct stat after {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
      ASSERT_EQ(after.st_size, before.st_size);
      ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
      ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    edited = readBytes(videos + S("A.mp4"));
  });

  EXPECT_TRUE(Run_Batch({S("A.mp4"), S("B.mp4")}));
  ASSERT_TRUE(changed) << "mkvmerge reported no progress";
  EXPECT_EQ(readBytes(videos + S("A.mp4")), edited);
  EXPECT_EQ(filesBelow(videos), (QStringList{S("A.mp4"), S("A_Track1.srt")}));
  EXPECT_EQ(trashed(), QStringList{S("B.mp4")});
  const QString entry = logEntry();
  EXPECT_EQ(entry.count(S("-- Source video file KEPT, it was changed after the run read it - \"") + videos +
                        S("A.mp4\"\r\n")),
            1)
      << entry.toStdString();
  EXPECT_EQ(entry.count(S("-- Ancillary file KEPT, it was changed after the run read it - \"") + videos +
                        S("A_Track1.srt\"\r\n")),
            1)
      << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("it was replaced"))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("        -- Video files processed: 2\r\n"))) << entry.toStdString();
}

// On an overlay volume (a live system, a container) the video folder's files
// lie in the lower layer, untouched. Moving one into the volume's trash
// copies it up first, which gives it a new birth time and change time: that
// is no change of the file. Every source goes to the trash, and no line
// says of any that it was replaced or changed.
TEST_F(ReplacedSources, UntouchedSourcesOfAnOverlaysLowerLayerGoToTheTrash) {
  const QString lower = root + S("/lower/");
  ASSERT_TRUE(QDir().mkpath(lower));
  makeVideo(lower + S("A.mp4"));
  makeVideo(lower + S("B.mp4"));
  ASSERT_TRUE(writeBytes(lower + S("A_Track1.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n"));
  if (HasFatalFailure()) return;
  const QString merged = root + S("/merged");
  const QString scratch = root + S("/scratch");
  if (const QString why = Mount_Test_Overlay(lower, scratch, merged); !why.isEmpty())
    GTEST_SKIP() << "an overlay cannot be mounted here: " << why.toStdString();
  const auto unmount = qScopeGuard([&] {
    Unmount_Test_Volume(merged);
    Unmount_Test_Volume(scratch);
  });
  const QString overlayVideos = merged + S("/");
  // A move on this volume copies the file up: after it, only kind, size and modification time are compared.
  EXPECT_EQ(Fields_Kept_By_A_Move_Into(merged), Stamp_Fields::Kind_Size_Modified);
  foundation().g_VideosPath = overlayVideos;
  deletionOn();
  foundation().g_LogVerbosity = 1;

  EXPECT_TRUE(Run_Batch({S("A.mp4"), S("B.mp4")}));

  const QString volumeTrash = merged + S("/.Trash-") + QString::number(::getuid());
  EXPECT_EQ(QDir(volumeTrash + S("/files")).entryList(QDir::Files, QDir::Name),
            (QStringList{S("A.mp4"), S("A_Track1.srt"), S("B.mp4")}));
  EXPECT_EQ(QDir(merged).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList());
  const QString entry = logEntry();
  EXPECT_FALSE(entry.contains(S("it was replaced"))) << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("it was changed"))) << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("KEPT"))) << entry.toStdString();
  for (const char* video : {"A.mp4", "B.mp4"})
    EXPECT_EQ(entry.count(S("-- Source video file DELETED after Processing - \"") + overlayVideos + S(video) + S("\"")), 1)
        << entry.toStdString();
  EXPECT_EQ(entry.count(S("-- Ancillary file moved to the trash - \"") + overlayVideos + S("A_Track1.srt\"")), 1)
      << entry.toStdString();
}

// What the walk knows of a link: a link that now leads to another file is
// another source, though the link itself is the same. A folder known with
// what it holds names each entry that is not what it held, also below a
// subfolder; an entry gone is no change.
TEST(KnownSources, ALinkLeadingElsewhereAndAFoldersEntriesAreJudged) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString dir = tmp.path() + S("/");
  ASSERT_TRUE(writeBytes(dir + S("first.mp4"), "first"));
  ASSERT_TRUE(writeBytes(dir + S("second.mp4"), "second"));
  ASSERT_EQ(::symlink("first.mp4", QFile::encodeName(dir + S("A.mp4")).constData()), 0);
  ASSERT_TRUE(QDir().mkpath(dir + S("A_Attachments/fonts")));
  for (const char* name : {"A_Attachments/cover.png", "A_Attachments/gone.txt", "A_Attachments/fonts/a.ttf"})
    ASSERT_TRUE(writeBytes(dir + S(name), "bytes"));

  Known_Sources known;
  known.add(dir + S("A.mp4"));
  known.addTree(dir + S("A_Attachments/"));
  EXPECT_EQ(known.changeAt(dir + S("A.mp4")), File_Change::Same);
  EXPECT_TRUE(known.changesBelow(dir + S("A_Attachments")).isEmpty());
  EXPECT_EQ(known.changeAt(dir + S("A_Track1.ac3")), File_Change::Gone);

  // The link's target is swapped under it.
  ASSERT_TRUE(QFile::remove(dir + S("first.mp4")));
  ASSERT_TRUE(QFile::rename(dir + S("second.mp4"), dir + S("first.mp4")));
  EXPECT_EQ(known.changeAt(dir + S("A.mp4")), File_Change::Replaced);
  // The link entry itself is the one taken in.
  EXPECT_TRUE(known.item(dir + S("A.mp4")).holds(dir + S("A.mp4"), Stamp_Fields::All));

  ASSERT_TRUE(QFile::remove(dir + S("A_Attachments/gone.txt")));
  ASSERT_TRUE(writeBytes(dir + S("A_Attachments/fonts/b.ttf"), "new"));
  {
    QFile f(dir + S("A_Attachments/fonts/a.ttf"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("more");
  }
  const auto changes = known.changesBelow(dir + S("A_Attachments/"));
  const QList<QPair<QString, File_Change>> expected = {{dir + S("A_Attachments/fonts/a.ttf"), File_Change::Changed},
                                                       {dir + S("A_Attachments/fonts/b.ttf"), File_Change::New}};
  auto sorted = changes;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, expected);
  EXPECT_EQ(known.changeAt(dir + S("A_Attachments")), File_Change::Same);
}

}  // namespace
