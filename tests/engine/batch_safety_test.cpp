// What the merge loop does to the user's files: sources, sundry files and
// attachments go to the trash only after a good run; shared attachments only
// after the last video that used them; a halt removes only what the halted run
// wrote; a failed mkvmerge start ends the batch. Fake mkvmerge scripts stand in
// where the real one cannot show the case (a chosen exit code, a slow run).
#include "engine/batch_loops.h"
#include "engine/tool_child.h"
#include "forms/forms.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/fake_tools.h"

#include <QScopeGuard>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

class BatchSafety : public BatchFixture {
 protected:
  // A fake mkvmerge made of the given shell lines (after the lines that set
  // $out to the output path). They stand in for the merge or split run alone
  // (called with "@option-file"); every other call, such as the
  // identification of a video's tracks, goes to the real mkvmerge, so the
  // fake never acts on a question it was not written for.
  QString fakeMkvmerge(const QString& shell, int exitCode = 0) {
    FakeToolSpec spec;
    spec.extraShell = S("case \"$1\" in @*) ;; *) exec '%1' \"$@\";; esac\n").arg(mkvmerge) +
                      FakeTools::findOutputShell() + shell;
    spec.exitCode = exitCode;
    const QString path = root + S("/fake-mkvmerge");
    EXPECT_TRUE(FakeTools::write(path, spec));
    return path;
  }
  void sharedAttachments() {
    QString error;
    ASSERT_TRUE(Media::picture(attach + S("cover.png"), 32, 32, &error)) << error.toStdString();
    ASSERT_TRUE(writeBytes(attach + S("font.ttf"), QByteArray(64, 'f')));
  }
};

TEST_F(BatchSafety, AFailedRunLeavesEverySourceInPlaceAndSaysSo) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* note;
    bool outputTrashed;  // the unfinished output of a failed run goes to the trash
  };
  const Case cases[] = {
      {"mkvmerge exits 2",
       [this] {
         foundation().g_SystemMkvmergePath =
             fakeMkvmerge(S("printf 'Error: the file could not be read\\n'; printf x > \"$out\""), 2);
       },
       "-- Source video file KEPT, mkvmerge failed (exit code 2) - ", true},
      {"mkvmerge exits 0 without an output",
       [this] { foundation().g_SystemMkvmergePath = fakeMkvmerge(S("printf 'Done.\\n'")); },
       "-- Source video file KEPT, no output file was made - ", false},
      {"mkvmerge exits 0 without an output, an earlier batch's output of that name in the target",
       [this] {
         foundation().g_SystemMkvmergePath = fakeMkvmerge(S("printf 'Done.\\n'"));
         ASSERT_TRUE(writeBytes(target + S("Alpha.mkv"), "an earlier batch's output"));
       },
       "-- Source video file KEPT, no output file was made - ", false},
      {"the target folder is the video folder",
       [this] { foundation().g_TargetPath = videos; },
       "-- Source video file KEPT, the target folder is the video folder - ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.mp4"));
    ASSERT_TRUE(writeBytes(videos + S("Alpha_Track1.srt"), "sundry"));
    sharedAttachments();
    deletionOn();
    c.setup();
    const QStringList videosBefore = filesBelow(videos);
    const QStringList attachBefore = filesBelow(attach);

    QStringList names = {S("Alpha.mp4")};
    EXPECT_TRUE(Run_Batch(names));

    QStringList expectedVideos = videosBefore;
    if (foundation().g_TargetPath == videos) expectedVideos << S("Alpha.mkv");  // the output beside its source
    expectedVideos.sort();
    EXPECT_EQ(filesBelow(videos), expectedVideos);
    EXPECT_EQ(filesBelow(attach), attachBefore);
    EXPECT_EQ(trashed(), c.outputTrashed ? QStringList{S("Alpha.mkv")} : QStringList());
    if (QFileInfo::exists(target + S("Alpha.mkv"))) {  // an earlier batch's output stays as it was
      EXPECT_EQ(readBytes(target + S("Alpha.mkv")), QByteArray("an earlier batch's output"));
    }
    const QString entry = logEntry();  // verbosity 0: the note still stands there
    EXPECT_TRUE(entry.contains(line(14, S(c.note) + S("\"") + videos + S("Alpha.mp4\"")))) << entry.toStdString();
    EXPECT_EQ(entry.contains(line(14, S("-- Unfinished output file moved to the trash, mkvmerge failed (exit code 2) - \"") +
                                          target + S("Alpha.mkv\""))),
              c.outputTrashed)
        << entry.toStdString();
    EXPECT_FALSE(entry.contains(S("DELETED"))) << entry.toStdString();
  }
}

