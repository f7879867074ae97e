#pragma once
// Program-wide variables of the main window: layout state set once at start
// and read by several parts of the window's code. Reachable as
// mainwin().g_RowPitch; tests replace it with resetMainWindowState().

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace ostrevin::forms {
class Label;
class Shape;
}  // namespace ostrevin::forms

namespace ostrevin {

struct MainWindowState {
  // Layout state set once at start.
  int g_FontSize = 10;            // the main window's font size
  int g_RowPitch = 16;            // row pitch in layout pixels (16 at size 10)
  int g_ProgressBarTravel = 0;    // twips

  // Option-frame and folder-box layout.
  // Row pitch in layout pixels per font size (indices 0 to 23; unused entries 0).
  std::array<int, 24> g_RowPitchTable{0, 0, 0, 0, 0, 0, 12, 13, 14, 15, 16, 17,
                                      18, 19, 20, 21, 22, 23, 25, 27, 28, 30, 31, 0};
  // The caption labels and frame shapes of the five folder boxes (and of the
  // hidden test replica), created once at start by Create_Path_Labels as
  // controls of the main window (which owns them); the batch loops redraw the
  // video and target ones.
  forms::Label* g_VideosPathLabel = nullptr;
  forms::Label* g_AudioPathLabel = nullptr;
  forms::Label* g_SubsPathLabel = nullptr;
  forms::Label* g_ChaptersPathLabel = nullptr;
  forms::Label* g_TargetPathLabel = nullptr;
  forms::Label* g_VideosTstPathLabel = nullptr;
  forms::Shape* g_VideosPathBox = nullptr;
  forms::Shape* g_AudioPathBox = nullptr;
  forms::Shape* g_SubsPathBox = nullptr;
  forms::Shape* g_ChaptersPathBox = nullptr;
  forms::Shape* g_TargetPathBox = nullptr;
  forms::Shape* g_VideosTstPathBox = nullptr;

  // Start-up sizing: the window's fixed outer size in twips, fixed at the
  // first activation.
  int g_FormWidth = 0;
  int g_FormHeight = 0;

  // Start-up, shutdown, Run and Halt.
  QString g_HelpFile;               // the help file: the program folder and "Ostrevin 2.5.5 Help.chm"
  QStringList g_FrameRateList;      // indices 0..13, "NONE" first
  QStringList g_AspectRatioList;    // indices 0..8, "NONE" first
  // Closes the main window's view once the close path has run (installed by
  // the view; nothing to close without one).
  std::function<void()> closeMainWindow;

  // The split-minutes box's filter: the guard against filtering its own
  // change, the text as the filter found it and the text it last accepted
  // (restored when a keystroke is refused).
  bool splitFilterGuard = false;
  QString splitTypedText;
  QString splitLastAccepted;

  // The load step is at work (it pumps events while the tools answer their
  // version questions).
  bool loadStepActive = false;
  // The system asked the program to end during the load step: the close path
  // follows once the load step is done, with every setting in place.
  bool quitAfterLoad = false;
  // The Run handler is at work, from the release that started it to the
  // restored window (it pumps events while it checks the tools and runs).
  bool runHandlerActive = false;
  // The system asked the program to end while the Run handler was at work:
  // the run is halted (from the moment it is marked busy, whatever step the
  // request came in) and the close path follows once the handler has ended.
  bool quitAfterRun = false;
  // Test seam: called as the Run handler passes two points, when it has
  // begun and in the last event pump before it marks the run busy. Empty in
  // the program.
  enum class RunPoint { Begun, BeforeBusy };
  std::function<void(RunPoint)> runHandlerPoint;

  // What the walks last gave for the folder-box captions (box name and
  // caption) and the title line, waiting for the event loop's next pass, and
  // whether that pass is asked for (mainwindow/walk_captions.h).
  QVector<QPair<QString, QString>> waitingBoxCaptions;
  std::optional<QString> waitingTitle;
  bool walkCaptionsPosted = false;

  // The video box's fault text stands beside its path (Place_Video_Fault).
  bool videoFaultBesidePath = false;

  // The audio-delay field's filter: its busy mark (the filter's own text
  // changes come back to it) and the last text it accepted (empty at start).
  bool delayFilterBusy = false;
  QString delayLastAccepted;
};

MainWindowState& mainwin();
void resetMainWindowState();

}  // namespace ostrevin
