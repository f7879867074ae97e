/*
 * Runs the two recent-folder drop-downs, each being a small window with a combo box and an arrow
 * image over a folder box of the main window. The helpers map a Recent_List value to its window,
 * its current folder in the shared state and its main-window controls, so every handler works for
 * both lists. Install connects the combo's Click to Pick and connects focus loss and both arrow
 * clicks to Dismiss, then runs Load once per window; Activate places the window each time it is
 * shown. Pick and Record_Recent_Folder both keep the current folder out of the list and put the
 * former one on top.
 */
#include "dialogs/recent_folders_dropdown.h"

#include <QPoint>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "resources/images.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

// One pixel of the screen itself, in twips.
constexpr int kScreenPixel = 15;

constexpr int kEscape = 27;

// The object name of the child QObject that owns a window's connections; Install finds the earlier
// one by this name and deletes it.
const char* const kHandlersName = "recentFoldersHandlers";

// The main window's controls a drop-down goes with.
struct Main_Window_Side {
  PictureBox* box;
  Label* pathLabel;
  PictureBox* arrow;
};

// Source gives the video-path controls; any other value gives the target-path controls.
Main_Window_Side mainWindowSide(Recent_List which) {
  StartformModel& f = windows().Startform;
  if (which == Recent_List::Source) return {f.pic_VideosPath, f.ulbl_VideosPath, f.pic_SourceMRU};
  return {f.pic_TargetPath, f.ulbl_TargetPath, f.pic_TargetMRU};
}

// A control's position in the window's client area: its own plus its containers'.
QPoint clientPosition(const Control* c) {
  QPoint p;
  // Sums the offsets up the container chain until it reaches null; a box at (120, 300) in a frame
  // at (60, 900) gives (180, 1200).
  for (; c; c = c->container()) p += QPoint(c->left(), c->top());
  return p;
}

// Removes every entry equal to the folder (exact comparison).
void removeEntries(ListControl& list, const QString& folder) {
  // Counting down keeps the indexes still to be visited valid after a removal.
  for (int i = list.listCount() - 1; i >= 0; --i)
    if (list.item(i) == folder) list.removeItem(i);
}

}  // namespace

Recent_Folders_Form& Recent_Folders_Window(Recent_List which) {
  Forms& w = windows();
  if (which == Recent_List::Source) return w.frm_SourceMRU;
  return w.frm_TargetMRU;
}

QString& Recent_Current_Folder(Recent_List which) {
  FoundationState& s = foundation();
  return which == Recent_List::Source ? s.g_VideosPath : s.g_TargetPath;
}

void Record_Recent_Folder(ListControl& list, const QString& newFolder, const QString& previousFolder) {
  // Both folders go before previousFolder is added, so it can never appear twice; only one entry
  // is cut, so a list of 14 that gains one goes back to 14.
  removeEntries(list, newFolder);
  removeEntries(list, previousFolder);
  if (!previousFolder.isEmpty()) list.addItem(previousFolder, 0);
  if (list.listCount() > kRecentFoldersKept) list.removeItem(list.listCount() - 1);
}

void Recent_Folders_Load(Recent_List which) {
  Recent_Folders_Form& form = Recent_Folders_Window(which);
  // The font name comes from the side's own path label.
  form.cmbo_MRU->setFontName(mainWindowSide(which).pathLabel->fontName());
  form.img_Combo->setPicture(kRecentFoldersImage);
  form.img_Combo->setVisible(true);
}

void Recent_Folders_Activate(Recent_List which) {
  Recent_Folders_Form& form = Recent_Folders_Window(which);
  const StartformModel& f = windows().Startform;
  const FoundationState& s = foundation();
  const Main_Window_Side side = mainWindowSide(which);
  const double pixelY = s.g_TwipsPerPixelY;

  const QPoint box = clientPosition(side.box);
  const int left = f.left() + box.x() + s.g_HideMenuOffsetA;
  // Adds the menu-bar and caption shifts, which clientPosition does not include.
  const int top = f.top() + box.y() + s.g_MenuBarShift + s.g_CaptionShift + s.g_HideMenuOffsetB;

  ListControl& combo = *form.cmbo_MRU;
  // One screen pixel narrower than the box; the open list is six arrow heights tall.
  combo.move(0, 0, side.box->width() - kScreenPixel, 6 * side.arrow->height());
  // Both lists take their font size from the video-path label.
  combo.setFontSize(f.ulbl_VideosPath->fontSize());

  // The arrow at the right end of the edit line, one pixel higher over the
  // video box and one lower over the target box, as on the main window.
  PictureBox& arrow = *form.pic_Combo;
  const int arrowTop = roundTwips(combo.top() + (which == Recent_List::Source ? -pixelY : pixelY));
  arrow.move(combo.width() - side.arrow->width() - kScreenPixel, arrowTop, side.arrow->width(),
             side.arrow->height());
  // The arrow image holds the resting and the pressed look side by side; the
  // box shows the resting one.
  form.img_Combo->move(kScreenPixel, 0, 2 * arrow.width(), arrow.height());

  // The window is as tall as the combo box.
  form.move(left, top, side.box->width(), combo.height());
  // Keeps the arrow from being covered by the combo box.
  arrow.bringToFront();
  combo.setFocus();
}

void Recent_Folders_Pick(Recent_List which) {
  Recent_Folders_Form& form = Recent_Folders_Window(which);
  ListControl& list = *form.cmbo_MRU;
  const int index = list.listIndex();
  // With no entry selected, nothing changes and the window stays shown.
  if (index < 0) return;
  const QString picked = list.item(index);
  QString& current = Recent_Current_Folder(which);
  // The picked entry is removed before the current folder is inserted at 0, while index still
  // points at it.
  list.removeItem(index);
  if (!current.isEmpty()) list.addItem(current, 0);
  current = picked;
  form.setVisible(false);
}

int Recent_Folders_KeyPress(Recent_List which, int keyAscii) {
  if (keyAscii == kEscape) Recent_Folders_Dismiss(which);
  // Answering 0 discards every typed character, so the edit line never changes by typing.
  return 0;
}

void Recent_Folders_Dismiss(Recent_List which) { Recent_Folders_Window(which).setVisible(false); }

void Install_Recent_Folders_Handlers() {
  for (const Recent_List which : {Recent_List::Source, Recent_List::Target}) {
    Recent_Folders_Form& form = Recent_Folders_Window(which);
    // On the first run there is no earlier context, so this deletes null, which does nothing;
    // deleting an earlier context drops its connections.
    delete form.findChild<QObject*>(QString::fromUtf8(kHandlersName), Qt::FindDirectChildrenOnly);
    auto* context = new QObject(&form);
    context->setObjectName(QString::fromUtf8(kHandlersName));
    QObject::connect(form.cmbo_MRU, &Control::click, context, [which] { Recent_Folders_Pick(which); });
    QObject::connect(form.cmbo_MRU, &Control::lostFocus, context, [which] { Recent_Folders_Dismiss(which); });
    QObject::connect(form.pic_Combo, &Control::click, context, [which] { Recent_Folders_Dismiss(which); });
    QObject::connect(form.img_Combo, &Control::click, context, [which] { Recent_Folders_Dismiss(which); });
    Recent_Folders_Load(which);
  }
}

}  // namespace ostrevin::dialogs
