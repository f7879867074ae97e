#include "mainwindow/layout_path_boxes.h"

#include <array>

#include "forms/forms.h"
#include "mainwindow/layout_frames.h"
#include "mainwindow/layout_measure.h"
#include "mainwindow/shared_state.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;
using layout::pxX;
using layout::pxY;
using layout::roundTwips;

namespace {

constexpr int kParked = -20000;

// A control created at run time; a second start-up run finds the one of the first.
template <typename T, typename Create>
T* runTimeControl(StartformModel& f, const QString& name, Create create) {
  if (T* existing = f.find<T>(name)) return existing;
  return create();
}

Label* captionLabel(StartformModel& f, const char* name, Control* container, const char* caption) {
  const QString text = QString::fromUtf8(caption);
  Label* label = runTimeControl<Label>(f, QString::fromUtf8(name), [&] {
    return f.addLabel(QString::fromUtf8(name), container, text);
  });
  label->setCaption(text);
  label->setBackColor(f.fram_WholeForm->backColor());
  label->setBackStyleOpaque(true);
  return label;
}

Shape* frameShape(StartformModel& f, const char* name, Control* container) {
  Shape* shape =
      runTimeControl<Shape>(f, QString::fromUtf8(name), [&] { return f.addShape(QString::fromUtf8(name), container); });
  shape->setFilled(false);
  shape->setBorderVisible(true);
  shape->setBorderWidth(1);
  shape->setVisible(true);
  return shape;
}

void parkByName(StartformModel& f, const char* name) {
  if (Control* c = f.control(QString::fromUtf8(name))) c->setLeft(kParked);
}

}  // namespace

