#include "foundation/window_helpers.h"

#include <QEventLoop>

#include "forms/forms.h"
#include "foundation/twips.h"
#include "platform/event_waits.h"
#include "platform/text_measurer.h"

namespace ostrevin {
namespace {

// One layout pixel is 15 twips on every screen here.
constexpr double kScreenTwipsPerPixel = 15;

}  // namespace

bool Set_Window_Topmost(forms::Form& window, bool topmost) {
  window.setKeepOnTop(topmost);
  return true;
}

bool Set_Main_Topmost(bool topmost) { return Set_Window_Topmost(forms::windows().Startform, topmost); }

void Timer1_Timer() {
  forms::windows().Startform.Timer1->setTimerEnabled(false);
  foundation().g_TimerFired = true;
}

void Wait_Timer(int milliseconds) {
  if (milliseconds <= 0) return;
  forms::Timer* timer = forms::windows().Startform.Timer1;
  foundation().g_TimerFired = false;
  // Restart the one timer with this wait's interval, also when an outer wait
  // has it running.
  timer->setTimerEnabled(false);
  timer->setInterval(milliseconds);
  QEventLoop loop;
  QObject::connect(timer, &forms::Timer::timer, &loop, [&loop] {
    Timer1_Timer();
    loop.quit();
  });
  timer->setTimerEnabled(true);
  // Inside the delivery of a click or a key, the input that follows it waits
  // for its end, as in every other wait.
  loop.exec(platform::Pass_Flags());
}

void Flash_Failed_Indicator(int) {
  auto& form = forms::windows().Startform;
  if (form.pic_ProcessFailed->visible() || foundation().g_FailIndicatorShown) return;
  constexpr int kStep = 150;
  form.pic_ProcessFailed->setVisible(true);
  Wait_Timer(kStep);
  for (int i = 1; i <= 3; ++i) {
    form.img_ProcessFailed->setLeft(-form.pic_ProcessFailed->width());
    Wait_Timer(kStep);
    form.img_ProcessFailed->setLeft(0);
    if (i < 3) Wait_Timer(kStep);
  }
  foundation().g_FailIndicatorShown = true;
}

Work_Area_Twips Work_Area_To_Twips(const platform::PixelRect& pixels, double twipsPerPixelX, double twipsPerPixelY) {
  const auto tx = static_cast<float>(twipsPerPixelX);
  const auto ty = static_cast<float>(twipsPerPixelY);
  return {roundHalfEven(static_cast<float>(pixels.Left) * tx), roundHalfEven(static_cast<float>(pixels.Top) * ty),
          roundHalfEven(static_cast<float>(pixels.Right) * tx), roundHalfEven(static_cast<float>(pixels.Bottom) * ty)};
}

void Get_Work_Area() {
  foundation().g_WorkAreaTwips =
      Work_Area_To_Twips(platform::desktopWorkArea(), kScreenTwipsPerPixel, kScreenTwipsPerPixel);
}

Form_Position Fit_In_Work_Area(int left, int top, int width, int height, const Work_Area_Twips& work, double mx,
                               double my) {
  // Compared in single precision, as the placement code always was.
  auto x = static_cast<float>(left);
  auto y = static_cast<float>(top);
  const auto fmx = static_cast<float>(mx);
  const auto fmy = static_cast<float>(my);
  const float minX = static_cast<float>(work.Left) + fmx;
  const float maxX = static_cast<float>(work.Right) - static_cast<float>(width) - fmx;
  const float minY = static_cast<float>(work.Top) + fmy;
  const float maxY = static_cast<float>(work.Bottom) - static_cast<float>(height) - fmy;
  // The far edge first, then the near one: a window wider or taller than the
  // area ends at the left or top margin, never beyond the area's left or top.
  if (x > maxX) x = maxX;
  if (x < minX) x = minX;
  if (y > maxY) y = maxY;
  if (y < minY) y = minY;
  return {roundHalfEven(x), roundHalfEven(y)};
}

void Keep_Form_In_Work_Area(forms::Form& window) {
  const FoundationState& s = foundation();
  const Form_Position p = Fit_In_Work_Area(window.left(), window.top(), window.width(), window.height(),
                                           s.g_WorkAreaTwips, 4 * s.g_TwipsPerPixelX, 4 * s.g_TwipsPerPixelY);
  window.move(p.Left, p.Top);
}

void Hook_FormSize(forms::Form& window) {
  const FoundationState& s = foundation();
  platform::sizeLimits().set(&window,
                             {s.g_MinTrackWidth, s.g_MinTrackHeight, s.g_MaxTrackWidth, s.g_MaxTrackHeight});
}

void Unhook_FormSize(forms::Form& window) { platform::sizeLimits().remove(&window); }

bool Is_FormSize_Hooked(const forms::Form& window) { return platform::sizeLimits().contains(&window); }

void CLBHScroll::Init(forms::ListControl* listBox) {
  m_list = listBox;
  m_widest = 0;
  if (m_list) m_list->clear();
}

void CLBHScroll::AddItem(const QString& text) {
  if (!m_list) return;
  m_list->addItem(text);
  const forms::Form* window = m_list->form();
  platform::FontSpec font;
  if (window) {
    font.family = window->fontName();
    font.pointSize = window->fontSize();
  }
  const int width = roundHalfEven(platform::measurer().textWidth(text, font) * kScreenTwipsPerPixel);
  if (width > m_widest) m_widest = width;
  m_list->scrollToRow(m_list->listCount() - 1);
}

}  // namespace ostrevin