TEST_F(BatchSafety, GoodRunsTrashTheSourcesAndTheSharedAttachmentsOnceAfterTheLastVideo) {
  makeVideo(videos + S("Alpha.mp4"));
  makeVideo(videos + S("Beta.mp4"));
  ASSERT_TRUE(writeBytes(videos + S("Alpha_Track1.srt"), "sundry"));
  ASSERT_TRUE(writeBytes(videos + S("Alpha_Track2.ac3"), "sundry"));
  ASSERT_TRUE(writeBytes(videos + S("Alpha*_Track9.txt"), "not Alpha's"));
  sharedAttachments();
  deletionOn();
  foundation().g_LogVerbosity = 1;
  QStringList attachmentsWhenBetaStarts;
  onTitle = [&](const QString& name) {
    if (name == S("Beta.mp4")) attachmentsWhenBetaStarts = filesBelow(attach);
  };

  QStringList names = {S("Alpha.mp4"), S("Beta.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  EXPECT_EQ(attachmentsWhenBetaStarts, (QStringList{S("cover.png"), S("font.ttf")}));
  EXPECT_EQ(filesBelow(attach), QStringList());
  EXPECT_EQ(filesBelow(videos), QStringList{S("Alpha*_Track9.txt")});
  EXPECT_EQ(trashed(), (QStringList{S("Alpha.mp4"), S("Alpha_Track1.srt"), S("Alpha_Track2.ac3"), S("Beta.mp4"),
                                    S("cover.png"), S("font.ttf")}));
  for (const char* output : {"Alpha.mkv", "Beta.mkv"}) {
    const QJsonArray attachments = identify(target + S(output))[S("attachments")].toArray();
    QStringList found;
    for (const QJsonValue& a : attachments) found << a[S("file_name")].toString();
    found.sort();
    EXPECT_EQ(found, (QStringList{S("cover.png"), S("font.ttf")})) << output;
  }
  const QString entry = logEntry();
  const QString alpha = S("\"") + videos + S("Alpha.mp4\"");
  const QString beta = S("\"") + videos + S("Beta.mp4\"");
  EXPECT_TRUE(entry.contains(line(12, S("-- Source video file DELETED after Processing - ") + alpha)));
  EXPECT_TRUE(entry.contains(line(12, S("-- Source video Ancillary files DELETED after Processing - ") + alpha)));
  EXPECT_TRUE(entry.contains(line(12, S("-- Source video file DELETED after Processing - ") + beta)));
  EXPECT_EQ(entry.count(S("ATTACHMENT files DELETED")), 1) << entry.toStdString();
  EXPECT_TRUE(entry.contains(line(12, S("-- Source video ATTACHMENT files DELETED after Processing - ") + beta)))
      << entry.toStdString();
}

TEST_F(BatchSafety, SharedAttachmentsStayWhenAVideoThatUsedThemFailed) {
  makeVideo(videos + S("Alpha.mp4"));
  makeVideo(videos + S("Beta.mp4"));
  sharedAttachments();
  deletionOn();
  // The real mkvmerge, except that Beta's run fails.
  foundation().g_SystemMkvmergePath = fakeMkvmerge(
      S("if grep -q 'Beta\\.mp4' \"$opt\"; then printf 'Error: no\\n'; exit 2; fi\nexec '") + mkvmerge + S("' \"$@\""));

  QStringList names = {S("Alpha.mp4"), S("Beta.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  EXPECT_EQ(trashed(), QStringList{S("Alpha.mp4")});
  EXPECT_EQ(filesBelow(videos), QStringList{S("Beta.mp4")});
  EXPECT_EQ(filesBelow(attach), (QStringList{S("cover.png"), S("font.ttf")}));
  const QString entry = logEntry();
  EXPECT_TRUE(entry.contains(S("-- Source video file KEPT, mkvmerge failed (exit code 2) - \"") + videos +
                             S("Beta.mp4\"")));
  EXPECT_TRUE(entry.contains(S("-- Shared ATTACHMENT files KEPT, not every video that used them was merged")));
  EXPECT_FALSE(entry.contains(S("ATTACHMENT files DELETED")));
}

// A video that could not be probed stays for a later run, which needs the
// shared attachments as much as a video whose mkvmerge run failed.
TEST_F(BatchSafety, SharedAttachmentsStayWhenAVideoOfTheBatchCouldNotBeProbed) {
  for (const char* broken : {"Aardvark.mp4", "Beta.mp4"}) {  // before and after the good video
    SCOPED_TRACE(broken);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.mp4"));
    ASSERT_TRUE(writeBytes(videos + S(broken), "not a video"));
    sharedAttachments();
    deletionOn();

    QStringList names = {S("Aardvark.mp4"), S("Alpha.mp4")};
    EXPECT_TRUE(Run_Batch(names));

    EXPECT_EQ(trashed(), QStringList{S("Alpha.mp4")});
    EXPECT_EQ(filesBelow(videos), QStringList{S(broken)});
    EXPECT_EQ(filesBelow(attach), (QStringList{S("cover.png"), S("font.ttf")}));
    const QString entry = logEntry();
    EXPECT_TRUE(entry.contains(S("-- Shared ATTACHMENT files KEPT, not every video that used them was merged")))
        << entry.toStdString();
    EXPECT_FALSE(entry.contains(S("ATTACHMENT files DELETED"))) << entry.toStdString();
  }
}

// The sundry clean-up of a video takes no file that the walk takes as a
// video: "Race_Trackside Cam.mp4" begins with "Race_Track" but is a video of
// its own, processed at its turn; only Race's own sundry file goes with it.
// The "Ancillary" line stands only for a video whose sundry files went, and
// from verbosity 1 it names each of them.
TEST_F(BatchSafety, TheSundryCleanUpTakesNoVideo) {
  for (const int verbosity : {0, 1}) {
    SCOPED_TRACE(verbosity);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Race.mp4"));
    makeVideo(videos + S("Race_Trackside Cam.mp4"));
    ASSERT_TRUE(writeBytes(videos + S("Race_Track1.ac3"), "sundry"));
    deletionOn();
    foundation().g_LogVerbosity = verbosity;
    QStringList trashWhenTracksideStarts;
    bool tracksideThereAtItsTurn = false;
    onTitle = [&](const QString& name) {
      if (name != S("Race_Trackside Cam.mp4")) return;
      trashWhenTracksideStarts = trashed();
      tracksideThereAtItsTurn = QFile::exists(videos + name);
    };

    EXPECT_TRUE(Run_Batch({S("Race.mp4"), S("Race_Trackside Cam.mp4")}));

    EXPECT_TRUE(tracksideThereAtItsTurn);
    EXPECT_EQ(trashWhenTracksideStarts, (QStringList{S("Race.mp4"), S("Race_Track1.ac3")}));
    // Each video went after its own good run.
    EXPECT_EQ(trashed(), (QStringList{S("Race.mp4"), S("Race_Track1.ac3"), S("Race_Trackside Cam.mp4")}));
    for (const char* output : {"Race.mkv", "Race_Trackside Cam.mkv"})
      EXPECT_EQ(Media::tracksOf(identify(target + S(output)), "video").size(), 1) << output;
    EXPECT_EQ(engine().g_WalkTally.processed.size(), 2);
    EXPECT_EQ(engine().g_WalkTally.notProcessed.size(), 0);
    EXPECT_TRUE(boxTitles().isEmpty()) << boxTitles().join(S(" | ")).toStdString();

    const QString entry = logEntry();
    const int indent = verbosity >= 1 ? 12 : 14;
    EXPECT_TRUE(entry.contains(line(indent, S("-- Source video Ancillary files DELETED after Processing - \"") + videos +
                                                S("Race.mp4\""))))
        << entry.toStdString();
    EXPECT_EQ(entry.count(S("Ancillary files DELETED")), 1) << entry.toStdString();
    EXPECT_EQ(entry.contains(line(14, S("-- Ancillary file moved to the trash - \"") + videos + S("Race_Track1.ac3\""))),
              verbosity >= 1)
        << entry.toStdString();
    EXPECT_EQ(entry.count(S("-- Ancillary file moved to the trash")), verbosity >= 1 ? 1 : 0) << entry.toStdString();
    EXPECT_TRUE(entry.contains(S("        -- Video files processed: 2\r\n"
                                 "        -- Video files NOT processed: 0\r\n")))
        << entry.toStdString();
  }
}

// With titled subfolders the folder that goes to the trash after a good run
// is the one the run gathered its attachments from; a folder of that name in
// the video folder that was never attached stays, and so does everything
// after a failed run, or when nothing was gathered. A gathered folder that is
// the video folder itself is no video's attachments folder: it stays, and the
// log says why. The log's line names the folder that went.
TEST_F(BatchSafety, TitledSubfoldersTrashTheFolderTheRunGatheredFrom) {
  struct Case {
    const char* name;
    const char* video;             // the video's name (its base names the folders)
    const char* attachmentsPath;   // relative to the test's root ("attach/", "videos/" or "")
    QStringList attachFiles;       // files made below the attachments path
    QStringList videoFolderFiles;  // further files made below the video folder
    bool fails;                    // mkvmerge fails on the video
    QStringList attached;          // the attachments of the output
    QStringList trashed;           // what the trash holds afterwards
  };
  const Case cases[] = {
      {"gathered from the titled subfolder", "Alpha.mp4", "attach/",
       {S("Alpha_Attachments/font.ttf"), S("Alpha/other.ttf")},
       {S("Alpha_Attachments/old.ttf")}, false, {S("font.ttf")}, {S("Alpha.mp4"), S("Alpha_Attachments")}},
      {"gathered from the folder named as the video", "Alpha.mp4", "attach/", {S("Alpha/cover.png")},
       {S("Alpha_Attachments/old.ttf")}, false, {S("cover.png")}, {S("Alpha"), S("Alpha.mp4")}},
      {"nothing to gather", "Alpha.mp4", "attach/", {S("Beta_Attachments/font.ttf")},
       {S("Alpha_Attachments/old.ttf")}, false, {}, {S("Alpha.mp4")}},
      {"a folder without attachments", "Alpha.mp4", "attach/", {S("Alpha_Attachments/readme.txt")}, {}, false, {},
       {S("Alpha.mp4")}},
      {"the attachments path is the video folder", "Alpha.mp4", "videos/", {S("Alpha_Attachments/font.ttf")}, {},
       false, {S("font.ttf")}, {S("Alpha.mp4"), S("Alpha_Attachments")}},
      {"a failed run", "Alpha.mp4", "attach/", {S("Alpha_Attachments/font.ttf")}, {}, true, {}, {}},
      {"the gathered folder is the video folder", "videos.mp4", "", {}, {S("font.ttf")}, false, {S("font.ttf")},
       {S("videos.mp4")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S(c.video));
    deletionOn(true);
    foundation().g_AttachmentsPath = root + S("/") + S(c.attachmentsPath);
    for (const QString& file : c.attachFiles) {
      const QString path = foundation().g_AttachmentsPath + file;
      QDir().mkpath(QFileInfo(path).path());
      if (file.endsWith(S(".png"))) {
        ASSERT_TRUE(Media::picture(path, 16, 16));
      } else {
        ASSERT_TRUE(writeBytes(path, QByteArray(64, 'f')));
      }
    }
    for (const QString& file : c.videoFolderFiles) {
      QDir().mkpath(QFileInfo(videos + file).path());
      ASSERT_TRUE(writeBytes(videos + file, "kept"));
    }
    if (c.fails)
      foundation().g_SystemMkvmergePath = fakeMkvmerge(S("printf 'Error: no\\n'; exit 2"));

    QStringList names = {S(c.video)};
    EXPECT_TRUE(Run_Batch(names));

    EXPECT_EQ(trashed(), c.trashed);
    const QString base = QFileInfo(S(c.video)).completeBaseName();
    if (!c.fails) {
      QStringList attached;
      for (const QJsonValue& a : identify(target + base + S(".mkv"))[S("attachments")].toArray())
        attached << a[S("file_name")].toString();
      EXPECT_EQ(attached, c.attached);
    }
    // What did not go to the trash is where it was.
    for (const QString& file : c.videoFolderFiles) EXPECT_TRUE(QFile::exists(videos + file)) << file.toStdString();
    for (const QString& file : c.attachFiles) {
      const QString top = file.section(QLatin1Char('/'), 0, 0);
      const bool wentWithItsFolder = c.trashed.contains(top) && top != S(c.video);
      EXPECT_EQ(QFile::exists(root + S("/") + S(c.attachmentsPath) + file), !wentWithItsFolder) << file.toStdString();
    }
    QString folderGone;
    for (const QString& item : c.trashed)
      if (item != S(c.video)) folderGone = foundation().g_AttachmentsPath + item;
    const QString entry = logEntry();
    EXPECT_EQ(entry.count(S("ATTACHMENT folder DELETED")), folderGone.isEmpty() ? 0 : 1) << entry.toStdString();
    if (!folderGone.isEmpty()) {
      EXPECT_TRUE(entry.contains(S("-- Source video ATTACHMENT folder DELETED after Processing - \"") + folderGone +
                                 S("\"\r\n")))
          << entry.toStdString();
    }
    const bool keptAsVideoFolder = !c.fails && c.attachmentsPath[0] == '\0';
    EXPECT_EQ(entry.contains(S("-- Source video ATTACHMENT folder KEPT, it is or holds \"") + videos +
                             S("\", a folder the walk still reads - \"") + root + S("/videos\"\r\n")),
              keptAsVideoFolder)
        << entry.toStdString();
  }
}

// A gathered titled folder that is, or holds, a companion folder of the walk
// (its audio, subtitle or chapters folder) stays after its video's good run:
// a later video still reads its companions there.
TEST_F(BatchSafety, AGatheredFolderThatTheWalkStillReadsStays) {
  enum class Kind { Audio, Subtitles, Chapters };
  const struct {
    const char* name;
    Kind kind;
    const char* companionFolder;  // below the attachments folder
  } cases[] = {
      {"the gathered folder is the audio folder", Kind::Audio, "Alpha/"},
      {"the gathered folder holds the audio folder", Kind::Audio, "Alpha/audio/"},
      {"the gathered folder is the subtitle folder", Kind::Subtitles, "Alpha/"},
      {"the gathered folder is the chapters folder", Kind::Chapters, "Alpha/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.mp4"));
    makeVideo(videos + S("Beta.mp4"));
    deletionOn(true);
    ASSERT_TRUE(QDir().mkpath(attach + S("Alpha")));
    ASSERT_TRUE(writeBytes(attach + S("Alpha/font.ttf"), QByteArray(64, 'f')));
    const QString companions = attach + S(c.companionFolder);
    ASSERT_TRUE(QDir().mkpath(companions));
    forms::StartformModel& w = forms::windows().Startform;
    FoundationState& f = foundation();
    QString error;
    switch (c.kind) {
      case Kind::Audio:
        ASSERT_TRUE(Media::audio(companions + S("Beta.ac3"), 1, {}, {}, &error)) << error.toStdString();
        w.chk_AddAudio->setValue(1);
        w.chk_AudioPath->setValue(1);
        f.g_AudioPath = companions;
        break;
      case Kind::Subtitles:
        ASSERT_TRUE(Media::srt(companions + S("Beta.srt"), {S("Hello")}));
        w.chk_AddSubs->setValue(1);
        w.chk_SubsPath->setValue(1);
        f.g_SubsPath = companions;
        break;
      case Kind::Chapters:
        ASSERT_TRUE(Media::chaptersText(companions + S("Beta_Chapters.txt"), {{S("00:00:00.000"), S("Start")}}));
        w.chk_ReplaceChapters->setValue(1);
        w.chk_ConvertTXT->setValue(1);
        w.chk_ChaptersPath->setValue(1);
        f.g_ChaptersPath = companions;
        break;
    }

    EXPECT_TRUE(Run_Batch({S("Alpha.mp4"), S("Beta.mp4")}));

    // Alpha took its attachment; Beta kept its companion.
    QStringList attached;
    for (const QJsonValue& a : identify(target + S("Alpha.mkv"))[S("attachments")].toArray())
      attached << a[S("file_name")].toString();
    EXPECT_EQ(attached, QStringList{S("font.ttf")});
    const QJsonObject beta = identify(target + S("Beta.mkv"));
    switch (c.kind) {
      case Kind::Audio:
        EXPECT_EQ(Media::tracksOf(beta, "audio").size(), 2);
        break;
      case Kind::Subtitles:
        EXPECT_EQ(Media::tracksOf(beta, "subtitles").size(), 1);
        break;
      case Kind::Chapters:
        EXPECT_EQ(beta[S("chapters")].toArray().size(), 1);
        break;
    }
    // Nothing the walk still read went: only the two merged sources.
    EXPECT_EQ(trashed(), (QStringList{S("Alpha.mp4"), S("Beta.mp4")}));
    EXPECT_TRUE(QFile::exists(attach + S("Alpha/font.ttf")));
    EXPECT_EQ(engine().g_WalkTally.processed.size(), 2);
    const QString entry = logEntry();
    EXPECT_FALSE(entry.contains(S("ATTACHMENT folder DELETED"))) << entry.toStdString();
    // The log says why it stayed.
    EXPECT_TRUE(entry.contains(line(14, S("-- Source video ATTACHMENT folder KEPT, it is or holds \"") + companions +
                                            S("\", a folder the walk still reads - \"") + attach + S("Alpha\""))))
        << entry.toStdString();
  }
}

// A video whose name is no valid UTF-8 is left for a later run (once the
// user has renamed it), which needs the shared attachments: they stay.
TEST_F(BatchSafety, SharedAttachmentsStayWhenAVideosNameIsNoValidUtf8) {
  makeVideo(videos + S("Alpha.mp4"));
  makeVideo(videos + S("latin.mp4"));
  const QByteArray folder = QFile::encodeName(videos);
  const QByteArray latin("caf\xE9.mp4");
  const auto removeRaw = qScopeGuard([&] { ::unlink((folder + latin).constData()); });
  ASSERT_EQ(::rename((folder + "latin.mp4").constData(), (folder + latin).constData()), 0);
  sharedAttachments();
  deletionOn();

  QStringList names = {S("Alpha.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  EXPECT_EQ(trashed(), QStringList{S("Alpha.mp4")});
  EXPECT_EQ(filesBelow(attach), (QStringList{S("cover.png"), S("font.ttf")}));
  EXPECT_EQ(identify(target + S("Alpha.mkv"))[S("attachments")].toArray().size(), 2);
  const QString entry = logEntry();
  EXPECT_TRUE(entry.contains(S("-- Shared ATTACHMENT files KEPT, not every video that used them was merged")))
      << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("ATTACHMENT files DELETED"))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("-- File NOT PROCESSED, its name is not valid UTF-8 - \"") + videos + S("caf\\xE9.mp4\"")))
      << entry.toStdString();
}

TEST_F(BatchSafety, NoAttachmentsFolderGathersNothing) {
  makeVideo(videos + S("Alpha.mp4"));
  deletionOn();
  foundation().g_AttachmentsPath.clear();
  QStringList names = {S("Alpha.mp4")};
  EXPECT_TRUE(Run_Batch(names));
  EXPECT_EQ(identify(target + S("Alpha.mkv"))[S("attachments")].toArray().size(), 0);
  EXPECT_EQ(trashed(), QStringList{S("Alpha.mp4")});
}

// A halt during a mkvmerge run: what the halted run wrote goes to the trash
// (under the output's name); an earlier output of that name stays as it was,
// also when the run had written its own.
TEST_F(BatchSafety, AHaltRemovesOnlyWhatTheHaltedRunWrote) {
  const struct {
    const char* name;
    bool existedBefore;
    bool runWrites;
  } cases[] = {
      {"older output, run writes nothing yet", true, false},
      {"no older output, run writes a part", false, true},
      {"older output rewritten by the run", true, true},
      {"nothing before, nothing written", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.mp4"));
    makeVideo(videos + S("Beta.mp4"));
    ASSERT_TRUE(writeBytes(target + S("Gamma.mkv"), "an output of an earlier run"));
    if (c.existedBefore) {
      ASSERT_TRUE(writeBytes(target + S("Beta.mkv"), "older"));
    }
    deletionOn();
    // Alpha's run ends well; Beta's prints progress and then runs on until stopped.
    foundation().g_SystemMkvmergePath =
        fakeMkvmerge(S("if grep -q 'Beta\\.mp4' \"$opt\"; then\n  ") +
                     (c.runWrites ? S("printf partial > \"$out\"; ") : QString()) +
                     S("printf 'Progress: 10%%\\r'; exec sleep 30\n"
                       "else printf done > \"$out\"; printf 'Multiplexing took 0 seconds.\\n'; fi"));
    onProgress = [](int) { foundation().g_Halt = true; };

    QElapsedTimer timer;
    timer.start();
    QStringList names = {S("Alpha.mp4"), S("Beta.mp4")};
    EXPECT_FALSE(Run_Batch(names));
    EXPECT_LT(timer.elapsed(), 20000);

    EXPECT_EQ(readBytes(target + S("Alpha.mkv")), QByteArray("done"));
    EXPECT_EQ(readBytes(target + S("Gamma.mkv")), QByteArray("an output of an earlier run"));
    QStringList expectedTrash = {S("Alpha.mp4")};  // Alpha's good run
    if (c.runWrites) {
      expectedTrash << S("Beta.mkv");
      EXPECT_EQ(readBytes(data + S("/Trash/files/Beta.mkv")), QByteArray("partial"));
    }
    if (c.existedBefore) {
      EXPECT_EQ(readBytes(target + S("Beta.mkv")), QByteArray("older"));
    } else {
      EXPECT_FALSE(QFileInfo::exists(target + S("Beta.mkv")));
    }
    EXPECT_EQ(filesBelow(target), c.existedBefore ? (QStringList{S("Alpha.mkv"), S("Beta.mkv"), S("Gamma.mkv")})
                                                  : (QStringList{S("Alpha.mkv"), S("Gamma.mkv")}));
    EXPECT_EQ(trashed(), expectedTrash);
    EXPECT_TRUE(QFileInfo::exists(videos + S("Beta.mp4")));
    EXPECT_EQ(filesBelow(attach), QStringList());
  }
}

TEST_F(BatchSafety, AnUnfinishedOutputThatCannotGoToTheTrashStaysAndTheLogSaysSo) {
  makeVideo(videos + S("Alpha.mp4"));
  foundation().g_SystemMkvmergePath =
      fakeMkvmerge(S("printf partial > \"$out\"; printf 'Progress: 10%%\\r'; exec sleep 30"));
  onProgress = [](int) { foundation().g_Halt = true; };
  // The trash cannot be made: a file stands where it must go.
  ASSERT_TRUE(writeBytes(data + S("/Trash"), "in the way"));

  QStringList names = {S("Alpha.mp4")};
  EXPECT_FALSE(Run_Batch(names));

  // The unfinished file stays under its working name, never the output's,
  // with its run's record beside it: a later walk finds it as a stopped run's.
  EXPECT_FALSE(QFileInfo::exists(target + S("Alpha.mkv")));
  QStringList left = filesBelow(target);
  ASSERT_EQ(left.size(), 2) << left.join(S(" ")).toStdString();
  EXPECT_TRUE(left.last().endsWith(S(".run")) && left.last().startsWith(left.first().chopped(4)))
      << left.join(S(" ")).toStdString();
  left.removeLast();
  EXPECT_TRUE(left.first().startsWith(S(".ostrevin-"))) << left.first().toStdString();
  EXPECT_EQ(readBytes(target + left.first()), QByteArray("partial"));
  EXPECT_TRUE(QFileInfo::exists(videos + S("Alpha.mp4")));
  const QString entry = logEntry();  // verbosity 0: the notes still stand there
  const QString working = S("\"") + target + left.first() + S("\"");
  EXPECT_TRUE(entry.contains(line(14, S("-- Unfinished output file KEPT, it could not be moved to the trash - \"") +
                                          target + S("Alpha.mkv\", left as ") + working)))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("-- NOT DELETED: Could not move ") + working + S(" to the trash: ")))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("*** Process halted before finishing!")));
}

