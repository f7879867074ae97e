/*
 * Opens the options editor for audio or subtitle options files and runs the window's lifecycle.
 * openEditor fills trackopts() with the kind's captions, column headers and masks, copies the
 * kind's saved settings into the working record g_OptEditSettings, shows the dialog, and copies
 * the record back afterwards. Activation, run once per opening through t.activated, places the
 * window, loads the boxes, hooks sizing and lists the files. Resize lays out the list and the
 * control frame. Close saves the sticky boxes before closeWindow records the placement and hides
 * the window, while Escape only calls closeWindow. Install_Options_Editor_Handlers connects the
 * menu items, form events, buttons, list and boxes.
 */
#include "trackoptions/options_editor.h"

#include <algorithm>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/layout_measure.h"
#include "foundation/placement.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/viewer_windows.h"
#include "foundation/window_helpers.h"
#include "trackoptions/option_boxes.h"
#include "trackoptions/options_file_list.h"
#include "trackoptions/shared_state.h"

namespace ostrevin::trackoptions {

using forms::frm_OptionsFilesModel;

namespace {

frm_OptionsFilesModel& editor() { return forms::windows().frm_OptionsFiles; }


// One per entry point. The text fields are Latin-1 constants. folderBox chooses between
// alternateFolder and the videos path, and settings is the kind's own record, copied into the
// working record and back.
struct Kind {
  const char* caption;
  const char* pickCaption;
  const char* column1;
  const char* column2;
  const char* mediaMasks;
  const char* optMasks;
  forms::CheckBox* folderBox;
  QString* alternateFolder;
  OptEdit_Settings_Record* settings;
};

bool openEditor(const Kind& kind) {
  TrackOptionsState& t = trackopts();
  FoundationState& s = foundation();
  t.g_OptEditFolder.clear();
  QString folder;
  if (kind.folderBox->value() == 1) {
    // With the folder box ticked and no alternate folder, nothing opens, false is returned and
    // g_OptEditFolder stays empty.
    if (kind.alternateFolder->isEmpty()) return false;
    folder = *kind.alternateFolder;
  } else {
    folder = s.g_VideosPath;
  }
  t.g_OptEditFolder = folder;
  t.g_OptEditCaption = QString::fromLatin1(kind.caption);
  t.g_OptEditPickCaption = QString::fromLatin1(kind.pickCaption);
  t.g_OptEditColumn1 = QString::fromLatin1(kind.column1);
  t.g_OptEditColumn2 = QString::fromLatin1(kind.column2);
  t.g_OptEditMediaPatterns = QString::fromLatin1(kind.mediaMasks);
  t.g_OptEditOptPatterns = QString::fromLatin1(kind.optMasks);
  s.g_OptEditSettings = *kind.settings;
  // The working copy's Folder is replaced by the folder chosen above.
  s.g_OptEditSettings.Folder = folder;
  // The window opens on no rows: the listing at its activation lets events
  // run, and until it is done the window must not show the rows of its last
  // opening, maybe another kind's or another folder's.
  editor().lvw_Files->setRows({});
  t.fileRows.clear();
  Show_Dialog(editor());
  *kind.settings = s.g_OptEditSettings;
  return true;
}

// The list's two columns: half its width less 3 pixels each.
void sizeColumns() {
  forms::ListControl& list = *editor().lvw_Files;
  // For example, a list 6000 twips wide gets two columns of 3000 twips less 3 pixels each,
  // converted to twips and rounded.
  const int column = list.width() / 2 - roundTwips(pxX(3));
  list.setColumnWidth(0, column);
  list.setColumnWidth(1, column);
}

// The ways out share these steps: the placement into the working record, the
// size limits away, hidden (the modal show then gives the main window its
// keep-on-top state back).
void closeWindow() {
  frm_OptionsFilesModel& f = editor();
  TrackOptionsState& t = trackopts();
  OptEdit_Settings_Record& record = foundation().g_OptEditSettings;
  record.Width = f.width();
  record.Height = f.height();
  record.Top = f.top();
  record.Left = f.left();
  record.Window_State = f.windowState();
  // Unhooking only when hooked means a second close does not unhook again.
  if (t.hooked) {
    Unhook_FormSize(f);
    t.hooked = false;
  }
  // Clearing activated lets the next opening's activation run its setup again.
  t.activated = false;
  f.setVisible(false);
}

void setListFontSize(double size) { editor().lvw_Files->setFontSize(size); }

}  // namespace

bool Edit_Audio_Options_Files(const QString& unused) {
  (void)unused;
  FoundationState& s = foundation();
  return openEditor({kAudioCaption, kAudioPickCaption, kAudioColumn1, kAudioColumn2, kAudioMediaMasks,
                     kAudioOptMasks, forms::windows().Startform.chk_AudioPath, &s.g_AudioPath,
                     &s.g_AudioOptEditSettings});
}

bool Edit_Subtitle_Options_Files(const QString& unused) {
  (void)unused;
  FoundationState& s = foundation();
  return openEditor({kSubtitleCaption, kSubtitlePickCaption, kSubtitleColumn1, kSubtitleColumn2,
                     kSubtitleMediaMasks, kSubtitleOptMasks, forms::windows().Startform.chk_SubsPath, &s.g_SubsPath,
                     &s.g_SubsOptEditSettings});
}

void OptionsFiles_Load() {
  frm_OptionsFilesModel& f = editor();
  const forms::StartformModel& main = forms::windows().Startform;
  const int width = std::max(f.width(), main.width());
  const int height = std::max(f.height(), main.height());
  // The window grows to at least the main window's size but is never shrunk here.
  if (width != f.width() || height != f.height()) f.move(f.left(), f.top(), width, height);

  // The frame's height is the Close button's bottom, plus the font reset picture's top as a
  // margin, plus 10 pixels.
  f.fram_Controls->setHeight(f.btn_Close->top() + f.btn_Close->height() + f.pic_FontReset->top() + roundTwips(pxY(10)));
  // The value boxes' captions and the buttons as wide as this platform's
  // font needs: a right-aligned caption grows to the left, away from its box.
  for (forms::Label* label : {f.lbl_Title, f.lbl_Language, f.lbl_Default, f.lbl_Forced, f.lbl_Delay}) {
    fitWidthToCaptions(*label);
    fitHeightToCaption(*label);
  }
  for (forms::CommandButton* button : {f.btn_Apply, f.btn_Close}) fitWidthToCaptions(*button);
  Place_Size_Grip(f, *f.Shangle1);

  // The font sizing controls sit 2 pixels above the title box.
  f.pic_FontSizing->setTop(f.txt_Title->top() - f.pic_FontSizing->height() - roundTwips(pxY(2)));
  Arrange_FontSizing_Controls(f);
}

void OptionsFiles_Activate() {
  frm_OptionsFilesModel& f = editor();
  TrackOptionsState& t = trackopts();
  FoundationState& s = foundation();
  // Once per opening; a window already closed (the window system may still
  // report it active while it goes) is not opened again.
  if (t.activated || !f.visible()) return;
  const forms::StartformModel& main = forms::windows().Startform;

  f.setCaption(t.g_OptEditCaption);
  f.lbl_PickFile->setCaption(t.g_OptEditPickCaption);
  Size_Label_To_Caption(*f.lbl_PickFile);
  // The list starts where its caption ends (a line of this platform's font
  // may be higher than the designed gap), so that its frame and header
  // cover no part of the caption; its height follows in the resize step.
  f.lvw_Files->setTop(std::max(f.lvw_Files->top(), f.lbl_PickFile->top() + f.lbl_PickFile->height()));

  Set_Track_Limits();

  // Only in window state 0 is the saved placement restored and clamped.
  if (f.windowState() == 0) {
    const OptEdit_Settings_Record& r = s.g_OptEditSettings;
    // A Width below 1 means no saved placement, so the main window's rectangle is taken.
    if (r.Width < 1)
      f.move(main.left(), main.top(), main.width(), main.height());
    else
      f.move(r.Left, r.Top, r.Width, r.Height);
    int left = std::max(f.left(), 0);
    int top = std::max(f.top(), 0);
    const Work_Area_Twips& work = s.g_WorkAreaTwips;
    // Pushed back inside the work area. For example, left 14000 with width 3000 against a Right of
    // 15000 becomes 12000.
    if (left + f.width() > work.Right) left = work.Right - f.width();
    if (top + f.height() > work.Bottom) top = work.Bottom - f.height();
    f.move(left, top);
  }

  f.lvw_Files->setColumnHeaders({t.g_OptEditColumn1, t.g_OptEditColumn2});
  // Half widths here; the OptionsFiles_Resize call below sets half less 3 pixels.
  f.lvw_Files->setColumnWidth(0, f.lvw_Files->width() / 2);
  f.lvw_Files->setColumnWidth(1, f.lvw_Files->width() / 2);
  // Files are opened as the folder plus a name, so the folder needs its trailing '/'.
  if (!t.g_OptEditFolder.endsWith(QLatin1Char('/'))) t.g_OptEditFolder += QLatin1Char('/');

  Load_The_Boxes();
  // Set before OptionsFiles_Resize below, which does no layout until activated is true.
  t.activated = true;
  Set_Stickies();
  if (!t.hooked) {
    Hook_FormSize(f);
    t.hooked = true;
  }
  Build_File_List(false);
  EnsureVisible(f);
  OptionsFiles_Resize();
  f.btn_Close->setFocus();
}

void OptionsFiles_Resize() {
  frm_OptionsFilesModel& f = editor();
  TrackOptionsState& t = trackopts();
  // In window state 1 no layout is done. In state 2 the size grip is hidden.
  if (f.windowState() == 1) return;
  f.Shangle1->setVisible(f.windowState() != 2);
  // layoutBusy prevents re-entry, since resizing the list and frame below may raise another
  // resize.
  if (!t.activated || t.layoutBusy) return;
  t.layoutBusy = true;
  // The control frame is centred horizontally and placed at the bottom of the client area.
  f.fram_Controls->move((f.scaleWidth() - f.fram_Controls->width()) / 2, f.scaleHeight() - f.fram_Controls->height());
  forms::ListControl& list = *f.lvw_Files;
  // The list keeps equal left and right margins. Both sizes are clamped at 0 for a very small
  // window.
  list.setWidth(std::max(0, f.scaleWidth() - 2 * list.left()));
  list.setHeight(std::max(0, f.fram_Controls->top() - list.top()));
  sizeColumns();
  Place_Size_Grip(f, *f.Shangle1);
  t.layoutBusy = false;
  f.btn_Close->setFocus();
}

void btn_Close_Click() {
  // Only Close and a close request save the sticky boxes. Escape leaves the sticky values as they
  // were loaded.
  Save_The_Boxes();
  closeWindow();
}

void OptionsFiles_Escape() { closeWindow(); }

void OptionsFiles_KeyDown(int& keyCode, int shift) {
  Dialog_KeyDown(Placement_Member::OptionsFiles, editor(), keyCode, shift, &OptionsFiles_Escape, &btn_Close_Click);
}

// A click on the caption lists the files again.
void lbl_PickFile_Click() { Build_File_List(false); }

void Install_Options_Editor_Handlers() {
  using forms::Control;
  forms::StartformModel& main = forms::windows().Startform;
  frm_OptionsFilesModel& f = editor();
  QObject* context = Handler_Context(f, "optionsEditorHandlers");
  QObject::connect(main.mnu_AudioOptionsFile, &Control::click, context,
                   [] { Edit_Audio_Options_Files(QStringLiteral("NOP")); });
  QObject::connect(main.mnu_SubtitleOptionsFile, &Control::click, context,
                   [] { Edit_Subtitle_Options_Files(QStringLiteral("NOP")); });

  QObject::connect(&f, &forms::Form::load, context, &OptionsFiles_Load);
  QObject::connect(&f, &forms::Form::activate, context, &OptionsFiles_Activate);
  QObject::connect(&f, &forms::Form::resize, context, &OptionsFiles_Resize);
  Close_Request_Runs(f, context, &btn_Close_Click);
  QObject::connect(&f, &forms::Form::keyDown, context, [](int* keyCode, int shift) {
    // A null key code is ignored.
    if (keyCode) OptionsFiles_KeyDown(*keyCode, shift);
  });
  QObject::connect(f.btn_Close, &Control::click, context, &btn_Close_Click);
  QObject::connect(f.btn_Apply, &Control::click, context, &btn_Apply_Click);
  QObject::connect(f.lbl_PickFile, &Control::click, context, &lbl_PickFile_Click);
  QObject::connect(f.lvw_Files, &Control::click, context, &lvw_Files_Click);
  QObject::connect(f.lvw_Files, &Control::keyUp, context, &lvw_Files_KeyUp);
  Connect_Font_Buttons(f, context, &img_FontDec_MouseUp, &img_FontReset_MouseUp, &img_FontInc_MouseUp);
  // Every box gets the focus and key handlers. Only list controls also get the drop-down handler.
  for (const Value_Box& b : Value_Boxes()) {
    Control* box = b.box;
    QObject::connect(box, &Control::gotFocus, context, [box] { Box_GotFocus(box); });
    QObject::connect(box, &Control::lostFocus, context, [box] { Box_LostFocus(box); });
    QObject::connect(box, &Control::keyUp, context, [box](int keyCode, int) { Box_KeyUp(box, keyCode); });
    if (auto* combo = qobject_cast<forms::ListControl*>(box))
      QObject::connect(combo, &forms::ListControl::dropDown, context, [box] { Box_DropDown(box); });
  }
}

void img_FontInc_MouseUp() {
  const double size = editor().lvw_Files->fontSize();
  // Grows by one only below 41. The decrease works only above 4, and the reset sets 9.
  if (size < 41) setListFontSize(size + 1);
}

void img_FontDec_MouseUp() {
  const double size = editor().lvw_Files->fontSize();
  if (size > 4) setListFontSize(size - 1);
}

void img_FontReset_MouseUp() { setListFontSize(9); }

}  // namespace ostrevin::trackoptions
