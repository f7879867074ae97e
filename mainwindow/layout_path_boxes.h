#pragma once
// The column of folder boxes of the main window: the video box at the top,
// then the optional audio, subtitle and chapter boxes (shown while their check
// boxes are on), then the target box. Works on the control models of
// windows().Startform, in twips.

#include "forms/control.h"

namespace ostrevin::mainwindow {

// Runs once at start, after the option frames are laid out: measures the line
// height of the path font, creates the caption labels and frame shapes of the
// five folder boxes (held in mainwin().g_VideosPathLabel ... g_TargetPathBox),
// sizes the title strip and the five boxes with their labels, draws the
// frames, parks the spare and measuring controls out of sight and lays out the
// Other Options frame once more.
void Create_Path_Labels();

// Stacks the folder boxes below the top of the Other Options frame, one slot
// per shown box; the optional boxes whose check box is off are parked out of
// sight and the boxes below close up. Runs at start after Create_Path_Labels
// and whenever chk_AudioPath, chk_SubsPath or chk_ChaptersPath is clicked.
void Arrange_Path_Boxes();

// The width of a folder box's path label with nothing beside it.
int Full_Path_Width(const forms::PictureBox& box);

// A note that a folder box shows beside its path (the progress caption of
// the target box, the video box's "NO VIDEO FILES FOUND!") stands at the
// box's right end, before the recent-folder arrow, as wide as it is, and the
// path ends short of it, so that neither covers the other.
void Place_Note_Beside_Path(const forms::PictureBox& box, const forms::PictureBox& arrow, forms::Label& note,
                            forms::Label& path);

// The video box's fault text: while the box also shows a path (the folder
// holds no video) it stands beside the path as a note does; otherwise (no
// path, or no fault) it spans the box as laid out at start and the path has
// its whole width. Follows the two labels' captions as they change.
void Place_Video_Fault();

}  // namespace ostrevin::mainwindow