// A halted mkvmerge that the system cannot end (stuck in the kernel; here a
// kill that does not take) does not hold the walk: it ends, the unfinished
// output goes to the trash, and the log says which program was left running.
TEST_F(BatchSafety, AHaltedRunWhoseProgramWillNotEndIsLetGoAndTheLogSaysSo) {
  makeVideo(videos + S("Alpha.mp4"));
  const QString pidFile = root + S("/mkvmerge.pid");
  // Only the merge run (an option file) hangs; the track identification ends at once.
  const QString tool = fakeMkvmerge(S("case \"$1\" in @*) ;; *) exit 0;; esac\ntrap '' TERM\necho $$ > '") + pidFile +
                                    S("'\nprintf partial > \"$out\"; printf 'Progress: 10%%\\r'; exec sleep 60"));
  foundation().g_SystemMkvmergePath = tool;
  qint64 child = 0;
  engine().reapLimitMs = 300;
  engine().killChild = [&child](Tool_Child& process) { child = process.processId(); };  // it does not take
  onProgress = [](int) { foundation().g_Halt = true; };
  const auto cleanUp = qScopeGuard([&child] {
    if (child > 0) ::kill(static_cast<pid_t>(child), SIGKILL);
  });

  QStringList names = {S("Alpha.mp4")};
  EXPECT_FALSE(Run_Batch(names));

  ASSERT_GT(child, 0);
  EXPECT_EQ(readBytes(pidFile).trimmed().toLongLong(), child);
  EXPECT_EQ(::kill(static_cast<pid_t>(child), 0), 0) << "the walk waited for the program";
  EXPECT_EQ(trashed(), QStringList{S("Alpha.mkv")});
  EXPECT_TRUE(QFileInfo::exists(videos + S("Alpha.mp4")));
  const QString entry = logEntry();  // verbosity 0: the note still stands there
  EXPECT_TRUE(entry.contains(line(14, S("-- Stopped program NOT ENDED, it was still running 0.3 s after it was killed "
                                        "and is left to end by itself (process %1) - \"%2\"")
                                          .arg(child)
                                          .arg(tool))))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("*** Process halted before finishing!")));
}

