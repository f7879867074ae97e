#include "dialogs/tool_paths_dialog.h"

#include <algorithm>

#include "engine/messages.h"
#include "engine/tool_location.h"
#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/file_dialogs.h"
#include "foundation/layout_measure.h"
#include "foundation/paths.h"
#include "foundation/placement.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/working_folders.h"
#include "platform/seams.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

const char* const kHandlersName = "toolPathsHandlers";

// The dialog's client area in layout pixels (its designed outer size less the
// classic frame, which the window manager draws outside it here).
constexpr int kClientWidthPx = 534;
constexpr int kClientHeightPx = 227 - kClassicFrameHeightPx;
// The boxes' margin on the left and on the right.
constexpr int kBoxMarginPx = 24;
// The room right of a version text, to the window's edge.
constexpr int kVersionEndPx = 4;

frm_LocationsModel& form() { return windows().frm_Locations; }

QString S(const char* text) { return QString::fromUtf8(text); }

// The version label's text for a version answer: its first line.
QString versionCaption(const QString& version) {
  return QStringLiteral("- ") + version.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// A label fitted to its caption; one line high when the caption is empty.
void fitToText(Label& label) {
  Size_Label_To_Caption(label);
  fitHeightToCaption(label);
}

// The mkvmerge box shows a path (and hides its fault text).
void showMkvmergePath(const QString& path) {
  frm_LocationsModel& f = form();
  f.lbl_MKVMerge_Path->setCaption(path);
  f.lbl_MKVMerge_Path->setVisible(true);
  f.lbl_MKVMerge_PathFault->setVisible(false);
}

// The mkvmerge box shows the fault text in place of the path.
void showMkvmergeFault(const QString& text) {
  frm_LocationsModel& f = form();
  f.lbl_MKVMerge_PathFault->setCaption(text);
  f.lbl_MKVMerge_PathFault->setVisible(true);
  f.lbl_MKVMerge_Path->setVisible(false);
}

// The candidate answers the version question as the mkvmerge of the runs
// (a tool that cannot start, answers nothing or needs a wider system is
// refused with its message). The earlier choice and its version stay when it
// does not.
bool answersAsMkvmerge(const QString& candidate) {
  FoundationState& s = foundation();
  const QString earlierPath = s.g_SystemMkvmergePath;
  const QString earlierVersion = s.g_SystemMkvmergeVersion;
  s.g_SystemMkvmergePath = candidate;
  QString version;
  if (Get_System_MKVMerge_Version(version)) return true;
  s.g_SystemMkvmergePath = earlierPath;
  s.g_SystemMkvmergeVersion = earlierVersion;
  return false;
}

}  // namespace

void Tool_Paths_Load() {
  frm_LocationsModel& f = form();
  f.mnu_PopupMKVMergeBrowse->setVisible(false);
  f.lbl_ffprobe_Loc->setBackColor(f.backColor());
  f.lbl_ffprobe_Path->setHeight(f.pic_ffprobe_Path->height());
  f.lbl_MKVMerge_Path->setHeight(f.pic_MKVMerge_Path->height());
  f.lbl_MKVMerge_Path->setCaption(QString());
  f.lbl_MKVMerge_Version->setCaption(QString());
  Tool_Paths_Arrange_Controls();
}

