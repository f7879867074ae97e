/*
 * Lays out and drives the attachments dialog against shared state: g_AttachmentsPath holds the
 * folder, and the model's keptPath holds what the last Clear removed so that Restore can bring it
 * back. Drops, the browser and Restore each set the folder through takeFolder, which writes the
 * shared path, shows it and makes the subfolder option and the main window's box usable. Load
 * arranges the controls and sizes the window; Activate runs once per opening, guarded by the
 * model's activated flag, which Done and Escape clear so the next showing sets the display afresh.
 * Install_Attachments_Handlers wires every handler to the model's signals.
 */
#include "dialogs/attachments_dialog.h"

#include <algorithm>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/file_dialogs.h"
#include "foundation/layout_measure.h"
#include "foundation/paths.h"
#include "foundation/placement.h"
#include "foundation/settings_values.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/working_folders.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

const char* const kHandlersName = "attachmentsHandlers";

// The size an opening gives the window, in layout pixels: its designed outer
// size less the classic frame and borders, which the window manager draws
// outside the client area here.
constexpr int kClientWidthPx = 557 - 8;
constexpr int kClientHeightPx = 242 - kClassicFrameHeightPx;

frm_AttachmentsModel& form() { return windows().frm_Attachments; }

QString S(const char* text) { return QString::fromUtf8(text); }

// The subfolder option (its frame, box and label) usable or greyed.
void enableSubfolderOption(bool on) {
  frm_AttachmentsModel& f = form();
  f.fram_UseSubfolders->setEnabled(on);
  f.chk_UseSubfolders->setEnabled(on);
  f.lbl_UseSubfolders->setEnabled(on);
}

// The path label takes the text and, self-sizing, fits it (at most the
// box's inner width, from 2 px in).
void setPathText(const QString& text) {
  frm_AttachmentsModel& f = form();
  Label& path = *f.lbl_AttachmentsPath;
  path.setCaption(text);
  Size_Label_To_Caption(path);
  // With the 2 px inset on the left and the 4 px subtracted below, the label keeps 2 px clear on
  // both sides: in a 300 px wide box it is at most 296 px wide, however long the path.
  path.move(roundTwips(pxX(2)), roundTwips(pxY(2)));
  path.setWidth(std::min(path.width(), roundTwips(f.pic_AttachmentsPath->width() - pxX(4))));
}

// The drop box shows the folder (and hides its fault text).
void showFolder(const QString& folder) {
  frm_AttachmentsModel& f = form();
  setPathText(folder);
  f.lbl_AttachmentsPath->setVisible(true);
  f.lbl_AttachmentsPathFault->setVisible(false);
}

// The drop box shows its fault text in place of the folder.
void showFault() {
  frm_AttachmentsModel& f = form();
  f.lbl_AttachmentsPath->setVisible(false);
  f.lbl_AttachmentsPathFault->setVisible(true);
}

// The main window's box with its caption, refitted.
void captionMainBox(const char* caption) {
  windows().Startform.chk_AddAttachments->setCaption(S(caption));
  Refit_Add_Attachments_Box();
}

// A folder was set (dropped, browsed or restored): shown, and the subfolder
// option and the main window's box usable.
void takeFolder(const QString& folder) {
  foundation().g_AttachmentsPath = folder;
  showFolder(folder);
  enableSubfolderOption(true);
  // The box is only made usable here, not ticked; its caption is left to the caller (drop and
  // Restore set it at once, the browser leaves it to Done).
  windows().Startform.chk_AddAttachments->setEnabled(true);
}

// The size every opening gives the window, in twips.
void sizeWindow() {
  frm_AttachmentsModel& f = form();
  const int width = roundTwips(pxX(kClientWidthPx));
  const int height = roundTwips(pxY(kClientHeightPx));
  f.move(f.left(), f.top(), width, height);
  // Attachments_Arrange_Controls sizes the drop box from scaleWidth, so the scale set here is what
  // later layouts measure against.
  f.setScaleSize(width, height);
}

}  // namespace

