#pragma once
// The progress display in the target folder box: a bar that slides in from the
// box's left edge as the run advances over all its video files (each file
// counts 100 units, the current one the percentage mkvmerge last reported) and
// a caption with the overall percentage, then "FINISHED" or "INTERRUPTED".
//
// Controls of the main window: bar_ProgressFrontB (the bar), shp_BorderBlocking
// (a one-pixel strip on the box's left edge, in front of the bar),
// lbl_ProgressFinished (the caption), inside pic_TargetPath.

namespace ostrevin::mainwindow {

// Colours of the end states (&H00BBGGRR&).
inline constexpr unsigned kProgressGreen = 0x00C000;   // finished
inline constexpr unsigned kProgressPurple = 0xC000C0;  // interrupted

// Prepares the display for a run: caption hidden and centred, bar out of
// sight, the target path as wide as the box lets it be. While the caption
// shows it stands at the box's right end, before the recent-targets arrow,
// and the target path ends short of it, so that it never covers the path.
void Progress_Reset();
// Moves the bar to the run's overall progress. A percentage below 0 is ignored;
// a total below 1 is replaced (in the caller's variable) by the number of video
// files of the run times 100. The sums are wide: any number of files works.
void Progress_Update(int& percentage, int& total);
// The end states: bar out of sight, caption "FINISHED" in green or
// "INTERRUPTED" in purple. The caption always shows, also after a batch in
// which no progress was reported.
void Progress_Finished();
void Progress_Interrupted();

}  // namespace ostrevin::mainwindow
