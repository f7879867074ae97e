// The option frames and the folder column laid out with this machine's real
// fonts (the test main installs the Qt measurer) and shown in the real main
// window, offscreen, at font sizes 9, 10 and 14.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "tests/mainwindow/laid_out_window.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

constexpr int kPx = 15;

// Something to look at in the folder column, with the three optional folder
// boxes switched on.
void fillFolderColumn(test::LaidOutWindow& laidOut) {
  StartformModel& f = laidOut.model();
  laidOut.showAllFolderBoxes();
  f.ulbl_Title1->setCaption(QStringLiteral("Ostrevin " OSTREVIN_VERSION_TEXT));
  f.ulbl_Title1->setWidth(f.pic_Title1->width() - 8 * kPx);
  f.ulbl_VideosPath->setCaption(QStringLiteral("/home/user/Videos/Series (2024)/Season 1/"));
  f.ulbl_AudioPath->setCaption(QStringLiteral("/home/user/Videos/Series (2024)/Audio/"));
  f.ulbl_SubsPath->setCaption(QStringLiteral("/home/user/Videos/Series (2024)/Subtitles/"));
  f.ulbl_ChaptersPath->setCaption(QStringLiteral("/home/user/Videos/Series (2024)/Chapters/"));
  f.ulbl_TargetPath->setCaption(QStringLiteral("/home/user/Output/"));
  for (Control* c : {static_cast<Control*>(f.lbl_VideoPathFault), static_cast<Control*>(f.lbl_AudioPathFault),
                     static_cast<Control*>(f.lbl_SubsPathFault), static_cast<Control*>(f.lbl_ChapsPathFault),
                     static_cast<Control*>(f.lbl_TargetPathFault), static_cast<Control*>(f.lbl_AudipPathEmpty),
                     static_cast<Control*>(f.lbl_SubsPathEmpty), static_cast<Control*>(f.lbl_ChapsPathEmpty),
                     static_cast<Control*>(f.lbl_ProgressFinished), static_cast<Control*>(f.bar_ProgressFrontB),
                     static_cast<Control*>(f.shp_BorderBlocking), static_cast<Control*>(f.txt_VideosPath)})
    c->setVisible(false);
  f.txt_AudioDelayValue->setText(QStringLiteral("000000"));
  f.txt_SplitVideosValue->setText(QStringLiteral("0000"));
}

// Controls drawn by their container (no widget of their own) or out of sight.
bool hasVisibleWidget(const Control* c) {
  if (!c->visible() || c->left() <= -5000) return false;
  switch (c->kind()) {
    case ControlKind::Line:
    case ControlKind::Shape:
    case ControlKind::Timer:
    case ControlKind::MenuItem:
    case ControlKind::OptionButtonArray:
      return false;
    default:
      return true;
  }
}

// Everything inside a frame, at any depth.
QVector<Control*> inside(const StartformModel& f, const Control* container) {
  QVector<Control*> out;
  for (Control* c : f.childrenOf(container)) {
    if (c->kind() == ControlKind::OptionButtonArray) {
      for (OptionButton* item : static_cast<OptionButtonArray*>(c)->items()) out << item;
      continue;
    }
    out << c;
    out << inside(f, c);
  }
  return out;
}

// Controls that are meant to lie on top of each other: a backing picture and
// its box, a group bar and the rows of its group.
bool meantToOverlap(const StartformModel& f, const Control* a, const Control* b) {
  const QVector<QPair<const Control*, const Control*>> pairs{
      {f.pic_CustomAudioFilter, f.chk_CustomAudioFilter}, {f.pic_EngAudioOnly, f.chk_EngAudioOnly},
      {f.pic_AudioDelayAdjust, f.chk_AudioDelayAdjust},   {f.pic_AudioOptionFiles, f.chk_UseAudioOpts},
      {f.pic_AutoSetAudioOpts, f.chk_ApplyDefaultAudioOpts},
      {f.pic_CustomSubsFilter, f.chk_CustomSubsFilter},   {f.pic_EngSubsOnly, f.chk_EngSubsOnly},
      {f.pic_UseSubOpts, f.chk_UseSubOpts},               {f.pic_AutoSetSubOpts, f.chk_ApplyDefaultSubOpts},
      {f.pic_ConvertTXT, f.chk_ConvertTXT},               {f.pic_DeleteVideoAP, f.chk_DeleteVideoAP},
      {f.pic_FTBackground, f.pic_RemoveFileTitle},        {f.pic_FTBackground, f.pic_CustomFileTitle},
      {f.pic_FTBackground, f.chk_SetFileTitle},           {f.pic_VTBackground, f.pic_RemoveVideoTitle},
      {f.pic_VTBackground, f.pic_CustomVideoTitle},       {f.pic_VTBackground, f.chk_SetVideoTitle},
  };
  for (const auto& p : pairs)
    if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return true;
  return false;
}

