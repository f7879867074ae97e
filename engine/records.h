#pragma once
// Records of the batch engine: the stream table of the current video, the
// probe result of one companion file and the companion-track records the
// argument builders read. The attachment list uses Text_Triple_Record
// (foundation/records.h) as (File_Name, Mime_Type, Full_Path).

#include <QString>

namespace ostrevin {

// One stream of the current video as ffprobe reports it, or the container.
// Every field is text; a field whose key the probe lacks stays empty.
struct Stream_Info_Record {
  QString File_Name;     // "filename="           container
  QString Title;         // "tag:title="          every record
  QString Duration;      // "duration="           container
  QString Kind;          // "video", "audio", "subtitle", "attachment" or "File_Info";
                         // the argument builder clears it to leave a stream out
  QString Codec_Name;    // "codec_name="         streams
  QString Index;         // "index=": ffprobe's stream number; the argument builders replace it with
                         // the stream's mkvmerge track ID (see engine/track_ids.h)
  QString Language;      // "tag:language=", "und" when empty
  QString Default;       // "disposition:default=" ("0" or "1")
  QString Forced;        // "disposition:forced="
  QString Height;        // "height="             video, subtitle and attachment streams
  QString Width;         // "width="              video, subtitle and attachment streams
  QString Attached_Pic;  // "disposition:attached_pic="
  QString R_Frame_Rate;  // "r_frame_rate="       video and subtitle streams
  QString Format_Name;   // "format_name="        container
  QString Size;          // "size="               container
  QString Bit_Rate;      // "bit_rate="           container
  QString Encoder;       // "tag:encoder="        container
  QString Stream_Index;  // ffprobe's "index=", kept once Index holds the mkvmerge track ID
  bool operator==(const Stream_Info_Record&) const = default;
};

// The ffprobe result of one outside audio or subtitle file (its first stream).
struct File_Probe_Record {
  QString Probe_Text;    // the probe's whole text
  QString Handler_Name;  // "tag:handler_name="
  QString Language;      // "tag:language="; "und" when empty for audio, left empty for subtitles
  QString Forced;        // "No" for "0", "Yes" for "1", empty for anything else
  QString Default;       // the same for "disposition:default="
  bool operator==(const File_Probe_Record&) const = default;
};

// One companion audio or subtitle file of the current video.
struct Track_Options_Record {
  // State of the options-file step: 0 options files not used (probe values
  // only); 1 the options file was read and its values used; 2 options files in
  // use but this file has no usable options file, sticky values not used; 3 no
  // usable options file, sticky values applied.
  int Opt_Status = 0;
  bool Found = false;          // the record is filled
  bool Is_VobSub = false;      // the file is a VobSub index file (.idx)
  bool Sub_Present = false;    // the index file's data file (.sub) exists
  bool Opt_File_Read = false;  // the options file was read
  QString Title;               // track name
  QString Language;            // three-letter code; for VobSub the code as the index file spells it
  QString Default;             // "Yes"/"No" from a probe, "yes"/"no" from sticky values or an
                               // index file, or the options file's text as written
  QString Forced;              // the same forms
  QString Delay;               // milliseconds, from the options file or the sticky value
  QString Folder;              // the folder the file was found in, ending with "/"
  QString File_Name;           // the file's name as the file system spells it
  int File_Index = 0;          // 0-based position in its list (0 in g_IdxMissingSub)
  int Track_Id = 0;            // track number inside the file; always 0
  bool operator==(const Track_Options_Record&) const = default;
};

}  // namespace ostrevin
