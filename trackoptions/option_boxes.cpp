/*
 * Handlers for the options editor's value boxes and file list share the selection kept in
 * trackopts(). captureSelection records the selected rows and their 1-based positions, and
 * lvw_Files_Click reads those rows' options files, merges them into currentRecord and loads the
 * boxes that are not sticky from it. A box's back colour decides whether its value counts, and
 * Box_Values takes only the window-coloured boxes. btn_Apply_Click copies the boxes into the
 * record, then either writes the single captured row's file and relists, or merges the values into
 * each captured row's file. Files that could not be changed are collected and named in one message
 * box.
 */
#include "trackoptions/option_boxes.h"

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "platform/seams.h"
#include "trackoptions/options_file_list.h"
#include "trackoptions/shared_state.h"

namespace ostrevin::trackoptions {

using forms::Control;
using forms::frm_OptionsFilesModel;

namespace {

constexpr quint32 kWindowColor = forms::colors::WindowBackground;
constexpr quint32 kGrey = frm_OptionsFilesModel::kNoValueColor;

frm_OptionsFilesModel& editor() { return forms::windows().frm_OptionsFiles; }

bool isYesNo(const QString& text) {
  const QString lower = text.toLower();
  return lower == QLatin1String("yes") || lower == QLatin1String("no");
}

// The sticky flag and value of a box in the settings record, by position.
struct Sticky_Fields {
  int OptEdit_Settings_Record::*flag;
  QString OptEdit_Settings_Record::*value;
};
// Indexed by a box's position in Value_Boxes(), so these five entries must keep the same order as
// the boxes there. Load_The_Boxes and Save_The_Boxes pair them by index.
constexpr Sticky_Fields kStickyFields[] = {
    {&OptEdit_Settings_Record::Sticky_Title, &OptEdit_Settings_Record::Title_Value},
    {&OptEdit_Settings_Record::Sticky_Language, &OptEdit_Settings_Record::Language_Value},
    {&OptEdit_Settings_Record::Sticky_Default, &OptEdit_Settings_Record::Default_Value},
    {&OptEdit_Settings_Record::Sticky_Forced, &OptEdit_Settings_Record::Forced_Value},
    {&OptEdit_Settings_Record::Sticky_Delay, &OptEdit_Settings_Record::Delay_Value},
};

// Only the value 1 counts as ticked.
bool isSticky(const Value_Box& b) { return b.sticky->value() == 1; }

void clearBox(Control* box) {
  Set_Box_Text(box, QString());
  box->setBackColor(kGrey);
}

// The row a list item shows.
Opt_File_Row rowAt(const forms::ListControl& list, int index) {
  // The first column gives the media name and the second the options file name, matching what the
  // list shows.
  return {list.item(index), list.subItem(index, 1)};
}

// Takes the selected rows of the list as the captured selection.
void captureSelection() {
  const forms::ListControl& list = *editor().lvw_Files;
  TrackOptionsState& t = trackopts();
  t.capturedRows.clear();
  t.savedPositions.clear();
  for (int i = 0; i < list.listCount(); ++i) {
    if (!list.selected(i)) continue;
    t.capturedRows.append(rowAt(list, i));
    // Positions are 1-based: with rows 0 and 2 selected, savedPositions becomes {1, 3}.
    t.savedPositions.append(i + 1);
  }
  t.capturedCount = static_cast<int>(t.capturedRows.size());
  // A single selected row with both names empty counts as nothing captured, so Apply does nothing
  // for it.
  if (t.capturedCount == 1 && t.capturedRows.first() == Opt_File_Row{}) t.capturedCount = 0;
}

// The same file: the same media file, or for a row without one the same options file.
bool sameFileRow(const Opt_File_Row& a, const Opt_File_Row& b) {
  // Rows with a media name match on that name alone. Two rows without one match only when their
  // options file names are equal.
  return a.Media_Name == b.Media_Name && (!a.Media_Name.isEmpty() || a.Opt_Name == b.Opt_Name);
}

void reportProblems(const QStringList& problems) {
  if (problems.isEmpty()) return;
  platform::seams().messageBox(
      QStringLiteral("These options files could not be changed and are as they were:\r\n\r\n") +
          problems.join(QStringLiteral("\r\n")),
      platform::msg::OKOnly | platform::msg::Exclamation, QString::fromLatin1(kApplyProblemTitle));
}

void applyOneRow(QStringList& problems) {
  TrackOptionsState& t = trackopts();
  // Copied, because captureSelection below clears capturedRows.
  const Opt_File_Row applied = t.capturedRows.first();
  QString error;
  const Opt_Write_Result result = Write_Opt_File(Opt_Target_Path(t.g_OptEditFolder, applied), Box_Values(), &error);
  if (result == Opt_Write_Result::Failed) problems << error;
  // Any other result, such as Failed, leaves the list as it is and skips the relisting.
  if (result != Opt_Write_Result::Written && result != Opt_Write_Result::Trashed) return;

  Build_File_List(true);
  // The restored positions may now show other rows (a row without media file
  // whose options file went to the trash leaves the list): the capture
  // follows what the list shows, so that the next Apply acts on the rows the
  // user sees selected, and the boxes show those rows' values.
  const QVector<int> positions = t.savedPositions;
  captureSelection();
  // Example: Apply on b at position 2, after which the relisted list still has b alone selected at
  // position 2. The boxes keep what was typed and are not reloaded.
  const bool sameRows = t.capturedRows.size() == 1 && t.savedPositions == positions &&
                        sameFileRow(t.capturedRows.first(), applied);
  // Otherwise the boxes are reloaded from the files of the rows now selected.
  if (!sameRows) lvw_Files_Click();
}

void applySeveralRows(QStringList& problems) {
  TrackOptionsState& t = trackopts();
  forms::ListControl& list = *editor().lvw_Files;
  for (Opt_File_Row& row : t.capturedRows) {
    // Rows with neither name have no file to merge into and are skipped.
    if (row.Media_Name.isEmpty() && row.Opt_Name.isEmpty()) continue;
    QString error;
    const Opt_Write_Result result = Merge_Opt_File(Opt_Target_Path(t.g_OptEditFolder, row), Box_Values(), &error);
    if (result == Opt_Write_Result::Failed) problems << error;
    // Only a written row that had no options file gets a name. For example "v.ac3" becomes
    // "v.ac3.opt", and the name is set in the first list row showing that media name.
    if (result != Opt_Write_Result::Written || !row.Opt_Name.isEmpty()) continue;
    row.Opt_Name = row.Media_Name + QStringLiteral(".opt");
    for (int i = 0; i < list.listCount(); ++i)
      if (list.item(i) == row.Media_Name) {
        list.setSubItem(i, 1, row.Opt_Name);
        break;
      }
  }
}

}  // namespace

// This order is the focus order for Box_KeyUp and the index into kStickyFields. The last flag
// marks the boxes that take only yes or no.
QVector<Value_Box> Value_Boxes() {
  frm_OptionsFilesModel& f = editor();
  return {
      {f.txt_Title, f.chk_StickyTitle, f.shp_StickyTitle, &Opt_Record::Title, false},
      {f.cmbo_Language, f.chk_StickyLanguage, f.shp_StickyLanguage, &Opt_Record::Language, false},
      {f.cmbo_Default, f.chk_StickyDefault, f.shp_StickyDefault, &Opt_Record::Default, true},
      {f.cmbo_Forced, f.chk_StickyForced, f.shp_StickyForced, &Opt_Record::Forced, true},
      {f.txt_Delay, f.chk_StickyDelay, f.shp_StickyDelay, &Opt_Record::Delay, false},
  };
}

QString Box_Text(const Control* box) { return box->caption(); }

void Set_Box_Text(Control* box, const QString& text) {
  // Other control kinds are left unchanged.
  if (auto* textBox = qobject_cast<forms::TextBox*>(box))
    textBox->setText(text);
  else if (auto* combo = qobject_cast<forms::ListControl*>(box))
    combo->setText(text);
}

// Colour alone decides, so a grey box does not count whatever its text.
bool Box_Counts(const Control* box) { return box->backColor() == kWindowColor; }

Opt_Record Box_Values() {
  Opt_Record values;
  for (const Value_Box& b : Value_Boxes())
    if (Box_Counts(b.box)) values.*b.field = Box_Text(b.box);
  return values;
}

void Boxes_To_Record() {
  Opt_Record& current = trackopts().currentRecord;
  const Opt_Record values = Box_Values();
  for (const Value_Box& b : Value_Boxes()) current.*b.field = values.*b.field;
  // The comments are replaced by a single empty line.
  current.Comments = QStringList{QString()};
}

void Box_GotFocus(Control* box) {
  for (const Value_Box& b : Value_Boxes()) {
    if (b.box != box) continue;
    // For example, "Maybe" is emptied before the box turns window-coloured, while "YES" is kept as
    // typed.
    if (b.yesNo && !isYesNo(Box_Text(box))) Set_Box_Text(box, QString());
    box->setBackColor(kWindowColor);
    Pump_Messages();
  }
}

void Box_DropDown(Control* box) {
  box->setBackColor(kWindowColor);
  Pump_Messages();
}

void Box_LostFocus(Control* box) {
  for (const Value_Box& b : Value_Boxes()) {
    if (b.box != box) continue;
    if (b.yesNo) {
      if (!isYesNo(Box_Text(box))) clearBox(box);
      Pump_Messages();
    } else if (Box_Text(box).isEmpty()) {
      box->setBackColor(kGrey);
    }
  }
}

void Box_KeyUp(Control* box, int keyCode) {
  if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter && keyCode != Qt::Key_Select) return;
  const QVector<Value_Box> boxes = Value_Boxes();
  // The last box, delay, has no successor, so Enter there moves no focus.
  for (qsizetype i = 0; i + 1 < boxes.size(); ++i)
    if (boxes[i].box == box) boxes[i + 1].box->setFocus();
}

