#pragma once
// The options editor's value boxes below the file list (title, language,
// default, forced, delay), each with a sticky check box; the click on the
// list that captures the selected rows and loads the values their options
// files share; Ctrl+A; and Apply, which writes the boxes into the options
// file of the one selected row or merges them into those of every selected
// row.
//
// A box's back colour carries its meaning: the window colour means "apply
// this value" (also an empty one), grey means "no value"; a grey box is always
// empty. A sticky box (its check box ticked) keeps its value when the
// selection changes and, through Close, across openings and restarts: its
// tick and value live in the working settings record g_OptEditSettings.
//
// Handlers on windows().frm_OptionsFiles and trackopts(); no widget is touched.

#include <QString>
#include <QVector>

#include "engine/options_files.h"

namespace ostrevin::forms {
class CheckBox;
class Control;
class Shape;
}  // namespace ostrevin::forms

namespace ostrevin::trackoptions {

// One value box with its sticky check box, marker and fields.
struct Value_Box {
  forms::Control* box;
  forms::CheckBox* sticky;
  forms::Shape* marker;
  QString Opt_Record::*field;
  bool yesNo;  // the default and forced boxes take "yes" or "no" only
};
// The five boxes, top to bottom.
QVector<Value_Box> Value_Boxes();

// The text of a value box, and setting it.
QString Box_Text(const forms::Control* box);
void Set_Box_Text(forms::Control* box, const QString& text);
// The box counts (holds a value to apply): its back colour is the window colour.
bool Box_Counts(const forms::Control* box);

// The five values Apply writes: the text of every box that counts, "" for a
// grey one.
Opt_Record Box_Values();
// Copies Box_Values into the current record and empties its comments.
void Boxes_To_Record();

// Box events. A box getting the focus, or its list dropping down, takes the
// window colour (the default and forced boxes empty a text other than "yes" or
// "no" first, whatever its case); losing the focus greys an empty box (the
// default and forced boxes empty and grey a text other than "yes" or "no").
// The key released in a box: Enter, Select moves the focus to the next box.
void Box_GotFocus(forms::Control* box);
void Box_DropDown(forms::Control* box);
void Box_LostFocus(forms::Control* box);
void Box_KeyUp(forms::Control* box, int keyCode);

// The sticky check boxes and boxes from the working settings record (at
// every activation): a ticked box gets its value and the window colour, also
// for an empty value; an unticked one is emptied and keeps its colour.
void Load_The_Boxes();
// The sticky ticks and values into the working settings record (Close): a box
// empty once trimmed is unticked first; an unticked box stores "".
void Save_The_Boxes();
// Frames each sticky check box with its marker (3 pixels out, 2 beyond its
// right and bottom edges).
void Set_Stickies();
// Empties and greys every box that is not sticky; a sticky box keeps its text
// and takes the window colour when that is not empty.
void Clear_Unsticky_Boxes();
// Loads the boxes that are not sticky from the current record: title,
// language and delay when not empty; default and forced as "yes" or "no"
// (lower-cased), any other value leaves them empty and grey.
void Load_Boxes_From_Record();

// A click on the list (also after every key released in it): captures the
// selected rows and loads the values their options files share; with nothing
// selected, or a selected row without options file, the boxes that are not
// sticky are cleared.
void lvw_Files_Click();
// A key released in the list: Ctrl+A (Ctrl alone) selects every row first;
// then the list click.
void lvw_Files_KeyUp(int keyCode, int shift);

// Apply: nothing when nothing is captured. One row: its options file becomes
// the boxes' values (all boxes grey: the file goes to the trash), and the list
// is listed afresh with the selection restored and captured again. Several
// rows: the boxes' values are merged into each row's options file, created
// where missing; a row's options-file column is filled only when its file was
// written. A file that cannot be written, read or trashed stays as it was and
// one box names every such file.
void btn_Apply_Click();

// The box that names the files Apply could not change.
inline constexpr const char* kApplyProblemTitle = "Options Files Not Changed";

}  // namespace ostrevin::trackoptions
