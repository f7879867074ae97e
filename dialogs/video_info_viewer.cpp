#include "dialogs/video_info_viewer.h"

#include <QDir>
#include <algorithm>

#include "engine/messages.h"
#include "engine/probes.h"
#include "engine/shared_state.h"
#include "engine/tool_location.h"
#include "engine/video_files.h"
#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/layout_measure.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/viewer_windows.h"
#include "foundation/working_folders.h"
#include "platform/event_waits.h"
#include "platform/seams.h"

namespace ostrevin::dialogs {

namespace {

constexpr int kInvalidFileName = 440;
// The designed Left of the text box (twips), from which the font strip is placed.
constexpr int kDesignedTextLeft = 210;

forms::frm_ViewVFIModel& viewer() { return forms::windows().frm_ViewVFI; }

// The width of text in the font of control, measured with the hidden label.
int captionWidth(const forms::Control& control, const QString& text) {
  forms::Label& measure = *viewer().lbl_TestLabel;
  measure.setFontName(control.fontName());
  measure.setFontSize(control.fontSize());
  measure.setFontBold(control.fontBold());
  return measureWidth(measure, text);
}

void enableButtons(bool on) {
  forms::frm_ViewVFIModel& f = viewer();
  f.btn_SaveToFile->setEnabled(on);
  f.btn_ShowCodecData->setEnabled(on);
}

// Identifies a file with the local mkvmerge. Only an absolute path is
// identified: a bare name would be looked for wherever the program runs.
bool identify(const QString& path) {
  if (!QDir::isAbsolutePath(path)) return false;
  return Identify_With_Mkvmerge(path);
}

void showVideoInfo(const QStringList& lines) {
  viewer().txt_VideoInfo->setText(Video_Info_Text(lines));
  enableButtons(true);
}

void showDroppedFileName(const QString& path) {
  forms::frm_ViewVFIModel& f = viewer();
  f.lbl_FileName->setCaption(path);
  Size_Label_To_Caption(*f.lbl_FileName);
  f.lbl_FileName->move(roundTwips(pxX(2)), std::max(0, (f.pic_FileName->height() - f.lbl_FileName->height()) / 2));
}

void setCodecCaption() {
  viewer().btn_ShowCodecData->setCaption(
      QString::fromLatin1(engine().g_ShowCodecPrivateData == 1 ? kHideCodecCaption : kShowCodecCaption));
}

void listVideoFiles() {
  forms::frm_ViewVFIModel& f = viewer();
  QStringList names;
  Get_Folder_Files(foundation().g_VideosPath, QString::fromLatin1(kVideoMask), names);
  QVector<QStringList> rows;
  rows.reserve(names.size());
  for (const QString& name : names) rows.push_back({name});
  f.lst_VideoFiles->setRows(rows);
}

void fontButton(Font_Button button) {
  forms::frm_ViewVFIModel& f = viewer();
  if (const std::optional<int> size = Viewer_Font_Size(button, f.lst_VideoFiles->fontSize()))
    f.lst_VideoFiles->setFontSize(*size);
  f.txt_VideoInfo->setFontSize(f.lst_VideoFiles->fontSize());
  f.lbl_FontSize->setCaption(Font_Size_Caption(f.txt_VideoInfo->fontSize()));
  Size_Label_To_Caption(*f.lbl_FontSize);
}

// Done's place: bottom right, beside the grip.
void placeDone() {
  forms::frm_ViewVFIModel& f = viewer();
  forms::CommandButton& done = *f.btn_Done;
  done.move(roundTwips(f.scaleWidth() - done.width() - f.Shangle1->width() - pxX(15)),
            roundTwips(f.scaleHeight() - done.height() - pxY(10)));
}

void placeFileNameBox() {
  forms::frm_ViewVFIModel& f = viewer();
  forms::PictureBox& box = *f.pic_FileName;
  box.move(box.left(), f.btn_Done->top(), std::max(0, roundTwips(f.btn_Done->left() - box.left() - pxX(15))),
           f.btn_Done->height());
}

// The load-time layout.
void positionControls() {
  forms::frm_ViewVFIModel& f = viewer();
  const int W = f.scaleWidth();
  Place_Size_Grip(f, *f.Shangle1);
  forms::CommandButton& done = *f.btn_Done;
  done.setWidth(roundTwips(captionWidth(done, done.caption()) + pxX(30)));
  done.setHeight(roundTwips(pxY(24)));
  placeDone();
  forms::PictureBox& box = *f.pic_FileName;
  box.setLeft(roundTwips(pxX(24)));
  placeFileNameBox();
  forms::Label& title = *f.lbl_DroppedFileName;
  Size_Label_To_Caption(title);
  title.move(roundTwips(box.left() - pxX(6)), roundTwips(box.top() - title.height() - pxY(2)));
  Arrange_FontSizing_Controls(f);

  forms::CommandButton& codec = *f.btn_ShowCodecData;
  forms::CommandButton& save = *f.btn_SaveToFile;
  const int designedSaveHeight = save.height();
  // Wide enough for both of its captions.
  codec.setWidth(roundTwips(captionWidth(codec, QStringLiteral("Decode Codec Private Data")) + pxX(6)));
  codec.move(roundTwips(done.left() - codec.width() - pxX(50)), roundTwips(done.top() - designedSaveHeight - pxY(16)),
             codec.width(), designedSaveHeight);
  save.setWidth(roundTwips(captionWidth(save, save.caption()) + pxX(6)));
  save.move(roundTwips(codec.left() - save.width() - pxX(26)), codec.top(), save.width(), roundTwips(pxY(22)));
  f.pic_FontSizing->move(roundTwips(kDesignedTextLeft + pxX(85)), save.top());
  Place_Font_Size_Label(f);

  forms::ListControl& list = *f.lst_VideoFiles;
  list.move(roundTwips(pxX(15)), roundTwips(pxY(15)), roundTwips(W - pxX(30)),
            std::max(0, roundTwips((save.top() - pxY(15) - pxY(12)) / 2)));
  forms::TextBox& text = *f.txt_VideoInfo;
  const int textTop = roundTwips(list.top() + list.height() + pxY(6));
  text.move(list.left(), textTop, list.width(), std::max(0, roundTwips(save.top() - textTop - pxY(6))));
}

// Says why the program-folder copy cannot identify a video, as the main
// window's picture does (no accepted copy, or one that cannot run here).
void explainRefusal() {
  const int code = Local_Mkvmerge_Refusal();
  Error_Message(code != 0 ? code : 60, QString(), QString());
}

// The program-folder copy, ready for a list click: it is set and answers its
// version question (asked at every click). When it is not, the user is told
// why: the question itself names a copy that gives no answer (messages 1 to
// 3); a missing copy, or one that cannot run on this system, is named here.
bool localCopyAnswers() {
  if (foundation().g_LocalMkvmergePath.isEmpty()) {
    explainRefusal();
    return false;
  }
  QString version;
  if (Get_Local_MKVMerge_Version(version)) return true;
  if (!foundation().g_LocalMkvmergeFound || !version.isEmpty()) explainRefusal();
  return false;
}

enum class Outcome { NotRun, EmptyRow, Failed, Identified };

// Runs one request: the list's version question first, then the identification.
Outcome perform(const forms::frm_ViewVFIModel::Identify_Request& request) {
  using Road = forms::frm_ViewVFIModel::Identify_Road;
  if (request.road == Road::List) {
    if (!localCopyAnswers()) return Outcome::NotRun;
    if (request.path.isEmpty()) return Outcome::EmptyRow;
  } else if (foundation().g_LocalMkvmergePath.isEmpty()) {
    explainRefusal();
    return Outcome::NotRun;
  }
  return identify(request.path) ? Outcome::Identified : Outcome::Failed;
}

// The shown text from the identification just made, masked or not as the
// codec-data switch stands now.
void showIdentification() {
  forms::frm_ViewVFIModel& f = viewer();
  EngineState& e = engine();
  e.g_IdentifyLines = Clean_Identify_Lines(e.g_IdentifyRaw, e.g_ShowCodecPrivateData);
  f.shownCodecPrivateData = e.g_ShowCodecPrivateData;
  showVideoInfo(e.g_IdentifyLines);
}

// What a request's answer does to the window. A list click that could not
// identify its file changes nothing; a drop ends with the window brought to
// the front and laid out, whatever came of it.
void apply(const forms::frm_ViewVFIModel::Identify_Request& request, Outcome outcome) {
  using Road = forms::frm_ViewVFIModel::Identify_Road;
  forms::frm_ViewVFIModel& f = viewer();
  if (request.road == Road::List) {
    if (outcome == Outcome::NotRun || outcome == Outcome::Failed) return;
    if (outcome == Outcome::EmptyRow) {
      enableButtons(false);
    } else {
      showIdentification();
      f.shp_VideoInfo->setVisible(false);
      f.lbl_FileName->setCaption(QString());
      f.currentFile = request.path;
    }
  } else {
    if (outcome == Outcome::Identified) {
      showIdentification();
      f.shp_VideoInfo->setVisible(true);
      showDroppedFileName(request.path);
      f.currentFile = request.path;
      f.lst_VideoFiles->setListIndex(-1);
    }
    f.bringToFront();
  }
  ViewVFI_Resize();
}

// The codec-data switch has changed since the shown text was made: the shown
// file is identified again. When that fails, the switch and its caption go
// back, so that they always describe the text shown.
void refreshCodecData() {
  forms::frm_ViewVFIModel& f = viewer();
  EngineState& e = engine();
  const int opening = f.openingNumber;
  const bool identified = identify(f.currentFile);
  if (opening != f.openingNumber || !f.activated || f.waitingRequest) return;
  if (identified) {
    showIdentification();
  } else {
    e.g_ShowCodecPrivateData = f.shownCodecPrivateData;
    setCodecCaption();
  }
}

bool codecDataChanged() {
  const forms::frm_ViewVFIModel& f = viewer();
  return f.activated && !f.currentFile.isEmpty() && f.shownCodecPrivateData != engine().g_ShowCodecPrivateData;
}

// Runs the waiting requests one after the other. An identification lets
// events run while it waits for mkvmerge; a click, drop or switch that comes
// meanwhile only leaves its request here, so two identifications never run
// at once and the shown text, the file name and Save always belong to one
// file. They run outside the delivery of the click or key that asked for
// them (which lets no other input through until it has ended), so that the
// window takes the next click, and Done, while mkvmerge works.
void identifyInTurn() {
  forms::frm_ViewVFIModel& f = viewer();
  if (f.identifying) return;
  f.identifying = true;
  for (;;) {
    if (f.waitingRequest) {
      const forms::frm_ViewVFIModel::Identify_Request request = *f.waitingRequest;
      f.waitingRequest.reset();
      const int opening = f.openingNumber;
      const Outcome outcome = perform(request);
      // Closed meanwhile, or replaced by a later request: not shown.
      if (opening != f.openingNumber || !f.activated || f.waitingRequest) continue;
      apply(request, outcome);
    } else if (codecDataChanged()) {
      refreshCodecData();
    } else {
      break;
    }
  }
  f.identifying = false;
}

void runIdentifications() { platform::Run_Outside_Input(&viewer(), &identifyInTurn); }

void askIdentification(const forms::frm_ViewVFIModel::Identify_Request& request) {
  viewer().waitingRequest = request;
  runIdentifications();
}

}  // namespace

QString Video_Info_Text(const QStringList& lines) {
  QString text;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    text += lines[i] + QStringLiteral("     ");
    if (i + 1 < lines.size()) text += QStringLiteral("\r\n");
  }
  return text;
}

