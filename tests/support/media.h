#pragma once
// Tiny media made at test time with ffmpeg's lavfi sources: a few seconds of
// test picture and a sine tone, with the tags and extra streams a test asks for.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ostrevin::test {

struct AudioSpec {
  QString language = QStringLiteral("eng");
  QString title;
  bool isDefault = true;
  bool forced = false;
  int frequency = 440;
  int offsetMs = 0;  // the track starts this late
};

struct SubtitleSpec {
  QString srtPath;  // an .srt to mux in (see makeSrt)
  QString language = QStringLiteral("eng");
  QString title;
  bool forced = false;
};

struct VideoSpec {
  double seconds = 2;
  int width = 160;
  int height = 120;
  int rate = 25;
  QString title;                 // container title
  QString videoTitle;            // the video stream's title
  QVector<AudioSpec> audio{AudioSpec{}};
  QVector<SubtitleSpec> subtitles;  // Matroska only
  QStringList attachments;       // files attached (Matroska only), MIME type from the extension
  QStringList extraArgs;         // further ffmpeg output options, before the output path
};

// A long video that is quick to make: one tiny frame a second, a key frame
// every ten, no audio. Split at ten minutes, the default twelve minutes give two parts.
VideoSpec longClipSpec(double seconds = 720);

class Media {
 public:
  // True when ffmpeg can be run.
  static bool available();
  // Writes a video; the container follows the extension (.mp4, .mkv, .avi, ...).
  // Returns false and fills error when ffmpeg fails.
  static bool video(const QString& path, const VideoSpec& spec, QString* error = nullptr);
  // A video made once for the whole test program under its name (a name
  // stands for one kind of video), in a folder that lasts as long as the
  // program: its path, for tests that copy it into every case; "" when
  // ffmpeg failed.
  static QString madeOnce(const QString& name, const VideoSpec& spec);
  // Writes an audio-only file (.ac3, .aac, .mka, .mp3, ...) of the given length.
  static bool audio(const QString& path, double seconds = 2, const QString& language = QString(),
                    const QString& title = QString(), QString* error = nullptr);
  // Writes a SubRip file with one cue per text, a second apart.
  static bool srt(const QString& path, const QStringList& cues);
  // Writes an OGM-style chapter text file: CHAPTER01=00:00:00.000 / CHAPTER01NAME=...
  static bool chaptersText(const QString& path, const QVector<QPair<QString, QString>>& chapters);
  // Writes a VobSub data file (.sub) of one MPEG program-stream pack that holds
  // one tiny subtitle picture, shown from 0 s for one second. Its index file
  // (.idx, written by the test) names it under an "id:" line with the line
  // kVobSubTimestampLine.
  static bool vobSubData(const QString& path);
  static constexpr const char* kVobSubTimestampLine = "timestamp: 00:00:00:000, filepos: 000000000";
  // Writes a small PNG or JPEG picture (the extension decides).
  static bool picture(const QString& path, int width = 64, int height = 64, QString* error = nullptr);
  // mkvmerge's identification of a file (mkvmerge -J, the mkvmerge on PATH);
  // an empty object when it cannot be read.
  static QJsonObject identify(const QString& path);
  // The tracks of one type ("video", "audio", "subtitles") in an identification.
  static QJsonArray tracksOf(const QJsonObject& id, const char* type);
  // A track's properties in an identification.
  static QJsonObject properties(const QJsonValue& track);
  // Runs ffmpeg with the given arguments (after "-hide_banner -loglevel error -y").
  static bool ffmpeg(const QStringList& args, QString* error = nullptr, int timeoutMs = 120000);
};

}  // namespace ostrevin::test