TEST_F(BatchSafety, AHaltDuringAProbeRemovesNothing) {
  makeVideo(videos + S("Alpha.mp4"));
  makeVideo(videos + S("Beta.mp4"));
  ASSERT_TRUE(writeBytes(target + S("Beta.mkv"), "older"));
  sharedAttachments();
  deletionOn();
  onTitle = [](const QString& name) {
    if (name == S("Beta.mp4")) foundation().g_Halt = true;  // Beta's probe is stopped at once
  };
  QStringList names = {S("Alpha.mp4"), S("Beta.mp4")};
  EXPECT_FALSE(Run_Batch(names));
  EXPECT_EQ(readBytes(target + S("Beta.mkv")), QByteArray("older"));
  EXPECT_TRUE(QFileInfo::exists(target + S("Alpha.mkv")));
  EXPECT_EQ(trashed(), QStringList{S("Alpha.mp4")});  // Alpha's good run; the shared attachments stay
  EXPECT_EQ(filesBelow(attach), (QStringList{S("cover.png"), S("font.ttf")}));
  EXPECT_TRUE(QFileInfo::exists(videos + S("Beta.mp4")));
}

TEST_F(BatchSafety, AMkvmergeThatCannotStartEndsTheBatch) {
  makeVideo(videos + S("Alpha.mp4"));
  makeVideo(videos + S("Beta.mp4"));
  deletionOn();
  foundation().g_SystemMkvmergePath = root + S("/no-such-mkvmerge");
  foundation().g_LogVerbosity = 1;
  QStringList names = {S("Alpha.mp4"), S("Beta.mp4")};
  EXPECT_FALSE(Run_Batch(names));
  EXPECT_EQ(boxTitles(), QStringList{S("Failed to create a process.")});
  EXPECT_EQ(titles, QStringList{S("Alpha.mp4")});  // the batch ended there
  EXPECT_EQ(captions.last(), S("pic_TargetPath| Target Path (drag 'n drop)   0 Files Done "));
  EXPECT_EQ(trashed(), QStringList());
  EXPECT_TRUE(foundation().g_RunLog.ToString().contains(S("-- Failed to create process for ") + root +
                                                         S("/no-such-mkvmerge.")));
}