QString Video_Info_File_Name(const QString& videoPath) {
  const qsizetype slash = videoPath.lastIndexOf(QLatin1Char('/'));
  const QString folder = videoPath.left(slash + 1);
  QStringList parts{videoPath.mid(slash + 1), QString(), QString()};
  Split_Name_Ext(parts);
  const QString base = parts[0].contains(QLatin1Char('.')) ? parts[1] : parts[0];
  return folder + base + QStringLiteral(" Video Info.txt");
}

void Show_Video_Info_Viewer() { Show_Viewer(viewer()); }

void lst_VideoFiles_Click() {
  forms::frm_ViewVFIModel& f = viewer();
  // Taking the selection away (a drop) is no choice of a file.
  if (f.lst_VideoFiles->listIndex() < 0) return;
  const QString name = f.lst_VideoFiles->item(f.lst_VideoFiles->listIndex());
  askIdentification({forms::frm_ViewVFIModel::Identify_Road::List,
                     name.isEmpty() ? QString() : foundation().g_VideosPath + name});
}

void txt_VideoInfo_OLEDragDrop(const QMimeData* data) {
  forms::frm_ViewVFIModel& f = viewer();
  QString file;
  if (Get_Dropped_File(data, file)) {
    askIdentification({forms::frm_ViewVFIModel::Identify_Road::Drop, file});
    return;
  }
  int code = kInvalidFileName;
  Show_Error(code);
  f.bringToFront();
  ViewVFI_Resize();
}