void Refit_Add_Attachments_Box() {
  frm_AttachmentsModel& f = form();
  StartformModel& m = windows().Startform;
  CheckBox& box = *m.chk_AddAttachments;
  Label& measuring = *m.lbl_TestLabel;
  measuring.setFontName(box.fontName());
  measuring.setFontSize(box.fontSize());
  // Zero means no margin yet; Attachments_Activate also sets it on every opening.
  if (f.captionMargin == 0) f.captionMargin = roundTwips(pxX(4));
  const int glyph = glyphAllowance();
  // Caption text width plus the glyph allowance plus the margin: a 1500-wide caption, a 240 glyph
  // and a 60 margin give a box 1800 wide.
  box.setWidth(measureWidth(measuring, box.caption()) + glyph + f.captionMargin);
  // The picture is wider than the box by one glyph allowance.
  m.pic_AddAttachments->setWidth(glyph + box.width());
}

void Attachments_Load() {
  frm_AttachmentsModel& f = form();
  f.mnu_PopupAttachBrowse->setVisible(false);
  // Parked far left, outside the client area, so its measuring never shows.
  f.lbl_Sizing->setLeft(-5000);
  Attachments_Arrange_Controls();
  // Sized already, so that it starts centred over the main window.
  sizeWindow();
}

void Attachments_Arrange_Controls() {
  frm_AttachmentsModel& f = form();
  const FoundationState& s = foundation();
  Label& sizing = *f.lbl_Sizing;
  // The measuring label takes the control's font, then its caption.
  const auto measure = [&sizing](const Control& c, int& w, int& h) {
    sizing.setFontName(c.fontName());
    sizing.setFontSize(c.fontSize());
    sizing.setFontBold(c.fontBold());
    w = measureWidth(sizing, c.caption());
    h = sizing.height();
  };

  PictureBox& box = *f.pic_AttachmentsPath;
  // A 15 px margin on each side: the box is 30 px narrower than the client area and starts 15 px
  // in.
  box.setWidth(roundTwips(f.scaleWidth() - pxX(30)));
  box.setLeft(roundTwips(pxX(15)));
  Frame& frame = *f.fram_UseSubfolders;
  frame.setTop(roundTwips(box.top() + box.height() + pxY(1)));
  frame.setHeight(roundTwips(pxY(37)));

  // No folder: the fault text spans the box from its left edge, and the empty path caption is what
  // Attachments_Activate later reads as no folder.
  if (s.g_AttachmentsPath.isEmpty()) {
    Label& fault = *f.lbl_AttachmentsPathFault;
    fault.setLeft(0);
    fault.setWidth(box.width());
    fault.setCaption(QStringLiteral("Attachment path NOT set!"));
    fault.setVisible(true);
    enableSubfolderOption(false);
    f.lbl_AttachmentsPath->setCaption(QString());
  } else {
    f.lbl_AttachmentsPathFault->setVisible(false);
    setPathText(s.g_AttachmentsPath);
    enableSubfolderOption(true);
  }
  // Fitted in both branches, so the fault text already has its height when it is shown later.
  fitHeightToCaption(*f.lbl_AttachmentsPathFault);

  int w = 0, h = 0;
  // Each button is its caption's size plus 14 px across and 6 px down.
  for (CommandButton* button : {f.btn_Clear, f.btn_Restore}) {
    measure(*button, w, h);
    button->setHeight(roundTwips(h + pxY(6)));
    button->setWidth(roundTwips(w + pxX(14)));
  }
  // Clear sits 14 px in from the box's left edge, and Restore 14 px after Clear.
  f.btn_Clear->setLeft(roundTwips(box.left() + pxX(14)));
  f.btn_Restore->setLeft(roundTwips(f.btn_Clear->left() + f.btn_Clear->width() + pxX(14)));

  CheckBox& check = *f.chk_UseSubfolders;
  check.move(roundTwips(pxX(8)), roundTwips(pxY(9)), roundTwips(pxX(16)), roundTwips(pxY(25)));
  Label& label = *f.lbl_UseSubfolders;
  measure(label, w, h);
  label.setHeight(roundTwips(h + pxY(5)));
  label.setWidth(roundTwips(w + pxX(2)));
  label.setTop(roundTwips(pxY(11)));
  frame.setWidth(roundTwips(check.left() + check.width() + label.width() + pxX(12)));
  const int restoreRight = roundTwips(f.btn_Restore->left() + f.btn_Restore->width());
  const int doneLeft = f.cmd_Done->left();
  // Centres the frame in the gap between Restore's right edge and Done's left: with Restore ending
  // at 3000, Done at 6000 and a frame 1800 wide, the frame's left is 3000 + 600 = 3600.
  frame.setLeft(restoreRight + roundTwips((doneLeft - restoreRight - frame.width()) / 2.0));
}