// A split run moves nothing to the trash, so its log names no deleted file,
// also right after a merge run whose last video went to the trash.
TEST_F(BatchSafety, ASplitRunAfterAMergeRunThatTrashedItsSourceLogsNoDeletion) {
  makeVideo(videos + S("Alpha.mp4"));
  deletionOn();
  foundation().g_LogVerbosity = 1;
  QStringList names = {S("Alpha.mp4")};
  EXPECT_TRUE(Run_Batch(names));
  ASSERT_EQ(trashed(), QStringList{S("Alpha.mp4")});
  EXPECT_TRUE(logEntry().contains(S("-- Source video file DELETED after Processing - ")));

  makeVideo(videos + S("Beta.mp4"));
  foundation().g_SplitMinutes = S("10");
  names = QStringList{S("Beta.mp4")};
  EXPECT_TRUE(Run_Batch_Split(names));

  EXPECT_EQ(filesBelow(videos), QStringList{S("Beta.mp4")});
  EXPECT_EQ(trashed(), QStringList{S("Alpha.mp4")});
  const QString entry = logEntry();
  EXPECT_TRUE(entry.contains(S("Multiplexing took"))) << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("DELETED"))) << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("Alpha.mp4"))) << entry.toStdString();
}

// Two videos of one base name have one output name: the later one is left as
// it stands instead of overwriting what the earlier one made (whose source is
// in the trash by then), and the log says so. Both loops.
TEST_F(BatchSafety, AVideoWhoseOutputAnEarlierVideoWroteIsSkippedAndKept) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split run" : "merge run");
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.mkv"), 1);
    makeVideo(videos + S("Alpha.mp4"), 2);
    sharedAttachments();
    deletionOn();
    foundation().g_SplitMinutes = S("10");
    QStringList outputsWhenSecondStarts;
    QByteArray firstOutput;
    onTitle = [&](const QString& name) {
      if (name != S("Alpha.mp4")) return;
      outputsWhenSecondStarts = filesBelow(target);
      if (!outputsWhenSecondStarts.isEmpty()) firstOutput = readBytes(target + outputsWhenSecondStarts.first());
    };

    QStringList names = {S("Alpha.mkv"), S("Alpha.mp4")};
    EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));

    ASSERT_EQ(outputsWhenSecondStarts.size(), 1);
    EXPECT_EQ(filesBelow(target), outputsWhenSecondStarts);
    EXPECT_EQ(readBytes(target + outputsWhenSecondStarts.first()), firstOutput);  // not overwritten
    // The skipped video, and the shared attachments it would have used, stay.
    EXPECT_TRUE(QFileInfo::exists(videos + S("Alpha.mp4")));
    EXPECT_EQ(filesBelow(attach), (QStringList{S("cover.png"), S("font.ttf")}));
    EXPECT_EQ(trashed(), split ? QStringList() : QStringList{S("Alpha.mkv")});
    // The split walk's line names the part that was written.
    const QString entry = logEntry();  // verbosity 0: the note still stands there
    EXPECT_TRUE(entry.contains(line(14, S("-- Video file SKIPPED, an earlier video of this batch wrote its output \"") +
                                            target + (split ? S("Alpha-001.mkv") : S("Alpha.mkv")) + S("\" - \"") +
                                            videos + S("Alpha.mp4\""))))
        << entry.toStdString();
  }
}

