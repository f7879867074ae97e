/*
 * Gives the two resizable viewers one shared lifecycle: Begin_Viewer_Opening sets the size limits
 * and placement once per opening, End_Viewer_Opening takes the size hook, and Close_Viewer, or
 * Show_Viewer's fallback through Unload_Viewer, hides the window and gives the hook back. The
 * window's activated and hooked flags are the state these steps share, and they keep each step
 * from running twice. The font buttons work in whole points, and the strip, its caption and the
 * size grip are laid out from the window's current geometry. Positions and sizes are in twips,
 * except the size limits, which are in screen pixels.
 */
#include "foundation/viewer_windows.h"

#include <QtMath>
#include <algorithm>
#include <utility>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_helpers.h"
#include "platform/window_system.h"
#include "resources/images.h"

namespace ostrevin {

namespace {

// One pixel of the screen itself, in twips (the size limits are in the
// screen's own pixels, not in layout pixels).
constexpr double kScreenPixel = 15;

}  // namespace

void Set_Track_Limits() {
  FoundationState& s = foundation();
  const forms::StartformModel& main = forms::windows().Startform;
  const platform::PixelRect screen = platform::desktopScreen();
  // The main window's twips are divided by 15 to get screen pixels, so a width of 9000 twips gives
  // a minimum of 600 pixels.
  s.g_MinTrackWidth = qRound(main.width() / kScreenPixel);
  s.g_MinTrackHeight = qRound(main.height() / kScreenPixel);
  // The maximum is the screen's full extent: a screen from 0 to 1920 gives 1920.
  s.g_MaxTrackWidth = screen.Right - screen.Left;
  s.g_MaxTrackHeight = screen.Bottom - screen.Top;
}

void Place_Viewer_At_Opening(Placement_Member member, forms::Form& window, Window_Placement_Record& record) {
  if (window.windowState() == 0 && !record.Not_First_Run) {
    Position_Form(member, window, kPlaceFirst);
    record.Not_First_Run = true;
  }
  if (record.Width >= 1) {
    window.move(record.Left, record.Top, record.Width, record.Height);
  } else {
    const forms::StartformModel& main = forms::windows().Startform;
    window.move(main.left(), main.top(), main.width(), main.height());
  }
}

void Store_Viewer_Placement(const forms::Form& window, Window_Placement_Record& record) {
  record.Top = window.top();
  record.Left = window.left();
  record.Width = window.width();
  record.Height = window.height();
  record.Window_State = window.windowState();
}

std::optional<int> Viewer_Font_Size(Font_Button button, double currentSize) {
  // The size is rounded first, so a current size of 34.6 becomes 35 and Increase then gives no
  // value, while 12.5 rounds to 12.
  const int size = roundHalfEven(currentSize);
  switch (button) {
    case Font_Button::Increase:
      if (size < kViewerFontMax) return size + 1;
      return std::nullopt;
    case Font_Button::Decrease:
      if (size > kViewerFontMin) return size - 1;
      return std::nullopt;
    case Font_Button::Reset:
      // The main window's font size (its load step gives its model g_FontSize).
      return roundHalfEven(forms::windows().Startform.fontSize());
  }
  // Reached only when button holds a value outside the three enumerators.
  return std::nullopt;
}

QString Font_Size_Caption(double size) {
  return QStringLiteral("Current Font Size ") + QString::number(roundHalfEven(size));
}

void Arrange_FontSizing_Controls(forms::Font_Sizing_Form& window) {
  struct Font_Button_Parts {
    forms::Image* image;
    forms::PictureBox* box;
    const QString& picture;
  };
  const Font_Button_Parts buttons[] = {{window.img_FontDec, window.pic_FontDec, kFontDecImage},
                                       {window.img_FontReset, window.pic_FontReset, kFontResetImage},
                                       {window.img_FontInc, window.pic_FontInc, kFontIncImage}};
  for (const Font_Button_Parts& b : buttons) {
    b.box->setBackColor(window.backColor());
    b.box->setBorderStyle(false);
    // The image takes the frame's whole client size at its origin, so stretching fills the frame
    // exactly.
    b.image->move(0, 0, b.box->width(), b.box->height());
    b.image->setStretch(true);
    b.image->setPicture(b.picture);
  }
}

void Connect_Font_Buttons(forms::Font_Sizing_Form& window, QObject* context, void (*decrease)(), void (*reset)(),
                          void (*increase)()) {
  const std::pair<forms::Image*, void (*)()> buttons[] = {
      {window.img_FontDec, decrease}, {window.img_FontReset, reset}, {window.img_FontInc, increase}};
  for (const auto& [image, handler] : buttons)
    QObject::connect(image, &forms::Control::mouseUp, context, [h = handler](int, int, int, int) { h(); });
}

void Place_Font_Size_Label(forms::Font_Sizing_Form& window) {
  // The label goes to the strip's left plus 1.4 strip widths: a strip at 120 that is 900 wide puts
  // it at 1380.
  window.lbl_FontSize->move(roundTwips(window.pic_FontSizing->left() + 1.4 * window.pic_FontSizing->width()),
                            window.pic_FontSizing->top());
}

void Place_Size_Grip(forms::Form& window, forms::Control& grip) {
  // The grip's own size is subtracted from the client area, so its bottom-right corner meets the
  // client area's corner.
  grip.move(window.scaleWidth() - grip.width(), window.scaleHeight() - grip.height());
  grip.bringToFront();
}

void Load_Viewer_Out_Of_View(forms::Form& window) {
  const forms::StartformModel& main = forms::windows().Startform;
  // Taking the larger size keeps the viewer no smaller than the main window, which is also the
  // minimum size that Set_Track_Limits gives.
  const int width = std::max(window.width(), main.width());
  const int height = std::max(window.height(), main.height());
  // Only the left edge is pushed out of view; the top is kept as it stands.
  window.move(-25000, window.top(), width, height);
  window.setScaleSize(width, height);
}

bool Begin_Viewer_Opening(Placement_Member member, forms::Font_Sizing_Form& window, Window_Placement_Record& record) {
  if (window.activated || !window.visible()) return false;
  // The opening is under way from here: an activation while the set-up lets
  // events run is a later one.
  window.activated = true;
  Set_Track_Limits();
  Place_Viewer_At_Opening(member, window, record);
  return true;
}

void End_Viewer_Opening(forms::Font_Sizing_Form& window) {
  if (!window.hooked) {
    Hook_FormSize(window);
    window.hooked = true;
  }
  window.activated = true;
  EnsureVisible(window);
}

void Close_Viewer(forms::Font_Sizing_Form& window, Window_Placement_Record& record) {
  Store_Viewer_Placement(window, record);
  // Unhooks only when End_Viewer_Opening took the hook, so a close before that leaves the size
  // limits untouched.
  if (window.hooked) {
    Unhook_FormSize(window);
    window.hooked = false;
  }
  window.activated = false;
  window.setVisible(false);
}

void Show_Viewer(forms::Font_Sizing_Form& window) {
  Show_Dialog(window);
  // Close_Viewer clears activated, so a flag still set here means the window was hidden some other
  // way.
  if (!window.activated) return;
  Unload_Viewer(window);
  window.activated = false;
}

void Unload_Viewer(forms::Font_Sizing_Form& window) {
  if (window.hooked) {
    Unhook_FormSize(window);
    window.hooked = false;
  }
  window.setVisible(false);
}

void Viewer_KeyDown(Placement_Member member, forms::Form& window, int& keyCode, int shift,
                    const std::function<void()>& done) {
  // The same done serves both of Dialog_KeyDown's actions, so the keys that cancel and the keys
  // that confirm close a viewer alike.
  Dialog_KeyDown(member, window, keyCode, shift, done, done);
}

}  // namespace ostrevin