void Create_Path_Labels() {
  StartformModel& f = windows().Startform;
  MainWindowState& m = mainwin();
  const int fontSize = m.g_FontSize;

  // 1. The line height L of the path font, from letters with descenders beside capitals.
  Label& measuring = *f.lbl_TestLabel;
  measuring.setFontSize(fontSize);
  measuring.setFontName(f.ulbl_VideosPath->fontName());
  measuring.setFontBold(f.ulbl_VideosPath->fontBold());
  measuring.setCaption(QStringLiteral("jgqptl GHIJKL"));
  layout::refreshLabel(measuring);
  const int line = measuring.height();

  // 2. The caption labels, then the frame shapes: video, audio, subtitles, chapters, target, test replica.
  m.g_VideosPathLabel = captionLabel(f, "framlbl_VideosPath2", f.fram_WholeForm, "Video Files Path (drag 'n drop)");
  m.g_AudioPathLabel = captionLabel(f, "framlbl_AudioPath2", f.fram_WholeForm, "Audio Files Path (drag 'n drop)");
  m.g_SubsPathLabel = captionLabel(f, "framlbl_SubsPath2", f.fram_WholeForm, "Subtitle Files Path (drag 'n drop)");
  m.g_ChaptersPathLabel =
      captionLabel(f, "framlbl_ChaptersPath2", f.fram_WholeForm, "Chapter Files Path (drag 'n drop)");
  m.g_TargetPathLabel = captionLabel(f, "framlbl_TargetPath2", f.fram_WholeForm, "Target Path (drag 'n drop)");
  m.g_VideosTstPathLabel =
      captionLabel(f, "framlbl_VideosPathTst2", f.pic_VideosPathStuff, "Video Files Path TEST (drag 'n drop)");
  m.g_VideosPathBox = frameShape(f, "box_VideosPath2", f.fram_WholeForm);
  m.g_AudioPathBox = frameShape(f, "box_AudioPath2", f.fram_WholeForm);
  m.g_SubsPathBox = frameShape(f, "box_SubsPath2", f.fram_WholeForm);
  m.g_ChaptersPathBox = frameShape(f, "box_ChaptersPath2", f.fram_WholeForm);
  m.g_TargetPathBox = frameShape(f, "box_TargetPath2", f.fram_WholeForm);
  m.g_VideosTstPathBox = frameShape(f, "box_VideosPathTst2", f.pic_VideosPathStuff);
  m.g_VideosTstPathLabel->setFontSize(fontSize - 2);
  m.g_VideosTstPathLabel->setLeft(roundTwips(pxX(7)));
  m.g_VideosTstPathLabel->setTop(0);
  m.g_VideosTstPathLabel->setHeight(line);
  m.g_VideosTstPathLabel->setVisible(true);
  m.g_VideosTstPathBox->move(0, 0, roundTwips(pxX(4)), roundTwips(pxY(4)));

  // 3. The test replica below the target box.
  f.pic_VideosPathStuff->setTop(
      roundTwips(static_cast<float>(f.pic_TargetPath->top() + f.pic_TargetPath->height()) + pxY(10)));

  // 4. The title strip.
  PictureBox& title = *f.pic_Title1;
  Label& titleLabel = *f.ulbl_Title1;
  title.setFontSize(fontSize);
  title.setLeft(f.fram_Audio->left());
  titleLabel.setFontSize(fontSize);
  titleLabel.setHeight(line);
  titleLabel.setLeft(roundTwips(pxX(4)));
  title.setHeight(roundTwips(static_cast<float>(titleLabel.height()) + pxY(8)));
  titleLabel.setTop(roundTwips(static_cast<float>(title.height() - titleLabel.height()) / 2.0f));

  // 5. The video box with its path and fault labels.
  PictureBox& video = *f.pic_VideosPath;
  Label& videoPath = *f.ulbl_VideosPath;
  Label& videoFault = *f.lbl_VideoPathFault;
  video.setLeft(roundTwips(static_cast<float>(title.left()) + pxX(4)));
  video.setWidth(roundTwips(static_cast<float>(f.fram_OtherOptions->left() - video.left()) - pxX(10)));
  videoPath.setLeft(roundTwips(pxX(4)));
  videoPath.setHeight(line);
  videoPath.setWidth(roundTwips(static_cast<float>(video.width()) - pxX(4)));
  video.setHeight(roundTwips(static_cast<float>(line) + pxY(6)));
  videoPath.setTop(roundTwips(static_cast<float>(video.height() - line) / 2.0f));
  videoFault.setFontSize(fontSize);
  videoFault.setLeft(0);
  videoFault.setWidth(roundTwips(static_cast<float>(video.width()) - pxX(10)));
  videoFault.setTop(roundTwips(static_cast<float>(video.height() - videoFault.height()) / 4.0f));
  videoFault.setHeight(roundTwips(static_cast<float>(video.height()) - pxY(4)));

  // 6. The audio, subtitle, chapter and target boxes take the video box's
  // size; their labels look like the video box's.
  struct Lower {
    PictureBox* box;
    Label* path;
    Label* fault;
    int faultWidth;
  };
  const std::array<Lower, 4> lower{{
      {f.pic_AudioPath, f.ulbl_AudioPath, f.lbl_AudioPathFault, roundTwips(static_cast<float>(video.width()) - pxX(8))},
      {f.pic_SubsPath, f.ulbl_SubsPath, f.lbl_SubsPathFault, roundTwips(static_cast<float>(video.width()) - pxX(8))},
      {f.pic_ChaptersPath, f.ulbl_ChaptersPath, f.lbl_ChapsPathFault, video.width()},
      {f.pic_TargetPath, f.ulbl_TargetPath, f.lbl_TargetPathFault, videoFault.width()},
  }};
  for (const Lower& l : lower) {
    if (l.box == f.pic_TargetPath) {
      f.UniLabel1->setFontSize(fontSize);
      f.Label3->setFontSize(fontSize);
    }
    l.box->setLeft(video.left());
    l.box->setWidth(video.width());
    l.box->setHeight(video.height());
    l.path->setFontSize(fontSize);
    l.path->move(videoPath.left(), videoPath.top(), videoPath.width(), videoPath.height());
    l.path->setFontName(videoPath.fontName());
    l.fault->setLeft(0);
    l.fault->setTop(videoFault.top());
    l.fault->setHeight(videoFault.height());
    l.fault->setWidth(l.faultWidth);
  }

  // 7. The five captioned frames.
  if (m.frameHooks.Draw_Box) {
    m.frameHooks.Draw_Box(*f.pic_VideosPath, *m.g_VideosPathLabel, *m.g_VideosPathBox, 0x0000C0);
    m.frameHooks.Draw_Box(*f.pic_AudioPath, *m.g_AudioPathLabel, *m.g_AudioPathBox, 0xFF0000);
    m.frameHooks.Draw_Box(*f.pic_SubsPath, *m.g_SubsPathLabel, *m.g_SubsPathBox, 0x008000);
    m.frameHooks.Draw_Box(*f.pic_ChaptersPath, *m.g_ChaptersPathLabel, *m.g_ChaptersPathBox, 0x808000);
    m.frameHooks.Draw_Box(*f.pic_TargetPath, *m.g_TargetPathLabel, *m.g_TargetPathBox, 0x800080);
  }

  // 8. Stacking inside the boxes.
  f.lbl_VideoPathFault->bringToFront();
  f.lbl_TargetPathFault->bringToFront();
  f.lbl_ProgressFinished->bringToFront();
  f.bar_ProgressFrontB->bringToFront();

  // 9. Out of sight until placed: the optional boxes, the measuring and spare
  // controls, the recent-list arrows, the focus sink and the Halt button.
  f.pic_AudioPath->setLeft(kParked);
  f.pic_SubsPath->setLeft(kParked);
  f.pic_ChaptersPath->setLeft(kParked);
  f.lbl_TestLabel->setLeft(kParked);
  f.chk_TestCheck->setLeft(kParked);
  parkByName(f, "opt_SetSize");
  f.pic_SourceMRU->setLeft(kParked);
  f.pic_TargetMRU->setLeft(kParked);
  parkByName(f, "lst_SourceMRUs");
  parkByName(f, "lst_TargetMRUs");
  f.pic_Eye->setLeft(kParked);
  parkByName(f, "pic_TTipBackGrndBlue");
  parkByName(f, "cmbo_TestHeight");
  f.btn_NOP->setLeft(kParked);
  f.btn_Halt->setLeft(kParked);

  // 10.
  Layout_Other_Options_Frame();
}

