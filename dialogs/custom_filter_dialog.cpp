#include "dialogs/custom_filter_dialog.h"

#include <QtCore/qnamespace.h>
#include <algorithm>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/languages.h"
#include "foundation/layout_measure.h"
#include "foundation/placement.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

const char* const kHandlersName = "customFilterHandlers";

// What the layout measures the lists' width with: the longest entry, its
// code and room to spare.
const char* const kWidestEntry = "Rarotongan-Cook Islands Maori\\rar\\   ";

// The captions of the two modes of both kinds, and what an option button
// needs beside its glyph and caption.
const char* const kModeCaptions[] = {"Filter Out these Audio languages", "Keep Only these Audio languages",
                                     "Filter Out these Subtitle languages", "Keep Only these Subtitle languages"};
constexpr int kOptionMarginPx = 8;
// What a self-sizing label needs beside its text's advance (the last glyph's overhang).
constexpr int kLabelSlackPx = 2;
// The Ctrl key in a key handler's shift argument.
constexpr int kShiftCtrl = 2;

frm_CustomFilterModel& form() { return windows().frm_CustomFilter; }
Custom_Filter_Record& record() { return foundation().g_CustomFilterEdit; }

// The lists are sorted without regard to letter case; entries equal but for
// case keep the order in which they came.
QStringList sortedEntries(QStringList entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return entries;
}

// A list takes its entries as one change, sorted; nothing is highlighted.
void showEntries(ListControl& list, const QStringList& entries) {
  QVector<QStringList> rows;
  rows.reserve(entries.size());
  for (const QString& e : sortedEntries(entries)) rows.append(QStringList{e});
  list.setRows(rows);
}

void showCount() {
  frm_CustomFilterModel& f = form();
  f.lbl_SelLanguages->setCaption(QStringLiteral("Selected Languages  =  ") +
                                 QString::number(f.lst_LanguageSelection->listCount()));
  Size_Label_To_Caption(*f.lbl_SelLanguages);
  f.lbl_SelLanguages->setWidth(roundTwips(f.lbl_SelLanguages->width() + pxX(kLabelSlackPx)));
}

// The mode in force has a bold caption, the other a regular one.
void showMode(int keepOnly) {
  frm_CustomFilterModel& f = form();
  f.opt_CustomFilter->item(0)->setFontBold(keepOnly != 1);
  f.opt_CustomFilter->item(1)->setFontBold(keepOnly == 1);
}

// The dialog's rectangle becomes the record's placement.
void storePlacement() {
  const frm_CustomFilterModel& f = form();
  Custom_Filter_Record& r = record();
  r.Top = f.top();
  r.Left = f.left();
  r.Height = f.height();
  r.Width = f.width();
  r.Placement_Saved = true;
}

// Every way out: the opening ends and the window hides; Count follows the list.
void leave() {
  frm_CustomFilterModel& f = form();
  Custom_Filter_Record& r = record();
  r.Count = Language_List_Count(r.Languages);
  f.activated = false;
  f.setVisible(false);
}

// Moves the entry at index from one list into the other. The highlight of
// the list it leaves goes to the entry that takes its row (the last one when
// it was the last), so that a keyboard user goes on from there; the other
// list's highlight stays on its entry.
void moveEntry(ListControl& from, int index, ListControl& to) {
  QStringList remaining = from.list();
  const QString entry = remaining.takeAt(index);
  const QString toHighlighted = to.item(to.listIndex());
  showEntries(to, to.list() + QStringList{entry});
  showEntries(from, remaining);
  from.highlightRow(std::min(index, from.listCount() - 1));
  if (!toHighlighted.isNull()) to.highlightRow(static_cast<int>(to.list().indexOf(toHighlighted)));
}

}  // namespace