// A link in the target folder may give the output's name to the video itself
// (a hard link, or a symbolic one to the source). mkvmerge compares names
// only: it would write into the file it reads. Such a video is left as it
// stands, the rest of the batch goes on, and the log says so.
TEST_F(BatchSafety, AnOutputNameThatIsTheVideoItselfLeavesTheVideoAsItStands) {
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.mkv"));
    makeVideo(videos + S("Beta.mp4"));
    if (hardLink)
      ASSERT_EQ(::link(QFile::encodeName(videos + S("Alpha.mkv")).constData(),
                       QFile::encodeName(target + S("Alpha.mkv")).constData()),
                0);
    else
      ASSERT_TRUE(QFile::link(videos + S("Alpha.mkv"), target + S("Alpha.mkv")));
    ASSERT_TRUE(writeBytes(videos + S("Alpha_Track1.srt"), "sundry"));
    sharedAttachments();
    deletionOn();
    const QByteArray source = readBytes(videos + S("Alpha.mkv"));

    QStringList names = {S("Alpha.mkv"), S("Beta.mp4")};
    EXPECT_TRUE(Run_Batch(names));

    EXPECT_EQ(readBytes(videos + S("Alpha.mkv")), source);
    EXPECT_EQ(readBytes(target + S("Alpha.mkv")), source);
    EXPECT_EQ(readBytes(videos + S("Alpha_Track1.srt")), QByteArray("sundry"));
    EXPECT_EQ(filesBelow(attach), (QStringList{S("cover.png"), S("font.ttf")}));  // Alpha used them too
    EXPECT_EQ(trashed(), QStringList{S("Beta.mp4")});
    EXPECT_FALSE(identify(target + S("Beta.mkv")).isEmpty());
    const QString entry = logEntry();  // verbosity 0: the note still stands there
    EXPECT_TRUE(entry.contains(line(14, S("-- Video file SKIPPED, its output \"") + target +
                                            S("Alpha.mkv\" is the video file itself - \"") + videos +
                                            S("Alpha.mkv\""))))
        << entry.toStdString();
  }
}

