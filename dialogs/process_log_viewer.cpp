/*
 * Shows the process log file from the application folder in a resizable viewer list: first its
 * leading lines, and on request the whole log up to kLogLinesMax. Load lays the controls out and
 * records each anchored control's distance from the right and bottom edges. Resize reuses those
 * distances so that the buttons and count label follow the window's corner while the list
 * stretches. Activate opens through Begin_Viewer_Opening, applies the stored font size and reads
 * the log. The switch button flips fullLog and lineLimit and reads the log again, and the font
 * buttons change the list's font size and refresh its label.
 */
#include "dialogs/process_log_viewer.h"

#include <QFile>
#include <algorithm>

#include "engine/process_log.h"
#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/layout_measure.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/text_decoding.h"
#include "foundation/twips.h"
#include "foundation/viewer_windows.h"

namespace ostrevin::dialogs {

namespace {

forms::frm_ProcessLogModel& viewer() { return forms::windows().frm_ProcessLog; }

// The log's lines from its start: stops once more than maxLines lines, or
// kLogLinesMax lines, have been read. Line ends are CR LF, LF or CR; each
// line is read as UTF-8 (the log writer's encoding), else as Windows-1252
// (Decode_Text_Line).
QStringList readLogLines(QFile& file, int maxLines) {
  QStringList lines;
  int count = 0;
  // With count <= maxLines, a limit of 500 admits up to 501 lines (counts 0 to 500), and never
  // more than kLogLinesMax.
  while (count <= maxLines && count < kLogLinesMax) {
    QByteArray line = file.readLine();
    // An empty read at the end of the file ends the list; an empty line inside the file still
    // holds its line end, so reading goes on.
    if (line.isEmpty() && file.atEnd()) break;
    // LF is stripped before CR, so a CR LF line loses both.
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    lines << Decode_Text_Line(line);
    ++count;
  }
  return lines;
}

// The switch's captions: the first lines shown (as designed, and once the
// user has come back from the whole log), and the whole log shown.
const QString kLoadFullLog = QStringLiteral("Load Full Log");
// Differs from kLoadFullLog only by a trailing blank; it is the caption shown after coming back
// from the whole log.
const QString kLoadFullLogAgain = QStringLiteral("Load Full Log ");
const QString kLoadFirstLines = QStringLiteral("Load 500 Lines");

void showLineCount(int count) {
  viewer().lbl_LogLines->setCaption(QString::number(count) + QStringLiteral(" Lines"));
}

void setListFontSize(int size) {
  forms::frm_ProcessLogModel& f = viewer();
  f.lst_ProcessLog->setFontSize(size);
}

void fontButton(Font_Button button) {
  forms::frm_ProcessLogModel& f = viewer();
  // The list's size changes only when Viewer_Font_Size yields a value; the size label is refreshed
  // either way.
  if (const std::optional<int> size = Viewer_Font_Size(button, f.lst_ProcessLog->fontSize())) setListFontSize(*size);
  f.lbl_FontSize->setCaption(Font_Size_Caption(f.lst_ProcessLog->fontSize()));
  Size_Label_To_Caption(*f.lbl_FontSize);
}

// The "Loading Full Log" label between the switch and Done.
void placeLoadLabel() {
  // Placed from the switch's and Done's current positions, so it runs again after each layout
  // change.
  forms::frm_ProcessLogModel& f = viewer();
  const forms::CommandButton& full = *f.btn_LoadFullLog;
  f.lbl_LoadLog->move((f.btn_Done->left() - (full.left() + full.width())) / 2,
                      full.top() + f.lbl_LoadLog->height() / 2);
}

}  // namespace

void mnu_ViewLog_Click() { Show_Viewer(viewer()); }

bool Load_vProcessLog(int maxLines) {
  forms::frm_ProcessLogModel& f = viewer();
  // The label is shown and messages are pumped before reading, so it is painted while a long log
  // loads.
  f.lbl_LoadLog->setCaption(QStringLiteral("Loading Full Log"));
  Size_Label_To_Caption(*f.lbl_LoadLog);
  f.lbl_LoadLog->setVisible(true);
  Pump_Messages();

  // The log's name is joined straight onto g_AppFolder.
  const QString path = foundation().g_AppFolder + QString::fromLatin1(kProcessLogName);
  QFile file(path);
  QStringList lines;
  // A log that cannot be read shows as a missing one, and so does whatever
  // else stands under its name (a named pipe is never waited on).
  if (!File_Exists(path) || !Open_Plain_File(file, true)) {
    // A missing or unreadable log empties the list and disables the switch; the count label then
    // shows 0.
    f.lst_ProcessLog->setRows({});
    f.btn_LoadFullLog->setEnabled(false);
  } else {
    lines = readLogLines(file, maxLines);
    QVector<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines) rows.push_back({line});
    // One change for the whole list, so that the window takes it in one step.
    f.lst_ProcessLog->setRows(rows);
    // The first row is highlighted only when there is one.
    if (!lines.isEmpty()) f.lst_ProcessLog->setListIndex(0);
    f.btn_LoadFullLog->setEnabled(true);
  }
  // The count is the number of lines read, not the length of the file.
  showLineCount(static_cast<int>(lines.size()));
  f.lbl_LoadLog->setVisible(false);
  // Answers true on every path, the missing log included.
  return true;
}

