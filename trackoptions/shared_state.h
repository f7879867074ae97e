#pragma once
// Program-wide variables of the options-files editor: what an opener hands
// the window before it shows it (the kind's captions, masks and folder) and
// the window's own state between its handlers (the row list, the captured
// selection and the values the captured rows share). Reachable as
// trackopts().g_OptEditFolder; tests replace it with resetTrackOptionsState().

#include <QString>
#include <QVector>

#include "engine/options_files.h"

namespace ostrevin {

struct TrackOptionsState {
  // Set by an opener before every showing.
  QString g_OptEditCaption;        // the window's caption
  QString g_OptEditPickCaption;    // the caption of lbl_PickFile
  QString g_OptEditColumn1;        // the list's column headers
  QString g_OptEditColumn2;
  QString g_OptEditMediaPatterns;  // ";"-separated masks of the media files
  QString g_OptEditOptPatterns;    // ";"-separated masks of the options files
  QString g_OptEditFolder;         // the folder listed, ending with "/" once the window is active

  // The rows of the last listing, in listing order.
  QVector<Opt_File_Row> fileRows;
  // The captured selection: the rows selected at the last click on the list,
  // in list order, their 1-based list positions, and their count (0 when
  // nothing was captured or the only captured row is the blank one).
  QVector<Opt_File_Row> capturedRows;
  QVector<int> savedPositions;
  int capturedCount = 0;
  // The values the captured rows' options files have in common.
  Opt_Record currentRecord;

  // The window's private flags.
  bool activated = false;   // the activation set-up of this opening has run
  bool hooked = false;      // the window has its size limits
  bool layoutBusy = false;  // the layout is at work (no nested layout)
};

TrackOptionsState& trackopts();
void resetTrackOptionsState();

}  // namespace ostrevin