// Two output names may name one file: on a volume that ignores letter case
// (as most external drives' file systems do) "Alpha.mkv" and "alpha.mkv" are
// one file. A link in the target folder stands in for such a volume here. The
// later video is left as it stands instead of overwriting the earlier output,
// and its line names both names.
TEST_F(BatchSafety, AnOutputNameThatNamesAnEarlierOutputIsSkippedAndKept) {
  makeVideo(videos + S("Alpha.avi"), 1);
  makeVideo(videos + S("alpha.mp4"), 2);
  ASSERT_TRUE(QFile::link(S("Alpha.mkv"), target + S("alpha.mkv")));  // names the first output
  deletionOn();
  QByteArray firstOutput;
  onTitle = [&](const QString& name) {
    if (name == S("alpha.mp4")) firstOutput = readBytes(target + S("Alpha.mkv"));
  };

  QStringList names = {S("Alpha.avi"), S("alpha.mp4")};
  EXPECT_TRUE(Run_Batch(names));

  ASSERT_FALSE(firstOutput.isEmpty());
  EXPECT_EQ(readBytes(target + S("Alpha.mkv")), firstOutput);  // not overwritten
  EXPECT_TRUE(QFileInfo::exists(videos + S("alpha.mp4")));
  EXPECT_EQ(trashed(), QStringList{S("Alpha.avi")});
  const QString entry = logEntry();  // verbosity 0: the note still stands there
  EXPECT_TRUE(entry.contains(line(14, S("-- Video file SKIPPED, its output \"") + target + S("alpha.mkv\" is the file \"") +
                                          target + S("Alpha.mkv\" that an earlier video of this batch wrote - \"") +
                                          videos + S("alpha.mp4\""))))
      << entry.toStdString();
}

// A halted split run leaves none of its parts behind: the real mkvmerge is
// held while it writes the second part (under working names, never the
// parts' own), the halt comes (as from the Halt button or Esc), and both
// parts go to the trash under their own names, each named in the log at every
// verbosity. The source is as it was.
TEST_F(BatchSafety, AHaltedSplitRunMovesEveryPartItWroteToTheTrash) {
  QString error;
  ASSERT_TRUE(Media::video(videos + S("Alpha.mp4"), longClipSpec(), &error)) << error.toStdString();
  const QByteArray source = checksumOf(videos + S("Alpha.mp4"));
  const QString paused = root + S("/paused");
  const QString pidFile = root + S("/mkvmerge.pid");
  const QString tool = root + S("/held-mkvmerge");
  ASSERT_TRUE(FakeTools::writeHeldAtSecondPart(tool, mkvmerge, paused, pidFile));
  foundation().g_SystemMkvmergePath = tool;
  foundation().g_SplitMinutes = S("10");
  QStringList partsWhenHalted;
  onProgress = [&](int) {
    if (foundation().g_Halt || !QFile::exists(paused)) return;
    partsWhenHalted = filesBelow(target);
    // The run's record stands beside its parts while it runs.
    EXPECT_EQ(partsWhenHalted.filter(S(".run")).size(), 1) << partsWhenHalted.join(S(" ")).toStdString();
    partsWhenHalted.removeIf([](const QString& name) { return name.endsWith(S(".run")); });
    foundation().g_Halt = true;
  };

  QStringList names = {S("Alpha.mp4")};
  EXPECT_FALSE(Run_Batch_Split(names));

  const QStringList parts = {S("Alpha-001.mkv"), S("Alpha-002.mkv")};
  ASSERT_EQ(partsWhenHalted.size(), 2);
  for (const QString& working : partsWhenHalted)
    EXPECT_TRUE(working.startsWith(S(".ostrevin-")) && !working.contains(S("Alpha"))) << working.toStdString();
  EXPECT_EQ(filesBelow(target), QStringList());
  EXPECT_EQ(trashed(), parts);
  EXPECT_EQ(checksumOf(videos + S("Alpha.mp4")), source);
  const pid_t held = static_cast<pid_t>(readBytes(pidFile).trimmed().toInt());
  ASSERT_GT(held, 0);
  EXPECT_NE(::kill(held, 0), 0) << "the held mkvmerge was ended";
  const QString entry = logEntry();  // verbosity 0: the notes still stand there
  for (const QString& part : parts)
    EXPECT_TRUE(entry.contains(line(14, S("-- Unfinished output file moved to the trash, the run was halted - \"") +
                                            target + part + S("\""))))
        << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("*** Process halted before finishing!")));
}

