#pragma once
// Small services every window shares: keeping the main window on top, the
// timed wait that keeps events flowing, the flash of the failure picture,
// fitting a window into the desktop work area, the size limits of resizable
// windows, and the list box whose horizontal scroll range follows its widest
// line. They work on the window models; the views apply what changes.

#include <QObject>
#include <QPointer>
#include <QString>

#include "foundation/shared_state.h"
#include "platform/window_system.h"

namespace ostrevin {

namespace forms {
class Form;
class ListControl;
}  // namespace forms

// Keep on top -----------------------------------------------------------------

// Puts the window into the always-on-top state or takes it out of it, without
// moving or sizing it. True when the change was accepted (always, here).
bool Set_Window_Topmost(forms::Form& window, bool topmost);
// The same for the main window.
bool Set_Main_Topmost(bool topmost);

// Timed wait ------------------------------------------------------------------

// Waits the given milliseconds on the main window's timer Timer1 while events
// keep flowing. One timer and one flag serve the whole program: a wait started
// inside another (from an event handled while waiting) restarts the timer with
// its own interval, and both waits end at its next tick. A wait of 0 or less
// returns at once.
void Wait_Timer(int milliseconds);
// Timer1's tick: stops the timer and sets g_TimerFired.
void Timer1_Timer();

// Failure indicator -----------------------------------------------------------

// Flashes the main window's failure picture once per video: shows it, then
// slides its image out of sight and back three times, 150 ms a step, and sets
// g_FailIndicatorShown. Does nothing while the picture is visible or the flag
// is set. The argument is not used.
void Flash_Failed_Indicator(int unused = 0);

// Work area -------------------------------------------------------------------

// A work area in pixels as twips: each edge times the screen's twips per pixel,
// rounded to the nearest whole twip, halves to even.
Work_Area_Twips Work_Area_To_Twips(const platform::PixelRect& pixels, double twipsPerPixelX, double twipsPerPixelY);
// Reads the desktop work area into g_WorkAreaTwips (once, at start).
void Get_Work_Area();

struct Form_Position {
  int Left = 0;
  int Top = 0;
  bool operator==(const Form_Position&) const = default;
};
// Where a window of the given placement (twips) goes to lie inside the work
// area with the margins mx and my (twips): a left edge left of the area (or a
// right edge right of it) is brought inside by the margin, likewise top and
// bottom; a window wider or taller than the area ends at the left or top margin.
Form_Position Fit_In_Work_Area(int left, int top, int width, int height, const Work_Area_Twips& work, double mx,
                               double my);
// Moves the window back inside g_WorkAreaTwips with a margin of 4 layout pixels.
void Keep_Form_In_Work_Area(forms::Form& window);

// Size limits of resizable windows ---------------------------------------------

// Gives the window the size limits g_MinTrackWidth, g_MinTrackHeight,
// g_MaxTrackWidth and g_MaxTrackHeight (pixels) as they stand now. Each hooked
// window keeps its own limits until it is unhooked, so any number of windows
// can be hooked at once, in any order. Hooking a hooked window again takes the
// current values.
void Hook_FormSize(forms::Form& window);
// Takes the window's limits away; nothing happens for a window that is not hooked.
void Unhook_FormSize(forms::Form& window);
bool Is_FormSize_Hooked(const forms::Form& window);

// List box with a horizontal scroll range ----------------------------------------

// Bound to one list box: every line added through it is measured in the font of
// the list box's window; the widest so far is kept (twips), and the list is
// scrolled to its last line. The list widget's own horizontal scroll bar covers
// the widest line.
class CLBHScroll {
 public:
  // Binds and empties the list box; the widest width becomes 0.
  void Init(forms::ListControl* listBox);
  // Adds the line at the end, widens the range when it is the widest so far and
  // scrolls to the end.
  void AddItem(const QString& text);
  // The widest line so far, in twips.
  int widest() const { return m_widest; }
  forms::ListControl* listBox() const { return m_list; }

 private:
  QPointer<forms::ListControl> m_list;
  int m_widest = 0;
};

}  // namespace ostrevin
