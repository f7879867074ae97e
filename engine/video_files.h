#pragma once
// The video mask and the video-file test, the attachments of a video, and the
// lookup of a video's Matroska chapter file.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include "foundation/companion_names.h"
#include "foundation/records.h"

namespace ostrevin {

// The extensions the program treats as videos, as one ";"-separated mask list
// (some patterns stand twice; that changes no test).
inline constexpr const char* kVideoMask =
    "*.flv;*.h264;*.m2ts;*.ts;*.mts;*.mpg;*.mkv;*.avi;*.mp4;*.m4v;*.ogv;*.mov;*.m2v;*.webm;*.vob;*.264;*.avc;"
    "*.x264;*.265;*.hevc;*.h265;*.x265;*.ivf;*.mpeg;*.mpv;*.evo;*.evob;*.vob;*.m1v;*.m2v;*.mpv;*.mpls;*.mkv;"
    "*.mk3d;*.webm;*.webmv;*.ogv;*.rm;*.rmvb;*.rv;*.vc1;*.webmv";

// The font and image files attached to the output.
inline constexpr const char* kAttachmentMask = "*.ttf;*.otf;*.ttc;*.gif;*.psd;*.eps;*.tif;*.jpg;*.jpeg;*.png";

// Whether the text stands somewhere in the video mask's text, letters
// compared as cs says ("" always does).
bool In_Video_Mask(QStringView text, Qt::CaseSensitivity cs);

// True when the path's extension (the text after its last ".") occurs
// anywhere in the video mask's text, compared without regard to case: a
// substring test, so "mkv" passes, and so do pieces such as "m" or "4"; the
// base name is then the file name without folder and extension, as spelled.
// False for a path without extension (base name "") or with one the mask text
// does not hold (base name = the extension, which the batch loop reports).
bool Is_Video_File(const QString& path, QString& baseName);

// While it lives, the videos of a walk are published for every companion
// lookup: the videos among the names of the video folder as the walk lists
// them. The walk's start makes one; its end takes them back.
class Walk_Videos_Published {
 public:
  explicit Walk_Videos_Published(const QStringList& folderNames);
  ~Walk_Videos_Published();
  Walk_Videos_Published(const Walk_Videos_Published&) = delete;
  Walk_Videos_Published& operator=(const Walk_Videos_Published&) = delete;
};

// A walk's videos are published now.
bool Walk_Videos_Are_Published();

// The videos among which a companion lookup judges (Companion_Test,
// foundation/companion_names.h): those the walk in progress published; outside
// a walk, the videos of the video folder (g_VideosPath) as a walk would list
// them now; none when no video folder is set.
Video_Base_Names Companion_Videos();

// The MIME type of an attachment by its lower-case extension ("ttf" gives
// "font/ttf", "ttc" "binary", "jpg" and "jpeg" "image/jpeg", ...); "" for an
// extension outside the attachment mask.
QString Attachment_Mime_Type(const QString& extension);

// Fills list with every file of folder (no subfolders, hidden files too) that
// matches the attachment mask, in listing order: (File_Name, Mime_Type,
// Full_Path). The list is first emptied to one blank entry, which stays blank
// when nothing is found. Each attachment adds the line
// "-- Adding Attachment "<full path>"" to g_FileMessages. A folder given
// without its final "/" gets one.
void Get_Attachments(const QString& folder, QVector<Text_Triple_Record>& list);

// Looks in folder for the chapter file of a video: a file whose name ends
// with "_chapters.xml" and holds the base name followed by "_chapters.xml",
// both without regard to case, with no letter or digit directly before the
// base name (the companion rule of foundation/companion_names.h: "Ep 1" does
// not take "Rep 1_Chapters.xml"), where no longer base name of a video of the
// walk (Companion_Videos) followed by it covers it: while "Toy Story" is a
// video, "Toy Story_Chapters.xml" is no chapter file of "Story". The exact name
// base + "_Chapters.xml" is preferred, then that name in another letter case,
// then the first other candidate in listing order ("Other Movie_chapters.xml"
// for "Movie"). Sets filePath to folder + name when one is found, else leaves
// it as it was. Always true.
bool Find_Chapters_File(const QString& folder, const QString& baseName, QString& filePath);

// The mask of the candidates of Find_Chapters_File, and its rule for one
// video among those videos: a name holding the base name followed by
// "_Chapters.xml" as a companion name holds a base name.
inline constexpr const char* kChapterFileMask = "*_chapters.xml";
Companion_Test Chapter_File_Test(const QString& baseName, const Video_Base_Names& videos);

}  // namespace ostrevin