// A folder that stands under a part's name is no output of an earlier batch
// that a part may replace: the video is left as it stands, and what stands
// in the target (that folder, and a part an earlier batch left) stays.
TEST_F(BatchSafety, AFolderUnderAPartsNameLeavesTheVideoAsItStands) {
  QString error;
  ASSERT_TRUE(Media::video(videos + S("Alpha.mp4"), longClipSpec(), &error)) << error.toStdString();
  const QByteArray source = checksumOf(videos + S("Alpha.mp4"));
  ASSERT_TRUE(QDir().mkpath(target + S("Alpha-002.mkv")));
  ASSERT_TRUE(writeBytes(target + S("Alpha-003.mkv"), "an earlier batch's part"));
  foundation().g_SplitMinutes = S("10");
  foundation().g_LogVerbosity = 1;

  QStringList names = {S("Alpha.mp4")};
  EXPECT_TRUE(Run_Batch_Split(names));

  EXPECT_EQ(trashed(), QStringList());
  EXPECT_EQ(filesBelow(target), QStringList{S("Alpha-003.mkv")});
  EXPECT_TRUE(QFileInfo(target + S("Alpha-002.mkv")).isDir());
  EXPECT_EQ(readBytes(target + S("Alpha-003.mkv")), QByteArray("an earlier batch's part"));
  EXPECT_EQ(checksumOf(videos + S("Alpha.mp4")), source);
  const QString entry = logEntry();
  EXPECT_TRUE(entry.contains(line(12, S("-- Video file SKIPPED, its output \"") + target +
                                          S("Alpha-002.mkv\" is not a plain file - \"") + videos + S("Alpha.mp4\""))))
      << entry.toStdString();
}

}  // namespace

namespace {

// The file below the folder named by raw bytes: its size, or -1 when there is none.
qint64 rawFileSize(const QString& folder, const QByteArray& name) {
  struct stat info {};
  if (::stat((QFile::encodeName(folder) + name).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<qint64>(info.st_size);
}

}  // namespace

// A name that is no valid UTF-8 (a video copied from an old disk in Latin-1)
// cannot be taken up by the walk; the log names each such file in a readable
// form and says it was not processed, and the file stays as it is. Both loops.
TEST_F(BatchSafety, AFileWhoseNameIsNoValidUtf8IsNamedInTheLogAndLeftAsItIs) {
  const QByteArray latinVideo("caf\xE9.mkv");
  const QByteArray brokenSubtitle("bad\xFF\nname.srt");
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split run" : "merge run");
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.mp4"));
    makeVideo(videos + S("latin.mkv"));
    const QByteArray folder = QFile::encodeName(videos);
    // Qt can neither list nor remove them: they go here, also when the case fails.
    const auto removeRaw = qScopeGuard([&] {
      ::unlink((folder + latinVideo).constData());
      ::unlink((folder + brokenSubtitle).constData());
      ::rmdir((folder + "folder\xE9").constData());
    });
    ASSERT_EQ(::rename((folder + "latin.mkv").constData(), (folder + latinVideo).constData()), 0);
    const qint64 videoSize = rawFileSize(videos, latinVideo);
    ASSERT_GT(videoSize, 0);
    ASSERT_TRUE(writeBytes(videos + S("subtitle.srt"), "1\n00:00:00,000 --> 00:00:00,500\nHi\n"));
    ASSERT_EQ(::rename((folder + "subtitle.srt").constData(), (folder + brokenSubtitle).constData()), 0);
    ASSERT_EQ(::mkdir((folder + "folder\xE9").constData(), 0755), 0);  // a folder is no file of the walk
    // Names that are valid UTF-8 are no case for the note (one with a byte-order mark at its start).
    ASSERT_TRUE(writeBytes(videos + S("Caf\u00e9 notes.txt"), "notes"));
    ASSERT_TRUE(writeBytes(videos + QChar(0xFEFF) + S("marked.txt"), "marked"));
    deletionOn();
    foundation().g_SplitMinutes = S("10");

    QStringList names = {S("Alpha.mp4")};
    EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));

    EXPECT_EQ(rawFileSize(videos, latinVideo), videoSize);
    EXPECT_GT(rawFileSize(videos, brokenSubtitle), 0);
    const QStringList outputs = filesBelow(target);  // Alpha's alone
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_TRUE(outputs.first().startsWith(S("Alpha"))) << outputs.first().toStdString();
    EXPECT_EQ(trashed(), split ? QStringList() : QStringList{S("Alpha.mp4")});
    const QString entry = logEntry();  // verbosity 0: the notes still stand there
    const QString note = S("-- File NOT PROCESSED, its name is not valid UTF-8 - \"") + videos;
    EXPECT_TRUE(entry.contains(line(14, note + S("bad\\xFF\\x0Aname.srt\"")) + line(14, note + S("caf\\xE9.mkv\""))))
        << entry.toStdString();
    EXPECT_EQ(entry.count(S("NOT PROCESSED")), 2) << entry.toStdString();
  }
}
