#include "engine/merge_args.h"

#include <QSet>

#include "engine/chapters.h"
#include "engine/companions.h"
#include "engine/probes.h"
#include "engine/shared_state.h"
#include "engine/track_ids.h"
#include "engine/video_files.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "platform/event_waits.h"

namespace ostrevin {
namespace {

// mkvmerge 74 knows no translation "en"; its English is "en_US".
const QString kUiLanguage = QStringLiteral("en_US");
const QChar kDq = QLatin1Char('"');

QString withSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

// A language of "???" is written as "und".
QString undOf(const QString& language) {
  return language == QLatin1String("???") ? QStringLiteral("und") : language;
}

bool isKind(const Stream_Info_Record& r, const char* kind) { return r.Kind == QLatin1String(kind); }

void report(const QString& line) { foundation().g_FileMessages.AppendLine(line); }

// The language part of an "Adding ... track" line.
QString languageText(const QString& code3) {
  QString display;
  Get_Language_Display(code3, display);
  return display.isEmpty() ? QStringLiteral(" ;Undetermined (und)") : QStringLiteral(" ;") + display;
}

// The base name of the video: from the video-file test, or, for a name the
// video mask does not hold, the file name without its extension.
QString baseNameOf(const QString& videoFile) {
  QString base;
  if (!Is_Video_File(videoFile, base)) base = Get_Base_Name(videoFile);
  return base;
}

// Rebuilds the stream table from the probe text and gives every stream its
// mkvmerge track ID.
void prepareStreamTable(const QString& videoFile) {
  EngineState& e = engine();
  QStringList sections = Split_FFProbe_Sections(e.g_ProbeOutput);
  const QStringList probeSections = sections;
  e.g_StreamInfo.clear();
  Parse_FFProbe_Streams(sections, e.g_StreamInfo);
  Apply_Mkvmerge_Track_Ids(probeSections, Identify_Tracks_Json(videoFile), e.g_StreamInfo);
}

// The filter of one kind of the video's own tracks: drops streams by clearing
// their Kind and answers the selection switch ("", the "none" switch, or the
// "some" switch with the IDs kept). A track that a language filter keeps
// because it cannot read its language gets a line of its own.
QStringList selectTracks(QVector<Stream_Info_Record>& table, const char* kind, int mode, bool keepEnglishTitled,
                         const QString& languages, const char* none, const char* some) {
  int total = 0;
  for (const Stream_Info_Record& r : table)
    if (isKind(r, kind)) ++total;
  if (total == 0) return {};
  for (Stream_Info_Record& r : table) {
    if (!isKind(r, kind)) continue;
    switch (Language_Filter_Verdict(mode, r.Language, r.Title, keepEnglishTitled, languages)) {
      case Filter_Verdict::Drop:
        r.Kind.clear();
        break;
      case Filter_Verdict::Keep_Unreadable:
        report(QStringLiteral("-- Keeping %1 track %2 - its language ").arg(QString::fromLatin1(kind), r.Index) + kDq +
               r.Language + kDq + QStringLiteral(" cannot be read, so the language filter leaves it in."));
        break;
      case Filter_Verdict::Keep:
        break;
    }
  }
  QStringList kept;
  for (const Stream_Info_Record& r : table)
    if (isKind(r, kind)) kept << r.Index;
  if (kept.size() == total) return {};
  if (kept.isEmpty()) return {QString::fromLatin1(none)};
  return {QString::fromLatin1(some), kept.join(QLatin1Char(','))};
}

QStringList trackItems(const QVector<Stream_Info_Record>& table, const char* kind) {
  QStringList items;
  for (const Stream_Info_Record& r : table)
    if (isKind(r, kind)) items << QStringLiteral("0:") + r.Index;
  return items;
}

// ---- What both builders share ---------------------------------------------

// The first arguments of every run: mkvmerge's messages in English, and the
// output file, named after the video, in the target folder.
QStringList outputArgs(const QString& targetFolder, const QString& baseName) {
  return {QStringLiteral("--ui-language"), kUiLanguage, QStringLiteral("--output"),
          withSlash(targetFolder) + baseName + QStringLiteral(".mkv")};
}

// The track order closes the list when its text is longer than longerThan
// characters.
void addTrackOrder(QStringList& args, const QStringList& items, qsizetype longerThan) {
  const QString orderText = items.join(QLatin1Char(','));
  platform::Let_Events_Through();
  if (orderText.size() > longerThan) args << QStringLiteral("--track-order") << orderText;
}

// The built list goes to g_MkvmergeArgs, with its readable one-line form.
int keepArgs(const QStringList& args) {
  EngineState& e = engine();
  e.g_MkvmergeArgs = args;
  e.g_MkvmergeArgsText = Command_Line_Text(args);
  return 1;
}

// ---- Report lines -------------------------------------------------------

void reportAudio(const QVector<Track_Options_Record>& tracks) {
  const auto& f = forms::windows().Startform;
  const int verbosity = foundation().g_LogVerbosity;
  const bool found = !tracks.isEmpty() && tracks.first().Found;
  if (verbosity >= 1 && !found) {
    if (f.chk_ApplyDefaultAudioOpts->value() == 1)
      report(QStringLiteral("-- Adding audio track(s), but none were found. Audio Options selection ignored. "
                            "Default Audio (sticky) settings ignored."));
    else if (f.chk_UseAudioOpts->value() == 1)
      report(QStringLiteral("-- Adding audio track(s), but none were found. Audio Options selection ignored. "
                            "Original Audio settings unchanged."));
    else
      report(QStringLiteral("-- Adding audio track(s), but none were found."));
  }
  if (verbosity < 2 || !found) return;
  for (const Track_Options_Record& r : tracks) {
    report(QStringLiteral("-- Adding audio track - ") + kDq + r.File_Name + kDq +
           languageText(r.Language.isEmpty() ? QStringLiteral("und") : r.Language));
    if (f.chk_UseAudioOpts->value() != 1) continue;
    switch (r.Opt_Status) {
      case 0:
        report(QStringLiteral("  *** Audio Options setting ignored. Original Audio settings unchanged."));
        break;
      case 1:
        report(QStringLiteral("  *** Audio Options file is used."));
        break;
      case 2:
        report(QStringLiteral("  *** Audio Options file is NOT Found. Keeping original Audio settings."));
        break;
      case 3:
        report(QStringLiteral("  *** Audio Options file is NOT found. Applying Default Audio (sticky) settings."));
        break;
      default:
        break;
    }
  }
}

void reportSubtitles(const QVector<Track_Options_Record>& subs, const QVector<Track_Options_Record>& missing) {
  const auto& f = forms::windows().Startform;
  const int verbosity = foundation().g_LogVerbosity;
  const bool found = !subs.isEmpty() && subs.first().Found;
  const bool anyMissing = !missing.isEmpty() && missing.first().Found;
  if (verbosity >= 1 && !found) {
    if (f.chk_ApplyDefaultSubOpts->value() == 1)
      report(QStringLiteral("-- Adding subtitle track(s), but none were found. Subtitle Options selection ignored. "
                            "Default Subtitle (sticky) settings ignored."));
    else if (f.chk_UseSubOpts->value() == 1)
      report(QStringLiteral("-- Adding subtitle track(s), but none were found. Subtitle Options selection ignored."));
    else
      report(QStringLiteral("-- Adding subtitle track(s), but none were found."));
  }
  if (verbosity == 1 && anyMissing)
    for (const Track_Options_Record& r : missing)
      report(QStringLiteral("   *** Cannot add subtitle; ") + kDq + r.File_Name + kDq +
             QStringLiteral(". The '*.sub' file was not found."));
  if (verbosity < 2) return;
  if (found) {
    for (const Track_Options_Record& r : subs) {
      report(QStringLiteral("-- Adding subtitle track - ") + kDq + r.File_Name + kDq + languageText(r.Language));
      if (r.Opt_File_Read || f.chk_UseSubOpts->value() != 1) continue;
      if (f.chk_ApplyDefaultSubOpts->value() == 1)
        report(QStringLiteral("   *** Subtitle option file NOT found. Subtitle Options selection ignored. "
                              "Applying Default Subtitle Options."));
      else if (f.chk_ApplyDefaultSubOpts->value() == 0)
        report(QStringLiteral("   *** Subtitle option file NOT found. Subtitle Options selection ignored."));
    }
  }
  if (anyMissing)
    for (const Track_Options_Record& r : missing)
      report(QStringLiteral("   *** Cannot add subtitle; ") + kDq + r.File_Name + kDq +
             QStringLiteral(". The acompanying '*.sub' file was not found."));
}

// The lines about the chapter file, by the conversion's result and what the
// lookup found.
void reportChapters(int result, const QString& chaptersFile) {
  if (result == 0 || foundation().g_LogVerbosity <= 0) return;
  const QString found =
      QStringLiteral("*** Adding/replacing chapters. A Chapters XML file was found so we'll use it.");
  if (result & kChaptersFailed) {
    report(QStringLiteral("*** There was an unspecified error in processing the assigned chapter file."));
    report(chaptersFile.isEmpty()
               ? QStringLiteral("*** Attempted to add/replace chapters, but cannot find the Chapters XML file.")
               : found);
  } else if (result & kChaptersXmlOnly) {
    report(found);
  } else if (result & kChaptersNoSource) {
    report(chaptersFile.isEmpty()
               ? QStringLiteral("*** Attempted to add/replace chapters, but could not find any files to convert/add.")
               : found);
  } else if ((result & kChaptersOgm) && (result & kChaptersWritten)) {
    report(QStringLiteral("*** The given Chapters text file was 'Ogg' style format. It was converted to an XML "
                          "format."));
  }
}

// ---- The steps of a merge build ------------------------------------------

// What a merge build learns of the video and its companions before it writes
// a single argument.
struct MergeSources {
  QString baseName;
  QString containerTitle;
  QStringList audioSwitch;       // the selection switch of the video's own audio
  QStringList subsSwitch;        // and of its own subtitles
  QString audioFolder;           // where the companion audio files stand
  QString subsFolder;            // where the companion subtitle files stand
  bool externalDefault = false;  // a companion audio file takes the default flag
};

// The "file:track" items of the track order, gathered while the arguments are
// written. nextFile is the number mkvmerge gives the next input file.
struct TrackOrder {
  QStringList video;
  QString defaultAudio;  // the companion audio that leads the companions
  QStringList sourceAudio;
  QStringList otherAudio;
  QStringList sourceSubs;
  QStringList subs;
  int nextFile = 1;

