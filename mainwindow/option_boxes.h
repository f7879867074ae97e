#pragma once
// What the main window's option frames share: how a box's handlers are
// reached from the mouse and the keyboard, the one-item pop-up menus, and the
// cascades that the audio and subtitle frames have in common (the options-file
// boxes with their connector lines, the two language filters that exclude each
// other, the custom filter's language list and the frame's right-click pop-ups).
// Everything works on windows().Startform's models; nothing touches a widget.

#include <QObject>
#include <functional>
#include <initializer_list>

#include "forms/forms.h"
#include "foundation/records.h"

namespace ostrevin::mainwindow {

// The handlers with a ready test do nothing until the window is ready: the
// settings loader's value changes run no cascade.
bool Window_Ready();

// Connects a box's release handler. It runs for every mouse release over the
// box (button 1 left, 2 right, 4 middle) and for the keys that stand for one
// while the box has the focus (the window's view turns Space into a left
// release and the context-menu key or Shift+F10 into a right one, and keeps a
// keyboard user's focus on the box).
void On_Release(forms::Control* box, QObject* context, std::function<void(int button)> handler);
// Connects a box's click handler, which runs whenever its value changes (by
// the mouse, the keyboard or the program).
void On_Click(forms::Control* box, QObject* context, void (*handler)());
// A context object for one group of connections: made anew as a child of the
// main window's model, replacing the one of that name made before, so that
// installing the handlers again never runs a handler twice for one event.
QObject* Fresh_Handler_Context(const char* name);

// Opens a one-item pop-up menu at a place in the main window's client area
// (twips, rounded to whole twips) and runs its item when it is chosen.
void Show_Popup_Menu(forms::MenuItem* menu, forms::MenuItem* item, double x, double y);

// Line colours of the options-file connectors: black while the "Apply
// Default ... Options" box can be used, grey otherwise.
inline constexpr quint32 kConnectorOn = 0x000000;
inline constexpr quint32 kConnectorOff = 0x808080;

// One of the two twin frames.
struct Track_Frame {
  forms::Frame* frame;
  forms::CheckBox* add;           // "Add Audio Files" / "Add Subtitles"
  forms::CheckBox* useOpts;       // the ".opt" files box
  forms::CheckBox* applyDefault;  // "Apply Default ... Options"
  forms::Line* lineV;
  forms::Line* lineH;
  forms::CheckBox* strip;         // "Strip Existing ..."
  forms::CheckBox* stripTitle;    // "Strip Existing ... Title"
  forms::CheckBox* englishOnly;   // "Filter out NON-English ..."
  forms::CheckBox* custom;        // "Apply custom ... Filter (keep/cut)"
  forms::PictureBox* customPicture;
  forms::PictureBox* optionsPicture;
  forms::MenuItem* filterPopup;
  forms::MenuItem* filterPopupItem;
  forms::MenuItem* optionsPopup;
  forms::MenuItem* optionsPopupItem;
  Custom_Filter_Record* filter;
  void (*setFilterMode)();
};
Track_Frame Audio_Frame();
Track_Frame Subtitle_Frame();

// The connector lines follow the "Apply Default" box's enabled state.
void Recolour_Connector_Lines(const Track_Frame& t);
// The ".opt" box released: any button but the right makes the "Apply
// Default" box usable exactly while the ".opt" box is ticked; the right one
// changes no enabled state and opens the options-files pop-up over the box.
// The lines are recoloured either way.
void Options_Box_Released(const Track_Frame& t, int button);
// The strip box changed: ticked, it greys the title box, both language
// filters and the frame's own boxes given; unticked, they become usable again
// (the custom filter only while its record counts languages). Then the two
// language filters exclude each other (Exclude_Language_Filters) and the
// filter mode is derived again.
void Strip_Changed(const Track_Frame& t, std::initializer_list<forms::Control*> frameBoxes);
// A ticked custom filter greys the English-only box, a ticked English-only
// box greys the custom filter.
void Exclude_Language_Filters(const Track_Frame& t);
// The English-only box changed: ticked, it greys the custom filter (whose
// value stays); unticked, the custom filter becomes usable when its list
// holds languages, else it is unticked and greyed. Then the filter mode.
void English_Only_Changed(const Track_Frame& t);
// The custom filter box changed: the English-only box is greyed while it is
// ticked and usable otherwise; a custom filter without languages is unticked
// and greyed. Then the filter mode.
void Custom_Filter_Changed(const Track_Frame& t);
// The custom filter's pop-up, shown over the filter's picture.
void Show_Filter_Popup(const Track_Frame& t);
// The options-files pop-up, shown beside the frame at the height of the
// options picture.
void Show_Options_Popup_At_Picture(const Track_Frame& t);

}  // namespace ostrevin::mainwindow