void Custom_Filter_Load() {
  frm_CustomFilterModel& f = form();
  OptionButton& cut = *f.opt_CustomFilter->item(0);
  OptionButton& keep = *f.opt_CustomFilter->item(1);
  ListControl& S = *f.lst_LanguageSelection;
  ListControl& A = *f.lst_LanguageList;
  Shape& frame = *f.shp_SelLangBox;

  // The lists' text: the widest entry gives their width T, a line the row height R.
  Label& measuring = *f.lbl_TestLabel;
  measuring.setFontName(S.fontName());
  measuring.setFontSize(S.fontSize());
  measuring.setFontBold(S.fontBold());
  const int T = measureWidth(measuring, QString::fromLatin1(kWidestEntry));
  const int R = measuring.height();

  // The two modes, one above the other; as wide as the longest caption of
  // either kind needs in bold (the mode in force).
  const int glyph = glyphAllowance();
  int optionWidth = roundTwips(pxX(204));
  measuring.setFontName(cut.fontName());
  measuring.setFontSize(cut.fontSize());
  measuring.setFontBold(true);
  for (const char* caption : kModeCaptions)
    optionWidth = std::max(optionWidth, glyph + measureWidth(measuring, QString::fromLatin1(caption)) +
                                            roundTwips(pxX(kOptionMarginPx)));
  measuring.setFontName(S.fontName());
  measuring.setFontSize(S.fontSize());
  measuring.setFontBold(S.fontBold());
  cut.move(roundTwips(pxX(10)), roundTwips(pxY(10)), optionWidth, roundTwips(pxY(16)));
  fitHeightToCaption(cut);
  keep.move(cut.left(), roundTwips(cut.top() + cut.height() + pxY(2)), cut.width(), cut.height());

  S.move(cut.left(), roundTwips(keep.top() + keep.height() + pxY(6)), roundTwips(T + pxX(4)), 12 * R);
  frame.move(roundTwips(S.left() - pxX(2)), roundTwips(S.top() - pxY(2)), roundTwips(S.width() + pxX(6)),
             roundTwips(S.height() + pxY(4)));
  const int underFrame = roundTwips(frame.top() + frame.height() + pxY(4));
  Label& count = *f.lbl_SelLanguages;
  count.setLeft(cut.left());
  count.setTop(underFrame);
  Size_Label_To_Caption(count);
  count.setWidth(roundTwips(count.width() + pxX(kLabelSlackPx)));
  count.setHeight(std::max(count.height(), roundTwips(pxY(17))));
  Label& most = *f.lbl_MaxLanguages;
  most.setWidth(roundTwips(measureWidth(measuring, most.caption()) + pxX(kLabelSlackPx)));
  most.setHeight(count.height());
  most.setLeft(S.left() + S.width() - most.width());
  most.setTop(underFrame);

  A.move(frame.left() + frame.width() + S.left(), roundTwips(frame.top() + pxY(2)), roundTwips(S.width() + pxX(22)),
         16 * R);

  // The buttons: never narrower than their captions need.
  const auto buttonWidth = [&measuring](CommandButton& b) {
    measuring.setFontName(b.fontName());
    measuring.setFontSize(b.fontSize());
    measuring.setFontBold(b.fontBold());
    return std::max(roundTwips(pxX(54)), measureWidth(measuring, b.caption()) + roundTwips(pxX(14)));
  };
  CommandButton& clear = *f.btn_CustomClear;
  clear.setWidth(buttonWidth(clear));
  clear.setHeight(std::max(roundTwips(pxY(24)), lineHeight(clear) + roundTwips(pxY(8))));
  clear.setLeft(roundTwips(S.left() + S.width() / 2.0 - clear.width() / 2.0));
  clear.setTop(roundTwips(S.top() + S.height() + count.height() + pxY(10)));
  CommandButton& cancel = *f.btn_Cancel;
  CommandButton& done = *f.btn_Done;
  const int width = std::max(buttonWidth(cancel), buttonWidth(done));
  const int buttonsTop = roundTwips(A.top() + A.height() + pxY(12));
  cancel.move(A.left(), buttonsTop, width, clear.height());
  done.move(roundTwips(A.left() + A.width() - width - pxX(12)), buttonsTop, width, clear.height());

  const int dialogWidth = A.left() + A.width() + S.left();
  const int dialogHeight =
      std::max(roundTwips(done.top() + done.height() + pxY(37 - kClassicFrameHeightPx)),
               roundTwips(clear.top() + clear.height() + pxY(7)));
  f.move(f.left(), f.top(), dialogWidth, dialogHeight);
  f.setScaleSize(dialogWidth, dialogHeight);
  Position_Form(Placement_Member::CustomFilter, f, kPlaceFirst);
  // The layout decides the size; a placement only moves the dialog.
  f.move(f.left(), f.top(), dialogWidth, dialogHeight);
}