void btn_LoadFullLog_Click() {
  forms::frm_ProcessLogModel& f = viewer();
  // From the whole log back to the default limit; otherwise up to kLogLinesMax.
  if (f.fullLog) {
    f.lineLimit = kLogLinesDefaultLimit;
    Load_vProcessLog(f.lineLimit);
    f.btn_LoadFullLog->setCaption(kLoadFullLogAgain);
    f.fullLog = false;
  } else {
    f.lineLimit = kLogLinesMax;
    Load_vProcessLog(f.lineLimit);
    f.btn_LoadFullLog->setCaption(kLoadFirstLines);
    f.fullLog = true;
  }
  f.btn_Done->setFocus();
}

// Close_Viewer is given the viewer's placement record to keep.
void ProcessLog_Done() { Close_Viewer(viewer(), foundation().g_ProcessLogWindow); }

void ProcessLog_FontInc() { fontButton(Font_Button::Increase); }
void ProcessLog_FontDec() { fontButton(Font_Button::Decrease); }
void ProcessLog_FontReset() { fontButton(Font_Button::Reset); }

void ProcessLog_Load() {
  forms::frm_ProcessLogModel& f = viewer();
  Load_Viewer_Out_Of_View(f);
  const int W = f.scaleWidth();
  const int H = f.scaleHeight();

  // The list starts 10 px in and 9 px down, 25 px narrower and 69 px shorter than the client area.
  f.lst_ProcessLog->move(roundTwips(pxX(10)), roundTwips(pxY(9)), roundTwips(W - pxX(25)), roundTwips(H - pxY(69)));
  forms::CommandButton& done = *f.btn_Done;
  done.move(roundTwips(W - done.width() - pxX(45)), roundTwips(H - done.height() - pxY(10)));
  forms::CommandButton& full = *f.btn_LoadFullLog;
  // Wide enough for each of its captions.
  fitWidthToCaptions(full, {kLoadFullLog, kLoadFullLogAgain, kLoadFirstLines});
  // The switch's left edge is a third of its own width.
  full.move(full.width() / 3, roundTwips(H - full.height() - pxY(10)));
  forms::Label& lines = *f.lbl_LogLines;
  lines.move(roundTwips(done.left() - lines.width() - pxX(15)), roundTwips(done.top() + pxY(5)));
  // Distances from the right and bottom edges, which Resize applies to the window's current size.
  f.doneFromRight = W - done.left();
  f.doneFromBottom = H - done.top();
  f.linesFromRight = W - lines.left();
  f.linesFromBottom = H - lines.top();
  f.listFromBottom = H - (f.lst_ProcessLog->top() + f.lst_ProcessLog->height());

  Arrange_FontSizing_Controls(f);
  Size_Label_To_Caption(*f.lbl_LoadLog);
  f.pic_FontSizing->setTop(done.top());
  placeLoadLabel();
  Place_Font_Size_Label(f);
  Place_Size_Grip(f, *f.Shangle1);
  // Each opening starts from the default number of lines, until the switch is pressed.
  f.lineLimit = kLogLinesDefaultLimit;
}