void btn_ShowCodecData_Click() {
  forms::frm_ViewVFIModel& f = viewer();
  EngineState& e = engine();
  e.g_ShowCodecPrivateData = e.g_ShowCodecPrivateData == 0 ? 1 : 0;
  setCodecCaption();
  f.btn_Done->setFocus();
  // The shown file is identified again with the switch as it now stands,
  // after any identification under way.
  runIdentifications();
}

void btn_SaveToFile_Click() {
  forms::frm_ViewVFIModel& f = viewer();
  const QString target = Video_Info_File_Name(f.currentFile);
  QString error;
  if (!Save_File_Atomically(target, (f.txt_VideoInfo->text() + QStringLiteral("\r\n")).toUtf8(), &error))
    platform::seams().messageBox(error, platform::msg::OKOnly | platform::msg::Exclamation, f.caption());
  f.btn_Done->setFocus();
}

void ViewVFI_Done() {
  forms::frm_ViewVFIModel& f = viewer();
  f.txt_VideoInfo->setText(QString());
  f.lbl_FileName->setCaption(QString());
  enableButtons(false);
  // What waits for an identification under way belongs to this opening.
  f.waitingRequest.reset();
  Close_Viewer(f, foundation().g_VFIWindow);
}

void ViewVFI_FontInc() { fontButton(Font_Button::Increase); }
void ViewVFI_FontDec() { fontButton(Font_Button::Decrease); }
void ViewVFI_FontReset() { fontButton(Font_Button::Reset); }