void Arrange_Path_Boxes() {
  StartformModel& f = windows().Startform;
  MainWindowState& m = mainwin();

  const float pitch = static_cast<float>(m.g_RowPitch - 3) * 3.2f;
  f.ulbl_VideosPath->setFontSize(m.g_FontSize);
  PictureBox& video = *f.pic_VideosPath;
  video.setTop(roundTwips(static_cast<float>(f.fram_OtherOptions->top()) +
                          static_cast<float>(m.g_RowPitch - 3) * pxY(1)));

  std::array<int, 5> slotTops{};
  slotTops[0] = video.top();
  for (size_t k = 1; k < slotTops.size(); ++k)
    slotTops[k] = roundTwips(static_cast<float>(slotTops[k - 1]) + pitch * pxY(1));

  int n = 0;
  const std::array<std::pair<CheckBox*, PictureBox*>, 3> optional{{
      {f.chk_AudioPath, f.pic_AudioPath},
      {f.chk_SubsPath, f.pic_SubsPath},
      {f.chk_ChaptersPath, f.pic_ChaptersPath},
  }};
  for (const auto& [check, box] : optional) {
    if (check->value() == 0) {
      box->setLeft(kParked);
    } else {
      ++n;
      box->setTop(slotTops[static_cast<size_t>(n)]);
      box->setLeft(video.left());
    }
  }
  PictureBox& target = *f.pic_TargetPath;
  target.setTop(slotTops[static_cast<size_t>(n + 1)]);
  target.setLeft(video.left());
  target.setWidth(video.width());
  f.pic_TargetMRU->setTop(roundTwips(static_cast<float>(target.top()) + pxY(1)));

  if (m.frameHooks.Redraw_Path_Boxes) m.frameHooks.Redraw_Path_Boxes();

  PictureBox& replica = *f.pic_VideosPathStuff;
  replica.setTop(roundTwips(static_cast<float>(target.top() + target.height()) + pxY(10)));
  replica.setLeft(target.left());
  replica.setWidth(target.left() + target.width());
}

}  // namespace ostrevin::mainwindow
