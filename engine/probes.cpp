/*
 * Runs ffprobe and the local mkvmerge on a file and turns their text into the engine's shared
 * state and records. Probe_Video_File runs the format probe and then the stream probe into
 * g_ProbeOutput, while the audio and subtitle probes go through probeCompanion into their own text
 * and record. After each ffprobe run, probeRunFailed reads the engine's g_PipeCreated and
 * g_ProcessResult and the captured text before anything is parsed. Parsing rests on
 * Split_FFProbe_Sections, which cuts the text into one section per line, and on Get_Probe_Value,
 * which finds a field only where a field begins and steps over backslash escapes. The
 * identification path runs mkvmerge and masks codec private data in Clean_Identify_Lines.
 */
#include "engine/probes.h"

#include <QStringView>

#include "engine/console_runner.h"
#include "engine/messages.h"
#include "engine/shared_state.h"
#include "engine/text_files.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "platform/event_waits.h"

namespace ostrevin {
namespace {

const QString kFFProbe = QStringLiteral("FFProbe");

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

bool startsSection(QStringView line, const char* name) {
  return line.startsWith(QLatin1String(name), Qt::CaseInsensitive);
}

// The outcome checks of an ffprobe run: messages 11, 12 and 13.
bool probeRunFailed(const QString& output, const QString& p2) {
  const EngineState& e = engine();
  // The checks run in this order and the first that matches reports, so one run raises at most one
  // of messages 11, 12 and 13.
  if (e.g_PipeCreated == 0) {
    Error_Message(11, kFFProbe, p2);
    return true;
  }
  if (e.g_ProcessResult != -1) {
    Error_Message(12, kFFProbe, p2);
    return true;
  }
  if (output.isEmpty()) {
    // A probe cut short by a halt is no failure of ffprobe: the batch stops
    // after the probe anyway, without a box to answer.
    if (!foundation().g_Halt) Error_Message(13, kFFProbe, p2);
    return true;
  }
  return false;
}

// The first stream section of a companion probe; the first section of any kind
// when there is none; "" for an empty text.
QString firstStreamSection(const QString& probeText) {
  // For "format|...", "stream|a", "stream|b" this gives "stream|a"; for a text holding only a
  // format line, that line.
  const QStringList sections = Split_FFProbe_Sections(probeText);
  for (const QString& s : sections)
    if (startsSection(s, "stream|")) return s;
  return sections.isEmpty() ? QString() : sections.first();
}

// "0" gives "No", "1" "Yes", anything else "".
QString yesNo(const QString& flag) {
  if (flag == QLatin1String("0")) return QStringLiteral("No");
  if (flag == QLatin1String("1")) return QStringLiteral("Yes");
  return {};
}

// The fields both companion parsers read; true when any of their keys was found.
bool readCompanionProbe(const QString& probeText, File_Probe_Record& record) {
  // Reset first so that a key missing from this probe leaves its field empty instead of keeping an
  // earlier file's value.
  record = File_Probe_Record{};
  record.Probe_Text = probeText;
  const QString section = firstStreamSection(probeText);
  bool any = Get_Probe_Value(section, QStringLiteral("tag:handler_name="), record.Handler_Name);
  // The call stands before "|| any" so that it runs even when an earlier key was already found.
  any = Get_Probe_Value(section, QStringLiteral("tag:language="), record.Language) || any;
  QString flag;
  if (Get_Probe_Value(section, QStringLiteral("disposition:forced="), flag)) {
    any = true;
    record.Forced = yesNo(flag);
  }
  flag.clear();
  if (Get_Probe_Value(section, QStringLiteral("disposition:default="), flag)) {
    any = true;
    record.Default = yesNo(flag);
  }
  return any;
}

int probeCompanion(const QString& path, QString& probeText, File_Probe_Record& record, bool audio) {
  probeText.clear();
  record = File_Probe_Record{};
  Run_And_Capture(foundation().g_FFProbePath, FFProbe_Streams_Args(path), probeText);
  if (probeRunFailed(probeText, QString())) return 0;
  // An audio probe counts as found once ffprobe answered, whatever the parser read; a subtitle
  // probe also needs one of the parser's keys.
  if (audio) {
    Parse_Audio_Probe(probeText, record);
    return 1;
  }
  return Parse_Subtitle_Probe(probeText, record) ? 1 : 0;
}

// Replaces the value after the first occurrence of key (exact case) by "XX":
// the line keeps its text before the key, then " key XX ", then what follows
// the first blank after the key's start (nothing when none follows).
void maskValue(QString& line, const QString& key) {
  // For the key "codec_private_data:", "track codec_private_data:ABCD x" becomes "track
  // codec_private_data:XX x": the text before the key keeps its own blank, and one more is added.
  const qsizetype p = line.indexOf(key);
  if (p < 0) return;
  const qsizetype blank = line.indexOf(QLatin1Char(' '), p);
  const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
  line = line.left(p) + QLatin1Char(' ') + key + QStringLiteral("XX ") + rest;
}

}  // namespace

QStringList FFProbe_Format_Args(const QString& path) {
  return {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"), QStringLiteral("compact"),
          QStringLiteral("-show_format"), path};
}

QStringList FFProbe_Streams_Args(const QString& path) {
  return {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"), QStringLiteral("compact"),
          QStringLiteral("-show_streams"), path};
}

QStringList Identify_Args(const QString& path) {
  return {QStringLiteral("--identification-format"), QStringLiteral("verbose-text"), QStringLiteral("--identify"),
          path};
}

int Probe_Video_File(const QString& path) {
  EngineState& e = engine();
  const QString quoted = Quote_If_Spaces(path);
  e.g_ProbeOutput.clear();
  Run_And_Capture(foundation().g_FFProbePath, FFProbe_Format_Args(path), e.g_ProbeOutput);
  if (probeRunFailed(e.g_ProbeOutput, quoted)) return 0;
  e.g_VideoDuration = Format_Duration(e.g_ProbeOutput);
  Run_And_Capture(foundation().g_FFProbePath, FFProbe_Streams_Args(path), e.g_ProbeOutput);
  if (probeRunFailed(e.g_ProbeOutput, quoted)) return 0;
  platform::Let_Events_Through();
  return 1;
}

int Probe_Audio_File(const QString& path) {
  EngineState& e = engine();
  return probeCompanion(path, e.g_AudioProbeText, e.g_AudioProbe, true);
}

int Probe_Subtitle_File(const QString& path) {
  EngineState& e = engine();
  return probeCompanion(path, e.g_SubsProbeText, e.g_SubsProbe, false);
}

QStringList Split_FFProbe_Sections(const QString& probeOutput) {
  QStringList sections;
  for (const QString& line : Split_Text_Lines(probeOutput)) {
    if (line.isEmpty()) continue;
    // An empty list makes the first line a section whatever it begins with, so there is always a
    // last section for continuations to join.
    if (startsSection(line, "format|") || startsSection(line, "stream|") || sections.isEmpty()) {
      sections.append(line);
    } else {
      // A continuation of the section before (or of the leading text).
      sections.last() += QLatin1Char('|');
      sections.last() += line;
    }
  }
  return sections;
}

void Parse_FFProbe_Streams(QStringList& sections, QVector<Stream_Info_Record>& table) {
  // The table starts with one empty record, and a new one is added only once the last has a Kind.
  // A skipped section therefore leaves that record to the next entry, and a skipped last section
  // leaves the table ending in a record with an empty Kind.
  table = QVector<Stream_Info_Record>(1);
  for (QString& s : sections)
    if (s.contains(QLatin1String("Attachment ID"))) s.clear();
  while (!sections.isEmpty() && sections.last().isEmpty()) sections.removeLast();

  for (const QString& entry : std::as_const(sections)) {
    // Blanked "Attachment ID" entries may still stand between others; only the trailing ones were
    // removed.
    if (entry.isEmpty()) continue;
    if (!table.last().Kind.isEmpty()) table.append(Stream_Info_Record{});
    Stream_Info_Record& r = table.last();
    auto get = [&entry](const char* key, QString& field) { Get_Probe_Value(entry, QLatin1String(key), field); };

    if (startsSection(entry, "format|")) {
      get("filename=", r.File_Name);
      get("tag:title=", r.Title);
      get("format_name=", r.Format_Name);
      get("duration=", r.Duration);
      get("size=", r.Size);
      get("bit_rate=", r.Bit_Rate);
      get("tag:encoder=", r.Encoder);
      r.Kind = QStringLiteral("File_Info");
      if (r.Language.isEmpty()) r.Language = QStringLiteral("und");
      continue;
    }

    QString codecType;
    QString attachedPic;
    get("codec_type=", codecType);
    get("disposition:attached_pic=", attachedPic);
    // Only codec_type is lower-cased; attached_pic must read exactly "0" or "1".
    codecType = codecType.toLower();
    QString kind;
    if (codecType == QLatin1String("video") && attachedPic == QLatin1String("0"))
      kind = QStringLiteral("video");
    else if (codecType == QLatin1String("audio"))
      kind = QStringLiteral("audio");
    else if (codecType == QLatin1String("subtitle"))
      kind = QStringLiteral("subtitle");
    else if (codecType == QLatin1String("attachment") || attachedPic == QLatin1String("1"))
      kind = QStringLiteral("attachment");
    else
      continue;  // a data stream or anything else: its record stays for the next entry

    r.Kind = kind;
    get("tag:title=", r.Title);
    get("codec_name=", r.Codec_Name);
    get("index=", r.Index);
    // Audio streams carry no width or height; the frame rate is read for video and subtitles only.
    if (kind != QLatin1String("audio")) {
      get("width=", r.Width);
      get("height=", r.Height);
    }
    if (kind == QLatin1String("video") || kind == QLatin1String("subtitle")) get("r_frame_rate=", r.R_Frame_Rate);
    get("disposition:default=", r.Default);
    get("disposition:forced=", r.Forced);
    get("disposition:attached_pic=", r.Attached_Pic);
    get("tag:language=", r.Language);
    if (r.Language.isEmpty()) r.Language = QStringLiteral("und");
  }
}

void Parse_Audio_Probe(const QString& probeText, File_Probe_Record& record) {
  readCompanionProbe(probeText, record);
  if (record.Language.isEmpty()) record.Language = QStringLiteral("und");
}

bool Parse_Subtitle_Probe(const QString& probeText, File_Probe_Record& record) {
  return readCompanionProbe(probeText, record);
}

bool Get_Probe_Value(const QString& text, const QString& key, QString& value) {
  if (key.isEmpty()) return false;
  const QStringView all(text);
  const qsizetype n = all.size();
  qsizetype found = -1;
  bool fieldStart = true;
  // A backslash skips the character after it, so an escaped "\|" never starts a field. In
  // "title=a\|b|codec=x" the key "codec=" is found, while "b" is never taken as a field start.
  for (qsizetype i = 0; i < n;) {
    if (fieldStart && all.sliced(i).startsWith(key, Qt::CaseInsensitive)) {
      found = i;
      break;
    }
    const QChar c = all.at(i);
    fieldStart = c == QLatin1Char('|') || isLineEnd(c);
    i += c == QLatin1Char('\\') ? 2 : 1;
  }
  if (found < 0) return false;

  // An unfinished escape at the very end can step one past the text; qMin brings end back to its
  // length.
  const qsizetype start = found + key.size();
  qsizetype end = start;
  while (end < n && all.at(end) != QLatin1Char('|') && !isLineEnd(all.at(end)))
    end += all.at(end) == QLatin1Char('\\') ? 2 : 1;
  end = qMin(end, n);
  QString raw = all.mid(start, end - start).toString();
  // Only a value followed by "|" is trimmed; the last field of a line keeps its blanks.
  const bool followedByBar = end < n && all.at(end) == QLatin1Char('|');
  if (!followedByBar) {
    value = Unescape_Probe_Value(raw);
    return true;
  }
  if (key == QLatin1String("tag:language=")) {
    // "French [fre]" gives "fre"; a value without "[" stays whole, and one without a closing "]"
    // keeps everything after "[".
    const qsizetype bracket = raw.indexOf(QLatin1Char('['));
    if (bracket >= 0) {
      raw = raw.mid(bracket + 1);
      if (raw.endsWith(QLatin1Char(']'))) raw.chop(1);
    }
  }
  value = Trim_Blanks(Unescape_Probe_Value(raw));
  return true;
}

QString Unescape_Probe_Value(const QString& raw) {
  // Without a backslash the text comes back unchanged, with nothing built.
  if (!raw.contains(QLatin1Char('\\'))) return raw;
  QString out;
  out.reserve(raw.size());
  const qsizetype n = raw.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = raw.at(i);
    const QChar next = i + 1 < n ? raw.at(i + 1) : QChar();
    if (c != QLatin1Char('\\')) {
      out += c;
      continue;
    }
    switch (next.unicode()) {
      case u'\\':
      case u'|':
        out += next;
        break;
      case u'n':
        out += QLatin1Char('\n');
        break;
      case u'r':
        out += QLatin1Char('\r');
        break;
      case u'b':
        out += QLatin1Char('\b');
        break;
      case u'f':
        out += QLatin1Char('\f');
        break;
      // The backslash is kept, and "continue" skips the "++i", so the next character is read on
      // its own. "\x" stays "\x", and a trailing backslash (next is the null character) stays too.
      default:
        out += c;
        continue;
    }
    ++i;
  }
  return out;
}