void Custom_Filter_Activate() {
  frm_CustomFilterModel& f = form();
  const FoundationState& s = foundation();
  Custom_Filter_Record& r = record();
  // Once per opening; a window that has hidden is not opening.
  if (f.activated || !f.visible()) return;
  f.activated = true;
  f.incomingKind = r.Kind;
  f.incomingLanguages = r.Languages;
  f.incomingKeepOnly = r.Keep_Only;
  f.incomingTop = r.Top;
  f.incomingLeft = r.Left;
  f.incomingWidth = r.Width;
  f.incomingHeight = r.Height;
  f.incomingPlacementSaved = r.Placement_Saved;

  const auto captions = [&f](const char* title, const char* cut, const char* keep) {
    f.setCaption(QString::fromLatin1(title));
    f.opt_CustomFilter->item(0)->setCaption(QString::fromLatin1(cut));
    f.opt_CustomFilter->item(1)->setCaption(QString::fromLatin1(keep));
  };
  if (r.Kind == 1)
    captions("Choose Audio Language(s) to Filter", "Filter Out these Audio languages",
             "Keep Only these Audio languages");
  else if (r.Kind == 2)
    captions("Choose Subtitle Language(s) to Filter", "Filter Out these Subtitle languages",
             "Keep Only these Subtitle languages");

  const int mode = r.Keep_Only == 1 ? 1 : 0;
  f.opt_CustomFilter->item(mode)->setValue(true);
  opt_CustomFilter_Click(mode);

  // The chosen languages exactly as stored; the table's languages that are
  // not among them (compared without regard to case).
  const QStringList chosen = r.Languages.isEmpty() ? QStringList() : r.Languages.split(QLatin1Char(':'));
  QStringList available;
  available.reserve(s.g_LanguageTable.size());
  for (const Text_Triple_Record& row : s.g_LanguageTable) {
    const QString entry = Language_Display_Form(row);
    if (!chosen.contains(entry, Qt::CaseInsensitive)) available << entry;
  }
  showEntries(*f.lst_LanguageSelection, chosen);
  showEntries(*f.lst_LanguageList, available);
  showCount();

  if (f.windowState() == 0 && r.Placement_Saved) Place_Custom_Filter_From_Record(f);
  if (!r.Placement_Saved) Position_Form(Placement_Member::CustomFilter, f, kPlaceFirst);
  f.btn_Done->setFocus();
}

void lst_LanguageList_Click() {
  frm_CustomFilterModel& f = form();
  const int clicked = f.lst_LanguageList->listIndex();
  if (clicked < 0) return;
  // Ten are chosen: nothing moves, and the highlight stays where it is.
  if (f.lst_LanguageSelection->listCount() < kMaxFilterLanguages)
    moveEntry(*f.lst_LanguageList, clicked, *f.lst_LanguageSelection);
  showCount();
}

void lst_LanguageSelection_Click() {
  frm_CustomFilterModel& f = form();
  const int clicked = f.lst_LanguageSelection->listIndex();
  if (clicked < 0) return;
  moveEntry(*f.lst_LanguageSelection, clicked, *f.lst_LanguageList);
  showCount();
}

