/*
 * Each toggle handler reads the item's check mark back through toggle and stores it in a
 * foundation() variable, so the mark and the variable cannot drift apart. The verbosity handler
 * instead takes its level from the connection and writes the two captions derived from it.
 * Install_Menu_Bar_Handlers binds the nine plain items from one table and the eight level items in
 * a loop. All of them share one context from Fresh_Handler_Context, so a second install drops the
 * first set of connections when that context is deleted.
 */
#include "mainwindow/menu_bar.h"

#include <array>

#include "engine/process_log.h"
#include "forms/forms.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "foundation/window_helpers.h"
#include "mainwindow/close_path.h"
#include "mainwindow/edited_field.h"
#include "mainwindow/option_boxes.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

// The status captions of the eight levels, as the level items set them.
constexpr std::array<const char*, 8> kStatusCaptions = {
    "Log Verbosity 0 - Log Process Overview only",     "Log Verbosity 1 - Include Faults and Fails",
    "Log Verbosity 2 - Include Added Files",           "Log Verbosity 3 - Include Active Checkboxes",
    "Log Verbosity 4 - Include Menu Settings",         "Log Verbosity 5 - Include MKVMerge Reports",
    "Log Verbosity 6 - Include ALL MKVMerge Reports",  "Log Verbosity 7 - Include MKVMerge Command Line.",
};

// Turns an item's check mark over and answers the new state.
bool toggle(MenuItem* item) {
  // The new state is read back from the item rather than computed, so the caller gets whatever the
  // item holds after the change.
  item->setChecked(!item->checked());
  return item->checked();
}

}  // namespace

void mnu_KeepTopmost_Click() {
  const bool on = toggle(windows().Startform.mnu_KeepTopmost);
  Set_Main_Topmost(on);
  foundation().g_KeepTopmost = on;
}

void mnu_SaveOnQuit_Click() { foundation().g_SaveOnExit = toggle(windows().Startform.mnu_SaveOnQuit); }

void mnu_DeleteAncillaryFiles_Click() {
  foundation().g_DeleteSundryFiles = toggle(windows().Startform.mnu_DeleteAncillaryFiles);
}

void mnu_KeepEnglishTitledAudio_Click() {
  foundation().g_KeepEnglishTitledAudio = toggle(windows().Startform.mnu_KeepEnglishTitledAudio);
}

void mnu_KeepEnglishTitledSubs_Click() {
  foundation().g_KeepEnglishTitledSubs = toggle(windows().Startform.mnu_KeepEnglishTitledSubs);
}

void mnu_AppendLogs_Click() { toggle(windows().Startform.mnu_AppendLogs); }

QString Verbosity_Status_Caption(int level) {
  // Out-of-range levels, such as -1 or 8, give an empty caption rather than indexing past the
  // eight entries.
  return level >= 0 && level < static_cast<int>(kStatusCaptions.size()) ? QString::fromLatin1(kStatusCaptions[level])
                                                                        : QString();
}

// Level 3 gives "&Process_Log v3"; the ampersand marks the menu's access key.
QString Process_Log_Menu_Caption(int level) { return QStringLiteral("&Process_Log v") + QString::number(level); }

void mnu_Verbosity_Click(int level) {
  StartformModel& f = windows().Startform;
  foundation().g_LogVerbosity = level;
  f.mnu_VerbosityStatus->setCaption(Verbosity_Status_Caption(level));
  f.mnu_Process_Log->setCaption(Process_Log_Menu_Caption(level));
}

void mnu_SaveNow_Click() {
  Commit_Field_Being_Edited();
  Save_Settings(foundation().g_SaveOnExit);
}

void mnu_ClearLog_Click() { Rotate_Process_Logs(); }

void mnu_Quit_Click() { Unload_Startform(); }

void Install_Menu_Bar_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context("menuBarHandlers");
  const struct {
    MenuItem* item;
    void (*handler)();
  } items[] = {
      {f.mnu_KeepTopmost, mnu_KeepTopmost_Click},
      {f.mnu_SaveNow, mnu_SaveNow_Click},
      {f.mnu_SaveOnQuit, mnu_SaveOnQuit_Click},
      {f.mnu_Quit, mnu_Quit_Click},
      {f.mnu_AppendLogs, mnu_AppendLogs_Click},
      {f.mnu_ClearLog, mnu_ClearLog_Click},
      {f.mnu_DeleteAncillaryFiles, mnu_DeleteAncillaryFiles_Click},
      {f.mnu_KeepEnglishTitledAudio, mnu_KeepEnglishTitledAudio_Click},
      {f.mnu_KeepEnglishTitledSubs, mnu_KeepEnglishTitledSubs_Click},
  };
  // Each plain handler is a function pointer connected with the shared context as receiver, so
  // deleting that context breaks every one of these connections.
  for (const auto& i : items) QObject::connect(i.item, &Control::click, context, i.handler);
  // Each lambda captures its own level by value, so item k always reports level k, the hidden
  // level 7 included.
  for (int level = 0; level <= 7; ++level)
    QObject::connect(f.verbosityItem(level), &Control::click, context, [level] { mnu_Verbosity_Click(level); });
}

}  // namespace ostrevin::mainwindow
