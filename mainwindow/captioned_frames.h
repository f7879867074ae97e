#pragma once
// The coloured, captioned frames around the five folder boxes of the main
// window. Each frame is two lightweight controls of fram_WholeForm: an outline
// rectangle shape around the box and a caption label on the shape's top edge,
// near its left corner, whose opaque background interrupts the edge.
//
//   box                 caption label          frame shape          colour
//   pic_VideosPath      framlbl_VideosPath2    box_VideosPath2      &H0000C0&
//   pic_AudioPath       framlbl_AudioPath2     box_AudioPath2       &HFF0000&
//   pic_SubsPath        framlbl_SubsPath2      box_SubsPath2        &H008000&
//   pic_ChaptersPath    framlbl_ChaptersPath2  box_ChaptersPath2    &H808000&
//   pic_TargetPath      framlbl_TargetPath2    box_TargetPath2      &H800080&
//
// Create_Path_Labels (mainwindow/layout_path_boxes.h) creates the labels and
// shapes at start, keeps them in mainwin().g_VideosPathLabel ... and
// g_VideosPathBox ..., and draws the five frames with Draw_Box; the batch
// loops redraw the video and target frames with a new caption through
// engine().hooks.Draw_Box, taken once per pass of the event loop with the
// last caption given (mainwindow/walk_captions.h).

#include <QString>
#include <QVector>

#include "forms/control.h"

namespace ostrevin::mainwindow {

// One folder box with its frame.
struct PathFrame {
  forms::PictureBox* box = nullptr;
  forms::Label* label = nullptr;
  forms::Shape* shape = nullptr;
  quint32 colour = 0;
  QString caption;  // the caption the frame is created with
};

// The five frames in the order video, audio, subtitles, chapters, target
// (labels and shapes are nullptr until Create_Path_Labels has created them).
QVector<PathFrame> Path_Frames();

// Style, colour, caption and geometry of one frame: the label takes "Tahoma"
// at g_FontSize - 2, the colour and a blank in front of its current caption,
// sizes itself to it (4 px wider) above the box, 18 px from its left edge; the
// shape takes the colour and runs around the box. Pumps no events: the window
// shows the frame at the event loop's next pass. Returns true.
bool Draw_Box(forms::PictureBox& box, forms::Label& label, forms::Shape& shape, quint32 colour);
// Re-places an existing frame after its box has moved; font, colour, caption
// and visibility stay. Returns true.
bool Redraw_Box(forms::PictureBox& box, forms::Label& label, forms::Shape& shape);
// Re-places all five frames (those created so far).
void Redraw_Path_Boxes();

// What the engine's Draw_Box hook does: sets the caption of the named box's
// frame ("pic_VideosPath", "pic_TargetPath", ...) and draws it. Unknown names
// and frames not created yet are ignored.
void Draw_Path_Frame(const QString& boxName, const QString& caption);

}  // namespace ostrevin::mainwindow