namespace {

// The controls of a client area width twips wide: the boxes span it less
// their margins, Done stands under the mkvmerge box's right end, the registry
// button in the middle and the version texts reach its right edge.
void placeControls(int width) {
  frm_LocationsModel& f = form();
  const int margin = roundTwips(pxX(kBoxMarginPx));

  // The ffprobe heading and its box; the version stands right of where the
  // heading was designed to end.
  fitToText(*f.lbl_ffprobe_Loc);
  f.lbl_ffprobe_Loc->move(roundTwips(pxX(31)), roundTwips(pxY(10)));
  PictureBox& ffprobeBox = *f.pic_ffprobe_Path;
  ffprobeBox.move(margin, roundTwips(pxY(24)), width - 2 * margin, roundTwips(pxY(27)));
  Label& ffprobeVersion = *f.lbl_ffprobe_Version;
  const int headingEnd = f.lbl_ffprobe_Loc->left() + f.lbl_ffprobe_Loc->width();
  ffprobeVersion.move(std::max(roundTwips(pxX(31 + 182 + 5)), roundTwips(headingEnd + pxX(5))), f.lbl_ffprobe_Loc->top());
  ffprobeVersion.setWidth(width - ffprobeVersion.left() - roundTwips(pxX(kVersionEndPx)));
  ffprobeVersion.setHeight(lineHeight(ffprobeVersion));
  f.lbl_ffprobe_PathFault->move(0, 28, ffprobeBox.width(), 252);
  fitHeightToCaption(*f.lbl_ffprobe_PathFault);
  f.lbl_ffprobe_Path->move(roundTwips(pxX(3)), 56, roundTwips(ffprobeBox.width() - pxX(3)), 372);

  // The mkvmerge box, its heading above and the choice and version below.
  PictureBox& box = *f.pic_MKVMerge_Path;
  box.move(ffprobeBox.left(), roundTwips(ffprobeBox.top() + ffprobeBox.height() + pxY(54)), ffprobeBox.width(),
           roundTwips(pxY(27)));
  f.lbl_MKVMerge_Path->move(36, f.lbl_ffprobe_Path->top(), box.width() - 72, 378);
  f.lbl_MKVMerge_PathFault->move(0, 28, box.width(), 252);
  fitHeightToCaption(*f.lbl_MKVMerge_PathFault);
  fitToText(*f.lbl_MKVMerge_Loc);
  f.lbl_MKVMerge_Loc->move(roundTwips(pxX(31)), roundTwips(box.top() - f.lbl_MKVMerge_Loc->height() - pxY(1)));
  const int boxBottom = box.top() + box.height();
  // The choice label is as wide as its longest caption, and the version
  // stands right of it, so that neither covers the other.
  Label& choice = *f.lbl_MKVMerge_Choose;
  choice.move(roundTwips(pxX(31)), roundTwips(boxBottom + pxY(1)));
  int choiceWidth = 0;
  for (const char* caption : {"Set by Operator", "Read from Registry", "Using Local mkvmerge"})
    choiceWidth = std::max(choiceWidth, measureWidth(*f.lbl_TestLabel, S(caption)));
  choice.setWidth(choiceWidth);
  choice.setHeight(lineHeight(choice));
  Label& version = *f.lbl_MKVMerge_Version;
  version.move(std::max(roundTwips(pxX(136)), roundTwips(choice.left() + choiceWidth + pxX(5))), choice.top());
  version.setWidth(width - version.left() - roundTwips(pxX(kVersionEndPx)));
  version.setHeight(lineHeight(version));

  // Done under the box's right end; Clear and the registry button on its bottom line.
  CommandButton& done = *f.cmd_Done;
  done.move(roundTwips(box.left() + box.width() - pxX(74)), roundTwips(boxBottom + pxY(21)), roundTwips(pxX(74)),
            roundTwips(pxY(25)));
  const int doneBottom = done.top() + done.height();
  CommandButton& clear = *f.btn_Clear;
  clear.move(box.left(), roundTwips(doneBottom - pxY(19)),
             roundTwips(measureWidth(*f.lbl_TestLabel, clear.caption()) + pxX(19)), roundTwips(pxY(19)));
  fitHeightToCaption(clear);
  clear.setTop(doneBottom - clear.height());
  CommandButton& registry = *f.btn_PathFromRegistry;
  registry.setWidth(roundTwips(measureWidth(*f.lbl_TestLabel, registry.caption()) + pxX(19)));
  registry.move(std::max(roundTwips((width - registry.width()) / 2.0), roundTwips(clear.left() + clear.width() + pxX(8))),
                roundTwips(doneBottom - pxY(22)));
  registry.setHeight(roundTwips(pxY(22)));
  fitHeightToCaption(registry);
  registry.setTop(doneBottom - registry.height());
}

// The client width the texts need: the designed one, or more where a
// version text would not show whole right of its heading.
int neededWidth() {
  frm_LocationsModel& f = form();
  int width = roundTwips(pxX(kClientWidthPx));
  for (Label* version : {f.lbl_ffprobe_Version, f.lbl_MKVMerge_Version}) {
    if (!version->visible() || version->caption().isEmpty()) continue;
    width = std::max(width, version->left() + neededCaptionWidth(*version) + roundTwips(pxX(kVersionEndPx)));
  }
  return width;
}

}  // namespace

void Tool_Paths_Arrange_Controls() {
  frm_LocationsModel& f = form();
  const int width = roundTwips(pxX(kClientWidthPx));
  const int height = roundTwips(pxY(kClientHeightPx));
  f.move(f.left(), f.top(), width, height);
  f.setScaleSize(width, height);
  Position_Form(Placement_Member::Locations, f, kPlaceCentre);
  placeControls(width);
}

void Tool_Paths_Fit_Width() {
  frm_LocationsModel& f = form();
  const int width = neededWidth();
  if (width == f.scaleWidth()) return;
  // Wider (or back to its designed width) about its own centre.
  const int left = f.left() + roundHalfEven((f.scaleWidth() - width) / 2.0);
  f.move(left, f.top(), width, f.height());
  f.setScaleSize(width, f.scaleHeight());
  placeControls(width);
}

