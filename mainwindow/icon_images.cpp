/*
 * Loads the main window's four images and sizes their picture boxes from neighbouring controls,
 * then makes the first placement of the option frames. Both functions read the positions of other
 * controls as they stand when called, so the arrows follow their folder boxes and the quit box
 * follows the Run button and the Chapters frame.
 */
#include "mainwindow/icon_images.h"

#include "forms/forms.h"
#include "mainwindow/layout_frames.h"
#include "mainwindow/startup_sizing.h"
#include "foundation/twips.h"

namespace ostrevin::mainwindow {

namespace {

// An arrow picture over the right end of a folder box, and its image.
void placeArrow(forms::PictureBox& arrow, forms::Image& image, const forms::PictureBox& box) {
  // With 15 twips per pixel and a box at top 1000 and height 300, the arrow gets top 1015, height
  // 270 and width 330, and its right edge sits 15 twips inside the box's.
  arrow.setTop(roundTwips(box.top() + pxY(1)));
  arrow.setHeight(roundTwips(box.height() - pxY(2)));
  arrow.setWidth(roundTwips(box.height() + pxX(2)));
  arrow.setLeft(roundTwips(box.left() + box.width() - arrow.width() - pxX(1)));
  image.setStretch(true);
  // The image is twice the arrow's width so only its left half shows; arrowDown shifts it left by
  // half the image's width to show the pressed look.
  image.move(0, 0, 2 * arrow.width(), arrow.height());
}

}  // namespace

void Load_Icon_Images() {
  forms::StartformModel& f = forms::windows().Startform;

  f.pic_QuitButton->setBackColor(f.fram_WholeForm->backColor());
  f.img_Quit->setPicture(kQuitImage);
  f.pic_QuitButton->setHeight(f.btn_RunOstrevin->height());
  f.pic_QuitButton->setWidth(2 * f.btn_RunOstrevin->height());
  // With the Chapters frame at left 6000 and width 3000 and a 600-wide box, the left is 8100, so
  // the box ends 300 twips short of the frame's right edge.
  f.pic_QuitButton->setLeft(
      roundTwips(f.fram_Chaps->left() + f.fram_Chaps->width() - 1.5 * f.pic_QuitButton->width()));
  f.pic_QuitButton->setTop(0);
  f.img_Quit->setStretch(true);
  f.img_Quit->move(0, 0, 2 * f.pic_QuitButton->width(), f.pic_QuitButton->height());

  // The picture boxes are wholly covered by their stretched images, so the
  // pictures are not painted into the boxes themselves.
  f.img_ProcessFailed->setPicture(kProcessFailedImage);
  f.pic_ProcessFailed->setHeight(f.pic_ViewVidInfo->height());
  f.pic_ProcessFailed->setWidth(roundTwips(pxX(60)));
  f.pic_ProcessFailed->setTop(0);
  f.img_ProcessFailed->setStretch(true);
  f.img_ProcessFailed->move(0, 0, 2 * f.pic_ProcessFailed->width(), f.pic_ProcessFailed->height());

  placeArrow(*f.pic_SourceMRU, *f.img_SourceMRU, *f.pic_VideosPath);
  placeArrow(*f.pic_TargetMRU, *f.img_TargetMRU, *f.pic_TargetPath);
  f.img_SourceMRU->setPicture(kRecentFoldersImage);
  f.img_TargetMRU->setPicture(kRecentFoldersImage);
}

void Initialize_PicPositions() {
  forms::StartformModel& f = forms::windows().Startform;
  // The frames are laid out inside first, because the side-by-side placement below reads their
  // widths and the subtitle check box's position.
  Layout_Buttons_And_Frames();
  Layout_Audio_Frame();
  Layout_Subtitle_Frame();
  Layout_Chapters_Frame();

  f.fram_Subs->setLeft(roundTwips(f.fram_Audio->left() + f.fram_Audio->width() + pxX(15)));
  f.fram_Chaps->setLeft(roundTwips(f.fram_Subs->left() + f.fram_Subs->width() + pxX(15)));
  f.pic_Title1->setLeft(f.fram_Audio->left());
  f.pic_Title1->setWidth(f.fram_Chaps->left() + f.fram_Chaps->width() - f.pic_Title1->left());
  f.fram_Subs->setHeight(roundTwips(f.chk_SubsPath->top() + f.chk_SubsPath->height() + pxY(5)));
  f.fram_Audio->setHeight(f.fram_Subs->height());
  f.fram_Chaps->setHeight(f.fram_Subs->height());
  f.pic_Title1->setTop(roundTwips(f.fram_Subs->top() + f.fram_Subs->height() + pxY(5)));
  f.pic_VideosPath->setLeft(roundTwips(f.pic_Title1->left() + pxX(4)));
  // The width reads the Other Options frame's left before that frame is laid out; only the frame's
  // top is set afterwards, from the title strip.
  f.pic_VideosPath->setWidth(roundTwips(f.fram_OtherOptions->left() - f.pic_VideosPath->left() - pxX(10)));

  Layout_Other_Options_Frame();

  f.fram_OtherOptions->setTop(roundTwips(f.pic_Title1->top() + f.pic_Title1->height() + pxY(7)));
  f.pic_VideosPath->setTop(f.fram_OtherOptions->top());
}

}  // namespace ostrevin::mainwindow