void ViewVFI_Load() {
  forms::frm_ViewVFIModel& f = viewer();
  Load_Viewer_Out_Of_View(f);
  enableButtons(false);
  f.lst_VideoFiles->setRows({});
  f.txt_VideoInfo->setText(QString());
  positionControls();
  engine().g_ShowCodecPrivateData = 0;
  setCodecCaption();
}

void ViewVFI_Activate() {
  forms::frm_ViewVFIModel& f = viewer();
  Window_Placement_Record& record = foundation().g_VFIWindow;
  if (!Begin_Viewer_Opening(Placement_Member::ViewVFI, f, record)) return;
  ++f.openingNumber;
  f.lst_VideoFiles->setFontSize(record.Font_Size);
  f.txt_VideoInfo->setFontSize(record.Font_Size);
  f.currentFile.clear();
  f.shp_VideoInfo->setVisible(false);
  listVideoFiles();
  if (!f.visible()) return;  // Done while the folder was listed
  record.Not_First_Run = true;
  End_Viewer_Opening(f);
  f.lbl_FontSize->setCaption(Font_Size_Caption(f.txt_VideoInfo->fontSize()));
  Size_Label_To_Caption(*f.lbl_FontSize);
  ViewVFI_Resize();
  f.btn_Done->setFocus();
}

void ViewVFI_Resize() {
  forms::frm_ViewVFIModel& f = viewer();
  if (!f.activated || f.windowState() == 1 || f.resizeGuard) return;
  f.Shangle1->setVisible(f.windowState() != 2);
  f.resizeGuard = true;
  const int W = f.scaleWidth();
  forms::ListControl& list = *f.lst_VideoFiles;
  forms::TextBox& text = *f.txt_VideoInfo;
  forms::CommandButton& codec = *f.btn_ShowCodecData;
  forms::CommandButton& save = *f.btn_SaveToFile;
  list.setWidth(std::max(0, roundTwips(W - pxX(30))));
  placeDone();
  f.pic_FileName->setLeft(text.left());
  placeFileNameBox();
  f.lbl_DroppedFileName->move(roundTwips(f.pic_FileName->left() + pxX(6)),
                              f.pic_FileName->top() - f.lbl_DroppedFileName->height());
  text.setWidth(list.width());
  codec.setTop(roundTwips(f.btn_Done->top() - save.height() - pxY(16)));
  save.setTop(codec.top());
  codec.setLeft(roundTwips(f.btn_Done->left() - codec.width() - pxX(50)));
  save.setLeft(roundTwips(codec.left() - save.width() - pxX(30)));
  f.pic_FontSizing->setTop(save.top());
  text.setHeight(std::max(0, roundTwips(save.top() - text.top() - pxY(6))));
  f.shp_VideoInfo->move(text.left(), text.top(), text.width(), text.height());
  Place_Font_Size_Label(f);
  Place_Size_Grip(f, *f.Shangle1);
  f.resizeGuard = false;
}

void ViewVFI_KeyDown(int& keyCode, int shift) {
  Viewer_KeyDown(Placement_Member::ViewVFI, viewer(), keyCode, shift, &ViewVFI_Done);
}

void Install_Video_Info_Handlers() {
  using forms::Control;
  forms::frm_ViewVFIModel& f = viewer();
  QObject* context = Handler_Context(f, "videoInfoHandlers");
  QObject::connect(&f, &forms::Form::load, context, &ViewVFI_Load);
  QObject::connect(&f, &forms::Form::activate, context, &ViewVFI_Activate);
  QObject::connect(&f, &forms::Form::resize, context, &ViewVFI_Resize);
  Close_Request_Runs(f, context, &ViewVFI_Done);
  QObject::connect(&f, &forms::Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) ViewVFI_KeyDown(*keyCode, shift);
  });
  QObject::connect(f.lst_VideoFiles, &Control::click, context, &lst_VideoFiles_Click);
  QObject::connect(f.txt_VideoInfo, &Control::oleDragDrop, context, &txt_VideoInfo_OLEDragDrop);
  QObject::connect(f.btn_ShowCodecData, &Control::click, context, &btn_ShowCodecData_Click);
  QObject::connect(f.btn_SaveToFile, &Control::click, context, &btn_SaveToFile_Click);
  QObject::connect(f.btn_Done, &Control::click, context, &ViewVFI_Done);
  Connect_Font_Buttons(f, context, &ViewVFI_FontDec, &ViewVFI_FontReset, &ViewVFI_FontInc);
}

}  // namespace ostrevin::dialogs
