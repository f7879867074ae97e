#include "mainwindow/folder_boxes.h"

#include <QCoreApplication>
#include <QMimeData>
#include <Qt>

#include "dialogs/recent_folders_dropdown.h"
#include "forms/forms.h"
#include "foundation/file_dialogs.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/window_helpers.h"
#include "foundation/working_folders.h"
#include "mainwindow/layout_path_boxes.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"
#include "platform/seams.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;
using dialogs::Recent_List;

namespace {

const char* const kHandlersName = "folderBoxHandlers";

// Everything that makes up one folder box.
struct Box_Parts {
  PictureBox* picture;
  Label* pathLabel;
  Label* faultLabel;
  MenuItem* popup;
  MenuItem* popupItem;
  QString* folder;
  const char* which;  // the box's name for Validate_Paths
  int errorCode;      // the error box of an unusable drop
};

Box_Parts parts(Folder_Box box) {
  StartformModel& f = windows().Startform;
  FoundationState& s = foundation();
  switch (box) {
    case Folder_Box::Video:
      return {f.pic_VideosPath, f.ulbl_VideosPath, f.lbl_VideoPathFault, f.mnu_PopupVideoBrowse,
              f.mnu_PopupVideoBrowse1, &s.g_VideosPath, "VideosPath", 401};
    case Folder_Box::Audio:
      return {f.pic_AudioPath, f.ulbl_AudioPath, f.lbl_AudioPathFault, f.mnu_PopupAudioBrowse,
              f.mnu_PopupAudioBrowse1, &s.g_AudioPath, "AudioPath", 402};
    case Folder_Box::Subs:
      return {f.pic_SubsPath, f.ulbl_SubsPath, f.lbl_SubsPathFault, f.mnu_PopupSubsBrowse,
              f.mnu_PopupSubsBrowse1, &s.g_SubsPath, "SubsPath", 403};
    case Folder_Box::Chapters:
      return {f.pic_ChaptersPath, f.ulbl_ChaptersPath, f.lbl_ChapsPathFault, f.mnu_PopupChapsBrowse,
              f.mnu_PopupChapsBrowse1, &s.g_ChaptersPath, "ChaptersPath", 404};
    case Folder_Box::Target:
      break;
  }
  return {f.pic_TargetPath, f.ulbl_TargetPath, f.lbl_TargetPathFault, f.mnu_PopupTargetBrowse,
          f.mnu_PopupTargetBrowse1, &s.g_TargetPath, "TargetPath", 405};
}

QString withSlash(const QString& path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The program folder as the folder browser's fallback start, without a final "/".
QString programFolder() {
  QString folder = foundation().g_AppFolder;
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// The folder browser for a box, starting at its folder or else at the program folder.
QString browse(const QString& title, const QString& folder) {
  return Browse_For_Folder(&windows().Startform, title, folder.isEmpty() ? programFolder() : folder);
}

// A video folder that became the target's as well takes the target away: the
// outputs would land beside their sources. The target box says why.
void dropTargetIfVideoFolder() {
  FoundationState& s = foundation();
  if (!Same_Folder(s.g_TargetPath, s.g_VideosPath)) return;
  Validate_Paths(QStringLiteral("TargetPath"));
}

// The optional boxes' browse items: the folder is set and shown; a cancel changes nothing.
void browseOptionalBox(Folder_Box box, const char* title) {
  const Box_Parts p = parts(box);
  const QString chosen = browse(QString::fromUtf8(title), *p.folder);
  if (chosen.isEmpty()) return;
  *p.folder = withSlash(chosen);
  p.pathLabel->setCaption(*p.folder);
  // The box's labels follow: the "not set" caption goes, the empty-folder mark
  // tells whether the folder holds anything.
  Validate_Paths(QString::fromUtf8(p.which));
}

// A run is on from the release of the Run button (whose handler checks the
// tools before it locks the window) to the window's return.
bool runUnderWay() { return foundation().g_Busy || mainwin().runHandlerActive; }

// Drops on the video and target boxes: an unusable folder leaves the old one.
void dropOnMainBox(Folder_Box box, const QMimeData* data) {
  FoundationState& s = foundation();
  // During a run the drop is refused outright: nothing changes, nothing is shown.
  if (runUnderWay()) return;
  const Box_Parts p = parts(box);
  QString dropped;
  Get_Dropped_Folder(data, dropped);
  // A target that is the video folder is no more usable than a missing one;
  // the box says which of the two it is.
  const Target_Fault fault = box == Folder_Box::Target ? Target_Fault_Of(dropped, s.g_VideosPath)
                             : Folder_Path_Exists(dropped) ? Target_Fault::None
                                                           : Target_Fault::Not_Found;
  if (fault == Target_Fault::None) {
    const QString previous = *p.folder;
    *p.folder = dropped;
    p.pathLabel->setCaption(dropped);
    p.faultLabel->setCaption(QString());
    const Recent_List list = box == Folder_Box::Video ? Recent_List::Source : Recent_List::Target;
    dialogs::Record_Recent_Folder(*dialogs::Recent_Folders_Window(list).cmbo_MRU, dropped, previous);
    if (box == Folder_Box::Video) dropTargetIfVideoFolder();
  } else {
    int code = p.errorCode;
    Show_Error(code, Target_Fault_Reason(fault));
  }
  if (!s.g_VideosPath.isEmpty() && !s.g_TargetPath.isEmpty()) windows().Startform.btn_RunOstrevin->setEnabled(true);
  // The window's view follows its models by itself: nothing to repaint here.
}

// Drops on the audio, subtitle and chapter boxes: the folder is taken as
// dropped and validated, so an unusable drop clears it.
void dropOnOptionalBox(Folder_Box box, const QMimeData* data) {
  if (runUnderWay()) return;
  const Box_Parts p = parts(box);
  QString dropped;
  Get_Dropped_Folder(data, dropped);
  *p.folder = dropped;
  if (!Validate_Paths(QString::fromUtf8(p.which))) {
    int code = p.errorCode;
    Show_Error(code);
  } else {
    p.pathLabel->setCaption(*p.folder);
  }
}

// The arrow image of a recent-folder list.
Image* arrowImage(Recent_List which) {
  StartformModel& f = windows().Startform;
  return which == Recent_List::Source ? f.img_SourceMRU : f.img_TargetMRU;
}

void arrowDown(Recent_List which) {
  Image* image = arrowImage(which);
  image->setLeft(-(image->width() / 2));
}

void arrowUp(Recent_List which) { arrowImage(which)->setLeft(0); }

void openRecentFolders(Recent_List which) {
  // The Run handler has validated the folders it is about to use.
  if (runUnderWay()) return;
  StartformModel& f = windows().Startform;
  FoundationState& s = foundation();
  const bool source = which == Recent_List::Source;
  Label* pathLabel = source ? f.ulbl_VideosPath : f.ulbl_TargetPath;
  Label* faultLabel = source ? f.lbl_VideoPathFault : f.lbl_TargetPathFault;
  forms::Recent_Folders_Form& dropDown = dialogs::Recent_Folders_Window(which);

  dropDown.cmbo_MRU->setText(pathLabel->caption());
  if (s.g_KeepTopmost) Set_Main_Topmost(false);
  dropDown.setVisible(true);
  platform::seams().showModal(dropDown.name());
  dropDown.setVisible(false);
  const QString& current = dialogs::Recent_Current_Folder(which);
  pathLabel->setCaption(current);
  // A picked folder is shown as set: the box's "not set" caption goes.
  if (!current.isEmpty()) faultLabel->setCaption(QString());
  arrowImage(which)->setLeft(0);
  if (s.g_KeepTopmost) Set_Main_Topmost(true);
}

// The subtitle and chapter boxes' check boxes, once the window is ready.
void optionalBoxClick(const char* which) {
  if (!foundation().g_FormReady) return;
  Arrange_Path_Boxes();
  Validate_Paths(QString::fromUtf8(which));
}

}  // namespace

void Folder_Box_KeyDown(Recent_List list, int keyCode, int shift) {
  const int m = shift & 7;
  if ((keyCode == Qt::Key_Down && m == 4) || (keyCode == Qt::Key_F4 && m == 0)) openRecentFolders(list);
}

void Folder_Box_MouseUp(Folder_Box box, int button, int /*shift*/, int x, int y) {
  if (button != 2 || runUnderWay()) return;
  const FoundationState& s = foundation();
  const Box_Parts p = parts(box);
  Show_Popup_Menu(p.popup, p.popupItem, p.picture->left() + x - 100 * s.g_TwipsPerPixelX,
                  p.picture->top() + y - 12 * s.g_TwipsPerPixelY);
}

void mnu_PopupVideoBrowse1_Click() {
  StartformModel& f = windows().Startform;
  FoundationState& s = foundation();
  const QString chosen = browse(QStringLiteral("Select the folder of Video Files.\r\nIt CANNOT be the same as the Target path."),
                                s.g_VideosPath);
  if (chosen.isEmpty()) {
    if (f.ulbl_VideosPath->caption().isEmpty()) {
      f.lbl_VideoPathFault->setCaption(QStringLiteral("Video Path Not Set"));
      f.lbl_VideoPathFault->setVisible(true);
    }
    return;
  }
  const QString previous = s.g_VideosPath;
  s.g_VideosPath = withSlash(chosen);
  f.ulbl_VideosPath->setCaption(s.g_VideosPath);
  // The folder is set: the box's "not set" caption goes.
  f.lbl_VideoPathFault->setCaption(QString());
  dialogs::Record_Recent_Folder(*windows().frm_SourceMRU.cmbo_MRU, s.g_VideosPath, previous);
  dropTargetIfVideoFolder();
}

void mnu_PopupAudioBrowse1_Click() { browseOptionalBox(Folder_Box::Audio, "Select the folder of Audio Files."); }
void mnu_PopupSubsBrowse1_Click() { browseOptionalBox(Folder_Box::Subs, "Select the folder of Subtitle Files."); }
void mnu_PopupChapsBrowse1_Click() {
  browseOptionalBox(Folder_Box::Chapters, "Select the folder of Chapter Files.");
}

void mnu_PopupTargetBrowse1_Click() {
  StartformModel& f = windows().Startform;
  FoundationState& s = foundation();
  const QString chosen =
      browse(QStringLiteral("Select a Target Folder to hold your processed files.\r\nIt CANNOT be the same as the Video "
                            "Files path."),
             s.g_TargetPath);
  if (chosen.isEmpty()) {
    if (f.ulbl_TargetPath->caption().isEmpty()) {
      f.lbl_TargetPathFault->setCaption(QStringLiteral("Target Path Not Set"));
      f.lbl_TargetPathFault->setVisible(true);
    }
    return;
  }
  const QString previous = s.g_TargetPath;
  s.g_TargetPath = withSlash(chosen);
  f.ulbl_TargetPath->setCaption(s.g_TargetPath);
  dialogs::Record_Recent_Folder(*windows().frm_TargetMRU.cmbo_MRU, s.g_TargetPath, previous);
  // The video folder is refused here as the target (and the box says so).
  Validate_Paths(QStringLiteral("VideosPath"));
  Validate_Paths(QStringLiteral("TargetPath"));
}

void lbl_VideoPathFault_OLEDragDrop(const QMimeData* data) { dropOnMainBox(Folder_Box::Video, data); }
void lbl_AudioPathFault_OLEDragDrop(const QMimeData* data) { dropOnOptionalBox(Folder_Box::Audio, data); }
void lbl_SubsPathFault_OLEDragDrop(const QMimeData* data) { dropOnOptionalBox(Folder_Box::Subs, data); }
void lbl_ChapsPathFault_OLEDragDrop(const QMimeData* data) { dropOnOptionalBox(Folder_Box::Chapters, data); }
void lbl_TargetPathFault_OLEDragDrop(const QMimeData* data) { dropOnMainBox(Folder_Box::Target, data); }

void img_SourceMRU_MouseDown() { arrowDown(Recent_List::Source); }
void img_SourceMRU_MouseUp() { arrowUp(Recent_List::Source); }
void img_SourceMRU_Click() { openRecentFolders(Recent_List::Source); }
void img_TargetMRU_MouseDown() { arrowDown(Recent_List::Target); }
void img_TargetMRU_MouseUp() { arrowUp(Recent_List::Target); }
void img_TargetMRU_Click() { openRecentFolders(Recent_List::Target); }

void chk_AudioPath_MouseUp() {
  Arrange_Path_Boxes();
  Validate_Paths(QStringLiteral("AudioPath"));
  Default_Run();
}

void chk_SubsPath_Click() { optionalBoxClick("SubsPath"); }
void chk_SubsPath_MouseUp() { Default_Run(); }
void chk_ChaptersPath_Click() { optionalBoxClick("ChaptersPath"); }
void chk_ChaptersPath_MouseUp() { Default_Run(); }

void Install_Folder_Box_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context(kHandlersName);

  // The right-click pop-ups: every control of a box that has a release handler.
  const struct {
    Control* control;
    Folder_Box box;
  } releases[] = {
      {f.ulbl_VideosPath, Folder_Box::Video},    {f.pic_VideosPath, Folder_Box::Video},
      {f.lbl_VideoPathFault, Folder_Box::Video}, {f.lbl_AudioPathFault, Folder_Box::Audio},
      {f.ulbl_AudioPath, Folder_Box::Audio},     {f.pic_AudioPath, Folder_Box::Audio},
      {f.lbl_SubsPathFault, Folder_Box::Subs},   {f.pic_SubsPath, Folder_Box::Subs},
      {f.lbl_ChapsPathFault, Folder_Box::Chapters}, {f.pic_ChaptersPath, Folder_Box::Chapters},
      {f.lbl_TargetPathFault, Folder_Box::Target}, {f.pic_TargetPath, Folder_Box::Target},
  };
  for (const auto& r : releases) {
    const Folder_Box box = r.box;
    QObject::connect(r.control, &Control::mouseUp, context,
                     [box](int button, int shift, int x, int y) { Folder_Box_MouseUp(box, button, shift, x, y); });
  }

  const struct {
    MenuItem* item;
    void (*handler)();
  } items[] = {
      {f.mnu_PopupVideoBrowse1, mnu_PopupVideoBrowse1_Click}, {f.mnu_PopupAudioBrowse1, mnu_PopupAudioBrowse1_Click},
      {f.mnu_PopupSubsBrowse1, mnu_PopupSubsBrowse1_Click},   {f.mnu_PopupChapsBrowse1, mnu_PopupChapsBrowse1_Click},
      {f.mnu_PopupTargetBrowse1, mnu_PopupTargetBrowse1_Click},
  };
  for (const auto& i : items) QObject::connect(i.item, &Control::click, context, i.handler);

  const struct {
    Label* label;
    void (*handler)(const QMimeData*);
  } drops[] = {
      {f.lbl_VideoPathFault, lbl_VideoPathFault_OLEDragDrop}, {f.lbl_AudioPathFault, lbl_AudioPathFault_OLEDragDrop},
      {f.lbl_SubsPathFault, lbl_SubsPathFault_OLEDragDrop},   {f.lbl_ChapsPathFault, lbl_ChapsPathFault_OLEDragDrop},
      {f.lbl_TargetPathFault, lbl_TargetPathFault_OLEDragDrop},
  };
  for (const auto& d : drops) {
    d.label->setOLEDropMode(true);
    QObject::connect(d.label, &Control::oleDragDrop, context, d.handler);
  }
  // The video box's fault text stands where it can be read beside a path.
  for (Control* label : {static_cast<Control*>(f.lbl_VideoPathFault), static_cast<Control*>(f.ulbl_VideosPath)})
    QObject::connect(label, &Control::changed, context, [] { Place_Video_Fault(); });

  // The arrows: the mouse reaches the image, the keyboard the arrow's box
  // around it (the box is the Tab stop: Space and Enter press and click it).
  for (Control* arrow : {static_cast<Control*>(f.img_SourceMRU), static_cast<Control*>(f.pic_SourceMRU)}) {
    QObject::connect(arrow, &Control::mouseDown, context, [] { img_SourceMRU_MouseDown(); });
    QObject::connect(arrow, &Control::mouseUp, context, [] { img_SourceMRU_MouseUp(); });
    QObject::connect(arrow, &Control::click, context, img_SourceMRU_Click);
  }
  for (Control* arrow : {static_cast<Control*>(f.img_TargetMRU), static_cast<Control*>(f.pic_TargetMRU)}) {
    QObject::connect(arrow, &Control::mouseDown, context, [] { img_TargetMRU_MouseDown(); });
    QObject::connect(arrow, &Control::mouseUp, context, [] { img_TargetMRU_MouseUp(); });
    QObject::connect(arrow, &Control::click, context, img_TargetMRU_Click);
  }
  // Alt+Down or F4 on a focused box or its arrow opens the box's list.
  const struct {
    Control* control;
    Recent_List list;
  } listKeys[] = {{f.pic_VideosPath, Recent_List::Source}, {f.pic_SourceMRU, Recent_List::Source},
                  {f.pic_TargetPath, Recent_List::Target}, {f.pic_TargetMRU, Recent_List::Target}};
  for (const auto& k : listKeys) {
    const Recent_List list = k.list;
    QObject::connect(k.control, &Control::keyDown, context,
                     [list](int keyCode, int shift) { Folder_Box_KeyDown(list, keyCode, shift); });
  }

  QObject::connect(f.chk_AudioPath, &Control::mouseUp, context, [] { chk_AudioPath_MouseUp(); });
  QObject::connect(f.chk_SubsPath, &Control::click, context, chk_SubsPath_Click);
  QObject::connect(f.chk_SubsPath, &Control::mouseUp, context, [] { chk_SubsPath_MouseUp(); });
  QObject::connect(f.chk_ChaptersPath, &Control::click, context, chk_ChaptersPath_Click);
  QObject::connect(f.chk_ChaptersPath, &Control::mouseUp, context, [] { chk_ChaptersPath_MouseUp(); });
}

}  // namespace ostrevin::mainwindow