  // Video, the default companion audio, the video's audio, the other
  // companion audio, the video's subtitles, companion subtitles.
  QStringList items() const {
    QStringList all = video;
    if (!defaultAudio.isEmpty()) all << defaultAudio;
    return all << sourceAudio << otherAudio << sourceSubs << subs;
  }
};

// The stream table, the selection of the video's own audio and subtitle
// tracks, and the container title.
MergeSources readVideo(const QString& videoFile) {
  EngineState& e = engine();
  const FoundationState& s = foundation();
  prepareStreamTable(videoFile);
  MergeSources src;
  src.baseName = baseNameOf(videoFile);
  src.audioSwitch =
      selectTracks(e.g_StreamInfo, "audio", s.g_AudioFilterMode, s.g_KeepEnglishTitledAudio, s.g_AudioFilter.Languages,
                   "--no-audio", "--audio-tracks");
  src.subsSwitch = selectTracks(e.g_StreamInfo, "subtitle", s.g_SubsFilterMode, s.g_KeepEnglishTitledSubs,
                                s.g_SubsFilter.Languages, "--no-subtitles", "--subtitle-tracks");
  for (const Stream_Info_Record& r : std::as_const(e.g_StreamInfo))
    if (r.Kind.toLower() == QLatin1String("file_info")) {
      src.containerTitle = r.Title;
      break;
    }
  return src;
}

// The track order's items of the tracks the selection kept of the video.
TrackOrder ownTrackOrder() {
  const EngineState& e = engine();
  TrackOrder order;
  order.video = trackItems(e.g_StreamInfo, "video");
  order.sourceAudio = trackItems(e.g_StreamInfo, "audio");
  order.sourceSubs = trackItems(e.g_StreamInfo, "subtitle");
  return order;
}

void gatherCompanionAudio(const QString& videoFolder, MergeSources& src) {
  EngineState& e = engine();
  const FoundationState& s = foundation();
  const auto& f = forms::windows().Startform;
  e.g_AudioTracks = QVector<Track_Options_Record>(1);
  src.audioFolder = withSlash(f.chk_AudioPath->value() == 1 && !s.g_AudioPath.isEmpty() ? s.g_AudioPath : videoFolder);
  if (f.chk_AddAudio->value() != 1) return;
  Get_Audio_Files(src.audioFolder, src.baseName, e.g_AudioTracks, src.externalDefault);
  reportAudio(e.g_AudioTracks);
}

void gatherCompanionSubtitles(const QString& videoFolder, MergeSources& src) {
  EngineState& e = engine();
  const FoundationState& s = foundation();
  const auto& f = forms::windows().Startform;
  e.g_SubsTracks = QVector<Track_Options_Record>(1);
  e.g_IdxMissingSub = QVector<Track_Options_Record>(1);
  src.subsFolder = withSlash(f.chk_SubsPath->value() == 1 && !s.g_SubsPath.isEmpty() ? s.g_SubsPath : videoFolder);
  if (f.chk_AddSubs->value() != 1) return;
  Get_Subtitle_Files(src.subsFolder, src.baseName, e.g_SubsTracks, e.g_IdxMissingSub);
  reportSubtitles(e.g_SubsTracks, e.g_IdxMissingSub);
}

// The chapter file that replaces the video's own chapters (converting an OGM
// or text chapter file), in g_ChaptersFile.
void gatherChapterFile(const QString& videoFolder, const QString& baseName) {
  EngineState& e = engine();
  const FoundationState& s = foundation();
  const auto& f = forms::windows().Startform;
  e.g_ChaptersFile.clear();
  if (f.chk_ReplaceChapters->value() != 1) return;
  QString chapterFolder = videoFolder;
  if (f.chk_ChaptersPath->value() == 1) {
    if (!s.g_ChaptersPath.isEmpty()) chapterFolder = s.g_ChaptersPath;
    if (!Folder_Exists(chapterFolder)) {
      report(QStringLiteral("*** The selected path ") + chapterFolder + QStringLiteral(" does not exist."));
      chapterFolder.clear();
    }
  }
  int result = 0;
  if (f.chk_ConvertTXT->value() == 1) result = Convert_Chapters_To_XML(baseName, true, e.g_ChaptersFile);
  // No folder, no lookup: an empty folder text never means the current folder.
  if (result != 0 && !chapterFolder.isEmpty()) Find_Chapters_File(chapterFolder, baseName, e.g_ChaptersFile);
  reportChapters(result, e.g_ChaptersFile);
}

// The selection switches and what is dropped from the video.
void addDropSwitches(QStringList& args, const MergeSources& src) {
  const auto& f = forms::windows().Startform;
  args << src.audioSwitch << src.subsSwitch;
  if (f.chk_RemoveAllTags->value() == 1) args << QStringLiteral("--no-track-tags");
  if (f.chk_RemoveAllAttachments->value() == 1) args << QStringLiteral("--no-attachments");
  if (f.chk_StripChaps->value() == 1 || !engine().g_ChaptersFile.isEmpty()) args << QStringLiteral("--no-chapters");
}

void addVideoTrackArgs(QStringList& args, const QString& baseName) {
  const FoundationState& s = foundation();
  const auto& f = forms::windows().Startform;
  for (const Stream_Info_Record& r : std::as_const(engine().g_StreamInfo)) {
    if (!isKind(r, "video")) continue;
    const QString id = r.Index + QLatin1Char(':');
    args << QStringLiteral("--language") << id + r.Language;
    // The video track's own ID, not always 0: in a WebM file the audio may come first.
    args << QStringLiteral("--default-track") << id + QStringLiteral("yes");
    if (f.chk_VideoFormatOptions->value() != 1)
      args << QStringLiteral("--display-dimensions") << id + r.Width + QLatin1Char('x') + r.Height;
    else if (s.g_VideoFormatMode == 1)
      args << QStringLiteral("--aspect-ratio") << id + s.g_VideoFormatValue;
    else if (s.g_VideoFormatMode == 2)
      args << QStringLiteral("--display-dimensions") << id + s.g_VideoFormatValue;

    if (f.chk_RemoveVideoTitle->value() == 1) {
      args << QStringLiteral("--track-name") << id;
    } else if (f.chk_CustomVideoTitle->value() == 1 && s.g_CustomVideoTitle.isEmpty()) {
      args << QStringLiteral("--track-name") << id + QStringLiteral("(empty)");
    } else if (f.chk_CustomVideoTitle->value() == 1) {
      args << QStringLiteral("--track-name") << id + kDq + Unescape_Mkv_Text(s.g_CustomVideoTitle) + kDq;
    } else if (f.chk_SetVideoTitle->value() == 1 && f.opt_SetVideoTitle->item(2)->value()) {
      args << QStringLiteral("--track-name") << id + kDq + Unescape_Mkv_Text(baseName) + kDq;
    } else if (f.chk_SetVideoTitle->value() == 1 && f.opt_SetVideoTitle->item(1)->value() && r.Title.isEmpty()) {
      args << QStringLiteral("--track-name") << id + kDq + Unescape_Mkv_Text(baseName) + kDq;
    }
    if (f.chk_VideoFrameRate->value() == 1 && s.g_FrameRateMode == 2 && !s.g_FrameRateValue.isEmpty())
      args << QStringLiteral("--default-duration") << id + s.g_FrameRateValue;
  }
}

// The video's own audio tracks keep their default and forced flags unless a
// companion audio file takes the default flag.
void addSourceAudioArgs(QStringList& args, bool externalDefault) {
  const FoundationState& s = foundation();
  const auto& f = forms::windows().Startform;
  for (const Stream_Info_Record& r : std::as_const(engine().g_StreamInfo)) {
    if (!isKind(r, "audio")) continue;
    const QString id = r.Index + QLatin1Char(':');
    args << QStringLiteral("--language") << id + undOf(r.Language);
    if (s.g_StripOrigAudioTitle)
      args << QStringLiteral("--track-name") << id;
    else if (!r.Title.isEmpty())
      args << QStringLiteral("--track-name") << id + r.Title;
    if (!externalDefault) {
      args << QStringLiteral("--default-track") << id + (r.Default == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no"));
      args << QStringLiteral("--forced-track") << id + (r.Forced == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    if (f.chk_AudioDelayAdjust->value() > 0 && !s.g_AudioDelay.isEmpty())
      args << QStringLiteral("--sync") << id + s.g_AudioDelay;
  }
}

void addSourceSubtitleArgs(QStringList& args) {
  const FoundationState& s = foundation();
  const auto& f = forms::windows().Startform;
  for (const Stream_Info_Record& r : std::as_const(engine().g_StreamInfo)) {
    if (!isKind(r, "subtitle")) continue;
    const QString id = r.Index + QLatin1Char(':');
    if (!r.Language.isEmpty()) args << QStringLiteral("--language") << id + undOf(r.Language);
    if (s.g_StripOrigSubsTitle)
      args << QStringLiteral("--track-name") << id;
    else if (!r.Title.isEmpty())
      args << QStringLiteral("--track-name") << id + Unescape_Mkv_Text(r.Title);
    if (f.chk_SubDefaults->value() == 1)
      args << QStringLiteral("--default-track") << id + f.chk_SubDefaults->tag();
    else if (r.Default == QLatin1String("1"))
      args << QStringLiteral("--default-track") << id + QStringLiteral("yes");
    else if (r.Default == QLatin1String("0"))
      args << QStringLiteral("--default-track") << id + QStringLiteral("no");
    if (f.chk_SubForces->value() == 1)
      args << QStringLiteral("--forced-track") << id + f.chk_SubForces->tag();
    else if (r.Forced == QLatin1String("1"))
      args << QStringLiteral("--forced-track") << id + QStringLiteral("yes");
    else if (r.Forced == QLatin1String("0"))
      args << QStringLiteral("--forced-track") << id + QStringLiteral("no");
  }
}

// The companion audio files: the first one whose options say default "yes"
// becomes the default track and leads the companions in the track order;
// every other one is marked as no default track. An options file's "yes" is
// taken in any letter case, as it is when it takes the default flags away
// from the video's own audio.
void addCompanionAudioArgs(QStringList& args, const QString& audioFolder, TrackOrder& order) {
  const EngineState& e = engine();
  if (forms::windows().Startform.chk_AddAudio->value() != 1 || !e.g_AudioTracks.first().Found) return;
  for (const Track_Options_Record& r : e.g_AudioTracks) {
    if (r.File_Name.isEmpty()) continue;
    args << QStringLiteral("--language")
         << QStringLiteral("0:") + (r.Language.isEmpty() ? QStringLiteral("und") : undOf(r.Language));
    if (!r.Title.isEmpty()) args << QStringLiteral("--track-name") << QStringLiteral("0:") + r.Title;
    const bool saysYes = r.Default == QLatin1String("yes") ||
                         (r.Opt_File_Read && r.Default.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0);
    const bool isDefault = order.defaultAudio.isEmpty() && saysYes;
    args << QStringLiteral("--default-track") << (isDefault ? QStringLiteral("0:yes") : QStringLiteral("0:no"));
    if (r.Forced == QLatin1String("yes")) args << QStringLiteral("--forced-track") << QStringLiteral("0:yes");
    if (!r.Delay.isEmpty()) args << QStringLiteral("--sync") << QStringLiteral("0:") + r.Delay;
    args << QStringLiteral("(") << audioFolder + r.File_Name << QStringLiteral(")");
    const QString item = QString::number(order.nextFile++) + QLatin1Char(':') + QString::number(r.Track_Id);
    if (isDefault)
      order.defaultAudio = item;
    else
      order.otherAudio << item;
  }
}

// The companion subtitle files, each with the delay its options file gives;
// an index file without its .sub and a name given twice are left out.
void addCompanionSubtitleArgs(QStringList& args, const QString& subsFolder, TrackOrder& order) {
  const EngineState& e = engine();
  if (forms::windows().Startform.chk_AddSubs->value() != 1 || !e.g_SubsTracks.first().Found) return;
  QSet<QString> added;
  for (const Track_Options_Record& r : e.g_SubsTracks) {
    if (r.Is_VobSub && !r.Sub_Present) continue;
    if (r.File_Name.isEmpty() || added.contains(r.File_Name)) continue;
    const QString id = QString::number(r.Track_Id) + QLatin1Char(':');
    args << QStringLiteral("--language") << id + (r.Language.isEmpty() ? QStringLiteral("und") : undOf(r.Language));
    if (!r.Title.isEmpty()) args << QStringLiteral("--track-name") << id + r.Title;
    if (r.Default == QLatin1String("yes"))
      args << QStringLiteral("--default-track") << id + QStringLiteral("yes");
    else if (r.Default == QLatin1String("no"))
      args << QStringLiteral("--default-track") << id + QStringLiteral("no");
    if (r.Forced == QLatin1String("yes")) args << QStringLiteral("--forced-track") << id + QStringLiteral("yes");
    // The delay of its options file (or the sticky one), as for companion audio.
    if (!r.Delay.isEmpty()) args << QStringLiteral("--sync") << id + r.Delay;
    args << QStringLiteral("(") << subsFolder + r.File_Name << QStringLiteral(")");
    added.insert(r.File_Name);
    order.subs << QString::number(order.nextFile++) + QLatin1Char(':') + QString::number(r.Track_Id);
  }
}

void addAttachmentArgs(QStringList& args) {
  const EngineState& e = engine();
  if (!foundation().g_AddAttachments) return;
  if (e.g_Attachments.isEmpty() || e.g_Attachments.first().Full_Path().isEmpty()) {
    report(QStringLiteral("*** Add attachments is selected but no valid attachments were found"));
    return;
  }
  for (const Text_Triple_Record& a : e.g_Attachments) {
    if (a.Full_Path().isEmpty()) continue;
    args << QStringLiteral("--attachment-name") << a.File_Name() << QStringLiteral("--attachment-mime-type")
         << a.Mime_Type() << QStringLiteral("--attach-file") << a.Full_Path();
  }
}

void addFileTitleArgs(QStringList& args, const MergeSources& src) {
  const FoundationState& s = foundation();
  const auto& f = forms::windows().Startform;
  const bool setAlways = f.opt_SetFileTitle->item(2)->value();
  const bool setIfEmpty = f.opt_SetFileTitle->item(1)->value();
  if (f.chk_RemoveFileTitle->value() == 1) {
    args << QStringLiteral("--title") << QString();
  } else if (f.chk_CustomFileTitle->value() == 1 && s.g_CustomFileTitle.isEmpty()) {
    args << QStringLiteral("--title") << QStringLiteral("(empty)");
  } else if (f.chk_CustomFileTitle->value() == 1) {
    args << QStringLiteral("--title") << s.g_CustomFileTitle;
  } else if (f.chk_SetFileTitle->value() == 1 && (setAlways || (setIfEmpty && src.containerTitle.isEmpty()))) {
    args << QStringLiteral("--title") << kDq + Unescape_Mkv_Text(src.baseName) + kDq;
  } else if (f.chk_SetFileTitle->value() == 1 && !setAlways && !setIfEmpty) {
    args << QStringLiteral("--title") << kDq + Unescape_Mkv_Text(src.containerTitle) + kDq;
  }
}

// The chapter file (the video's own chapters were dropped with the other
// switches).
void addChapterArgs(QStringList& args) {
  const EngineState& e = engine();
  if (!e.g_ChaptersFile.isEmpty() && forms::windows().Startform.chk_ReplaceChapters->value() == 1)
    args << QStringLiteral("--chapter-language") << QStringLiteral("eng") << QStringLiteral("--chapters")
         << e.g_ChaptersFile;
}

}  // namespace

int Build_Mkvmerge_CommandLine(const QString& targetFolder, const QString& videoFolder, const QString& videoFile) {
  if (engine().g_ProbeOutput.isEmpty()) return 0;

  MergeSources src = readVideo(videoFile);
  TrackOrder order = ownTrackOrder();
  gatherCompanionAudio(videoFolder, src);
  gatherCompanionSubtitles(videoFolder, src);
  gatherChapterFile(videoFolder, src.baseName);

  QStringList args = outputArgs(targetFolder, src.baseName);
  addDropSwitches(args, src);
  addVideoTrackArgs(args, src.baseName);
  addSourceAudioArgs(args, src.externalDefault);
  addSourceSubtitleArgs(args);
  args << QStringLiteral("(") << videoFile << QStringLiteral(")");  // the video itself is file 0
  addCompanionAudioArgs(args, src.audioFolder, order);
  addCompanionSubtitleArgs(args, src.subsFolder, order);
  addAttachmentArgs(args);
  addFileTitleArgs(args, src);
  addChapterArgs(args);
  addTrackOrder(args, order.items(), 5);
  return keepArgs(args);
}

int Build_Split_CommandLine(const QString& targetFolder, const QString& videoFolder, const QString& videoFile) {
  Q_UNUSED(videoFolder);
  EngineState& e = engine();
  const FoundationState& s = foundation();
  if (e.g_ProbeOutput.isEmpty()) return 0;

  prepareStreamTable(videoFile);
  const QString baseName = baseNameOf(videoFile);
  const QStringList videoItems = trackItems(e.g_StreamInfo, "video");
  const QStringList audioItems = trackItems(e.g_StreamInfo, "audio");

  report(QStringLiteral("-- Processing video file - ") + kDq + videoFile + kDq);

  QStringList args = outputArgs(targetFolder, baseName);
  for (const Stream_Info_Record& r : std::as_const(e.g_StreamInfo))
    if (isKind(r, "video")) args << QStringLiteral("--language") << r.Index + QLatin1Char(':') + r.Language;
  for (const Stream_Info_Record& r : std::as_const(e.g_StreamInfo))
    if (isKind(r, "audio")) args << QStringLiteral("--language") << r.Index + QLatin1Char(':') + undOf(r.Language);
  args << QStringLiteral("(") << videoFile << QStringLiteral(")");
  const double seconds = Val(s.g_SplitMinutes) * 60;
  args << QStringLiteral("--split") << QStringLiteral("duration:") + QString::number(seconds, 'g', 15) + QLatin1Char('s');

  addTrackOrder(args, videoItems + audioItems, 2);
  return keepArgs(args);
}

QString Command_Line_Text(const QStringList& args) {
  QStringList out;
  for (const QString& a : args) {
    bool plain = !a.isEmpty();
    for (const QChar c : a) {
      const char16_t u = c.unicode();
      const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                      QStringView(u"_@%+=:,./-").contains(c);
      if (!ok) {
        plain = false;
        break;
      }
    }
    if (plain) {
      out << a;
    } else {
      QString quoted = a;
      quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
      out << QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
  }
  return out.join(QLatin1Char(' '));
}

}  // namespace ostrevin
