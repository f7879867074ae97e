#pragma once
// What the two resizable viewers (the process log and the video information)
// share, written once: the size limits while one is open (at least the main
// window's size, at most the screen's), the placement at each opening from
// its Window_Placement_Record and its storing at Done, the font buttons with
// their limits and the size caption, the size hook taken and given back with
// the window's own flags, and the keys. The options-files editor takes its
// size limits and its strip of font buttons from here too.

#include <QString>
#include <functional>
#include <optional>

#include "forms/font_sizing_form.h"
#include "foundation/placement.h"
#include "foundation/records.h"

namespace ostrevin {

// The size limits of the resizable window opened now, in pixels of the
// screen: g_MinTrackWidth and g_MinTrackHeight the main window's size,
// g_MaxTrackWidth and g_MaxTrackHeight the screen's.
void Set_Track_Limits();

// The viewer's placement at an opening: a window in the normal state that the
// record says was never opened gets its first placement (its member's rule)
// and the record notes that it has been opened; then the window takes the
// record's rectangle, or the main window's when the record holds none (Width
// below 1). The window state is left as it is.
void Place_Viewer_At_Opening(Placement_Member member, forms::Form& window, Window_Placement_Record& record);

// Done: the window's Top, Left, Width, Height and state into the record.
void Store_Viewer_Placement(const forms::Form& window, Window_Placement_Record& record);

// The three font buttons of a viewer. Sizes are whole points (the current
// size rounded, halves to even): the increase button steps up below 35, the
// decrease button down above 4, the reset button gives the main window's
// font size (g_FontSize, which its model carries). No value when the button changes nothing.
enum class Font_Button { Decrease, Reset, Increase };
inline constexpr int kViewerFontMax = 35;
inline constexpr int kViewerFontMin = 4;
std::optional<int> Viewer_Font_Size(Font_Button button, double currentSize);
// "Current Font Size " and the size, rounded to a whole number.
QString Font_Size_Caption(double size);

// The strip of font buttons: each frame borderless in the window's back
// colour, each image stretched over its frame with its picture.
void Arrange_FontSizing_Controls(forms::Font_Sizing_Form& window);

// The font buttons' handlers: a release of any mouse button over one of the
// three images. The connections live as long as context.
void Connect_Font_Buttons(forms::Font_Sizing_Form& window, QObject* context, void (*decrease)(), void (*reset)(),
                          void (*increase)());
// "Current Font Size" beside the strip: level with it, 1.4 strip widths from its left edge.
void Place_Font_Size_Label(forms::Font_Sizing_Form& window);
// The size grip in the client area's bottom-right corner, in front of the other controls.
void Place_Size_Grip(forms::Form& window, forms::Control& grip);

// A viewer's load step begins out of view (Left -25,000 twips), at least as
// large as the main window.
void Load_Viewer_Out_Of_View(forms::Form& window);

// An opening's set-up begins once per opening, for a window that is shown:
// false for a later activation of the same opening (or a window already
// closed). Otherwise the opening is marked as under way and the size limits
// and the placement are set.
bool Begin_Viewer_Opening(Placement_Member member, forms::Font_Sizing_Form& window, Window_Placement_Record& record);
// ... and ends with the size hook taken (once) and the window's top-left
// corner pulled inside the work area.
void End_Viewer_Opening(forms::Font_Sizing_Form& window);

// Done's shared steps: the placement into the record, the size hook given
// back, the opening ended, the window hidden (its modal show then ends).
void Close_Viewer(forms::Font_Sizing_Form& window, Window_Placement_Record& record);
// Shows the viewer modally (Show_Dialog) and returns when it has hidden. A
// viewer hidden by anything other than its Done (the program ending) has
// its opening ended and its size hook given back all the same.
void Show_Viewer(forms::Font_Sizing_Form& window);
// The unload at program end: the size hook given back, the window hidden.
void Unload_Viewer(forms::Font_Sizing_Form& window);

// A key pressed anywhere in the viewer: F12 alone centres it over the main
// window, Shift+F12 gives it the main window's rectangle (other modifiers:
// nothing); Esc, Enter and the Select key run done. keyCode becomes 0 when used.
void Viewer_KeyDown(Placement_Member member, forms::Form& window, int& keyCode, int shift,
                    const std::function<void()>& done);

}  // namespace ostrevin
