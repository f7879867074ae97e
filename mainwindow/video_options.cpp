/*
 * Handles the split box with its minutes field and the frame-rate and video format boxes of the
 * Other Options frame, acting on the Startform models alone. Every change of the minutes field is
 * filtered against the last accepted text kept in the main window state. Only Esc, Enter,
 * Backspace and the loss of the focus settle the field's text into g_SplitMinutes. A right-button
 * release opens a one-item pop-up whose item runs the same dialog opener as the Settings menu's
 * item, and the opener then enables its box from what the dialog chose.
 */
#include "mainwindow/video_options.h"

#include <QTimer>
#include <QtCore/qnamespace.h>

#include "dialogs/frame_rate_dialog.h"
#include "dialogs/video_format_dialog.h"
#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "foundation/twips.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"
#include "platform/seams.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

// Install_Video_Option_Handlers passes this name with the form to Handler_Context, and all
// connections hang on the object it returns.
const char* const kHandlersName = "videoOptionHandlers";

// The longest minutes text the field takes.
constexpr int kMinutesLength = 3;

// The field shows the text, the caret at its end.
void showMinutes(const QString& text) {
  TextBox& box = *windows().Startform.txt_SplitVideosValue;
  // Outside the filter this runs txt_SplitVideosValue_Change, which takes a shown number such as
  // "30" as the last accepted text; inside the filter the guard makes that nested call return at
  // once.
  box.setText(text);
  box.setSelStart(static_cast<int>(text.size()));
}

// Opens an option's one-item pop-up at its picture's top-left corner, 3
// pixels higher, and runs the item when it is chosen.
void openOptionPopup(PictureBox* picture, MenuItem* popup, MenuItem* item) {
  const StartformModel& f = windows().Startform;
  platform::PopupPlace place;
  place.formName = f.name();
  place.x = f.fram_OtherOptions->left() + picture->left();
  // The offset is 3 pixels turned into twips and then rounded. For example, a frame top of 1200, a
  // picture top of 300 and 15 twips per pixel give 1500 - 45 = 1455.
  place.y = roundTwips(f.fram_OtherOptions->top() + picture->top() - 3 * foundation().g_TwipsPerPixelY);
  // Only the result 0, the single item, clicks the item; any other result runs nothing.
  if (platform::seams().popupMenuAt(popup->name(), {item->caption()}, place) == 0) item->doClick();
}

}  // namespace

void chk_SplitVideos_MouseUp(int, int, int, int) {
  // Until the window is ready a release does nothing, and any button counts.
  if (!foundation().g_FormReady) return;
  StartformModel& f = windows().Startform;
  // Any value of 1 or more counts as ticked.
  const bool on = f.chk_SplitVideos->value() >= 1;
  for (Control* c : {static_cast<Control*>(f.pic_SplitVideosValue), static_cast<Control*>(f.txt_SplitVideosValue)}) {
    c->setEnabled(on);
    c->setBackColor(on ? colors::WindowBackground : colors::MenuBackground);
  }
  Default_Run();
}

void txt_SplitVideosValue_Change() {
  MainWindowState& m = mainwin();
  // Setting the text inside this filter fires it again; the guard makes that nested call return at
  // once, so restored or replaced text is not filtered a second time.
  if (m.splitFilterGuard) return;
  m.splitFilterGuard = true;
  TextBox& box = *windows().Startform.txt_SplitVideosValue;
  // The caret is read before anything here changes the text, so it can be put back afterwards.
  const int caret = box.selStart();
  m.splitTypedText = box.text();
  const QString& typed = m.splitTypedText;
  if (typed.isEmpty() || typed == QLatin1String("-") || typed == QLatin1String("--") ||
      typed == QLatin1String("---")) {
    // The minus forms stand until a key or the loss of the focus settles them.
  } else if (typed == QLatin1String("-0")) {
    showMinutes(QStringLiteral("10"));
  } else if (typed == QLatin1String("0") || typed == QLatin1String("00")) {
    showMinutes(QStringLiteral("1"));
  } else if (Is_Integer_Text(typed) && typed.size() <= kMinutesLength) {
    // For example, "45" is taken, and a later refused keystroke brings "45" back.
    m.splitLastAccepted = typed;
    box.setSelStart(caret);
  } else {
    // A refused keystroke or paste: the last accepted text comes back, the
    // caret where it was, or one place back when the text lost a character.
    box.setText(m.splitLastAccepted);
    // For example, with "45" accepted, typing "x" at the end gives "45x" with the caret at 3; the
    // sizes differ, so "45" returns with the caret at 2. std::max keeps a caret at 0 from going
    // negative.
    box.setSelStart(typed.size() == m.splitLastAccepted.size() ? caret : std::max(0, caret - 1));
  }
  m.splitFilterGuard = false;
}

