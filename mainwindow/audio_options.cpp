#include "mainwindow/audio_options.h"

#include <QTimer>
#include <Qt>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

const QString kMinus = QStringLiteral("-");

// The delay field and its picture box: usable with the normal colour, or greyed.
void colourDelayField(bool usable) {
  StartformModel& f = windows().Startform;
  const quint32 colour = usable ? kDelayFieldOn : kDelayFieldOff;
  f.pic_AudioDelayValue->setBackColor(colour);
  f.txt_AudioDelayValue->setBackColor(colour);
}

void enableDelayField(bool usable) {
  StartformModel& f = windows().Startform;
  f.pic_AudioDelayValue->setEnabled(usable);
  f.txt_AudioDelayValue->setEnabled(usable);
  colourDelayField(usable);
}

// At most five digits, after an optional minus.
bool tooLong(const QString& text) { return text.size() > (text.startsWith(kMinus) ? 6 : 5); }

// What the keys and the loss of focus commit: the field's text, never a lone "-".
void commitDelay() {
  const QString& text = windows().Startform.txt_AudioDelayValue->text();
  if (text != kMinus) foundation().g_AudioDelay = text;
}

}  // namespace

void chk_AddAudio_MouseUp(int /*button*/) {
  if (!Window_Ready()) return;
  Default_Run();
  const Track_Frame t = Audio_Frame();
  if (t.add->value() == 1) {
    t.useOpts->setEnabled(true);
    if (t.useOpts->value() == 1) t.applyDefault->setEnabled(true);
  } else {
    t.useOpts->setEnabled(false);
    t.applyDefault->setEnabled(false);
  }
  Recolour_Connector_Lines(t);
  Default_Run();
}

void chk_UseAudioOpts_MouseUp(int button) {
  if (!Window_Ready()) return;
  Options_Box_Released(Audio_Frame(), button);
  Default_Run();
}

void chk_ApplyDefaultAudioOpts_Click() {
  if (Window_Ready()) Default_Run();
}

void chk_StripOrigAudioTitle_Click() {
  if (Window_Ready()) Default_Run();
}

void chk_StripOrigAudio_MouseUp(int /*button*/) {
  if (!Window_Ready()) return;
  StartformModel& f = windows().Startform;
  const Track_Frame t = Audio_Frame();
  // The field follows its picture box, which holds it: greyed with the strip
  // box ticked, usable again only while the delay box is ticked.
  if (t.strip->value() == 1) {
    f.pic_AudioDelayValue->setEnabled(false);
    colourDelayField(false);
  } else if (f.chk_AudioDelayAdjust->value() == 1) {
    f.pic_AudioDelayValue->setEnabled(true);
    colourDelayField(true);
  }
  Strip_Changed(t, {f.chk_AudioDelayAdjust});
  Default_Run();
}

void chk_EngAudioOnly_Click() {
  if (!Window_Ready()) return;
  English_Only_Changed(Audio_Frame());
  Default_Run();
}

void chk_CustomAudioFilter_Click() {
  if (!Window_Ready()) return;
  Custom_Filter_Changed(Audio_Frame());
  Default_Run();
}

void chk_AudioDelayAdjust_Click() {
  if (!Window_Ready()) return;
  StartformModel& f = windows().Startform;
  if (!f.chk_AudioDelayAdjust->enabled()) {
    enableDelayField(false);
  } else {
    // The flag mirrors the box, so the two can never drift apart.
    const bool on = f.chk_AudioDelayAdjust->value() == 1;
    foundation().g_AudioDelayAdjust = on;
    enableDelayField(on);
  }
  Default_Run();
}

void chk_CustomAudioFilter_MouseUp(int button) {
  if (button == 2) Show_Filter_Popup(Audio_Frame());
}

void pic_CustomAudioFilter_MouseUp(int button) { chk_CustomAudioFilter_MouseUp(button); }

void pic_AudioOptionFiles_MouseUp(int button) {
  if (button == 2) Show_Options_Popup_At_Picture(Audio_Frame());
}

void mnu_PopupCAF1_Click() { windows().Startform.mnu_CustomAudioFilter->doClick(); }
void mnu_PopupAudioOptions1_Click() { windows().Startform.mnu_AudioOptionsFile->doClick(); }

