/*
 * Builds small media files for tests by running ffmpeg on its generated lavfi sources, and reads
 * files back through mkvmerge's JSON identification. Every writer assembles an argument list and
 * hands it to ffmpeg(), which adds the fixed leading options and reports failure as text. The
 * SubRip, chapter and VobSub writers write their bytes directly without any external tool.
 * madeOnce() keeps one shared temporary folder for the whole program, so a video asked for under
 * the same name is made only the first time.
 */
#include "tests/support/media.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ostrevin::test {
namespace {

// Gives the mimetype tag for Matroska attachments. The extension is lowercased first, so
// "Font.TTF" matches, and any unknown extension gets the generic octet-stream type.
QString mimeFor(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
  if (ext == QLatin1String("png")) return QStringLiteral("image/png");
  if (ext == QLatin1String("ttf")) return QStringLiteral("application/x-truetype-font");
  if (ext == QLatin1String("otf")) return QStringLiteral("application/vnd.ms-opentype");
  return QStringLiteral("application/octet-stream");
}

// Pads to at least two digits, so 3 becomes "03"; a field width only sets a minimum, so 123 stays
// "123".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// Looks only on PATH; the mkvmerge that identify() needs is not checked here.
bool Media::available() { return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty(); }

// Merging stderr into stdout means the error text holds ffmpeg's own messages. A null stdin keeps
// ffmpeg from waiting on a prompt, and -y overwrites an existing output rather than asking.
bool Media::ffmpeg(const QStringList& args, QString* error, int timeoutMs) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setStandardInputFile(QProcess::nullDevice());
  p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                QStringLiteral("error"), QStringLiteral("-y")}
                                        + args);
  if (!p.waitForStarted(10000)) {
    if (error) *error = p.errorString();
    return false;
  }
  // On timeout the process is killed and then waited for again, so it is reaped before the
  // QProcess goes away.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    if (error) *error = QStringLiteral("ffmpeg timed out");
    return false;
  }
  // A crash counts as failure even when the exit code happens to read 0.
  const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!ok && error) *error = QString::fromUtf8(p.readAll());
  return ok;
}

// When mkvmerge cannot start or takes over 60 s, the result is an empty object. Output that is not
// a JSON object also becomes an empty object, because fromJson then yields a null document.
QJsonObject Media::identify(const QString& path) {
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  p.start(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), path});
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A missing "tracks" key gives an empty array; matching tracks keep mkvmerge's order.
QJsonArray Media::tracksOf(const QJsonObject& id, const char* type) {
  QJsonArray out;
  for (const QJsonValue& t : id.value(QStringLiteral("tracks")).toArray())
    if (t.toObject().value(QStringLiteral("type")).toString() == QLatin1String(type)) out.append(t);
  return out;
}

QJsonObject Media::properties(const QJsonValue& track) {
  return track.toObject().value(QStringLiteral("properties")).toObject();
}

// 720 s at 1 frame per second gives 720 frames of 64×48; -g 10 puts a key frame every ten frames,
// which is every ten seconds.
VideoSpec longClipSpec(double seconds) {
  VideoSpec spec;
  spec.seconds = seconds;
  spec.width = 64;
  spec.height = 48;
  spec.rate = 1;
  spec.audio.clear();
  spec.extraArgs = {QStringLiteral("-g"), QStringLiteral("10")};
  return spec;
}

// The name alone is the cache key: a later call with the same name returns the existing file
// without comparing the spec. The static folder and its files are removed when the program exits.
QString Media::madeOnce(const QString& name, const VideoSpec& spec) {
  static QTemporaryDir made;
  const QString path = made.filePath(name);
  if (QFileInfo::exists(path) || video(path, spec)) return path;
  return {};
}

