// The models of the dialogs and viewers whose controls the settings file, the
// tool locator and the main window's load step use: every named control with
// its kind, design caption and container, and the design states they rely on.
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "tests/forms/control_cases.h"

using namespace ostrevin::forms;
using ostrevin::test::ControlCase;

namespace {

// One window's expected model. The window is reached through a function called when the test runs
// instead of a stored Form*, so the static table never holds a pointer taken when it was first
// built, and every lookup goes through windows() as it stands at that moment.
struct WindowCase {
  // A captureless lambda, as every entry of the table uses, converts to this plain function
  // pointer.
  Form* (*window)();
  const char* name;
  // Compared with form->caption(); "" stands for a window with no caption, as the two
  // recent-folder lists have.
  const char* caption;
  // Only the listed controls are checked, so a window may hold more controls than its list names
  // without failing.
  std::vector<ControlCase> controls;
};

// Turns a UTF-8 literal into a QString so that each comparison is QString against QString. For ""
// this gives an empty string, which Qt counts as equal to a null QString(), so a blank caption or
// container matches either form.
QString u(const char* s) { return QString::fromUtf8(s); }

// The table is built once, on the first call, as a function-local static, and later calls hand
// back the same vector by reference. Control names are looked up per window, so names repeated
// across windows (btn_Clear, btn_Done, cmbo_MRU) and indexed names such as "opt_AspectRatio(1)"
// are each read against their own window, exactly as written.
const std::vector<WindowCase>& windowCases() {
  // Ten windows: the tool locator, the attachments dialog, the two recent-folder lists (same
  // control names, separate windows), the two viewers and four option dialogs.
  static const std::vector<WindowCase> cases = {
      {[]() -> Form* { return &windows().frm_Locations; },
       "frm_Locations",
       "Drop the executable files here to register their paths.",
       {
           {"lbl_ffprobe_Loc", ControlKind::Label, "ffprobe path (cannot change)", ""},
           {"lbl_ffprobe_Version", ControlKind::Label, "", ""},
           {"pic_ffprobe_Path", ControlKind::PictureBox, "", ""},
           {"lbl_ffprobe_Path", ControlKind::Label, "", "pic_ffprobe_Path"},
           {"lbl_ffprobe_PathFault", ControlKind::Label, "FFProbe NOT FOUND at expected path.        ",
            "pic_ffprobe_Path"},
           {"lbl_MKVMerge_Loc", ControlKind::Label,
            "mkvmerge  path  (drag'n'drop or read location from Registry)  ", ""},
           {"pic_MKVMerge_Path", ControlKind::PictureBox, "", ""},
           {"lbl_MKVMerge_Path", ControlKind::Label, "", "pic_MKVMerge_Path"},
           {"lbl_MKVMerge_PathFault", ControlKind::Label, "mkvmerge Path Not Found", "pic_MKVMerge_Path"},
           {"lbl_MKVMerge_Choose", ControlKind::Label, "", ""},
           {"lbl_MKVMerge_Version", ControlKind::Label, "", ""},
           {"btn_PathFromRegistry", ControlKind::CommandButton, "Read path from Registry", ""},
           {"btn_Clear", ControlKind::CommandButton, "Clear mkvmerge path", ""},
           {"cmd_Done", ControlKind::CommandButton, "Done", ""},
           {"lbl_TestLabel", ControlKind::Label, "", ""},
           {"mnu_PopupMKVMergeBrowse1", ControlKind::MenuItem, "Browse for MKVMerge Folder", ""},
       }},
      {[]() -> Form* { return &windows().frm_Attachments; },
       "frm_Attachments",
       "Add Attachments - Fonts and Images only",
       {
           {"lbl_AttachmentsNotes", ControlKind::Label, "", ""},
           {"lbl_AttachmentsPathBox", ControlKind::Label, "Drop Attachment  folder here:", ""},
           {"pic_AttachmentsPath", ControlKind::PictureBox, "", ""},
           {"lbl_AttachmentsPath", ControlKind::Label, "", "pic_AttachmentsPath"},
           {"lbl_AttachmentsPathFault", ControlKind::Label, "Attachment path not set!", "pic_AttachmentsPath"},
           {"fram_UseSubfolders", ControlKind::Frame, "", ""},
           {"chk_UseSubfolders", ControlKind::CheckBox, "", "fram_UseSubfolders"},
           {"lbl_UseSubfolders", ControlKind::Label, "Attach Contents of Titled Subfolders Instead",
            "fram_UseSubfolders"},
           {"btn_Clear", ControlKind::CommandButton, "Clear", ""},
           {"btn_Restore", ControlKind::CommandButton, "Restore", ""},
           {"cmd_Done", ControlKind::CommandButton, "Done", ""},
           {"lbl_Sizing", ControlKind::Label, "", ""},
           {"mnu_PopupAttachBrowse1", ControlKind::MenuItem, "Browse for Attachment Folder", ""},
       }},
      {[]() -> Form* { return &windows().frm_SourceMRU; },
       "frm_SourceMRU",
       "",
       {
           {"cmbo_MRU", ControlKind::ComboBox, "", ""},
           {"pic_Combo", ControlKind::PictureBox, "", ""},
           {"img_Combo", ControlKind::Image, "", "pic_Combo"},
       }},
      {[]() -> Form* { return &windows().frm_TargetMRU; },
       "frm_TargetMRU",
       "",
       {
           {"cmbo_MRU", ControlKind::ComboBox, "", ""},
           {"pic_Combo", ControlKind::PictureBox, "", ""},
           {"img_Combo", ControlKind::Image, "", "pic_Combo"},
       }},
      {[]() -> Form* { return &windows().frm_ProcessLog; },
       "frm_ProcessLog",
       "Ostrevin Process Log",
       {
           {"lst_ProcessLog", ControlKind::ListBox, "", ""},
           {"btn_LoadFullLog", ControlKind::CommandButton, "Load Full Log", ""},
           {"btn_Done", ControlKind::CommandButton, "Done", ""},
           {"lbl_LogLines", ControlKind::Label, "000 Lines", ""},
           {"lbl_LoadLog", ControlKind::Label, "", ""},
           {"pic_FontSizing", ControlKind::PictureBox, "", ""},
           {"pic_FontDec", ControlKind::PictureBox, "", "pic_FontSizing"},
           {"pic_FontReset", ControlKind::PictureBox, "", "pic_FontSizing"},
           {"pic_FontInc", ControlKind::PictureBox, "", "pic_FontSizing"},
           {"img_FontDec", ControlKind::Image, "", "pic_FontDec"},
           {"img_FontReset", ControlKind::Image, "", "pic_FontReset"},
           {"img_FontInc", ControlKind::Image, "", "pic_FontInc"},
           {"lbl_FontSize", ControlKind::Label, "", ""},
           {"lbl_Test1", ControlKind::Label, "", ""},
           {"Shangle1", ControlKind::SizeGrip, "", ""},
       }},
      {[]() -> Form* { return &windows().frm_ViewVFI; },
       "frm_ViewVFI",
       "View Video File Information",
       {
           {"lst_VideoFiles", ControlKind::ListBox, "", ""},
           {"txt_VideoInfo", ControlKind::TextBox, "", ""},
           {"btn_ShowCodecData", ControlKind::CommandButton, "Show Codec Private Data", ""},
           {"btn_SaveToFile", ControlKind::CommandButton, "Save to Text File", ""},
           {"btn_Done", ControlKind::CommandButton, "Done", ""},
           {"pic_FileName", ControlKind::PictureBox, "", ""},
           {"lbl_FileName", ControlKind::Label, "", "pic_FileName"},
           {"lbl_DroppedFileName", ControlKind::Label, "Dropped File Path/Name", ""},
           {"shp_VideoInfo", ControlKind::Shape, "", ""},
           {"pic_FontSizing", ControlKind::PictureBox, "", ""},
           {"img_FontInc", ControlKind::Image, "", "pic_FontInc"},
           {"lbl_FontSize", ControlKind::Label, "", ""},
           {"lbl_TestLabel", ControlKind::Label, "", ""},
           {"Shangle1", ControlKind::SizeGrip, "", ""},
       }},
      {[]() -> Form* { return &windows().frm_VideoFormatOptions; },
       "frm_VideoFormatOptions",
       "Video Format Options",
       {
           {"opt_AspectRatio(1)", ControlKind::OptionButton, "Aspect Ratio:", ""},
           {"opt_AspectRatio(2)", ControlKind::OptionButton, "Display width/height:", ""},
           {"cbo_AspectRatio", ControlKind::ComboBox, "", ""},
           {"fram_DisplayDimensions", ControlKind::Frame, "", ""},
           {"pic_Width", ControlKind::PictureBox, "", "fram_DisplayDimensions"},
           {"txt_Width", ControlKind::TextBox, "1920", "pic_Width"},
           {"lbl_x", ControlKind::Label, "x", "fram_DisplayDimensions"},
           {"pic_Height", ControlKind::PictureBox, "", "fram_DisplayDimensions"},
           {"txt_Height", ControlKind::TextBox, "1080", "pic_Height"},
           {"btn_Done", ControlKind::CommandButton, "Done", ""},
           {"btn_Cancel", ControlKind::CommandButton, "Cancel", ""},
           {"lbl_AspectRatio1", ControlKind::Label, "Aspect ratio:", ""},
           {"lbl_AspectRatio2", ControlKind::Label, "Display width/height:", ""},
       }},
      {[]() -> Form* { return &windows().frm_VideoFrameRate; },
       "frm_VideoFrameRate",
       "Set Video Frame Rate",
       {
           {"lbl_SetFrameRate", ControlKind::Label, "IMPORTANT: See the Help file for instructions on this control.",
            ""},
           {"opt_FrameRate(1)", ControlKind::OptionButton, "Use ffprobe discovered Frame Rate", ""},
           {"opt_FrameRate(2)", ControlKind::OptionButton, "Select a Frame Rate:", ""},
           {"cbo_FrameRate", ControlKind::ComboBox, "", ""},
           {"btn_Cancel", ControlKind::CommandButton, "Cancel", ""},
           {"btn_Done", ControlKind::CommandButton, "Done", ""},
           {"opt_TestSize(1)", ControlKind::OptionButton, "Select a Frame Rate:", ""},
       }},
      {[]() -> Form* { return &windows().frm_CustomFilter; },
       "frm_CustomFilter",
       "Choose Audio Language(s) to Filter",
       {
           {"opt_CustomFilter(0)", ControlKind::OptionButton, "Filter Out these Audio languages", ""},
           {"opt_CustomFilter(1)", ControlKind::OptionButton, "Keep Only these Audio languages", ""},
           {"lst_LanguageSelection", ControlKind::ListBox, "", ""},
           {"shp_SelLangBox", ControlKind::Shape, "", ""},
           {"lbl_SelLanguages", ControlKind::Label, "Selected Languages  =  0", ""},
           {"lbl_MaxLanguages", ControlKind::Label, "(10  max)", ""},
           {"lst_LanguageList", ControlKind::ListBox, "", ""},
           {"btn_CustomClear", ControlKind::CommandButton, "Clear", ""},
           {"btn_Cancel", ControlKind::CommandButton, "Cancel", ""},
           {"btn_Done", ControlKind::CommandButton, "Done", ""},
           {"lbl_TestLabel", ControlKind::Label, "", ""},
       }},
      {[]() -> Form* { return &windows().frm_CustomTitle; },
       "frm_CustomTitle",
       "Set Custom File Title",
       {
           {"pic_CustomTitle", ControlKind::PictureBox, "", ""},
           {"txt_CustomTitle", ControlKind::TextBox, "", "pic_CustomTitle"},
           {"btn_Clear", ControlKind::CommandButton, "Clear", ""},
           {"btn_Cancel", ControlKind::CommandButton, "Cancel", ""},
           {"btn_Done", ControlKind::CommandButton, "Done", ""},
           {"lbl_Sizing", ControlKind::Label, "", ""},
       }},
  };
  return cases;
}

// For each window it checks the name, then the caption, then every listed control. A missing
// control trips the ASSERT_NE inside expectControls, which returns only from that void helper: the
// rest of that window's list is skipped, but the loop still goes on to the next window.
TEST(DialogModels, ControlsWithTheirKindsCaptionsAndContainers) {
  for (const WindowCase& wc : windowCases()) {
    Form* form = wc.window();
    EXPECT_EQ(form->name(), u(wc.name));
    // The window's name goes into the failure message, because this check runs before
    // expectControls sets its trace.
    EXPECT_EQ(form->caption(), u(wc.caption)) << wc.name;
    ostrevin::test::expectControls(*form, wc.controls);
  }
}

// Design values other code depends on at start-up: what is disabled or hidden, the geometry of the
// font strips, the initial font sizes and values, and the fact that resetWindows() undoes a
// change.
TEST(DialogModels, DesignStatesTheProgramReliesOn) {
  // Held as a reference for the checks before the reset; the check after resetWindows() calls
  // windows() again, so it does not depend on w still naming the current windows.
  Forms& w = windows();
  // Buttons disabled as designed.
  EXPECT_FALSE(w.frm_Locations.btn_PathFromRegistry->enabled());
  EXPECT_FALSE(w.frm_Attachments.btn_Restore->enabled());
  EXPECT_FALSE(w.frm_ViewVFI.btn_ShowCodecData->enabled());
  EXPECT_FALSE(w.frm_ViewVFI.btn_SaveToFile->enabled());
  // The pop-up menus exist only as pop-ups.
  EXPECT_FALSE(w.frm_Locations.mnu_PopupMKVMergeBrowse->visible());
  EXPECT_FALSE(w.frm_Attachments.mnu_PopupAttachBrowse->visible());
  // The two viewers' strips of font buttons lie alike.
  for (const Font_Sizing_Form* viewer : {static_cast<const Font_Sizing_Form*>(&w.frm_ProcessLog),
                                         static_cast<const Font_Sizing_Form*>(&w.frm_ViewVFI)}) {
    SCOPED_TRACE(viewer->name().toStdString());
    const PictureBox* strip = viewer->pic_FontSizing;
    // Comparing the four values as one QList shows all of them together in a failure instead of
    // stopping at the first mismatch.
    EXPECT_EQ(QList<int>({strip->left(), strip->top(), strip->width(), strip->height()}),
              QList<int>({3157, 0, 602, 210}));
    // The buttons sit 196 apart (reset at 196, inc at 392). With the images 182 wide, as checked
    // below, each button leaves 14 between its image and the next button.
    EXPECT_EQ(viewer->pic_FontReset->left(), 196);
    EXPECT_EQ(viewer->pic_FontInc->left(), 392);
    // Every image must stretch to its 182 width, not just keep its own size.
    for (const Image* img : {viewer->img_FontDec, viewer->img_FontReset, viewer->img_FontInc}) {
      EXPECT_EQ(img->width(), 182);
      EXPECT_TRUE(img->stretch());
    }
    // The size label's font is 9, one below the viewers' text size of 10 checked next.
    EXPECT_EQ(viewer->lbl_FontSize->fontSize(), 9);
  }
  // The viewers' text sizes as designed: what a first save stores.
  EXPECT_EQ(w.frm_ProcessLog.lst_ProcessLog->fontSize(), 10);
  EXPECT_EQ(w.frm_ViewVFI.txt_VideoInfo->fontSize(), 10);
  // The attachments dialog shows its fault text until a folder is set, and the
  // subfolder option starts off.
  EXPECT_TRUE(w.frm_Attachments.lbl_AttachmentsPathFault->visible());
  // 0 is the unchecked value of the checkbox.
  EXPECT_EQ(w.frm_Attachments.chk_UseSubfolders->value(), 0);
  // The recent-folder lists start empty; the two windows are separate.
  EXPECT_EQ(w.frm_SourceMRU.cmbo_MRU->listCount(), 0);
  // This compares pointers: the two recent-folder windows must hold distinct combo boxes, not
  // merely boxes with equal contents, so an item added to one cannot show in the other.
  EXPECT_NE(w.frm_SourceMRU.cmbo_MRU, w.frm_TargetMRU.cmbo_MRU);
  // Fresh windows for every test: a change does not outlive resetWindows().
  w.frm_SourceMRU.cmbo_MRU->addItem(QStringLiteral("/a/"));
  resetWindows();
  // The count is back at 0, so the added "/a/" did not survive resetWindows().
  EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->listCount(), 0);
}

}  // namespace
