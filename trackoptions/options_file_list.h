#pragma once
// The options editor's file list (lvw_Files): one row per media file of the
// editor's folder that matches the kind's masks, with its options file when
// it has one, and one row per options file of the kind whose media file is
// missing. Rows are ordered by media file name, a row without media file by
// its options file's name among them, comparing by character code (capitals
// before small letters).
//
// A media file's options file is found as the run finds it: its name
// followed by ".opt" exactly, else a file of that name in another letter case
// (see Pick_Name_Any_Case), so the editor edits the file a run will read.

#include <QString>
#include <QStringList>
#include <QVector>

#include "engine/options_files.h"

namespace ostrevin::trackoptions {

// The masks of the two kinds.
inline constexpr const char* kAudioMediaMasks = "*.mp3;*.aac;*.ac3;*.m4a;*.mka;*.wav;*.flac;*.ogg;*.dts;*.opus";
inline constexpr const char* kAudioOptMasks =
    "*.mp3.opt;*.aac.opt;*.ac3.opt;*.m4a.opt;*.mka.opt;*.wav.opt;*.flac.opt;*.ogg.opt;*.dts.opt;*.opus.opt";
inline constexpr const char* kSubtitleMediaMasks = "*.srt;*.ssa;*.ass;*.sup;*.mks";
// Options files of VobSub index files are listed (as rows without media file)
// though index files themselves are not.
inline constexpr const char* kSubtitleOptMasks = "*.srt.opt;*.ssa.opt;*.ass.opt;*.sup.opt;*.idx.opt;*.mks.opt";

// The rows of a folder (ending with "/"): the media files that match
// mediaMasks with their options files, in listing order, then the options
// files that match optMasks and belong to no media row. An empty or missing
// folder, or one without a matching file, gives no row.
QVector<Opt_File_Row> List_Opt_File_Rows(const QString& folder, const QString& mediaMasks, const QString& optMasks);

// Sorts the rows of a table of texts by the key column, stable and ascending,
// comparing by character code.
void MergeSort2(QVector<QStringList>& table, int keyColumn);

// The list's rows in list order, each as its two shown texts (the media
// name, or "" for a row without media file; the options file's name, or ""
// when there is none). No row at all gives one blank row.
QVector<QStringList> Sorted_List_Rows(const QVector<Opt_File_Row>& rows);

// On the editor (windows().frm_OptionsFiles, trackopts()):

// Lists the editor's folder into the row list and refills lvw_Files. With
// selectAfterwards the saved selection is restored; without it the captured
// selection is emptied first, so that Apply acts only on rows picked in the
// new list. No folder (an empty List_Folder of the working settings) gives an
// empty list. The listing lets pending events run.
void Build_File_List(bool selectAfterwards);
// Sorts the row list and refills lvw_Files from it.
void Load_lvw_Files();
// Selects the saved positions in lvw_Files (positions past its end are
// skipped).
void Select_lvw_Files();

}  // namespace ostrevin::trackoptions