void Load_The_Boxes() {
  const OptEdit_Settings_Record& record = foundation().g_OptEditSettings;
  const QVector<Value_Box> boxes = Value_Boxes();
  for (qsizetype i = 0; i < boxes.size(); ++i) {
    const Value_Box& b = boxes[i];
    const bool ticked = record.*kStickyFields[i].flag == 1;
    b.sticky->setValue(ticked ? 1 : 0);
    if (ticked) {
      Set_Box_Text(b.box, record.*kStickyFields[i].value);
      b.box->setBackColor(kWindowColor);
    } else {
      // An unticked box keeps whatever back colour it had.
      Set_Box_Text(b.box, QString());
    }
  }
}

void Save_The_Boxes() {
  OptEdit_Settings_Record& record = foundation().g_OptEditSettings;
  const QVector<Value_Box> boxes = Value_Boxes();
  for (qsizetype i = 0; i < boxes.size(); ++i) {
    const Value_Box& b = boxes[i];
    // For example, a ticked title of "  " is unticked here, so "" is stored for it.
    if (Box_Text(b.box).trimmed().isEmpty()) b.sticky->setValue(0);
    record.*kStickyFields[i].value = isSticky(b) ? Box_Text(b.box) : QString();
  }
  // The flags are stored in a second pass, so they include the unticking done above.
  for (qsizetype i = 0; i < boxes.size(); ++i) record.*kStickyFields[i].flag = boxes[i].sticky->value();
}

