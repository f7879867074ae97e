#pragma once
// Start-up layout of the main window's four option frames (Audio, Subtitles,
// Chapters, Other Options) on the control models of windows().Startform, in
// twips. Every option box is made as wide as its caption at the window's font
// size (measured with the hidden measuring controls through the one text
// measurer) and the rows stand on one pitch that follows that font size.
//
// Order at start-up: Clamp_Font_Size, then Layout_Audio_Frame,
// Layout_Subtitle_Frame and Layout_Chapters_Frame; the frames are then placed
// side by side and Layout_Other_Options_Frame runs (again later from
// Create_Path_Labels; running it twice gives the same result).

namespace ostrevin::mainwindow {

// Keeps mainwin().g_FontSize within 9 to 20 and sets g_RowPitch from
// g_RowPitchTable, raised to the height of a caption line in the window's font
// when that is taller, so that no row cuts its caption.
void Clamp_Font_Size();

// Nine rows, the delay value box and five backing pictures; sets fram_Audio's
// Left and Width.
void Layout_Audio_Frame();

// Ten rows and four backing pictures; sets fram_Subs' Width, moves the Audio
// rows onto the tops of their Subtitles counterparts and draws the connector
// lines of both frames. Runs after Layout_Audio_Frame.
void Layout_Subtitle_Frame();

// Four check boxes, the chapter-format label in its picture, the backing
// picture of the TXT conversion box, the connector lines and fram_Chaps' Width.
// Runs after Layout_Subtitle_Frame.
void Layout_Chapters_Frame();

// Thirteen rows, the two title option groups, the split-minutes box, the two
// group bars and the frame's size and place (its right edge on fram_Chaps'
// right edge, 8 px below the title strip). Needs fram_Chaps' final Left and
// Width and pic_Title1's final Top and Height.
void Layout_Other_Options_Frame();

}  // namespace ostrevin::mainwindow
