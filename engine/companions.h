#pragma once
// Companion audio and subtitle files of a video and their options files.
//
// A companion is a file of one folder (no subfolders) whose name matches the
// kind's mask (without regard to case) and holds the video's base name as a
// word of its own, with no letter or digit directly before or after it,
// letter case ignored (foundation/companion_names.h): for "Movie",
// "Movie.eng.ac3", "MOVIE.AC3", "Movie_director.ac3" and "Other Movie.mp3"
// belong, "Movies.ac3" does not; "Ep 1" does not take "Ep 10.ac3". Among the
// videos of the walk (Companion_Videos, engine/video_files.h) an occurrence of
// the base name that a longer video's base name covers does not count:
// "Toy Story 2.eng.srt" is no companion of "Toy Story" while "Toy Story 2" is
// a video too, but "Film.commentary.srt" stays a companion of "Film" beside
// the video "Commentary". The folder is listed sorted by name without regard to case, so
// runs are repeatable.
//
// Each companion becomes one Track_Options_Record: its values come from an
// ffprobe probe, then, with options files switched on, from its options file
// (the file's full path followed by ".opt"), or, when that is missing or
// unusable and sticky values are switched on, from the options editor's sticky
// values. VobSub index files (".idx") take their language and forced flag from
// the index file; one whose data file (".sub") is missing is listed apart.
//
// Names are case-sensitive on this platform. Where one file is looked up by a
// name made from another (an options file, the .sub of an index file), the
// exact name is taken when it exists, else a file of the same folder whose
// name differs only in letter case (see Find_File_Any_Case).
//
// The lists follow one protocol: the caller empties a list to one blank record
// (Found false) before the call; a new record goes into the last record when
// that one is blank, else into a record appended for it. So the first record
// stays blank when nothing is found.

#include <QString>
#include <QStringList>
#include <QVector>

#include "engine/records.h"

namespace ostrevin {

class Video_Base_Names;  // foundation/companion_names.h

inline constexpr const char* kAudioMask = "*.mp3;*.aac;*.ac3;*.m4a;*.mka;*.wav;*.flac;*.ogg;*.dts;*.opus";
inline constexpr const char* kSubtitleMask = "*.srt;*.ssa;*.ass;*.sup;*.mks";
inline constexpr const char* kVobSubIndexMask = "*.idx";
// What a media file's options file adds to its name, and what a VobSub data
// file has in place of its index file's extension.
inline constexpr const char* kOptionsFileSuffix = ".opt";
inline constexpr const char* kVobSubDataSuffix = ".sub";

// Whether the companion rule gives a file of that name to the video of that
// base name among those videos: a companion audio, subtitle or VobSub index
// file (the masks above and the rule of foundation/companion_names.h), the
// options file of one (its name followed by ".opt", letter case aside), the
// data file of such an index file (".sub"), or one of the video's chapter
// files: a Matroska chapter file by the rule of Find_Chapters_File, or a
// candidate of Convert_Chapters_To_XML (the base name followed by
// "_Chapters.ogg", ".ogm", ".txt" or ".xml", letter case aside). Only the
// name is judged, whatever the options and folders of a run: the sundry
// clean-up asks it so as to leave every file another video may take.
bool Is_Companion_Name_Of(const QString& name, const QString& baseName, const Video_Base_Names& videos);

// The path itself when that file exists; otherwise the path of a file in the
// same folder whose name equals the path's name without regard to letter case
// (the first by name when several do); "" when there is none. Only absolute
// paths are looked up.
QString Find_File_Any_Case(const QString& path);

// Finds the companion audio files of a video in folder and appends their
// records to list (File_Index = position in the list, Opt_Status 0 to 3). The
// default-audio flag becomes true when some options file sets default to
// "yes" (any case). Reads chk_UseAudioOpts, chk_ApplyDefaultAudioOpts and
// g_AudioOptEditSettings. Always true.
bool Get_Audio_Files(const QString& folder, const QString& baseName, QVector<Track_Options_Record>& list,
                     bool& defaultAudio);

// Finds the companion subtitle files: first the ordinary ones (probed,
// options file and sticky values as for audio, with chk_UseSubOpts,
// chk_ApplyDefaultSubOpts and g_SubsOptEditSettings), then the VobSub index
// files (extension exactly "idx") whose .sub exists, into subs; index files
// without their .sub go to missing and flash the failure indicator (once per
// video: g_FailIndicatorShown is cleared first). Always true.
bool Get_Subtitle_Files(const QString& folder, const QString& baseName, QVector<Track_Options_Record>& subs,
                        QVector<Track_Options_Record>& missing);

// Fills the last record of list from the index file folder + name: the
// "forced subs:" line sets Forced ("on" gives "yes", "off" "no"), the last
// "id: xx, index: n" line sets Language to xx as spelled (lower-cased), or to
// the language of the index file's options file when options files are on and
// it names one. A missing or unreadable index file changes nothing. Always true.
bool Read_VobSub_Idx(const QString& folder, const QString& indexName, QVector<Track_Options_Record>& list);
// The reading rules of an index file's text, applied to record: a line that
// contains "forced subs:" (any case) gives its value between the first and the
// second ":"; a line that contains "index:" and "id:" gives, from its text
// before the first ",", the language between the first and second ":"
// (trimmed, lower-cased), replaced by optionsLanguage when that is not empty.
void Parse_VobSub_Idx_Text(const QString& text, const QString& optionsLanguage, Track_Options_Record& record);

// Reads the options file of mediaPath (mediaPath + ".opt", see
// Find_File_Any_Case) into fields: 0 title, 1 language (a three-letter code
// through Get_Language_Code3), 2 default, 3 forced, 4 delay; slot 5 is never
// filled. fields is made six long; fields the file does not name keep their
// text. True when the file was read to its end. A missing or unreadable file,
// or one that is rejected (see Parse_Options_Text), empties all six fields and
// gives false.
bool Read_Options_File(const QString& mediaPath, QStringList& fields);

// The run's reading of an options file's text, by the reading rule of
// engine/options_files.h (lines end with CR LF, LF or a lone CR; the key is
// the text before the first "=", lower-cased and not trimmed, so "Title = x"
// has the key "title "; the value is everything after the first "=", not
// trimmed, so "title=a=b" gives "a=b"). Comment lines and lines of blanks are
// skipped; any other line without "=" rejects the whole text: fields become
// six empty texts and the answer is false. Unknown keys are ignored; a later
// line overwrites an earlier one of the same key.
bool Parse_Options_Text(const QString& text, QStringList& fields);

}  // namespace ostrevin