// Inputs go in a fixed order: the test picture is 0, audio tones are 1 to n, and subtitle files
// follow. Mapping each input index in turn keeps output stream i of a type equal to the i-th spec
// entry. For example, two tones and one subtitle give four inputs, mapped 0 to 3.
bool Media::video(const QString& path, const VideoSpec& spec, QString* error) {
  const QString seconds = QString::number(spec.seconds);
  QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4")
                       .arg(spec.width)
                       .arg(spec.height)
                       .arg(spec.rate)
                       .arg(seconds)};
  for (const AudioSpec& a : spec.audio) {
    // -itsoffset applies to the input that follows it, so an offsetMs of 500 delays that tone by
    // "0.5" seconds.
    if (a.offsetMs != 0) args << QStringLiteral("-itsoffset") << QString::number(a.offsetMs / 1000.0);
    args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
         << QStringLiteral("sine=frequency=%1:duration=%2").arg(a.frequency).arg(seconds);
  }
  for (const SubtitleSpec& s : spec.subtitles) args << QStringLiteral("-i") << s.srtPath;

  const int inputs = 1 + static_cast<int>(spec.audio.size() + spec.subtitles.size());
  for (int i = 0; i < inputs; ++i) args << QStringLiteral("-map") << QString::number(i);

  const bool matroska = path.endsWith(QLatin1String(".mkv"), Qt::CaseInsensitive);
  args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-q:v") << QStringLiteral("10");
  if (!spec.audio.isEmpty()) args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("48k");
  if (!spec.subtitles.isEmpty()) args << QStringLiteral("-c:s") << QStringLiteral("srt");
  if (!spec.title.isEmpty()) args << QStringLiteral("-metadata") << QStringLiteral("title=") + spec.title;
  if (!spec.videoTitle.isEmpty())
    args << QStringLiteral("-metadata:s:v:0") << QStringLiteral("title=") + spec.videoTitle;

  // The per-stream index i counts within output audio streams, which matches spec.audio because
  // inputs were mapped in order. A disposition of "0" clears ffmpeg's own choice, and flags are
  // joined, as in "default+forced".
  for (int i = 0; i < spec.audio.size(); ++i) {
    const AudioSpec& a = spec.audio[i];
    const QString s = QString::number(i);
    if (!a.language.isEmpty()) args << QStringLiteral("-metadata:s:a:") + s << QStringLiteral("language=") + a.language;
    if (!a.title.isEmpty()) {
      // MP4 keeps a track's name as its handler name.
      args << QStringLiteral("-metadata:s:a:") + s << QStringLiteral("title=") + a.title;
      if (!matroska) args << QStringLiteral("-metadata:s:a:") + s << QStringLiteral("handler_name=") + a.title;
    }
    QStringList disposition;
    if (a.isDefault) disposition << QStringLiteral("default");
    if (a.forced) disposition << QStringLiteral("forced");
    args << QStringLiteral("-disposition:a:") + s << (disposition.isEmpty() ? QStringLiteral("0") : disposition.join(QLatin1Char('+')));
  }
  for (int i = 0; i < spec.subtitles.size(); ++i) {
    const SubtitleSpec& sub = spec.subtitles[i];
    const QString s = QString::number(i);
    if (!sub.language.isEmpty()) args << QStringLiteral("-metadata:s:s:") + s << QStringLiteral("language=") + sub.language;
    if (!sub.title.isEmpty()) args << QStringLiteral("-metadata:s:s:") + s << QStringLiteral("title=") + sub.title;
    args << QStringLiteral("-disposition:s:") + s << (sub.forced ? QStringLiteral("forced") : QStringLiteral("0"));
  }
  // Attachments are added only for .mkv, so in other containers spec.attachments is silently
  // ignored. The t:i index names the i-th attachment stream.
  if (matroska) {
    for (int i = 0; i < spec.attachments.size(); ++i) {
      args << QStringLiteral("-attach") << spec.attachments[i];
      args << QStringLiteral("-metadata:s:t:") + QString::number(i)
           << QStringLiteral("mimetype=") + mimeFor(spec.attachments[i]);
    }
  }
  // extraArgs come last, just before the path, so ffmpeg reads them as output options.
  args << spec.extraArgs << path;
  return ffmpeg(args, error);
}

// The encoder follows the lowercased extension. Anything unlisted, such as .aac, .mka or .m4a,
// gets AAC at 48 kb/s.
bool Media::audio(const QString& path, double seconds, const QString& language, const QString& title, QString* error) {
  QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=330:duration=%1").arg(seconds)};
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("ac3"))
    args << QStringLiteral("-c:a") << QStringLiteral("ac3");
  else if (ext == QLatin1String("mp3"))
    args << QStringLiteral("-c:a") << QStringLiteral("libmp3lame");
  else if (ext == QLatin1String("flac"))
    args << QStringLiteral("-c:a") << QStringLiteral("flac");
  else if (ext == QLatin1String("wav"))
    args << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
  else if (ext == QLatin1String("ogg") || ext == QLatin1String("opus"))
    args << QStringLiteral("-c:a") << QStringLiteral("libopus");
  else
    args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("48k");
  // A bare .aac file is written in the ADTS format.
  if (ext == QLatin1String("aac")) args << QStringLiteral("-f") << QStringLiteral("adts");
  if (!language.isEmpty()) args << QStringLiteral("-metadata:s:a:0") << QStringLiteral("language=") + language;
  if (!title.isEmpty()) args << QStringLiteral("-metadata:s:a:0") << QStringLiteral("title=") + title;
  args << path;
  return ffmpeg(args, error);
}

