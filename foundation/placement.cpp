#include "foundation/placement.h"

#include <QtCore/qnamespace.h>
#include <algorithm>
#include <cmath>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_helpers.h"
#include "platform/window_system.h"

namespace ostrevin {
namespace {

bool isViewer(Placement_Member member) {
  return member == Placement_Member::ProcessLog || member == Placement_Member::OptionsFiles ||
         member == Placement_Member::ViewVFI;
}

// A window's top edge stays inside the work area, with the margin
// EnsureVisible keeps: a centred window taller than the main window, over a
// main window at the top of the screen, would otherwise put its title bar
// out of reach above the screen.
void keepTopInWorkArea(forms::Form& window) {
  const FoundationState& s = foundation();
  const auto minTop = static_cast<float>(s.g_WorkAreaTwips.Top) + static_cast<float>(4 * s.g_TwipsPerPixelY);
  if (static_cast<float>(window.top()) < minTop) window.move(window.left(), roundHalfEven(minTop));
}

// Centres the window over the main window. A rounded centring takes the
// half-twip offsets to whole twips (halves to even) before adding them; an
// unrounded one adds them as they are and the whole-twip model takes the sum.
// A viewer is restored to the normal state first, so that its restored
// rectangle is the one centred. The top edge then stays in the work area.
void centre(forms::Form& window, bool rounded, bool viewer) {
  const forms::StartformModel& main = forms::windows().Startform;
  if (viewer) window.setWindowState(0);
  double dx = (main.width() - window.width()) / 2.0;
  double dy = (main.height() - window.height()) / 2.0;
  if (rounded) {
    dx = roundHalfEven(dx);
    dy = roundHalfEven(dy);
  }
  window.move(static_cast<int>(std::lround(main.left() + dx)), static_cast<int>(std::lround(main.top() + dy)));
  keepTopInWorkArea(window);
}

// The virtual desktop (every screen) in twips: a second screen left of or
// above the primary one gives it a negative Left or Top.
struct Desktop_Twips {
  double left, top, right, bottom;
};
Desktop_Twips virtualDesktop() {
  const platform::PixelRect d = platform::desktopVirtualScreen();
  return {pxX(d.Left), pxY(d.Top), pxX(d.Right), pxY(d.Bottom)};
}

// A custom-filter placement pulled onto the virtual desktop: a left or top
// edge beyond the desktop's comes back to it, and a right or bottom edge
// beyond the desktop's is moved back to meet it.
void pullOntoDesktop(forms::Form& window, double left, double top, double width, double height) {
  const Desktop_Twips d = virtualDesktop();
  left = std::max(left, d.left);
  top = std::max(top, d.top);
  if (left + width > d.right) left = d.right - width;
  if (top + height > d.bottom) top = d.bottom - height;
  window.move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

// The viewers' Shift+F12: the main window's rectangle, in the normal state.
void takeMainRectangle(forms::Form& window) {
  const forms::StartformModel& main = forms::windows().Startform;
  window.setWindowState(0);
  window.move(main.left(), main.top(), main.width(), main.height());
}

// The custom language filter dialog's first placement: its saved placement
// when it fits the virtual desktop (strictly smaller both ways), pulled onto
// it; else centred.
void placeCustomFilter(forms::Form& window) {
  const Custom_Filter_Record& r = foundation().g_CustomFilterEdit;
  const Desktop_Twips d = virtualDesktop();
  if (!r.Placement_Saved || !(d.right - d.left > r.Width && d.bottom - d.top > r.Height)) {
    centre(window, false, false);
    return;
  }
  window.move(window.left(), window.top(), r.Width, r.Height);
  pullOntoDesktop(window, r.Left, r.Top, r.Width, r.Height);
}

}  // namespace

void Position_Form(Placement_Member member, forms::Form& window, int mode) {
  switch (member) {
    case Placement_Member::ProcessLog:
      if (mode == kPlaceCentre) {
        centre(window, true, true);
      } else if (mode == kPlaceMainRectangle) {
        takeMainRectangle(window);
      } else if (!window.placedOnce()) {
        const forms::StartformModel& main = forms::windows().Startform;
        window.move(main.left(), main.top());
        window.setWindowState(0);
        window.move(main.left(), main.top(), main.width(), main.height());
      }
      window.setPlacedOnce(true);
      return;
    case Placement_Member::OptionsFiles:
      if (mode == kPlaceCentre)
        centre(window, true, true);
      else if (mode == kPlaceMainRectangle)
        takeMainRectangle(window);
      return;
    case Placement_Member::ViewVFI:
      if (mode == kPlaceCentre) {
        centre(window, true, true);
      } else if (mode == kPlaceMainRectangle) {
        takeMainRectangle(window);
      } else if (!window.placedOnce()) {
        window.setWindowState(0);
        Pump_Messages();
        centre(window, true, false);
        window.setPlacedOnce(true);
      }
      return;
    case Placement_Member::CustomFilter:
      if (mode == kPlaceCentre)
        centre(window, false, false);
      else if (mode != kPlaceMainRectangle)
        placeCustomFilter(window);
      return;
    case Placement_Member::VideoFormatOptions:
    case Placement_Member::VideoFrameRate:
      centre(window, false, false);
      return;
    case Placement_Member::Locations:
    case Placement_Member::Attachments:
    case Placement_Member::CustomTitle:
      centre(window, true, false);
      return;
  }
}

int F12_Placement_Mode(Placement_Member member, int shift) {
  if (!isViewer(member)) return kPlaceCentre;
  switch (shift & 7) {
    case 0: return kPlaceCentre;
    case 1: return kPlaceMainRectangle;
    default: return -1;
  }
}

bool Placement_Key(Placement_Member member, forms::Form& window, int keyCode, int shift) {
  if (keyCode != Qt::Key_F12) return false;
  const int mode = F12_Placement_Mode(member, shift);
  if (mode < 0) return false;
  Position_Form(member, window, mode);
  return true;
}

void Place_At_First_Show(Placement_Member member, forms::Form& window) {
  if (member != Placement_Member::VideoFormatOptions && member != Placement_Member::VideoFrameRate &&
      member != Placement_Member::Attachments)
    return;
  if (window.placedOnce()) return;
  Position_Form(member, window, kPlaceCentre);
  window.setPlacedOnce(true);
}

void Place_Custom_Filter_From_Record(forms::Form& window) {
  const Custom_Filter_Record& r = foundation().g_CustomFilterEdit;
  pullOntoDesktop(window, r.Left, r.Top, window.width(), window.height());
}

void EnsureVisible(forms::Form& window) {
  if (window.windowState() == 1 || window.windowState() == 2) return;
  Keep_Form_In_Work_Area(window);
}

}  // namespace ostrevin