void Tool_Paths_Activate() {
  frm_LocationsModel& f = form();
  FoundationState& s = foundation();
  // Once per opening; a window that has hidden is not opening.
  if (f.activated || !f.visible()) return;
  f.activated = true;
  f.lbl_ffprobe_Path->setVisible(false);

  if (File_Exists(s.g_FFProbePath)) {
    f.lbl_ffprobe_PathFault->setVisible(false);
    f.lbl_ffprobe_Path->setCaption(s.g_FFProbePath);
    f.lbl_ffprobe_Path->setVisible(true);
    QString version;
    Get_FFProbe_Version(version);
    f.lbl_ffprobe_Version->setCaption(version);
    f.lbl_ffprobe_Version->setVisible(true);
  } else {
    f.lbl_ffprobe_Path->setVisible(false);
    f.lbl_ffprobe_Version->setVisible(false);
    f.lbl_ffprobe_PathFault->setVisible(true);
  }

  if (File_Exists(s.g_SystemMkvmergePath)) {
    showMkvmergePath(s.g_SystemMkvmergePath);
    QString version;
    Get_System_MKVMerge_Version(version);  // a failure has shown its message
    f.lbl_MKVMerge_Version->setCaption(versionCaption(s.g_SystemMkvmergeVersion));
    f.btn_Clear->setEnabled(true);
  } else {
    f.btn_Clear->setEnabled(false);
    f.btn_PathFromRegistry->setEnabled(true);
    f.lbl_MKVMerge_PathFault->setVisible(true);
    f.lbl_MKVMerge_Path->setVisible(false);
  }
  Tool_Paths_Fit_Width();
}

void btn_PathFromRegistry_Click() {
  frm_LocationsModel& f = form();
  FoundationState& s = foundation();
  QString found;
  QString version;
  if (Find_Mkvmerge_In_Registry(QStringLiteral("mkvtoolnix-gui"), found)) {
    s.g_SystemMkvmergePath = found;
    f.lbl_MKVMerge_Choose->setCaption(QStringLiteral("Read from Registry"));
    showMkvmergePath(found);
    Get_System_MKVMerge_Version(version);
  } else {
    if (!File_Exists(s.g_LocalMkvmergePath)) {
      Error_Message(53);
      return;
    }
    s.g_SystemMkvmergePath = s.g_LocalMkvmergePath;
    f.lbl_MKVMerge_Choose->setCaption(QStringLiteral("Using Local mkvmerge"));
    showMkvmergePath(s.g_LocalMkvmergePath);
    Get_Local_MKVMerge_Version(version);
  }
  f.lbl_MKVMerge_Version->setCaption(versionCaption(version));
  Tool_Paths_Fit_Width();
  f.btn_PathFromRegistry->setEnabled(false);
  f.btn_Clear->setEnabled(true);
  f.cmd_Done->setFocus();
}

void btn_Clear_Click() {
  frm_LocationsModel& f = form();
  FoundationState& s = foundation();
  s.g_SystemMkvmergePath.clear();
  s.g_SystemMkvmergeVersion.clear();
  f.lbl_MKVMerge_Path->setCaption(QString());
  f.lbl_MKVMerge_Version->setCaption(QString());
  Tool_Paths_Fit_Width();
  showMkvmergeFault(S(kMkvmergeNotSetFault));
  f.lbl_MKVMerge_Choose->setCaption(QString());
  f.btn_Clear->setEnabled(false);
  f.btn_PathFromRegistry->setEnabled(true);
  f.cmd_Done->setFocus();
}

bool Set_MKVMerge_Path(QString& path) {
  frm_LocationsModel& f = form();
  FoundationState& s = foundation();
  QString candidate = path;
  if (!File_Exists(candidate)) candidate = path + S(kMkvmergeName);
  if (!File_Exists(candidate) || !answersAsMkvmerge(candidate)) {
    showMkvmergeFault(S(kMkvmergeNotFoundFault));
    return false;
  }
  path = candidate;
  s.g_SystemMkvmergePath = candidate;
  showMkvmergePath(candidate);
  f.btn_Clear->setEnabled(true);
  f.btn_PathFromRegistry->setEnabled(false);
  f.lbl_MKVMerge_Choose->setCaption(QStringLiteral("Set by Operator"));
  f.lbl_MKVMerge_Version->setCaption(versionCaption(s.g_SystemMkvmergeVersion));
  Tool_Paths_Fit_Width();
  return true;
}

void MKVMerge_Box_OLEDragDrop(const QMimeData* data) {
  QString folder;
  Get_Dropped_Folder(data, folder);
  Set_MKVMerge_Path(folder);
  form().bringToFront();
}

