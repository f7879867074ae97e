// The laid-out main window on the offscreen platform: the window after
// start-up at font sizes 9, 10 and 14 (saved as
// build/artifacts/startform_startup_size<n>.png), the progress bar
// as it is drawn, and the interface lock of a run.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/progress_bar.h"
#include "mainwindow/run_lock.h"
#include "mainwindow/shared_state.h"
#include "tests/mainwindow/laid_out_window.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

// The program's start-up as far as the window's layout goes, then the window.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { startUp(10); }
  void startUp(int fontSize) {
    laidOut.layOut(fontSize);
    ASSERT_NO_FATAL_FAILURE(laidOut.show());
    view = &laidOut.window();
  }
  QWidget* widget(const Control* c) const { return laidOut.widget(c); }

  test::FakeSeamsScope seams;
  test::LaidOutWindow laidOut;
  StartformModel& model = windows().Startform;
  mainwindow::StartformView* view = nullptr;
};

// The same start-up at the font sizes 9, 10 and 14.
class MainWindowAtFontSize : public MainWindow, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { startUp(GetParam()); }
};

TEST_P(MainWindowAtFontSize, AfterStartUp) {
  const MainWindowState& m = mainwin();
  // The window takes the fixed size of the first activation; its menu bar is
  // exactly as high as the shift the lock of a run uses.
  EXPECT_EQ(view->width(), platform::twipsToPixels(m.g_FormWidth));
  EXPECT_EQ(view->height(), platform::twipsToPixels(m.g_FormHeight));
  EXPECT_EQ(view->menuBar()->height() * 15, foundation().g_MenuBarShift);
  EXPECT_TRUE(view->menuBar()->isVisible());

  // The images are loaded from the program's resources; each image control is
  // twice as wide as its box, so the box shows its left half.
  for (const auto& [image, box] : {std::pair<Image*, PictureBox*>{model.img_Quit, model.pic_QuitButton},
                                   {model.img_ProcessFailed, model.pic_ProcessFailed},
                                   {model.img_SourceMRU, model.pic_SourceMRU},
                                   {model.img_TargetMRU, model.pic_TargetMRU}}) {
    SCOPED_TRACE(image->name().toStdString());
    auto* label = qobject_cast<QLabel*>(widget(image));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->pixmap().isNull());
    EXPECT_TRUE(label->hasScaledContents());
    EXPECT_EQ(label->width(), 2 * widget(box)->width());
  }
  // The captioned frames' labels exist as widgets, in front of the boxes' area.
  auto* caption = qobject_cast<QLabel*>(widget(m.g_TargetPathLabel));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), QStringLiteral(" Target Path (drag 'n drop)"));
  EXPECT_LT(caption->geometry().bottom(), widget(model.pic_TargetPath)->geometry().top());

  // The quit picture sits directly on the window, beside the Run button.
  EXPECT_EQ(widget(model.pic_QuitButton)->parentWidget(), view->clientArea());
  EXPECT_EQ(widget(model.btn_RunOstrevin)->parentWidget(), view->clientArea());
  EXPECT_FALSE(widget(model.btn_Halt)->isVisible());

  const QImage shot = view->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
  EXPECT_TRUE(shot.save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/startform_startup_size%1.png").arg(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(FontSizes, MainWindowAtFontSize, ::testing::Values(9, 10, 14),
                         [](const ::testing::TestParamInfo<int>& p) { return "size" + std::to_string(p.param); });