void Set_Stickies() {
  for (const Value_Box& b : Value_Boxes()) {
    b.marker->setFilled(false);
    b.marker->setBorderVisible(true);
    b.marker->move(roundTwips(b.sticky->left() - pxX(3)), roundTwips(b.sticky->top() - pxY(3)),
                   roundTwips(b.sticky->width() + pxX(5)), roundTwips(b.sticky->height() + pxY(5)));
    b.marker->setVisible(true);
  }
}

void Clear_Unsticky_Boxes() {
  for (const Value_Box& b : Value_Boxes()) {
    if (!isSticky(b))
      clearBox(b.box);
    else if (!Box_Text(b.box).isEmpty())
      b.box->setBackColor(kWindowColor);
  }
}

void Load_Boxes_From_Record() {
  Clear_Unsticky_Boxes();
  const Opt_Record& current = trackopts().currentRecord;
  // A record whose Flags are 0 leaves every box that is not sticky empty and grey, as cleared
  // above.
  if (current.Flags == 0) return;
  for (const Value_Box& b : Value_Boxes()) {
    if (isSticky(b)) continue;
    const QString value = current.*b.field;
    if (b.yesNo) {
      if (isYesNo(value)) {
        // Stored in lower case: "Yes" shows as "yes".
        Set_Box_Text(b.box, value.toLower());
        b.box->setBackColor(kWindowColor);
      } else {
        clearBox(b.box);
      }
    } else if (!value.isEmpty()) {
      Set_Box_Text(b.box, value);
      b.box->setBackColor(kWindowColor);
    }
  }
}

void lvw_Files_Click() {
  captureSelection();
  TrackOptionsState& t = trackopts();
  // An empty capture is treated like a row without an options file.
  bool withoutFile = t.capturedRows.isEmpty();
  for (const Opt_File_Row& row : std::as_const(t.capturedRows))
    if (row.Opt_Name.isEmpty()) withoutFile = true;
  if (withoutFile) {
    Clear_Unsticky_Boxes();
    return;
  }
  QVector<Opt_Record> records;
  for (const Opt_File_Row& row : std::as_const(t.capturedRows)) {
    Opt_Record r;
    // The path is the folder plus the options name. Activation makes the folder end with '/'.
    Read_Opt_File(t.g_OptEditFolder + row.Opt_Name, r);
    records.append(r);
  }
  // Merge_Records combines the files' records into currentRecord, which Load_Boxes_From_Record
  // then reads.
  Merge_Records(records, t.currentRecord);
  Load_Boxes_From_Record();
}

void lvw_Files_KeyUp(int keyCode, int shift) {
  // Every other key release also re-runs the click, so moving the selection with the keyboard
  // updates the boxes.
  if (keyCode == Qt::Key_A && shift == 2) editor().lvw_Files->setAllSelected(true);
  lvw_Files_Click();
}

void btn_Apply_Click() {
  TrackOptionsState& t = trackopts();
  // This tests capturedCount rather than the size of capturedRows, so a lone blank row is skipped.
  if (t.capturedCount == 0) return;
  Boxes_To_Record();
  QStringList problems;
  if (t.capturedCount == 1)
    applyOneRow(problems);
  else
    applySeveralRows(problems);
  // The list shows the (first) row Apply acted on.
  if (!t.savedPositions.isEmpty()) editor().lvw_Files->scrollToRow(t.savedPositions.first() - 1);
  reportProblems(problems);
  editor().btn_Close->setFocus();
}

}  // namespace ostrevin::trackoptions