// Cue i (counted from 0) shows from second i for 0.9 s, with CRLF line ends and cue numbers from
// 1. For example, the second cue is "2" with "00:00:01,000 --> 00:00:01,900".
bool Media::srt(const QString& path, const QStringList& cues) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray out;
  for (int i = 0; i < cues.size(); ++i) {
    out += QByteArray::number(i + 1) + "\r\n";
    out += QStringLiteral("00:00:%1,000 --> 00:00:%1,900\r\n").arg(twoDigits(i)).toUtf8();
    out += cues[i].toUtf8() + "\r\n\r\n";
  }
  return f.write(out) == out.size();
}

// Each pair is (time text, name), numbered from 01. The first pair writes CHAPTER01=first and then
// CHAPTER01NAME=second.
bool Media::chaptersText(const QString& path, const QVector<QPair<QString, QString>>& chapters) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray out;
  for (int i = 0; i < chapters.size(); ++i) {
    const QString n = twoDigits(i + 1);
    out += QStringLiteral("CHAPTER%1=%2\r\n").arg(n, chapters[i].first).toUtf8();
    out += QStringLiteral("CHAPTER%1NAME=%2\r\n").arg(n, chapters[i].second).toUtf8();
  }
  return f.write(out) == out.size();
}

bool Media::vobSubData(const QString& path) {
  // Writes a 16-bit value with its high byte first.
  const auto be16 = [](int v) {
    QByteArray b;
    b += static_cast<char>(v >> 8);
    b += static_cast<char>(v & 0xFF);
    return b;
  };
  // The subtitle unit: two fields of pixel data (one 2 × 2 picture), then two
  // control sequences: show at once with palette, alpha, area and field
  // offsets; hide after 100 ticks (1 s).
  const QByteArray pixels("\0\0\0\0", 4);
  // The unit opens with two 16-bit fields, so pixel data starts at byte 4 and the first control
  // sequence at 4 + 4 = 8. showCommands is 15 + 2 + 2 + 1 = 20 bytes, which puts the second
  // control sequence at 8 + 4 + 20 = 32.
  const int firstControl = 4 + pixels.size();
  const QByteArray showCommands = QByteArray("\x01\x03\x01\x23\x04\xFF\xF0\x05\0\0\x01\0\0\x01\x06", 15) + be16(4) +
                                  be16(6) + QByteArray("\xFF", 1);
  const int secondControl = firstControl + 4 + showCommands.size();
  QByteArray unit = pixels + be16(0) + be16(secondControl) + showCommands + be16(100) + be16(secondControl) +
                    QByteArray("\x02\xFF", 2);
  // The unit is 34 bytes before this line; with its 4-byte header prepended it is 38.
  unit = be16(4 + unit.size()) + be16(firstControl) + unit;
  // Private stream 1 with a presentation time of 0, sub-stream 0x20 (the first subtitle).
  const QByteArray pesPayload = QByteArray("\x81\x80\x05\x21\0\x01\0\x01\x20", 9) + unit;
  QByteArray pack = QByteArray("\0\0\x01\xBA\x44\0\x04\0\x04\x01\x01\x89\xC3\xF8", 14) +
                    QByteArray("\0\0\x01\xBD", 4) + be16(pesPayload.size()) + pesPayload;
  // Padding to the 2048 bytes of a pack.
  const int padding = 2048 - pack.size() - 6;
  pack += QByteArray("\0\0\x01\xBE", 4) + be16(padding) + QByteArray(padding, '\xFF');
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(pack) == pack.size();
}

// A single frame of the test picture; ffmpeg picks the image format from the extension.
bool Media::picture(const QString& path, int width, int height, QString* error) {
  return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=%1x%2:rate=1:duration=1").arg(width).arg(height),
                 QStringLiteral("-frames:v"), QStringLiteral("1"), path},
                error);
}

}  // namespace ostrevin::test
