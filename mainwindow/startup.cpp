#include "mainwindow/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "engine/console_runner.h"
#include "engine/tool_location.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "foundation/system_facts.h"
#include "foundation/window_helpers.h"
#include "foundation/working_folders.h"
#include "mainwindow/handlers.h"
#include "mainwindow/run_button.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup_layout.h"
#include "mainwindow/startup_sizing.h"
#include "foundation/twips.h"
#include "platform/window_system.h"

namespace ostrevin::mainwindow {
namespace {

// The screen's size in twips.
// The primary screen in twips; it need not start at (0,0) of the desktop
// (a second screen to its left or above).
struct Screen_Twips {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

Screen_Twips screenTwips() {
  const platform::PixelRect r = platform::desktopScreen();
  return {pxX(r.Left), pxY(r.Top), pxX(r.Right - r.Left), pxY(r.Bottom - r.Top)};
}

}  // namespace

QString Program_Version_Text() {
  return QStringLiteral("Ostrevin ver ") + QStringLiteral(OSTREVIN_VERSION_TEXT);
}

QString Attachments_Notes_Text() {
  return QStringLiteral(
             "This program allows adding fonts and images (jpg, png) as attachments. Place all the desired ") +
         QStringLiteral("files in a folder then drag and drop the folder into the path box below. ") +
         QStringLiteral("All the files found in the folder will be added as attachments to each ") +
         QStringLiteral("video file that is processed.") + QStringLiteral("\r\n") +
         QStringLiteral("Consult the Help File for information ") +
         QStringLiteral("on the use and capabilities of the checkbox below.");
}

QStringList Frame_Rate_List() {
  return {QStringLiteral("NONE"),        QStringLiteral("23.976fps"),   QStringLiteral("24p"),
          QStringLiteral("25p"),         QStringLiteral("29.970fps"),   QStringLiteral("30p"),
          QStringLiteral("50i"),         QStringLiteral("50p"),         QStringLiteral("60i"),
          QStringLiteral("60p"),         QStringLiteral("24000/1001p"), QStringLiteral("30000/1001p"),
          QStringLiteral("60000/1001i"), QStringLiteral("60000/1001p")};
}

QStringList Aspect_Ratio_List() {
  return {QStringLiteral("NONE"), QStringLiteral("4/3"),  QStringLiteral("1.66"),
          QStringLiteral("16/9"), QStringLiteral("1.85"), QStringLiteral("2.00"),
          QStringLiteral("2.21"), QStringLiteral("2.35"), QStringLiteral("2.40")};
}

void Form_Load(const QString& programFolder) {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = w.Startform;
  FoundationState& s = foundation();
  MainWindowState& m = mainwin();
  // A request to end that comes in while the load step pumps events waits
  // for its end (mainwindow/close_path.h).
  m.loadStepActive = true;
  const auto loadStepDone = qScopeGuard([&m] { m.loadStepActive = false; });

  // The window's handlers are connected first; the option handlers do nothing
  // until the window is ready, so the message pumps below are harmless.
  Install_Main_Window_Handlers();

  // Run flags and the parked video path box.
  m.g_FontSize = 10;
  s.g_Unloading = false;
  f.txt_VideosPath->setLeft(-10000);
  Get_OS_Bitness(s.g_OSBitness);
  s.g_FormReady = false;
  m.g_FrameRateList = QStringList(14);
  m.g_AspectRatioList = QStringList(9);
  s.g_Halt = false;
  s.g_AudioFilter.Languages.clear();
  s.g_SubsFilter.Languages.clear();
  s.g_VideoFormatMode = 0;

  // Screen units and the desktop.
  Set_Screen_Units();
  Get_Work_Area();
  for (forms::MenuItem* popup : f.popupMenus()) popup->setVisible(false);

  // First placement: centred across, a third of the way down.
  const Screen_Twips screen = screenTwips();
  f.move(roundTwips(screen.left + (screen.width - f.width()) / 2.0),
         roundTwips(screen.top + (screen.height - f.height()) / 3.0));

  Set_Window_Shifts();
  Hide_Test_Controls();
  Prepare_Menu_Cover();
  s.g_Busy = false;
  f.ulbl_Title1->setCaption(QString());

  // Program folder, help file, version and caption.
  QString folder = QDir::fromNativeSeparators(programFolder);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  m.g_HelpFile = folder + QString::fromLatin1(kHelpFileName);
  s.g_ProgramVersionText = Program_Version_Text();
  f.setCaption(s.g_ProgramVersionText + QString(16, QLatin1Char(' ')) + QString::fromLatin1(kMainCaptionTail));
  f.ulbl_VideosPath->setWidth(roundTwips(pxX(374)));
  f.ulbl_TargetPath->setWidth(roundTwips(pxX(374)));
  // The View Log item shows the eye of pic_Eye beside its caption.
  f.mnu_ViewLog->setPicture(f.pic_Eye->picture());
  s.g_AudioFilterMode = 0;
  s.g_SubsFilterMode = 0;
  s.g_AppFolder = folder;
  s.g_ChaptersFormat = 0;
  f.lbl_ChapsFormat->setCaption(QStringLiteral("HH:MM:SS.ff"));
  s.g_AudioDelay.clear();

  // The settings file: written once with the initial values on a first run
  // (nothing stands under its name, or a link that leads nowhere, where it is
  // made), then read. Whatever else stands there (a folder, a named pipe) is
  // left as it is: the loader says so and the defaults stand.
  s.g_IniPath = s.g_AppFolder + QString::fromLatin1(kSettingsFileName);
  s.g_SaveOnExit = true;
  if (!QFileInfo::exists(s.g_IniPath)) {
    s.g_IniMissing = true;
    Save_Settings(true);
  }
  Load_Settings();
  f.setFontSize(m.g_FontSize);
  Keep_Form_In_Work_Area(f);

  // The outside tools. ffprobe answers its version question while mkvmerge
  // is located and asked for its own and the rest of the load step goes on;
  // the answer (which nothing reads) is taken at the end of the load step.
  // Results and messages come in the same order as when the questions are
  // asked one after the other.
  Version_Question ffprobeQuestion;
  if (!Find_FFprobe(s.g_AppFolder, s.g_FFProbePath, &ffprobeQuestion)) f.btn_RunOstrevin->setEnabled(false);
  f.btn_ViewVidInfo->setEnabled(false);
  s.g_LocalMkvmergeFound = Check_Local_Mkvmerge(s.g_AppFolder, s.g_LocalMkvmergePath);
  if (s.g_LocalMkvmergeFound) f.btn_ViewVidInfo->setEnabled(true);
  Explain_Viewer_Button();
  if (Locate_Mkvmerge(s.g_IniSystemMkvmergePath, s.g_SystemMkvmergePath)) {
    QString version;
    Get_System_MKVMerge_Version(version);
  }

  // The working folders; then the tool-paths dialog is loaded, hidden, and
  // the attachments dialog, whose notes are written.
  Validate_Paths(QStringLiteral("All"));
  w.frm_Locations.ensureLoaded();
  w.frm_Attachments.lbl_AttachmentsNotes->setCaption(Attachments_Notes_Text());
  w.frm_Attachments.ensureLoaded();
  s.g_SystemFolder = Get_System_Directory() + QLatin1Char('/');

  // The language table and the two dialogs' choice lists.
  s.g_LanguagesLoaded = Load_Language_Table();
  Pump_Messages();
  m.g_FrameRateList = Frame_Rate_List();
  for (const QString& rate : m.g_FrameRateList) w.frm_VideoFrameRate.cbo_FrameRate->addItem(rate);
  m.g_AspectRatioList = Aspect_Ratio_List();
  for (const QString& ratio : m.g_AspectRatioList) w.frm_VideoFormatOptions.cbo_AspectRatio->addItem(ratio);
  // Filling their lists is the two dialogs' first use: their load steps run now.
  w.frm_VideoFrameRate.ensureLoaded();
  w.frm_VideoFormatOptions.ensureLoaded();
  // The recent-folder lists, the custom filter dialog and the options editor
  // exist from the start as models; their views are made when first shown.
  // The custom filter dialog and the options editor are loaded now, hidden,
  // and the editor's language, default and forced boxes are filled once.
  w.frm_CustomFilter.ensureLoaded();
  w.frm_OptionsFiles.ensureLoaded();
  Pump_Messages();
  if (s.g_LanguagesLoaded) {
    forms::frm_OptionsFilesModel& editor = w.frm_OptionsFiles;
    Fill_Option_Combos(*editor.cmbo_Language, *editor.cmbo_Default, *editor.cmbo_Forced);
  }

  // The run-time layout.
  Layout_Main_Window_Controls();
  if (f.top() < 0) f.move(f.left(), 0);
  s.g_OSVersionText = Get_OS_Version();
  f.mnu_OSVersion->setCaption(QStringLiteral("OS Version - ") + s.g_OSVersionText);
  QString ffprobeAnswer;
  ffprobeQuestion.answer(ffprobeAnswer);
  // The window manager's close button stays; a close request it sends goes
  // through the close path, which refuses it during a run (mainwindow/close_path.h).
}

void Form_Activate() {
  forms::StartformModel& f = forms::windows().Startform;
  FoundationState& s = foundation();
  f.lbl_ChapsFormatTST->setLeft(-50000);
  f.chk_BareTestCheck->setLeft(-50000);
  f.pic_ViewVidInfo->setTop(roundTwips((f.btn_RunOstrevin->height() - f.pic_ViewVidInfo->height()) / 2.0));
  if (s.g_FormReady) return;

  f.lbl_VideoPathFault->bringToFront();
  Size_Main_Window_At_First_Activation();
  if (s.g_IniMissing) Centre_Main_Window();
  s.g_IniMissing = false;
  s.g_FormReady = true;
}

void Form_Resize() {
  forms::StartformModel& f = forms::windows().Startform;
  const MainWindowState& m = mainwin();
  if (!foundation().g_FormReady || f.windowState() == 1) return;
  if (f.height() != m.g_FormHeight) f.move(f.left(), f.top(), f.width(), m.g_FormHeight);
  if (f.width() != m.g_FormWidth) f.move(f.left(), f.top(), m.g_FormWidth, f.height());
}

void Centre_Main_Window() {
  forms::StartformModel& f = forms::windows().Startform;
  const Screen_Twips screen = screenTwips();
  f.move(roundTwips(screen.left + (screen.width - f.width()) / 2.0),
         roundTwips(screen.top + (screen.height - f.height()) / 2.0));
}

void Default_Run() { forms::windows().Startform.btn_NOP->setFocus(); }

}  // namespace ostrevin::mainwindow