void Attachments_Activate() {
  frm_AttachmentsModel& f = form();
  FoundationState& s = foundation();
  // Once per opening; a window that has hidden is not opening.
  if (f.activated || !f.visible()) return;
  f.captionMargin = roundTwips(pxX(4));
  // The path label's caption, not the shared path, decides the display; a non-empty caption is
  // written back into g_AttachmentsPath.
  const QString shown = f.lbl_AttachmentsPath->caption();
  if (!shown.isEmpty()) {
    showFolder(shown);
    f.btn_Restore->setEnabled(false);
    f.btn_Clear->setEnabled(true);
    enableSubfolderOption(true);
    s.g_AttachmentsPath = shown;
  } else {
    showFault();
    f.btn_Clear->setEnabled(false);
    f.btn_Restore->setEnabled(true);
    enableSubfolderOption(false);
  }
  sizeWindow();
  // Whatever the branch above chose, Restore is greyed when no Clear has kept a folder.
  if (f.keptPath.isEmpty()) f.btn_Restore->setEnabled(false);
  // Reached with an empty path only when the caption was empty too, so Clear stays greyed.
  if (s.g_AttachmentsPath.isEmpty()) {
    f.lbl_AttachmentsPath->setCaption(QString());
    f.btn_Clear->setEnabled(false);
  }
  f.activated = true;
}

void Attachments_Clear() {
  frm_AttachmentsModel& f = form();
  FoundationState& s = foundation();
  CheckBox& mainBox = *windows().Startform.chk_AddAttachments;
  // Overwritten on each Clear, so Restore brings back only the folder the latest Clear took.
  f.keptPath = s.g_AttachmentsPath;
  s.g_AttachmentsPath.clear();
  f.lbl_AttachmentsPath->setCaption(QString());
  showFault();
  enableSubfolderOption(false);
  f.btn_Clear->setEnabled(false);
  f.btn_Restore->setEnabled(true);
  mainBox.setEnabled(false);
  captionMainBox(kAttachmentsPathNotSet);
  mainBox.setValue(0);
  f.cmd_Done->setFocus();
}

void Attachments_Restore() {
  frm_AttachmentsModel& f = form();
  // Nothing kept: nothing changes, not even the focus.
  if (f.keptPath.isEmpty()) return;
  CheckBox& mainBox = *windows().Startform.chk_AddAttachments;
  takeFolder(f.keptPath);
  f.btn_Restore->setEnabled(false);
  f.btn_Clear->setEnabled(true);
  captionMainBox(kAttachmentsPathSet);
  mainBox.setValue(0);
  f.cmd_Done->setFocus();
}

void Attachments_Done() {
  frm_AttachmentsModel& f = form();
  CheckBox& mainBox = *windows().Startform.chk_AddAttachments;
  // Cleared first so that the next showing runs Attachments_Activate again.
  f.activated = false;
  // The folder named by the path label decides the caption; the shared path then picks which of
  // the two captions is shown.
  if (Folder_Exists(f.lbl_AttachmentsPath->caption())) {
    captionMainBox(foundation().g_AttachmentsPath.isEmpty() ? kAttachmentsPathNotSet : kAttachmentsPathSet);
  } else {
    // No folder to attach from: the box cannot stay ticked for a run.
    f.lbl_AttachmentsPath->setCaption(QString());
    captionMainBox(kAttachmentsPathNotSet);
    mainBox.setEnabled(false);
    mainBox.setValue(0);
  }
  f.setVisible(false);
}

void Attachments_Escape() {
  frm_AttachmentsModel& f = form();
  f.activated = false;
  f.setVisible(false);
}

void Attachments_KeyDown(int& keyCode, int shift) {
  // Escape and Done are handed over as what Esc and Enter run.
  Dialog_KeyDown(Placement_Member::Attachments, form(), keyCode, shift, Attachments_Escape, Attachments_Done);
}

void Set_Attachments_Path_From_Drop(const QMimeData* data) {
  QString folder;
  Get_Dropped_Folder(data, folder);
  // Nothing usable (or a run under way): the folder set before stays.
  if (!Folder_Path_Exists(folder)) return;
  takeFolder(folder);
  captionMainBox(kAttachmentsPathSet);
  // The dialog is brought to the front, since the drop came from another window.
  form().bringToFront();
}