QString Format_Duration(const QString& probeText) {
  QString text;
  if (!Get_Probe_Value(probeText, QStringLiteral("duration="), text)) return {};
  text = text.trimmed();
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  const QString wholeText = dot < 0 ? text : text.left(dot);
  QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
  // A plain decimal number only: digits, at most one ".", digits.
  auto allDigits = [](const QString& s) {
    for (const QChar c : s)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
  };
  // "N/A", "-3.5", "1e3" and ".5" fail here and give ""; "5." passes with no fraction and gives
  // "00:00:05".
  if (wholeText.isEmpty() || !allDigits(wholeText) || !allDigits(fraction)) return {};
  bool ok = false;
  const qlonglong w = wholeText.toLongLong(&ok);
  // A whole part too large for a 64-bit number makes toLongLong fail, which also gives "".
  if (!ok) return {};
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);

  const qlonglong seconds = w % 60;
  const qlonglong minutes = (w / 60) % 60;
  const qlonglong hours = w / 3600;
  // Pads to two digits and keeps the last two: 125 hours (450000 seconds) gives "25:00:00".
  auto two = [](qlonglong v) { return (QStringLiteral("00") + QString::number(v)).right(2); };
  QString out = two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
  if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
  return out;
}

bool Identify_With_Mkvmerge(const QString& path) {
  EngineState& e = engine();
  e.g_IdentifyRaw.clear();
  Run_And_Capture_Large(foundation().g_LocalMkvmergePath, Identify_Args(path), e.g_IdentifyRaw);
  // On a failed answer, g_IdentifyLines and g_ProbeOutput keep what they held before.
  if (!Mkvmerge_Answered(e.g_IdentifyRaw)) return false;
  e.g_IdentifyLines = Clean_Identify_Lines(e.g_IdentifyRaw, e.g_ShowCodecPrivateData);
  // g_ProbeOutput is replaced by the cleaned lines, so later readers see the masked values.
  e.g_ProbeOutput = e.g_IdentifyLines.join(QStringLiteral("\r\n"));
  platform::Let_Events_Through();
  return true;
}

QStringList Clean_Identify_Lines(const QString& raw, int showCodecPrivateData) {
  // Only CR LF splits, so a lone LF or CR stays inside its line.
  QStringList lines = raw.split(QStringLiteral("\r\n"));
  if (showCodecPrivateData == 0) {
    for (QString& line : lines) {
      maskValue(line, QStringLiteral("codec_private_data:"));
      maskValue(line, QStringLiteral("codec_private_length:"));
      line.replace(QLatin1String("\\s"), QLatin1String(" "));
      line.replace(QLatin1String("\\c"), QLatin1String(":"));
    }
  }
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace ostrevin