void txt_SplitVideosValue_KeyDown(int keyCode, int) {
  FoundationState& s = foundation();
  TextBox& box = *windows().Startform.txt_SplitVideosValue;
  switch (keyCode) {
    case Qt::Key_Escape:
      // When nothing is settled yet, "30" is stored and shown; through the filter it also becomes
      // the last accepted text.
      if (s.g_SplitMinutes.isEmpty()) s.g_SplitMinutes = QStringLiteral("30");
      showMinutes(s.g_SplitMinutes);
      Default_Run();
      break;
    case Qt::Key_Backspace:
      // The deletion is applied after this key handler: the field's text is
      // read once it has been.
      QTimer::singleShot(0, &box, [&box] { foundation().g_SplitMinutes = box.text(); });
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // An empty text, or "7", is shown as "10" before it is settled.
      if (box.text().isEmpty() || Val(box.text()) < 10) showMinutes(QStringLiteral("10"));
      s.g_SplitMinutes = box.text();
      Default_Run();
      break;
    default:
      break;
  }
}

void txt_SplitVideosValue_LostFocus() {
  FoundationState& s = foundation();
  TextBox& box = *windows().Startform.txt_SplitVideosValue;
  // The text is stored first and replaced only when it is empty or below 10. So "7" settles as
  // "30" here but as "10" on Enter.
  s.g_SplitMinutes = box.text();
  if (s.g_SplitMinutes.isEmpty() || Val(s.g_SplitMinutes) < 10) {
    s.g_SplitMinutes = QStringLiteral("30");
    showMinutes(s.g_SplitMinutes);
  }
}

void chk_VideoFrameRate_Click() {
  // A click before the window is ready is ignored.
  if (foundation().g_FormReady) Default_Run();
}

void chk_VideoFormatOptions_Click() {
  if (foundation().g_FormReady) Default_Run();
}

void Frame_Rate_Box_MouseUp(int button) {
  // Only the right button, 2, acts, and readiness is not checked.
  if (button != 2) return;
  StartformModel& f = windows().Startform;
  openOptionPopup(f.pic_VideoFrameRate, f.mnu_PopupSFR, f.mnu_PopupSFR1);
}

void Video_Format_Box_MouseUp(int button) {
  if (button != 2) return;
  StartformModel& f = windows().Startform;
  openOptionPopup(f.pic_VideoFormatOptions, f.mnu_PopupVFO, f.mnu_PopupVFO1);
}

void mnu_PopupSFR1_Click() {
  dialogs::Show_Frame_Rate_Dialog();
  // This runs after the modal dialog has closed, so the flag holds what the dialog left.
  windows().Startform.chk_VideoFrameRate->setEnabled(foundation().g_SetFrameRate);
}

void mnu_PopupVFO1_Click() {
  dialogs::Show_Video_Format_Dialog();
  windows().Startform.chk_VideoFormatOptions->setEnabled(foundation().g_FormatOptionChosen);
}

void Install_Video_Option_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(f.chk_SplitVideos, &Control::mouseUp, context, &chk_SplitVideos_MouseUp);
  QObject::connect(f.txt_SplitVideosValue, &TextBox::change, context, &txt_SplitVideosValue_Change);
  QObject::connect(f.txt_SplitVideosValue, &Control::keyDown, context, &txt_SplitVideosValue_KeyDown);
  QObject::connect(f.txt_SplitVideosValue, &Control::lostFocus, context, &txt_SplitVideosValue_LostFocus);

  QObject::connect(f.chk_VideoFrameRate, &Control::click, context, &chk_VideoFrameRate_Click);
  QObject::connect(f.chk_VideoFormatOptions, &Control::click, context, &chk_VideoFormatOptions_Click);
  // Both the box and its picture open the pop-up; the lambda drops the shift state and the
  // coordinates.
  for (Control* c : {static_cast<Control*>(f.chk_VideoFrameRate), static_cast<Control*>(f.pic_VideoFrameRate)})
    QObject::connect(c, &Control::mouseUp, context, [](int button, int, int, int) { Frame_Rate_Box_MouseUp(button); });
  for (Control* c : {static_cast<Control*>(f.chk_VideoFormatOptions), static_cast<Control*>(f.pic_VideoFormatOptions)})
    QObject::connect(c, &Control::mouseUp, context,
                     [](int button, int, int, int) { Video_Format_Box_MouseUp(button); });
  // The pop-ups' items and the Settings menu's items open the same dialogs.
  for (MenuItem* item : {f.mnu_PopupSFR1, f.mnu_VideoFrameRate})
    QObject::connect(item, &Control::click, context, &mnu_PopupSFR1_Click);
  for (MenuItem* item : {f.mnu_PopupVFO1, f.mnu_VideoFormatOptions})
    QObject::connect(item, &Control::click, context, &mnu_PopupVFO1_Click);
}

}  // namespace ostrevin::mainwindow