class LayoutWithRealFonts : public ::testing::TestWithParam<int> {};

TEST_P(LayoutWithRealFonts, CaptionsFitNothingOverlapsAndTheEdgesAlign) {
  test::FakeSeamsScope seams;
  const int fontSize = GetParam();
  test::LaidOutWindow laidOut;
  laidOut.layOut(fontSize);
  fillFolderColumn(laidOut);
  ASSERT_NO_FATAL_FAILURE(laidOut.show());
  StartformModel& f = windows().Startform;
  StartformView& view = laidOut.window();
  const auto widget = [&laidOut](const Control* c) { return laidOut.widget(c); };
  const QVector<Frame*> frames{f.fram_Audio, f.fram_Subs, f.fram_Chaps, f.fram_OtherOptions};

  for (Frame* frame : frames) {
    const std::string frameName = frame->name().toStdString();
    QWidget* frameWidget = widget(frame);
    ASSERT_NE(frameWidget, nullptr);
    const int captionBottom = QFontMetrics(frameWidget->font()).height();
    QVector<Control*> shown;
    for (Control* c : inside(f, frame))
      if (hasVisibleWidget(c)) shown << c;
    ASSERT_GT(shown.size(), 3) << frameName;

    for (Control* c : shown) {
      QWidget* w = widget(c);
      ASSERT_NE(w, nullptr) << c->name().toStdString();
      const std::string name = c->name().toStdString() + "(" + std::to_string(c->index()) + ") in " + frameName;

      // Every check box and option button is as wide as its caption needs,
      // and no lower than one line of it.
      if (auto* box = qobject_cast<QAbstractButton*>(w)) {
        EXPECT_GE(box->width(), box->sizeHint().width()) << name << " \"" << box->text().toStdString() << "\"";
        EXPECT_GE(box->height(), box->fontMetrics().height()) << name;
      }
      // Every control lies inside its container; a frame's rows stand below its caption.
      const QRect parentRect = w->parentWidget()->rect();
      EXPECT_TRUE(parentRect.contains(w->geometry())) << name << " " << w->geometry().x() << ","
                                                     << w->geometry().y() << " " << w->width() << "x" << w->height()
                                                     << " in " << parentRect.width() << "x" << parentRect.height();
      if (c->container() == frame) {
        EXPECT_GE(w->geometry().top(), captionBottom) << name;
        EXPECT_GE(w->geometry().left(), 1) << name;
        EXPECT_LE(w->geometry().right(), parentRect.right() - 1) << name;
        EXPECT_LE(w->geometry().bottom(), parentRect.bottom() - 1) << name;
      }
    }

    // No two controls of a frame overlap (siblings in the frame or in one picture).
    for (qsizetype i = 0; i < shown.size(); ++i)
      for (qsizetype j = i + 1; j < shown.size(); ++j) {
        const Control* a = shown[i];
        const Control* b = shown[j];
        if (a->container() != b->container() || meantToOverlap(f, a, b)) continue;
        EXPECT_FALSE(widget(a)->geometry().intersects(widget(b)->geometry()))
            << a->name().toStdString() << "(" << a->index() << ") and " << b->name().toStdString() << "("
            << b->index() << ") in " << frameName;
      }
  }

  // The value boxes show all their digits: the text does not scroll.
  for (TextBox* txt : {f.txt_AudioDelayValue, f.txt_SplitVideosValue}) {
    auto* edit = qobject_cast<QLineEdit*>(widget(txt));
    ASSERT_NE(edit, nullptr);
    const auto cursorRect = [edit] { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    edit->setCursorPosition(0);
    (void)edit->grab();
    const int start = cursorRect().center().x();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    (void)edit->grab();
    const int end = cursorRect().center().x();
    EXPECT_NEAR(end - start, edit->fontMetrics().horizontalAdvance(edit->text()), 1) << txt->name().toStdString();
    EXPECT_LT(cursorRect().right(), edit->width()) << txt->name().toStdString();
    EXPECT_TRUE(edit->parentWidget()->rect().contains(edit->geometry())) << txt->name().toStdString();
  }

  // The three option frames have one height, their last rows one top.
  EXPECT_EQ(widget(f.fram_Audio)->height(), widget(f.fram_Subs)->height());
  EXPECT_EQ(widget(f.fram_Chaps)->height(), widget(f.fram_Subs)->height());
  EXPECT_EQ(widget(f.chk_AudioPath)->y(), widget(f.chk_SubsPath)->y());
  EXPECT_EQ(widget(f.chk_ChaptersPath)->y(), widget(f.chk_SubsPath)->y());
  // The Audio rows stand on the tops of their Subtitles counterparts.
  const QPair<CheckBox*, CheckBox*> rows[] = {
      {f.chk_StripOrigAudio, f.chk_StripOrigSubs},       {f.chk_StripOrigAudioTitle, f.chk_StripOrigSubsTitle},
      {f.chk_CustomAudioFilter, f.chk_CustomSubsFilter}, {f.chk_EngAudioOnly, f.chk_EngSubsOnly},
      {f.chk_AddAudio, f.chk_AddSubs},                   {f.chk_UseAudioOpts, f.chk_UseSubOpts},
      {f.chk_ApplyDefaultAudioOpts, f.chk_ApplyDefaultSubOpts}};
  for (const auto& r : rows) EXPECT_EQ(widget(r.first)->y(), widget(r.second)->y()) << r.first->name().toStdString();

  // Right edges that line up: the Other Options frame and the title strip end
  // with the Chapters frame; the two title option groups share both edges and
  // the file-title box reaches its options; the folder boxes end together,
  // 10 px before the Other Options frame.
  const auto right = [](const Control* c) { return c->left() + c->width(); };
  EXPECT_EQ(right(f.fram_OtherOptions), right(f.fram_Chaps));
  EXPECT_EQ(right(f.pic_Title1), right(f.fram_Chaps));
  EXPECT_EQ(f.pic_SetFileTitleOptions->left(), f.pic_SetVideoTitleOptions->left());
  EXPECT_EQ(right(f.pic_SetFileTitleOptions), right(f.pic_SetVideoTitleOptions));
  EXPECT_EQ(right(f.chk_SetFileTitle), f.pic_SetFileTitleOptions->left());
  for (const PictureBox* box : {f.pic_AudioPath, f.pic_SubsPath, f.pic_ChaptersPath, f.pic_TargetPath})
    EXPECT_EQ(right(box), right(f.pic_VideosPath)) << box->name().toStdString();
  EXPECT_EQ(right(f.pic_VideosPath), f.fram_OtherOptions->left() - 10 * kPx);
  EXPECT_EQ(widget(f.fram_OtherOptions)->geometry().right(), widget(f.fram_Chaps)->geometry().right());
  EXPECT_EQ(widget(f.pic_SetFileTitleOptions)->geometry().right(), widget(f.pic_SetVideoTitleOptions)->geometry().right());

  // Everything placed lies inside the window, and inside the frame that holds
  // the controls (which would cut off what stands beyond it).
  const QRect client = view.clientArea()->rect();
  QWidget* whole = widget(f.fram_WholeForm);
  const QRect holder(whole->mapTo(view.clientArea(), QPoint(0, 0)), whole->size());
  for (const Control* c : QVector<const Control*>{f.fram_Audio, f.fram_Subs, f.fram_Chaps, f.fram_OtherOptions,
                                                  f.pic_Title1, f.pic_VideosPath, f.pic_AudioPath, f.pic_SubsPath,
                                                  f.pic_ChaptersPath, f.pic_TargetPath, f.pic_ViewVidInfo,
                                                  f.btn_RunOstrevin, f.pic_QuitButton}) {
    QWidget* w = widget(c);
    const QRect r(w->mapTo(view.clientArea(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(client.contains(r)) << c->name().toStdString();
    if (c->container() == f.fram_WholeForm) {
      EXPECT_TRUE(holder.contains(r)) << c->name().toStdString() << " in fram_WholeForm";
    }
  }
  // The folder boxes do not run into each other or into the Other Options frame.
  const QVector<const PictureBox*> column{f.pic_VideosPath, f.pic_AudioPath, f.pic_SubsPath, f.pic_ChaptersPath,
                                          f.pic_TargetPath};
  for (qsizetype i = 0; i + 1 < column.size(); ++i)
    EXPECT_LT(widget(column[i])->geometry().bottom(), widget(column[i + 1])->geometry().top());
  EXPECT_LT(widget(f.pic_VideosPath)->geometry().right(), widget(f.fram_OtherOptions)->geometry().left());

  QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
  const QString file = QStringLiteral(OSTREVIN_ARTIFACT_DIR "/startform_layout_size%1.png").arg(fontSize);
  EXPECT_TRUE(view.grab().save(file));
}

INSTANTIATE_TEST_SUITE_P(FontSizes, LayoutWithRealFonts, ::testing::Values(9, 10, 14),
                         [](const ::testing::TestParamInfo<int>& p) { return "size" + std::to_string(p.param); });

}  // namespace
