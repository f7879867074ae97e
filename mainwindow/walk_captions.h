#pragma once
// What the batch walks show as they pass the files of the video folder: the
// captions of the video and target folder boxes with their counts, and the
// title line with the current file's name. The walks give them through the
// engine's hooks (engine().hooks.Draw_Box and Set_Title, installed by the load
// step) for every file of the folder, videos or not; the window takes them at
// the event loop's next pass, once, with the last value given in between. So
// a walk past thousands of files that are no videos draws nothing per file and
// no file forces a repaint or an event pump of its own: the walks pump where
// they wait (probes, mkvmerge runs, the end of the walk), and what shows then
// is the last caption and title they gave. Without an application object
// there is no event loop, and they are taken at once.

#include <QString>

namespace ostrevin::mainwindow {

// The engine's Draw_Box hook: the caption of the named box's frame
// ("pic_VideosPath", "pic_TargetPath"), drawn by Draw_Path_Frame.
void Show_Box_Caption(const QString& boxName, const QString& caption);
// The engine's Set_Title hook: the caption of the title line ulbl_Title1.
void Show_Title(const QString& text);
// Takes what waits now, in the order the boxes were first given (the event
// loop's next pass does it by itself).
void Take_Walk_Captions();

}  // namespace ostrevin::mainwindow
