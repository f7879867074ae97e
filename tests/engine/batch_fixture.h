#pragma once
// A program folder, a video folder, a target folder and a trash of the test's
// own for the batch-loop tests, with the engine's hooks recorded: the frame
// captions (Draw_Box), the title line and the progress calls.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

namespace ostrevin::test {

inline QString S(const char* text) { return QString::fromUtf8(text); }

inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// The SHA-256 of a file's bytes (hex), or "<missing>".
inline QByteArray checksumOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return hash.result().toHex();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(bytes) == bytes.size();
}

class BatchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    root = m_tmp.path();
    data = root + S("/data");
    m_xdg = std::make_unique<ScopedEnv>("XDG_DATA_HOME", data.toUtf8());
    mkvmerge = QStandardPaths::findExecutable(S("mkvmerge"));
    ffprobe = QStandardPaths::findExecutable(S("ffprobe"));
    ASSERT_FALSE(mkvmerge.isEmpty()) << "mkvmerge is needed for the batch tests";
    ASSERT_FALSE(ffprobe.isEmpty()) << "ffprobe is needed for the batch tests";
    ASSERT_TRUE(Media::available()) << "ffmpeg is needed for the batch tests";
    prepare();
  }

  // Empty folders, fresh program-wide state and the hooks: what every test
  // (and every case of a table) begins with.
  void prepare() {
    resetFoundationState();
    resetEngineState();
    forms::resetWindows();
    seams->calls.clear();
    app = root + S("/app/");
    videos = root + S("/videos/");
    target = root + S("/target/");
    attach = root + S("/attach/");
    for (const QString& folder : {app, videos, target, attach, data}) {
      QDir(folder).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(folder));
    }
    ASSERT_TRUE(Load_Language_Table());
    configure();
  }

  // In a child run by a test (its root in OSTREVIN_TEST_ROOT): the folders
  // and the trash of the parent test, and the program set up on them.
  void takeUpParentFolders() {
    root = qEnvironmentVariable("OSTREVIN_TEST_ROOT");
    app = root + S("/app/");
    videos = root + S("/videos/");
    target = root + S("/target/");
    data = root + S("/data");
    m_xdg.reset();  // the fixture's own first, so that it cannot undo this one
    m_xdg = std::make_unique<ScopedEnv>("XDG_DATA_HOME", data.toUtf8());
    configure();
  }

  // The program-wide state and the hooks for the folders app, videos and
  // target, whatever they hold.
  void configure() {
    FoundationState& f = foundation();
    f.g_AppFolder = app;
    f.g_VideosPath = videos;
    f.g_TargetPath = target;
    f.g_FFProbePath = ffprobe;
    f.g_SystemMkvmergePath = mkvmerge;
    f.g_ProgramVersionText = S("Ostrevin ver 2.5.5");

    captions.clear();
    titles.clear();
    progressCalls = 0;
    onTitle = nullptr;
    onProgress = nullptr;
    MainWindowHooks& hooks = engine().hooks;
    hooks.Draw_Box = [this](const QString& box, const QString& caption) { captions << box + S("|") + caption; };
    hooks.Set_Title = [this](const QString& text) {
      titles << text;
      if (onTitle) onTitle(text);
    };
    hooks.Progress_Update = [this](int& percentage, int&) {
      ++progressCalls;
      if (onProgress) onProgress(percentage);
    };
  }

  // A short video with its default audio track.
  void makeVideo(const QString& path, double seconds = 1) {
    VideoSpec spec;
    spec.seconds = seconds;
    QString error;
    ASSERT_TRUE(Media::video(path, spec, &error)) << error.toStdString();
  }

  // mkvmerge's identification of a file.
  QJsonObject identify(const QString& path) const {
    QProcess p;
    p.start(mkvmerge, {S("-J"), path});
    if (!p.waitForFinished(60000)) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }

  // The names of the files and folders now in the test's trash (hidden ones too).
  QStringList trashed() const {
    return QDir(data + S("/Trash/files"))
        .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  // Every file below a folder, relative to it, sorted.
  static QStringList filesBelow(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
  }

  // Sources, sundry files and attachments go to the trash after good runs;
  // the attachments come from the test's attachments folder.
  void deletionOn(bool titledSubfolders = false) {
    FoundationState& f = foundation();
    f.g_DeleteProcessedFile = true;
    f.g_DeleteSundryFiles = true;
    f.g_AddAttachments = true;
    f.g_AttachTitledSubfolders = titledSubfolders;
    f.g_AttachmentsPath = attach;
  }

  // The run's log entry as written.
  QString logEntry() {
    EXPECT_TRUE(Write_Process_Log());
    return QString::fromUtf8(readBytes(Process_Log_Path()));
  }

  // The length of a Matroska file in seconds, as mkvmerge -J gives it.
  double secondsOf(const QString& path) const {
    return identify(path)[S("container")][S("properties")][S("duration")].toDouble() / 1e9;
  }

  // The Path line of a trashed item's .trashinfo, decoded.
  QString trashInfoPath(const QString& name) const {
    for (const QByteArray& line : readBytes(data + S("/Trash/info/") + name + S(".trashinfo")).split('\n'))
      if (line.startsWith("Path=")) return QUrl::fromPercentEncoding(line.mid(5));
    return {};
  }
  // A line of the log at that indent, with its line end.
  static QString line(int indent, const QString& text) { return QString(indent, QLatin1Char(' ')) + text + S("\r\n"); }

  // The titles of the message boxes shown.
  QStringList boxTitles() {
    QStringList out;
    for (const SeamCall& call : seams->callsOf(S("messageBox"))) out << call.title;
    return out;
  }

  QTemporaryDir m_tmp;
  std::unique_ptr<ScopedEnv> m_xdg;
  FakeSeamsScope seams;
  QString root, app, videos, target, attach, data;
  QString mkvmerge, ffprobe;
  QStringList captions;
  QStringList titles;
  int progressCalls = 0;
  std::function<void(const QString&)> onTitle;
  std::function<void(int)> onProgress;
};

}  // namespace ostrevin::test
