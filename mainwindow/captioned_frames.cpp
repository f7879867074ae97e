#include "mainwindow/captioned_frames.h"

#include "forms/forms.h"
#include "mainwindow/shared_state.h"
#include "foundation/layout_measure.h"

namespace ostrevin::mainwindow {

QVector<PathFrame> Path_Frames() {
  forms::StartformModel& f = forms::windows().Startform;
  MainWindowState& m = mainwin();
  return {
      {f.pic_VideosPath, m.g_VideosPathLabel, m.g_VideosPathBox, 0x0000C0,
       QStringLiteral("Video Files Path (drag 'n drop)")},
      {f.pic_AudioPath, m.g_AudioPathLabel, m.g_AudioPathBox, 0xFF0000,
       QStringLiteral("Audio Files Path (drag 'n drop)")},
      {f.pic_SubsPath, m.g_SubsPathLabel, m.g_SubsPathBox, 0x008000,
       QStringLiteral("Subtitle Files Path (drag 'n drop)")},
      {f.pic_ChaptersPath, m.g_ChaptersPathLabel, m.g_ChaptersPathBox, 0x808000,
       QStringLiteral("Chapter Files Path (drag 'n drop)")},
      {f.pic_TargetPath, m.g_TargetPathLabel, m.g_TargetPathBox, 0x800080, QStringLiteral("Target Path (drag 'n drop)")},
  };
}

namespace {

// Self-sizing on, refresh, off again; then 4 px wider.
void sizeCaption(forms::Label& label) {
  label.setAutoSize(true);
  Size_Label_To_Caption(label);
  label.setAutoSize(false);
  label.setWidth(roundTwips(label.width() + pxX(4)));
}

}  // namespace

bool Draw_Box(forms::PictureBox& box, forms::Label& label, forms::Shape& shape, quint32 colour) {
  label.setLeft(roundTwips(box.left() + pxX(18)));
  // The label's height before its font changes below.
  label.setTop(roundTwips(box.top() - label.height() - pxY(1)));
  label.setFontName(QStringLiteral("Tahoma"));
  label.setForeColor(colour);
  label.setFontSize(mainwin().g_FontSize - 2);
  label.setCaption(QLatin1Char(' ') + label.caption());
  label.setFontBold(false);
  sizeCaption(label);
  label.setVisible(true);
  label.bringToFront();

  shape.setBorderColor(colour);
  // The frame's top edge runs through the middle of the caption.
  shape.setTop(roundTwips(box.top() - label.height() / 2.0));
  shape.setLeft(roundTwips(box.left() - pxX(4)));
  shape.setHeight(roundTwips(box.height() + pxY(10)));
  shape.setWidth(roundTwips(box.width() + pxX(7)));
  // No events are pumped here: the frame is drawn at the event loop's next
  // pass, once however often it changed before (the walks redraw the target
  // frame after every file of the folder).
  return true;
}

bool Redraw_Box(forms::PictureBox& box, forms::Label& label, forms::Shape& shape) {
  shape.setTop(roundTwips(box.top() - pxY(7)));
  shape.setLeft(roundTwips(box.left() - pxX(4)));
  label.setLeft(roundTwips(box.left() + pxX(18)));
  label.setTop(roundTwips(box.top() - label.height() - pxY(1)));
  sizeCaption(label);
  label.bringToFront();
  return true;
}

void Redraw_Path_Boxes() {
  Pump_Messages();
  for (const PathFrame& frame : Path_Frames())
    if (frame.label && frame.shape) Redraw_Box(*frame.box, *frame.label, *frame.shape);
  Pump_Messages();
}

void Draw_Path_Frame(const QString& boxName, const QString& caption) {
  for (const PathFrame& frame : Path_Frames()) {
    if (frame.box->name() != boxName || !frame.label || !frame.shape) continue;
    frame.label->setCaption(caption);
    Draw_Box(*frame.box, *frame.label, *frame.shape, frame.colour);
    return;
  }
}

}  // namespace ostrevin::mainwindow