void ProcessLog_Activate() {
  forms::frm_ProcessLogModel& f = viewer();
  Window_Placement_Record& record = foundation().g_ProcessLogWindow;
  if (!Begin_Viewer_Opening(Placement_Member::ProcessLog, f, record)) return;
  setListFontSize(record.Font_Size);
  // The log is read before End_Viewer_Opening, so the list is filled when the viewer is first
  // shown.
  Load_vProcessLog(f.lineLimit);
  // Done may have been pressed while the log was read.
  if (!f.visible()) return;
  End_Viewer_Opening(f);
  f.lbl_FontSize->setCaption(Font_Size_Caption(f.lst_ProcessLog->fontSize()));
  Size_Label_To_Caption(*f.lbl_FontSize);
  // Applies Load's recorded offsets to the window's current size.
  ProcessLog_Resize();
  f.btn_Done->setFocus();
}

void ProcessLog_Resize() {
  forms::frm_ProcessLogModel& f = viewer();
  // Layout waits until the opening is activated and is skipped in window state 1; the size grip
  // shows in every state but 2.
  if (!f.activated || f.windowState() == 1) return;
  f.Shangle1->setVisible(f.windowState() != 2);
  const int W = f.scaleWidth();
  const int H = f.scaleHeight();
  forms::CommandButton& done = *f.btn_Done;
  done.move(W - f.doneFromRight, H - f.doneFromBottom);
  forms::CommandButton& full = *f.btn_LoadFullLog;
  // The switch keeps its left edge and follows Done's row.
  full.move(full.width() / 3, done.top());
  forms::ListControl& list = *f.lst_ProcessLog;
  list.setWidth(roundTwips(W - pxX(25)));
  // Held at 0 when the window is too short for the list.
  list.setHeight(std::max(0, H - f.listFromBottom - list.top()));
  f.pic_FontSizing->setTop(list.top() + list.height());
  Place_Font_Size_Label(f);
  f.lbl_LogLines->move(W - f.linesFromRight, H - f.linesFromBottom);
  placeLoadLabel();
  Place_Size_Grip(f, *f.Shangle1);
}

void ProcessLog_KeyDown(int& keyCode, int shift) {
  // Viewer_KeyDown is given ProcessLog_Done as the way out.
  Viewer_KeyDown(Placement_Member::ProcessLog, viewer(), keyCode, shift, &ProcessLog_Done);
}

void Install_Process_Log_Handlers() {
  using forms::Control;
  forms::frm_ProcessLogModel& f = viewer();
  QObject* context = Handler_Context(f, "processLogHandlers");
  // The main window's View Log menu item opens the viewer.
  QObject::connect(forms::windows().Startform.mnu_ViewLog, &Control::click, context, &mnu_ViewLog_Click);
  QObject::connect(&f, &forms::Form::load, context, &ProcessLog_Load);
  QObject::connect(&f, &forms::Form::activate, context, &ProcessLog_Activate);
  QObject::connect(&f, &forms::Form::resize, context, &ProcessLog_Resize);
  Close_Request_Runs(f, context, &ProcessLog_Done);
  QObject::connect(&f, &forms::Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) ProcessLog_KeyDown(*keyCode, shift);
  });
  QObject::connect(f.btn_Done, &Control::click, context, &ProcessLog_Done);
  QObject::connect(f.btn_LoadFullLog, &Control::click, context, &btn_LoadFullLog_Click);
  // The handlers are passed in the order decrease, reset, increase.
  Connect_Font_Buttons(f, context, &ProcessLog_FontDec, &ProcessLog_FontReset, &ProcessLog_FontInc);
}

}  // namespace ostrevin::dialogs
