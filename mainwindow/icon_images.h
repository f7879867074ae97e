#pragma once
// The main window's image controls and the first placement of its option
// frames. Four controls show images the program carries (resources/images):
// the quit picture, the failed-process indicator and the two arrows that open
// the recent-folder lists. Each image holds two looks side by side and is
// stretched to twice the width of its picture box, so only its left (resting)
// half shows until a press or a flash shifts it left by one box width.

#include "resources/images.h"

namespace ostrevin::mainwindow {

// Loads the images into img_Quit, img_ProcessFailed, img_SourceMRU and
// img_TargetMRU and sizes and places their picture boxes: the quit box as high
// as the Run button and twice as wide, half a box short of the Chapters frame's
// right edge; the failure box 60 px wide; the arrows 1 px inside the top,
// bottom and right edges of the video and target folder boxes.
void Load_Icon_Images();

// The first layout pass over the option frames: sizes the buttons, lays out the
// Audio, Subtitles and Chapters frames, puts them side by side 15 px apart with
// one common height, the title strip below them, the video folder box and the
// Other Options frame below the title strip.
void Initialize_PicPositions();

}  // namespace ostrevin::mainwindow
