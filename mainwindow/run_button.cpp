#include "mainwindow/run_button.h"

#include <QScopeGuard>
#include <utility>

#include "dialogs/video_info_viewer.h"
#include "engine/batch_loops.h"
#include "engine/messages.h"
#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "engine/tool_location.h"
#include "engine/video_files.h"
#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/window_helpers.h"
#include "foundation/working_folders.h"
#include "mainwindow/captioned_frames.h"
#include "mainwindow/close_path.h"
#include "mainwindow/progress_bar.h"
#include "mainwindow/run_lock.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"
#include "mainwindow/walk_captions.h"
#include "foundation/twips.h"

namespace ostrevin::mainwindow {
namespace {

const QString kVideoAndTargetMissing = QStringLiteral("        -- The Video path and the Target path do not exist!");
const QString kVideoMissing = QStringLiteral("        -- The Video path does not exist!");
const QString kTargetMissing = QStringLiteral("        -- The Target path does not exist!");
const QString kTargetIsVideoFolder = QStringLiteral("        -- The Target path CANNOT be the same as the Video Files path!");
const QString kNoVideoFilesLine = QStringLiteral("        -- NO VIDEO FILES FOUND!");
const QString kNoVideoFilesCaption = QStringLiteral("NO VIDEO FILES FOUND!");

// A run option counts when its box is enabled and ticked.
bool runOption(const forms::CheckBox* box) { return box->enabled() && box->value() == 1; }

// The text is a whole number written in digits only.
bool isDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// What an earlier run left in the window: the found and done counts in the
// video and target frames' captions, the title line's last file and the
// progress caption's end state.
void Clear_Earlier_Run() {
  for (const PathFrame& frame : Path_Frames())
    if (frame.box == forms::windows().Startform.pic_VideosPath || frame.box == forms::windows().Startform.pic_TargetPath)
      Show_Box_Caption(frame.box->name(), frame.caption);
  Show_Title(QString());
  Progress_Reset();
}

// The Run button tells assistive technology how the click ended, beside its
// name, since the focus is on it then or comes back to it from the Halt
// button: the run's end state and the failure picture, or what stopped it
// before a run began. The parts shown are joined; none while a click is at
// work, so that every end is told, also one like the last.
void Tell_Run_Outcome(const QStringList& parts) {
  forms::StartformModel& f = forms::windows().Startform;
  QStringList told;
  for (const QString& part : parts)
    if (!part.isEmpty()) told << part;
  if (f.pic_ProcessFailed->visible()) told << f.pic_ProcessFailed->accessibleName();
  f.btn_RunOstrevin->setAccessibleDescription(told.join(QStringLiteral(", ")));
}

}  // namespace

void Settle_Split_Minutes() {
  forms::TextBox& box = *forms::windows().Startform.txt_SplitVideosValue;
  const QString text = box.text().trimmed();
  const int minutes = isDigits(text) && text.size() <= 4 ? text.toInt() : 0;
  const QString settled = minutes >= 10 && minutes <= 999 ? QString::number(minutes) : QStringLiteral("30");
  foundation().g_SplitMinutes = settled;
  if (box.text() != settled) box.setText(settled);
}

Run_Release Take_Run_Release(int button, int shift, int x, int y) {
  forms::StartformModel& f = forms::windows().Startform;
  if (x < 0 || x > f.btn_RunOstrevin->width() || y < 0 || y > f.btn_RunOstrevin->height()) return Run_Release::Outside;
  if (button != 1 || shift != 0) return Run_Release::Nothing;
  // A second release that arrives while the handler pumps events (a double
  // click while the tools are checked) starts no run inside this one.
  MainWindowState& m = mainwin();
  if (m.runHandlerActive) return Run_Release::Nothing;
  m.runHandlerActive = true;
  // The lock holds from the click: the handler's first steps (the tool
  // check's version questions) let events run, and a menu still shown then
  // would open its dialog over the run, or change what it does.
  Lock_UI_For_Run();
  return Run_Release::Starts;
}

void Run_Handler() {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = w.Startform;
  FoundationState& s = foundation();
  EngineState& e = engine();
  MainWindowState& m = mainwin();
  const auto handlerDone = qScopeGuard([] { Finish_Run_Handler(); });
  RunUiLock lock(RunUiLock::Taken::Before);
  if (m.runHandlerPoint) m.runHandlerPoint(MainWindowState::RunPoint::Begun);
  f.btn_RunOstrevin->setAccessibleDescription(QString());
  const QString interimLog = s.g_AppFolder + QString::fromLatin1(kInterimLogName);

  // The outside tools, checked again: they may have gone since start-up.
  if (!Find_FFprobe(s.g_AppFolder, s.g_FFProbePath)) return;
  // A tool the check had to stop and could not end is noted for the log
  // (engine().g_DeletionNotes). The note is held here, out of reach of what
  // empties the buffers and the list before the walk, and goes into this
  // run's entry; a click that writes no entry leaves it for the next one.
  QStringList toolNotes = std::exchange(e.g_DeletionNotes, {});
  const auto notesLeft = qScopeGuard([&toolNotes] { engine().g_DeletionNotes = toolNotes + engine().g_DeletionNotes; });
  if (!Check_Mkvmerge_For_Run()) return;  // none to run: its message names what is missing

  // From here on the click leaves a log entry: what an earlier walk left
  // unprocessed is not this run's, and the failure picture shows this run.
  e.g_WalkTally = Walk_Tally{};
  const auto showOutcome = [&f] {
    if (!Walk_Left_Videos()) return;
    f.img_ProcessFailed->setLeft(0);
    f.pic_ProcessFailed->setVisible(true);
  };

  // The working folders; a run without its video or target folder only leaves a log entry.
  Validate_Paths(QStringLiteral("All"));
  const bool noVideos = s.g_VideosPath.isEmpty();
  const bool noTarget = s.g_TargetPath.isEmpty();
  if (noVideos || noTarget) {
    s.g_RunLog.AppendLine(noVideos && noTarget      ? kVideoAndTargetMissing
                          : noVideos                ? kVideoMissing
                          : s.g_TargetIsVideoFolder ? kTargetIsVideoFolder
                                                    : kTargetMissing);
    f.pic_ProcessFailed->setVisible(false);
    Tell_Run_Outcome({noVideos ? f.lbl_VideoPathFault->caption() : QString(),
                      noTarget ? f.lbl_TargetPathFault->caption() : QString()});
    Log_Notes(toolNotes);
    Write_Process_Log();
    return;
  }

  // The running state: only the Halt button and Esc act until the run ends.
  // The Halt button, at the Run button's place (the lock moved it with the
  // window's contents), shows and takes the focus first: the focus moves
  // once, from the Run button to it, and never passes through the controls
  // that the hiding of the Run button would hand it to. Space or Enter then
  // halts as a click does.
  bool running = false;
  const auto showRunning = [&] {
    f.btn_Halt->setTop(f.btn_RunOstrevin->top());
    f.btn_Halt->setLeft(f.btn_RunOstrevin->left());
    f.btn_Halt->setCaption(QStringLiteral("HALT"));
    s.g_Halt = false;
    f.btn_Halt->setVisible(true);
    f.btn_Halt->setEnabled(true);
    f.btn_Halt->setFocus();
    f.pic_QuitButton->setVisible(false);
    f.btn_RunOstrevin->setVisible(false);
    f.pic_ProcessFailed->setVisible(false);
    Progress_Reset();
    f.btn_ViewVidInfo->setEnabled(false);
    running = true;
  };
  const auto listVideos = [&e, &s] {
    e.g_VideoFileNames = QStringList{QString()};
    Get_Folder_Files(s.g_VideosPath, QString::fromLatin1(kVideoMask), e.g_VideoFileNames);
    return !e.g_VideoFileNames.value(0).isEmpty();
  };
  // A click that finds videos shows the running state at once, before what
  // a stopped run left in the folders is dealt with (that may take a while
  // in large folders). What such a run had set aside for the trash goes
  // back before the videos are listed for the walk: a video put back is
  // among them.
  if (listVideos()) showRunning();
  if (Find_Walk_Leftovers() || !running) listVideos();
  if (e.g_VideoFileNames.value(0).isEmpty()) {
    if (running) {
      // The videos went meanwhile: the window goes back to its idle state.
      f.btn_RunOstrevin->setVisible(true);
      f.btn_RunOstrevin->setFocus();
      f.btn_Halt->setVisible(false);
      f.btn_Halt->setCaption(QStringLiteral("HALT"));
      f.btn_Halt->setEnabled(true);
      s.g_Halt = false;
      f.pic_QuitButton->setVisible(true);
      f.btn_ViewVidInfo->setEnabled(true);
    }
    s.g_RunLog.AppendLine(kNoVideoFilesLine);
    Log_Walk_Leftovers();
    Log_Unreadable_File_Names(s.g_VideosPath);  // files there that no walk can take up
    // The fault stands beside the path (Place_Video_Fault), and nothing of an
    // earlier run stays beside it: its counts, end state and last title go.
    f.lbl_VideoPathFault->setCaption(kNoVideoFilesCaption);
    Clear_Earlier_Run();
    f.pic_ProcessFailed->setVisible(false);
    showOutcome();  // a video there whose name no walk can take up
    Tell_Run_Outcome({kNoVideoFilesCaption});
    Log_Notes(toolNotes);
    Write_Process_Log();
    return;
  }

  s.g_StripOrigAudioTitle = false;
  s.g_StripOrigSubsTitle = false;
  s.g_AddAttachments = false;
  if (runOption(f.chk_StripOrigAudioTitle)) s.g_StripOrigAudioTitle = true;
  if (runOption(f.chk_StripOrigSubsTitle)) s.g_StripOrigSubsTitle = true;
  if (runOption(f.chk_AddAttachments)) s.g_AddAttachments = true;

  if (!running) showRunning();
  if (File_Exists(interimLog)) Delete_To_RecycleBin(interimLog);
  if (m.runHandlerPoint) m.runHandlerPoint(MainWindowState::RunPoint::BeforeBusy);
  Pump_Messages();
  s.g_Busy = true;
  // The system asked the program to end before the run was marked busy
  // (while the tools were checked, or in the pump just above): the run halts
  // before any video is touched. From here on such a request halts it at once.
  if (m.quitAfterRun && !s.g_Halt) btn_Halt_MouseUp();
  s.g_RunLog.Clear();
  s.g_FileMessages.Clear();
  s.g_MkvmergeOutput.Clear();
  Log_Notes(toolNotes);
  bool walked = false;  // false after a halt or a mkvmerge run that could not start
  if (s.g_Halt) {
    // Halted before the walk began (Halt pressed in the pump above too):
    // what was done with a stopped run's leftovers is logged all the same.
    Log_Walk_Leftovers();
  } else if (f.chk_SplitVideos->value() == 1) {
    Settle_Split_Minutes();
    walked = Run_Batch_Split(e.g_VideoFileNames);
  } else {
    walked = Run_Batch(e.g_VideoFileNames);
  }

  s.g_Busy = false;
  // A batch that mkvmerge's failed start ended did not finish either.
  if (s.g_Halt || !walked)
    Progress_Interrupted();
  else
    Progress_Finished();
  // A batch that left a video unprocessed keeps the failure picture in view
  // until the next run begins; a run halted before its walk left none.
  showOutcome();
  Tell_Run_Outcome({f.lbl_ProgressFinished->caption()});
  Write_Process_Log();
  // The Run button takes the focus back from the Halt button (also from one
  // a halt disabled), unless something else took it during the run: it shows
  // and takes it before the unlock hides the Halt button, so the focus moves
  // once.
  if (f.activeControl() == f.btn_Halt) {
    f.btn_RunOstrevin->setVisible(true);
    f.btn_RunOstrevin->setFocus();
  }
  lock.unlock();

  // The idle state; after any run the viewer can be opened.
  f.pic_QuitButton->setVisible(true);
  f.btn_RunOstrevin->setVisible(true);
  f.btn_Halt->setVisible(false);
  f.btn_Halt->setCaption(QStringLiteral("HALT"));
  s.g_Halt = false;
  f.btn_Halt->setEnabled(true);
  f.btn_ViewVidInfo->setEnabled(true);
}

void btn_Halt_MouseUp() {
  forms::StartformModel& f = forms::windows().Startform;
  foundation().g_Halt = true;
  f.btn_Halt->setCaption(QStringLiteral("HALTING"));
  f.btn_Halt->setEnabled(false);
}

void btn_ViewVidInfo_Click() {
  dialogs::Show_Video_Info_Viewer();
  Default_Run();
}

void pic_ViewVidInfo_Click() {
  if (const int code = Local_Mkvmerge_Refusal()) Error_Message(code, QString(), QString());
  Default_Run();
}

void Explain_Viewer_Button() {
  forms::StartformModel& f = forms::windows().Startform;
  const int code = f.btn_ViewVidInfo->enabled() ? 0 : Local_Mkvmerge_Refusal();
  const QString why = code ? Error_Message_Title(code) : QString();
  f.btn_ViewVidInfo->setAccessibleDescription(why);
  f.pic_ViewVidInfo->setAccessibleDescription(why);
}

void img_ProcessFailed_Click() { Flash_Failed_Indicator(); }

}  // namespace ostrevin::mainwindow
