#include "mainwindow/layout_path_boxes.h"

#include <algorithm>
#include <array>

#include "forms/forms.h"
#include "mainwindow/captioned_frames.h"
#include "mainwindow/layout_frames.h"
#include "foundation/layout_measure.h"
#include "mainwindow/shared_state.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

constexpr int kParked = -20000;

// The room between a note and the path beside it, in layout pixels.
constexpr int kNoteGapPx = 4;

// The video box's fault text across the box.
int fullVideoFaultWidth(const PictureBox& video) { return roundTwips(video.width() - pxX(10)); }

// A control created at run time; a second start-up run finds the one of the first.
template <typename T, typename Create>
T* runTimeControl(StartformModel& f, const QString& name, Create create) {
  if (T* existing = f.find<T>(name)) return existing;
  return create();
}

Label* captionLabel(StartformModel& f, const QString& name, Control* container, const QString& caption) {
  Label* label = runTimeControl<Label>(f, name, [&] { return f.addLabel(name, container, caption); });
  label->setCaption(caption);
  label->setBackColor(f.fram_WholeForm->backColor());
  label->setBackStyleOpaque(true);
  return label;
}

Shape* frameShape(StartformModel& f, const QString& name, Control* container) {
  Shape* shape = runTimeControl<Shape>(f, name, [&] { return f.addShape(name, container); });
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
  Size_Label_To_Caption(measuring);
  const int line = measuring.height();

  // 2. The caption labels, then the frame shapes: video, audio, subtitles,
  // chapters, target (the frames of mainwindow/captioned_frames.h), test replica.
  const QVector<PathFrame> frames = Path_Frames();
  Label** const labels[] = {&m.g_VideosPathLabel, &m.g_AudioPathLabel, &m.g_SubsPathLabel, &m.g_ChaptersPathLabel,
                            &m.g_TargetPathLabel};
  Shape** const shapes[] = {&m.g_VideosPathBox, &m.g_AudioPathBox, &m.g_SubsPathBox, &m.g_ChaptersPathBox,
                            &m.g_TargetPathBox};
  // The box name without its "pic_" prefix: "VideosPath", "AudioPath", ...
  const auto stem = [](const Control* box) { return box->name().mid(4); };
  for (qsizetype i = 0; i < frames.size(); ++i)
    *labels[i] = captionLabel(f, QStringLiteral("framlbl_") + stem(frames[i].box) + QLatin1Char('2'), f.fram_WholeForm,
                              frames[i].caption);
  // Each folder box is named by its caption.
  for (qsizetype i = 0; i < frames.size(); ++i) frames[i].box->setNameLabel(*labels[i]);
  m.g_VideosTstPathLabel = captionLabel(f, QStringLiteral("framlbl_VideosPathTst2"), f.pic_VideosPathStuff,
                                        QStringLiteral("Video Files Path TEST (drag 'n drop)"));
  for (qsizetype i = 0; i < frames.size(); ++i)
    *shapes[i] = frameShape(f, QStringLiteral("box_") + stem(frames[i].box) + QLatin1Char('2'), f.fram_WholeForm);
  m.g_VideosTstPathBox = frameShape(f, QStringLiteral("box_VideosPathTst2"), f.pic_VideosPathStuff);
  m.g_VideosTstPathLabel->setFontSize(fontSize - 2);
  m.g_VideosTstPathLabel->setLeft(roundTwips(pxX(7)));
  m.g_VideosTstPathLabel->setTop(0);
  m.g_VideosTstPathLabel->setHeight(line);
  m.g_VideosTstPathLabel->setVisible(true);
  m.g_VideosTstPathBox->move(0, 0, roundTwips(pxX(4)), roundTwips(pxY(4)));

  // 3. The test replica below the target box.
  f.pic_VideosPathStuff->setTop(roundTwips(f.pic_TargetPath->top() + f.pic_TargetPath->height() + pxY(10)));

  // 4. The title strip.
  PictureBox& title = *f.pic_Title1;
  Label& titleLabel = *f.ulbl_Title1;
  title.setFontSize(fontSize);
  title.setLeft(f.fram_Audio->left());
  titleLabel.setFontSize(fontSize);
  titleLabel.setHeight(line);
  titleLabel.setLeft(roundTwips(pxX(4)));
  title.setHeight(roundTwips(titleLabel.height() + pxY(8)));
  titleLabel.setTop(roundTwips((title.height() - titleLabel.height()) / 2.0));

  // 5. The video box with its path and fault labels.
  PictureBox& video = *f.pic_VideosPath;
  Label& videoPath = *f.ulbl_VideosPath;
  Label& videoFault = *f.lbl_VideoPathFault;
  video.setLeft(roundTwips(title.left() + pxX(4)));
  video.setWidth(roundTwips(f.fram_OtherOptions->left() - video.left() - pxX(10)));
  videoPath.setLeft(roundTwips(pxX(4)));
  videoPath.setHeight(line);
  videoPath.setWidth(Full_Path_Width(video));
  video.setHeight(roundTwips(line + pxY(6)));
  videoPath.setTop(roundTwips((video.height() - line) / 2.0));
  videoFault.setFontSize(fontSize);
  videoFault.setLeft(0);
  videoFault.setWidth(fullVideoFaultWidth(video));
  videoFault.setTop(roundTwips((video.height() - videoFault.height()) / 4.0));
  videoFault.setHeight(roundTwips(video.height() - pxY(4)));
  // A fault shown beside the path (a new font size lays the box out anew)
  // stays beside it.
  mainwin().videoFaultBesidePath = false;
  Place_Video_Fault();

  // 6. The audio, subtitle, chapter and target boxes take the video box's
  // size; their labels look like the video box's.
  struct Lower {
    PictureBox* box;
    Label* path;
    Label* fault;
    int faultWidth;
    Label* empty;  // the note of an empty folder, where the box has one
  };
  const std::array<Lower, 4> lower{{
      {f.pic_AudioPath, f.ulbl_AudioPath, f.lbl_AudioPathFault, roundTwips(video.width() - pxX(8)),
       f.lbl_AudipPathEmpty},
      {f.pic_SubsPath, f.ulbl_SubsPath, f.lbl_SubsPathFault, roundTwips(video.width() - pxX(8)), f.lbl_SubsPathEmpty},
      {f.pic_ChaptersPath, f.ulbl_ChaptersPath, f.lbl_ChapsPathFault, video.width(), f.lbl_ChapsPathEmpty},
      {f.pic_TargetPath, f.ulbl_TargetPath, f.lbl_TargetPathFault, videoFault.width(), nullptr},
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
    if (l.empty) fitWidthToCaptions(*l.empty);
  }

  // 7. The five captioned frames, each in its colour.
  for (const PathFrame& frame : Path_Frames()) Draw_Box(*frame.box, *frame.label, *frame.shape, frame.colour);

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

  const double pitch = (m.g_RowPitch - 3) * 3.2;
  f.ulbl_VideosPath->setFontSize(m.g_FontSize);
  PictureBox& video = *f.pic_VideosPath;
  video.setTop(roundTwips(f.fram_OtherOptions->top() + (m.g_RowPitch - 3) * pxY(1)));

  std::array<int, 5> slotTops{};
  slotTops[0] = video.top();
  for (size_t k = 1; k < slotTops.size(); ++k)
    slotTops[k] = roundTwips(slotTops[k - 1] + pitch * pxY(1));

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
  f.pic_TargetMRU->setTop(roundTwips(target.top() + pxY(1)));

  Redraw_Path_Boxes();

  PictureBox& replica = *f.pic_VideosPathStuff;
  replica.setTop(roundTwips(target.top() + target.height() + pxY(10)));
  replica.setLeft(target.left());
  replica.setWidth(target.left() + target.width());
}

int Full_Path_Width(const PictureBox& box) { return roundTwips(box.width() - pxX(4)); }

void Place_Note_Beside_Path(const PictureBox& box, const PictureBox& arrow, Label& note, Label& path) {
  const double end = box.width() - arrow.width() - pxX(1 + kNoteGapPx);
  note.setLeft(roundTwips(end - note.width()));
  path.setWidth(std::max(0, roundTwips(note.left() - pxX(kNoteGapPx) - path.left())));
}

void Place_Video_Fault() {
  StartformModel& f = windows().Startform;
  Label& fault = *f.lbl_VideoPathFault;
  Label& path = *f.ulbl_VideosPath;
  // Only a change between the two placements moves anything (this follows
  // every change of the two labels, its own included).
  bool& beside = mainwin().videoFaultBesidePath;
  const bool wanted = !fault.caption().isEmpty() && !path.caption().isEmpty();
  if (wanted) {
    beside = true;
    fault.setWidth(neededCaptionWidth(fault));
    Place_Note_Beside_Path(*f.pic_VideosPath, *f.pic_SourceMRU, fault, path);
  } else if (beside) {
    beside = false;
    fault.setLeft(0);
    fault.setWidth(fullVideoFaultWidth(*f.pic_VideosPath));
    path.setWidth(Full_Path_Width(*f.pic_VideosPath));
  }
}

}  // namespace ostrevin::mainwindow