void txt_AudioDelayValue_Change() {
  MainWindowState& m = mainwin();
  if (m.delayFilterBusy) return;
  m.delayFilterBusy = true;
  TextBox& field = *windows().Startform.txt_AudioDelayValue;
  const int caret = field.selStart();
  const QString text = field.text();
  const auto show = [&field](const QString& shown, int place) {
    field.setText(shown);
    field.setSelStart(place);
  };

  if (text.isEmpty() || text == kMinus || text == QLatin1String("0")) {
    // Left as typed.
  } else if (text == QLatin1String("--") || text == QLatin1String("-0")) {
    show(kMinus, 1);
  } else if (text == QLatin1String("00")) {
    show(QStringLiteral("0"), 1);
  } else if (!Is_Integer_Text(text) || tooLong(text)) {
    // Refused: a longer number is not cut to another one.
    const QString& back = m.delayLastAccepted;
    show(back, back.size() == text.size() ? caret : std::max(0, caret - 1));
  } else {
    m.delayLastAccepted = text;
    field.setSelStart(caret);
  }
  m.delayFilterBusy = false;
}

void txt_AudioDelayValue_KeyDown(int keyCode, int /*shift*/) {
  TextBox& field = *windows().Startform.txt_AudioDelayValue;
  switch (keyCode) {
    case Qt::Key_Escape:
      field.setText(foundation().g_AudioDelay);
      break;
    case Qt::Key_Backspace:
      // The deletion is applied (and filtered) once this key has been handled.
      QTimer::singleShot(0, &field, [] { commitDelay(); });
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Commit_Audio_Delay_Field();
      break;
    default:
      break;
  }
}

void Commit_Audio_Delay_Field() {
  // Committed as leaving the field commits it, and the field keeps the
  // focus; an empty field switches the delay off and greys itself, and its
  // box takes the focus.
  txt_AudioDelayValue_LostFocus();
  StartformModel& f = windows().Startform;
  if (!f.txt_AudioDelayValue->enabled()) f.chk_AudioDelayAdjust->setFocus();
}

void txt_AudioDelayValue_LostFocus() {
  StartformModel& f = windows().Startform;
  FoundationState& s = foundation();
  if (f.txt_AudioDelayValue->text() == kMinus) f.txt_AudioDelayValue->setText(QString());
  commitDelay();
  if (!f.txt_AudioDelayValue->text().isEmpty()) return;
  // An empty field switches the delay off, as unticking its box does.
  f.chk_AudioDelayAdjust->setValue(0);
  s.g_AudioDelayAdjust = false;
  enableDelayField(false);
}

void Install_Audio_Option_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context("audioOptionHandlers");

  On_Release(f.chk_AddAudio, context, chk_AddAudio_MouseUp);
  On_Release(f.chk_UseAudioOpts, context, chk_UseAudioOpts_MouseUp);
  On_Release(f.chk_StripOrigAudio, context, chk_StripOrigAudio_MouseUp);
  On_Release(f.chk_CustomAudioFilter, context, chk_CustomAudioFilter_MouseUp);
  QObject::connect(f.pic_CustomAudioFilter, &Control::mouseUp, context,
                   [](int button, int, int, int) { pic_CustomAudioFilter_MouseUp(button); });
  QObject::connect(f.pic_AudioOptionFiles, &Control::mouseUp, context,
                   [](int button, int, int, int) { pic_AudioOptionFiles_MouseUp(button); });

  On_Click(f.chk_ApplyDefaultAudioOpts, context, chk_ApplyDefaultAudioOpts_Click);
  On_Click(f.chk_StripOrigAudioTitle, context, chk_StripOrigAudioTitle_Click);
  On_Click(f.chk_EngAudioOnly, context, chk_EngAudioOnly_Click);
  On_Click(f.chk_CustomAudioFilter, context, chk_CustomAudioFilter_Click);
  On_Click(f.chk_AudioDelayAdjust, context, chk_AudioDelayAdjust_Click);

  QObject::connect(f.mnu_PopupCAF1, &Control::click, context, mnu_PopupCAF1_Click);
  QObject::connect(f.mnu_PopupAudioOptions1, &Control::click, context, mnu_PopupAudioOptions1_Click);

  QObject::connect(f.txt_AudioDelayValue, &TextBox::change, context, txt_AudioDelayValue_Change);
  QObject::connect(f.txt_AudioDelayValue, &Control::keyDown, context, txt_AudioDelayValue_KeyDown);
  QObject::connect(f.txt_AudioDelayValue, &Control::lostFocus, context, txt_AudioDelayValue_LostFocus);
}

}  // namespace ostrevin::mainwindow
