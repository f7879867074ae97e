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
// The labels and shapes are kept in mainwin().g_VideosPathLabel ... and
// g_VideosPathBox ...; the batch loops redraw the video and target frames with
// a new caption through engine().hooks.Draw_Box.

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
// (labels and shapes are nullptr until Create_Path_Frame_Controls ran).
QVector<PathFrame> Path_Frames();

// Style, colour, caption and geometry of one frame: the label takes "Tahoma"
// at g_FontSize - 2, the colour and a blank in front of its current caption,
// sizes itself to it (4 px wider) above the box, 18 px from its left edge; the
// shape takes the colour and runs around the box. Returns true.
bool Draw_Box(forms::PictureBox& box, forms::Label& label, forms::Shape& shape, quint32 colour);
// Re-places an existing frame after its box has moved; font, colour, caption
// and visibility stay. Returns true.
bool Redraw_Box(forms::PictureBox& box, forms::Label& label, forms::Shape& shape);
// Re-places all five frames (those created so far).
void Redraw_Path_Boxes();

// The start-up share of the frames: creates the five caption labels (with
// their captions, the back colour of fram_WholeForm and an opaque background)
// and the five outline shapes, and keeps them in mainwin(). Does nothing when
// they exist already.
void Create_Path_Frame_Controls();
// Draws the five frames with Draw_Box, each in its colour.
void Draw_Path_Frames();

// What the engine's Draw_Box hook does: sets the caption of the named box's
// frame ("pic_VideosPath", "pic_TargetPath", ...) and draws it. Unknown names
// and frames not created yet are ignored.
void Draw_Path_Frame(const QString& boxName, const QString& caption);

}  // namespace ostrevin::mainwindow
