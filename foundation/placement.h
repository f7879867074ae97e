#pragma once
// Where the dialogs and viewers go: one placement service that every window
// placed relative to the main window calls with its own variant. The main
// window's rectangle (Left, Top, Width, Height of its model, which follows the
// real window) is read afresh at every call.
//
// The members and what each mode does for them:
//
//   member               mode 12 (centre)                mode 13 (main's rectangle)  any other mode (first placement)
//   ProcessLog           normal state, centre, rounded   normal state, main's rect   main's rect, while not placed once
//   OptionsFiles         as above                        as above                    nothing
//   ViewVFI              as above                        as above                    normal state, pump, centre rounded,
//                                                                                    while not placed once
//   CustomFilter         centre, unrounded               nothing                     the saved placement of
//                                                                                    g_CustomFilterEdit when it fits the
//                                                                                    virtual desktop, else centre,
//                                                                                    unrounded
//   VideoFormatOptions,  centre, unrounded (the mode is not read)
//   VideoFrameRate
//   Locations,           centre, rounded (no mode)
//   Attachments,
//   CustomTitle
//
// Centring: Left = main Left + (main Width - own Width) / 2, Top likewise;
// "rounded" takes the half to the nearest whole twip, halves to the even
// neighbour; "unrounded" adds it as it is (the whole-twip model then holds it
// rounded half away from zero). A centred window larger than the main window
// overlaps it on every side; only its top edge is then kept inside the work
// area (g_WorkAreaTwips), 4 layout pixels below its top as EnsureVisible
// keeps it, so that its title bar stays within reach.
// ProcessLog sets its placed-once flag at the end of every call; ViewVFI only
// at the end of its first placement.

#include "forms/form.h"

namespace ostrevin {

enum class Placement_Member {
  ProcessLog,
  OptionsFiles,
  ViewVFI,
  CustomFilter,
  VideoFormatOptions,
  VideoFrameRate,
  Locations,
  Attachments,
  CustomTitle,
};

// The placement modes.
inline constexpr int kPlaceFirst = 0;
inline constexpr int kPlaceCentre = 12;
inline constexpr int kPlaceMainRectangle = 13;

// The member's placement operation (Position_Form, or Align_To_Startform for
// the video-information viewer).
void Position_Form(Placement_Member member, forms::Form& window, int mode);

// The mode F12 asks of the member with these modifiers (shift: 1 Shift,
// 2 Ctrl, 4 Alt), or -1 when the key does nothing there: the three resizable
// viewers take F12 alone (12) and Shift+F12 (13) and nothing else; every other
// member centres whatever modifiers are held.
int F12_Placement_Mode(Placement_Member member, int shift);

// A key pressed in the member's window (Qt::Key values): F12 places it by the
// rules above. True when the key placed the window; the caller then moves the
// focus where its window wants it.
bool Placement_Key(Placement_Member member, forms::Form& window, int keyCode, int shift);

// Where a window that starts centred over its owner goes when it is first
// shown (the video format, frame-rate and attachments dialogs): centred over
// the main window once, the first time; later openings find it where it was
// left. Nothing for the other members.
void Place_At_First_Show(Placement_Member member, forms::Form& window);

// The custom language filter dialog's place at an opening: the Left and Top
// of g_CustomFilterEdit, pulled onto the virtual desktop (every screen, not
// the work area; a screen left of or above the primary one lies at negative
// positions): a Left or Top beyond the desktop's left or top edge comes back
// to it, and an edge past its right or bottom edge is moved back to meet it.
// The dialog keeps its own size (the record's Width and Height are not
// applied).
void Place_Custom_Filter_From_Record(forms::Form& window);

// Pulls a viewer's top-left corner back inside the desktop work area
// (g_WorkAreaTwips) with a margin of 4 layout pixels; a minimized or maximized
// window is left alone; its size never changes. A window wider or taller than
// the work area ends at the left or top margin, so that its title bar stays
// on the screen.
void EnsureVisible(forms::Form& window);

}  // namespace ostrevin