TEST_F(MainWindow, ProgressBarAsDrawn) {
  // Last of four files at 81 %: 95 % of the run, the bar's edge near the
  // box's right end, across the caption that stands there.
  engine().g_VideoFileNames = {QStringLiteral("a.mkv"), QStringLiteral("b.mkv"), QStringLiteral("c.mkv"),
                               QStringLiteral("d.mkv")};
  engine().g_FileIndex = 3;
  mainwindow::Progress_Reset();
  int percentage = 81;
  int total = 0;
  engine().hooks.Progress_Update(percentage, total);
  QApplication::processEvents();
  ASSERT_EQ(model.lbl_ProgressFinished->caption(), QStringLiteral("95%"));

  QWidget* box = widget(model.pic_TargetPath);
  const QImage image = box->grab().toImage();
  const QColor highlight = QApplication::palette().color(QPalette::Highlight);
  const QColor highlightText = QApplication::palette().color(QPalette::HighlightedText);
  const QRect bar = platform::pixelRect(model.bar_ProgressFrontB);
  const int edge = bar.right();
  ASSERT_GT(edge, 10);
  ASSERT_LT(edge, box->width() - 10);
  EXPECT_NEAR(edge + 1, (15 + mainwin().g_ProgressBarTravel * 0.9525) / 15.0, 1.0);

  // Bar colour inside the bar (below the caption), box colour right of its edge.
  const int y = bar.bottom() - 1;
  EXPECT_EQ(image.pixelColor(edge - 3, y), highlight);
  EXPECT_EQ(image.pixelColor(edge / 2, y), highlight);
  EXPECT_NE(image.pixelColor(edge + 3, y), highlight);
  // The blocking strip keeps the box's leftmost inner column free of the bar.
  EXPECT_NE(image.pixelColor(0, y), highlight);

  // The caption: in the highlighted-text colour where it lies over the bar, in
  // the highlight colour beside it.
  const QRect label = widget(model.lbl_ProgressFinished)->geometry();
  ASSERT_TRUE(label.left() < edge && label.right() > edge) << "the caption straddles the bar's edge";
  int overBar = 0, beside = 0;
  for (int py = label.top(); py <= label.bottom(); ++py)
    for (int px = label.left(); px <= label.right(); ++px) {
      const QColor c = image.pixelColor(px, py);
      if (px < edge && c == highlightText) ++overBar;
      if (px > edge && c == highlight) ++beside;
    }
  EXPECT_GT(overBar, 3);
  EXPECT_GT(beside, 3);

  const QString dir = QStringLiteral(OSTREVIN_ARTIFACT_DIR);
  QDir().mkpath(dir);
  image.save(dir + QStringLiteral("/progress_bar_95.png"));

  // The end states put the bar out of sight and colour the caption.
  mainwindow::Progress_Finished();
  QApplication::processEvents();
  const QImage finished = box->grab().toImage();
  EXPECT_NE(finished.pixelColor(edge / 2, y), highlight);
  EXPECT_EQ(qobject_cast<QLabel*>(widget(model.lbl_ProgressFinished))->text(), QStringLiteral("FINISHED"));
}

TEST_F(MainWindow, LockAndUnlockMoveNothing) {
  const Control* watched[] = {model.chk_AddAudio, model.chk_SubsPath, model.pic_TargetPath, model.fram_OtherOptions,
                              model.pic_Title1};
  const auto screenPlaces = [&] {
    QVector<QPoint> places;
    for (const Control* c : watched) places << widget(c)->mapToGlobal(QPoint(0, 0));
    return places;
  };
  const QVector<QPoint> before = screenPlaces();
  const QRect window = view->geometry();
  const QPoint runButton = widget(model.btn_RunOstrevin)->mapToGlobal(QPoint(0, 0));

  foundation().g_Busy = true;
  {
    mainwindow::RunUiLock lock;
    QApplication::processEvents();
    // The Run button, still shown while a click's checks run, stays where it was.
    EXPECT_EQ(widget(model.btn_RunOstrevin)->mapToGlobal(QPoint(0, 0)), runButton);
    // As the Run handler does: the Halt button where the Run button showed.
    model.btn_RunOstrevin->setVisible(false);
    model.btn_Halt->move(model.btn_RunOstrevin->left(), model.btn_RunOstrevin->top());
    model.btn_Halt->setVisible(true);
    QApplication::processEvents();

    EXPECT_FALSE(view->menuBar()->isVisible());
    EXPECT_FALSE(widget(model.fram_WholeForm)->isEnabled());
    EXPECT_EQ(view->geometry(), window);
    EXPECT_EQ(screenPlaces(), before);
    EXPECT_EQ(widget(model.btn_Halt)->mapToGlobal(QPoint(0, 0)), runButton);
    QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
    view->grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/startform_locked.png"));

    // Esc reaches the window during the run, whatever has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view;
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_TRUE(foundation().g_Halt);
    EXPECT_EQ(qobject_cast<QPushButton*>(widget(model.btn_Halt))->text(), QStringLiteral("HALTING"));
  }
  foundation().g_Busy = false;
  QApplication::processEvents();

  EXPECT_TRUE(view->menuBar()->isVisible());
  EXPECT_TRUE(widget(model.fram_WholeForm)->isEnabled());
  EXPECT_FALSE(widget(model.btn_Halt)->isVisible());
  EXPECT_EQ(view->geometry(), window);
  EXPECT_EQ(screenPlaces(), before);
}

}  // namespace