void mnu_PopupAttachBrowse1_Click() {
  frm_AttachmentsModel& f = form();
  const QString& current = foundation().g_AttachmentsPath;
  QString chosen = Browse_For_Folder(&f, QStringLiteral("Select the Attachment folder."),
                                     current.isEmpty() ? QStringLiteral("/") : current);
  if (chosen.isEmpty()) return;  // cancelled: nothing changes
  // File_Exists tells a chosen file from a folder; only a file is passed to Path_To_Folder.
  if (File_Exists(chosen)) Path_To_Folder(chosen);
  // The stored folder always ends with a slash: "/home/media" becomes "/home/media/".
  if (!chosen.endsWith(QLatin1Char('/'))) chosen += QLatin1Char('/');
  takeFolder(chosen);
}

void Attachments_Box_MouseUp(const Control* control, int button, int x, int y) {
  frm_AttachmentsModel& f = form();
  f.bringToFront();
  // Only button 2, the right button, opens the pop-up; any release brings the dialog forward.
  if (button != 2) return;
  const PictureBox& box = *f.pic_AttachmentsPath;
  // x is measured within the control, so the fault label's own left offset inside the box is added
  // to make it box-relative; the other controls add 0.
  const double faultLeft = control == f.lbl_AttachmentsPathFault ? f.lbl_AttachmentsPathFault->left() : 0;
  // The pop-up opens 87 px to the left of and 12 px above the release point.
  Popup_Menu_At(f, f.mnu_PopupAttachBrowse, f.mnu_PopupAttachBrowse1, box.left() + x + faultLeft - pxX(87),
                box.top() + y - pxY(12));
}

// Any non-zero value of the box counts as set.
void chk_UseSubfolders_Click() { foundation().g_AttachTitledSubfolders = form().chk_UseSubfolders->value() != 0; }

void lbl_UseSubfolders_Click() {
  CheckBox& box = *form().chk_UseSubfolders;
  box.setValue(Toggle_Check_Value(box.value()));
}

void Show_Attachments_Dialog() { Show_Dialog(form(), Placement_Member::Attachments); }

void Install_Attachments_Handlers() {
  frm_AttachmentsModel& f = form();
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(&f, &Form::load, context, &Attachments_Load);
  QObject::connect(&f, &Form::activate, context, &Attachments_Activate);
  QObject::connect(f.btn_Clear, &Control::click, context, &Attachments_Clear);
  QObject::connect(f.btn_Restore, &Control::click, context, &Attachments_Restore);
  QObject::connect(f.cmd_Done, &Control::click, context, &Attachments_Done);
  QObject::connect(f.mnu_PopupAttachBrowse1, &Control::click, context, &mnu_PopupAttachBrowse1_Click);
  QObject::connect(f.chk_UseSubfolders, &Control::click, context, &chk_UseSubfolders_Click);
  QObject::connect(f.lbl_UseSubfolders, &Control::click, context, &lbl_UseSubfolders_Click);
  QObject::connect(f.lbl_UseSubfolders, &Control::dblClick, context, &lbl_UseSubfolders_Click);
  // The drop box and its fault text both accept drops, so a drop lands whichever of them is
  // showing.
  for (Control* c : {static_cast<Control*>(f.pic_AttachmentsPath), static_cast<Control*>(f.lbl_AttachmentsPathFault)}) {
    c->setOLEDropMode(true);
    QObject::connect(c, &Control::oleDragDrop, context, &Set_Attachments_Path_From_Drop);
  }
  // Three controls share one handler; the lambda captures each control so Attachments_Box_MouseUp
  // knows which one was released over.
  for (Control* c : {static_cast<Control*>(f.pic_AttachmentsPath), static_cast<Control*>(f.lbl_AttachmentsPath),
                     static_cast<Control*>(f.lbl_AttachmentsPathFault)})
    QObject::connect(c, &Control::mouseUp, context,
                     [c](int button, int, int x, int y) { Attachments_Box_MouseUp(c, button, x, y); });
  // A null key pointer is ignored.
  QObject::connect(&f, &Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) Attachments_KeyDown(*keyCode, shift);
  });
  // The window manager's close runs Attachments_Escape, so a close and Esc behave alike.
  Close_Request_Runs(f, context, &Attachments_Escape);
}

}  // namespace ostrevin::dialogs