void btn_CustomClear_Click() {
  frm_CustomFilterModel& f = form();
  showEntries(*f.lst_LanguageList, f.lst_LanguageList->list() + f.lst_LanguageSelection->list());
  showEntries(*f.lst_LanguageSelection, {});
  showCount();
}

void opt_CustomFilter_Click(int index) {
  if (index != 0 && index != 1) return;
  record().Keep_Only = index;
  showMode(index);
}

void Custom_Filter_Done() {
  frm_CustomFilterModel& f = form();
  Custom_Filter_Record& r = record();
  r.Languages = f.lst_LanguageSelection->list().join(QLatin1Char(':'));
  storePlacement();
  leave();
}

void Custom_Filter_Cancel() {
  frm_CustomFilterModel& f = form();
  Custom_Filter_Record& r = record();
  // The choices of this opening are dropped, the mode's too; the place stays.
  if (f.activated) {
    r.Languages = f.incomingLanguages;
    r.Keep_Only = f.incomingKeepOnly;
  }
  storePlacement();
  leave();
}

void Custom_Filter_Close() {
  frm_CustomFilterModel& f = form();
  Custom_Filter_Record& r = record();
  if (f.activated) {
    r.Kind = f.incomingKind;
    r.Languages = f.incomingLanguages;
    r.Keep_Only = f.incomingKeepOnly;
    r.Top = f.incomingTop;
    r.Left = f.incomingLeft;
    r.Width = f.incomingWidth;
    r.Height = f.incomingHeight;
    r.Placement_Saved = f.incomingPlacementSaved;
  }
  leave();
}

void Custom_Filter_KeyDown(int& keyCode, int shift) {
  // In either list Space (also with Ctrl) takes the highlighted language, as
  // a click on it does; Delete gives the highlighted chosen one back.
  frm_CustomFilterModel& f = form();
  ListControl* list = qobject_cast<ListControl*>(f.activeControl());
  const bool space = keyCode == Qt::Key_Space && (shift == 0 || shift == kShiftCtrl);
  const bool giveBack = keyCode == Qt::Key_Delete && shift == 0 && list == f.lst_LanguageSelection;
  if (list && (list == f.lst_LanguageList || list == f.lst_LanguageSelection) && (space || giveBack)) {
    keyCode = 0;
    if (list->listIndex() >= 0) list->doClick();
    return;
  }
  const bool place = keyCode == Qt::Key_F12;
  Dialog_KeyDown(Placement_Member::CustomFilter, form(), keyCode, shift, Custom_Filter_Cancel, Custom_Filter_Done);
  if (place && keyCode == 0) form().btn_Done->setFocus();
}

void Show_Custom_Filter_Dialog() { Show_Dialog(form()); }

void Install_Custom_Filter_Handlers() {
  frm_CustomFilterModel& f = form();
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(&f, &Form::load, context, &Custom_Filter_Load);
  QObject::connect(&f, &Form::activate, context, &Custom_Filter_Activate);
  QObject::connect(f.lst_LanguageList, &Control::click, context, &lst_LanguageList_Click);
  QObject::connect(f.lst_LanguageSelection, &Control::click, context, &lst_LanguageSelection_Click);
  QObject::connect(f.btn_CustomClear, &Control::click, context, &btn_CustomClear_Click);
  QObject::connect(f.opt_CustomFilter, &OptionButtonArray::itemClick, context, &opt_CustomFilter_Click);
  QObject::connect(f.btn_Done, &Control::click, context, &Custom_Filter_Done);
  QObject::connect(f.btn_Cancel, &Control::click, context, &Custom_Filter_Cancel);
  QObject::connect(&f, &Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) Custom_Filter_KeyDown(*keyCode, shift);
  });
  Close_Request_Runs(f, context, &Custom_Filter_Close);
}

}  // namespace ostrevin::dialogs
