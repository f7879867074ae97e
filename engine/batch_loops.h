#pragma once
// The two batch loops of a run: the merge loop (one mkvmerge run per video of
// the video folder) and the split loop (each video cut into parts of
// g_SplitMinutes minutes). Both take the video folder and the names of its
// video files (for the progress bar's count) and answer true.

#include <QString>
#include <QStringList>

namespace ostrevin {

bool Run_Batch(const QString& videosPath, QStringList& videoFileNames);
bool Run_Batch_Split(const QString& videosPath, QStringList& videoFileNames);

}  // namespace ostrevin
