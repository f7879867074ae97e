#include "mainwindow/progress_bar.h"

#include <QString>
#include <algorithm>
#include <limits>

#include "engine/shared_state.h"
#include "forms/forms.h"
#include "mainwindow/layout_path_boxes.h"
#include "mainwindow/shared_state.h"
#include "foundation/layout_measure.h"

namespace ostrevin::mainwindow {

using forms::colors::Highlight;

namespace {

// A shown caption stands beside the target path as a note does, so that it
// never covers the path; a hidden one gives the path its whole width back
// (as wide as a folder box's path is laid out).
void placeCaption() {
  forms::StartformModel& f = forms::windows().Startform;
  forms::Label& caption = *f.lbl_ProgressFinished;
  forms::Label& path = *f.ulbl_TargetPath;
  if (!caption.visible()) {
    path.setWidth(Full_Path_Width(*f.pic_TargetPath));
    return;
  }
  Place_Note_Beside_Path(*f.pic_TargetPath, *f.pic_TargetMRU, caption, path);
}

}  // namespace

void Progress_Reset() {
  forms::StartformModel& f = forms::windows().Startform;
  forms::Label& caption = *f.lbl_ProgressFinished;
  caption.setVisible(false);
  // A self-sizing label is always as wide as its caption.
  Size_Label_To_Caption(caption);
  caption.setLeft(roundTwips((f.pic_TargetPath->width() - caption.width()) / 2.0));
  caption.setForeColor(Highlight);
  placeCaption();

  forms::Shape& strip = *f.shp_BorderBlocking;
  strip.setWidth(roundTwips(pxX(1)));
  strip.setLeft(0);
  strip.bringToFront();

  forms::Shape& bar = *f.bar_ProgressFrontB;
  bar.setTop(roundTwips(pxY(1)));
  bar.setHeight(roundTwips(f.pic_TargetPath->height() - pxY(4)));
  bar.setWidth(f.pic_TargetPath->width() - f.pic_TargetMRU->width());
  bar.setLeft(-bar.width());
  bar.setFillColor(Highlight);
}

void Progress_Update(int& percentage, int& total) {
  if (percentage < 0) return;
  if (total < 1) {
    const qint64 whole = static_cast<qint64>(engine().g_VideoFileNames.size()) * 100;
    total = static_cast<int>(std::min<qint64>(whole, std::numeric_limits<int>::max()));
  }
  // Without a single file there is nothing to show a fraction of.
  if (total < 1) return;
  const qint64 done = static_cast<qint64>(engine().g_FileIndex) * 100 + percentage;
  const double fraction = static_cast<double>(done) / static_cast<double>(total);

  forms::StartformModel& f = forms::windows().Startform;
  forms::Label& caption = *f.lbl_ProgressFinished;
  caption.setVisible(true);
  caption.setCaption(QString::number(roundHalfEven(fraction * 100.0)) + QLatin1Char('%'));
  Size_Label_To_Caption(caption);
  placeCaption();

  Pump_Messages();
  Pump_Messages();

  forms::Shape& bar = *f.bar_ProgressFrontB;
  bar.setLeft(roundTwips(f.shp_BorderBlocking->width() - bar.width() + mainwin().g_ProgressBarTravel * fraction));
}

namespace {

// A batch that ended before mkvmerge reported any progress (every video
// failed, mkvmerge missing, a halt during the first probe) must still show
// how it ended: the caption, hidden until then, comes into view. Either way
// it stands beside the path, as wide as its end text.
void showEndCaption() {
  forms::windows().Startform.lbl_ProgressFinished->setVisible(true);
  placeCaption();
}

}  // namespace

void Progress_Finished() {
  forms::StartformModel& f = forms::windows().Startform;
  f.lbl_ProgressFinished->setCaption(QStringLiteral("FINISHED"));
  Size_Label_To_Caption(*f.lbl_ProgressFinished);
  f.bar_ProgressFrontB->setLeft(-f.bar_ProgressFrontB->width());
  f.lbl_ProgressFinished->setForeColor(kProgressGreen);
  f.bar_ProgressFrontB->setFillColor(kProgressGreen);
  showEndCaption();
}

void Progress_Interrupted() {
  forms::StartformModel& f = forms::windows().Startform;
  f.bar_ProgressFrontB->setLeft(-f.bar_ProgressFrontB->width());
  f.lbl_ProgressFinished->setCaption(QStringLiteral("INTERRUPTED"));
  Size_Label_To_Caption(*f.lbl_ProgressFinished);
  f.lbl_ProgressFinished->setForeColor(kProgressPurple);
  f.bar_ProgressFrontB->setFillColor(kProgressPurple);
  showEndCaption();
}

}  // namespace ostrevin::mainwindow
