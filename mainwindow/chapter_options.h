#pragma once
// The main window's " Chapters " frame and the two removal boxes of " Other
// Options " (tags, attachments): replacing the chapters with a chapter file
// found for the video, converting a text chapter file to Matroska XML first,
// the label that names the chapter-time format, and stripping. The batch
// engine reads the boxes as they stand when it builds each video's arguments.
// Handlers of windows().Startform's models; the conventions of the audio frame
// hold (mainwindow/audio_options.h).

namespace ostrevin::mainwindow {

// The two chapter-time formats the label names.
inline constexpr const char* kChaptersFormatFrames = "HH:MM:SS.ff";
inline constexpr const char* kChaptersFormatHundredths = "HH:MM:SS.hh(h)";

// "Replace With New Chapter File" changed (ready): ticked, the conversion box
// becomes usable, and the format label while the conversion box is ticked;
// unticked, both are greyed. No value changes.
void chk_ReplaceChapters_Click();
// "Convert TXT to XML Chapters" changed (ready): the format label is usable
// exactly while the box is ticked.
void chk_ConvertTXT_Click();
// A click on the usable format label switches between the two formats
// (g_ChaptersFormat 0 and 1) and fits the label's width to its caption plus
// 12 pixels. A greyed label takes no click.
void lbl_ChapsFormat_Click();

// Connects every handler above, and the releases over the chapter and
// removal boxes, which (once the window is ready) only hand the focus back.
// Running it again replaces the connections it made before.
void Install_Chapter_Option_Handlers();

}  // namespace ostrevin::mainwindow