void MKVMerge_Box_MouseUp(const Control* /*control*/, int button, int x, int y) {
  if (button != 2) return;
  frm_LocationsModel& f = form();
  Popup_Menu_At(f, f.mnu_PopupMKVMergeBrowse, f.mnu_PopupMKVMergeBrowse1, f.pic_MKVMerge_Path->left() + x - pxX(66),
                f.pic_MKVMerge_Path->top() + y - pxY(10));
}

void mnu_PopupMKVMergeBrowse1_Click() {
  frm_LocationsModel& f = form();
  const FoundationState& s = foundation();
  QString start = s.g_AppFolder;
  if (!s.g_SystemMkvmergePath.isEmpty()) {
    start = s.g_SystemMkvmergePath;
    Path_To_Folder(start);
  }
  Open_File_Args args;
  args.fileName = S(kMkvmergeName);
  args.verifyExistence = 1;
  args.hideReadOnly = true;
  args.filter = QStringLiteral("mkvmerge (mkvmerge)|mkvmerge|");
  args.filterIndex = 1;
  args.initialFolder = start;
  args.title = QStringLiteral("Find and select the mkvmerge file.");
  args.owner = &f;
  args.flags = 0x3A2204;
  ShowOpenFile(args);

  QString file = args.fileName;
  int code = 0;
  Validate_Mkvmerge_Path(file, S(kMkvmergeName), code);
  const int boxStyle = platform::msg::OKOnly | platform::msg::Exclamation;
  switch (code) {
    case 0:
      // The same step as a drop: path, version, bitness and choice at once.
      Set_MKVMerge_Path(file);
      break;
    case 1:
      platform::seams().messageBox(S(kBrowseWrongFileText), boxStyle, S(kBrowseErrorTitle));
      break;
    case 2:
      platform::seams().messageBox(S(kBrowseNoFileText), boxStyle, S(kBrowseErrorTitle));
      break;
    default:
      break;  // cancelled: nothing changes
  }
}

void Tool_Paths_Done() {
  frm_LocationsModel& f = form();
  f.activated = false;
  f.setVisible(false);
}

void Tool_Paths_KeyDown(int& keyCode, int shift) {
  Dialog_KeyDown(Placement_Member::Locations, form(), keyCode, shift, Tool_Paths_Done, Tool_Paths_Done);
}

void mnu_ExecutablePaths_Click() {
  frm_LocationsModel& f = form();
  f.ensureLoaded();
  // The load step centred it at start-up; the main window may have moved
  // since (a first run centres it when it is first shown): the first opening
  // centres it again. Later openings find it where it was left.
  if (!f.placedOnce()) {
    Position_Form(Placement_Member::Locations, f, kPlaceCentre);
    f.setPlacedOnce(true);
  }
  Show_Dialog(f, Placement_Member::Locations);
}

void Install_Tool_Paths_Handlers() {
  frm_LocationsModel& f = form();
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(&f, &Form::load, context, &Tool_Paths_Load);
  QObject::connect(&f, &Form::activate, context, &Tool_Paths_Activate);
  QObject::connect(f.btn_PathFromRegistry, &Control::click, context, &btn_PathFromRegistry_Click);
  QObject::connect(f.btn_Clear, &Control::click, context, &btn_Clear_Click);
  QObject::connect(f.cmd_Done, &Control::click, context, &Tool_Paths_Done);
  QObject::connect(f.mnu_PopupMKVMergeBrowse1, &Control::click, context, &mnu_PopupMKVMergeBrowse1_Click);
  for (Control* c : {static_cast<Control*>(f.pic_MKVMerge_Path), static_cast<Control*>(f.lbl_MKVMerge_Path),
                     static_cast<Control*>(f.lbl_MKVMerge_PathFault)}) {
    c->setOLEDropMode(true);
    QObject::connect(c, &Control::oleDragDrop, context, &MKVMerge_Box_OLEDragDrop);
    QObject::connect(c, &Control::mouseUp, context,
                     [c](int button, int, int x, int y) { MKVMerge_Box_MouseUp(c, button, x, y); });
  }
  QObject::connect(&f, &Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) Tool_Paths_KeyDown(*keyCode, shift);
  });
  Close_Request_Runs(f, context, &Tool_Paths_Done);

  // The Settings menu's item on the main window.
  StartformModel& main = windows().Startform;
  QObject* menuContext = Handler_Context(main, "toolPathsMenuHandlers");
  QObject::connect(main.mnu_ExecutablePaths, &Control::click, menuContext, &mnu_ExecutablePaths_Click);
}

}  // namespace ostrevin::dialogs
