// The menu bar's handlers on the models: the verbosity items with both the
// captions they set, the toggles with their variables, saved and loaded back,
// Save Settings Now with the save-on-exit switch on and off (the settings file
// compared byte for byte with what it must hold), Clear the log rotating the
// process logs, and Exit going through the one close path, saving once.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "engine/process_log.h"
#include "forms/forms.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "mainwindow/menu_bar.h"
#include "mainwindow/shared_state.h"
#include "tests/foundation/settings_fixtures.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Seams that count the settings writer's saves: each full save asks the
// clock once, for its "Last Modified Date".
class CountingSeams : public test::FakeSeams {
 public:
  QDateTime now() override {
    ++clockReads;
    return FakeSeams::now();
  }
  int clockReads = 0;
};

class MenuBar : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    Install_Menu_Bar_Handlers();
  }
  QByteArray file() const { return test::readBytes(ini()); }
  // The bytes with one line of the file replaced.
  static QByteArray withLine(QByteArray bytes, const char* from, const char* to) {
    const QByteArray a = QByteArray(from) + "\r\n";
    EXPECT_TRUE(bytes.contains(a)) << from;
    return bytes.replace(a, QByteArray(to) + "\r\n");
  }

  StartformModel& f = windows().Startform;
  FoundationState& s = foundation();
  test::FakeSeamsScope seams;
};

TEST_F(MenuBar, VerbosityItemsSetTheLevelAndBothCaptions) {
  const struct {
    int level;
    const char* status;
  } cases[] = {
      {0, "Log Verbosity 0 - Log Process Overview only"},     {1, "Log Verbosity 1 - Include Faults and Fails"},
      {2, "Log Verbosity 2 - Include Added Files"},           {3, "Log Verbosity 3 - Include Active Checkboxes"},
      {4, "Log Verbosity 4 - Include Menu Settings"},         {5, "Log Verbosity 5 - Include MKVMerge Reports"},
      {6, "Log Verbosity 6 - Include ALL MKVMerge Reports"},  {7, "Log Verbosity 7 - Include MKVMerge Command Line."},
  };
  // From the highest down, so that every level changes both captions.
  for (int i = 7; i >= 0; --i) {
    SCOPED_TRACE(i);
    f.verbosityItem(cases[i].level)->doClick();
    EXPECT_EQ(s.g_LogVerbosity, cases[i].level);
    EXPECT_EQ(f.mnu_VerbosityStatus->caption(), u(cases[i].status));
    EXPECT_EQ(f.mnu_Process_Log->caption(), u("&Process_Log v") + QString::number(cases[i].level));
    for (int level = 0; level <= 7; ++level) EXPECT_FALSE(f.verbosityItem(level)->checked());
  }
  // The item captions stay as they are: the status differs from them.
  EXPECT_EQ(f.mnu_Verbosity6->caption(), u("6 - Include ALL MKVMerge Results"));
  EXPECT_FALSE(f.mnu_Verbosity7->visible());
}

TEST_F(MenuBar, TogglesTurnTheirMarkAndVariableOver) {
  const struct {
    const char* what;
    MenuItem* item;
    bool* variable;  // nullptr: the check mark alone
  } cases[] = {
      {"keep topmost", f.mnu_KeepTopmost, &s.g_KeepTopmost},
      {"save on exit", f.mnu_SaveOnQuit, &s.g_SaveOnExit},
      {"delete sundry files", f.mnu_DeleteAncillaryFiles, &s.g_DeleteSundryFiles},
      {"keep English titled audio", f.mnu_KeepEnglishTitledAudio, &s.g_KeepEnglishTitledAudio},
      {"keep English titled subtitles", f.mnu_KeepEnglishTitledSubs, &s.g_KeepEnglishTitledSubs},
      {"append logs", f.mnu_AppendLogs, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool before = c.item->checked();
    if (c.variable) *c.variable = before;
    c.item->doClick();
    EXPECT_EQ(c.item->checked(), !before);
    if (c.variable) {
      EXPECT_EQ(*c.variable, !before);
    }
    if (c.item == f.mnu_KeepTopmost) {
      EXPECT_EQ(f.keepOnTop(), !before) << "the window follows at once";
    }
    c.item->doClick();
    EXPECT_EQ(c.item->checked(), before);
    if (c.variable) {
      EXPECT_EQ(*c.variable, before);
    }
    if (c.item == f.mnu_KeepTopmost) {
      EXPECT_EQ(f.keepOnTop(), before);
    }
  }
}

// The switches chosen in the menus are what Save Settings Now stores and what
// the next start shows, each with its variable; keep-on-top always starts off.
TEST_F(MenuBar, TogglesAreSavedAndLoadedBack) {
  ASSERT_TRUE(Save_Settings(true));
  Load_Settings();
  ASSERT_TRUE(s.g_SaveOnExit);
  ASSERT_FALSE(f.mnu_DeleteAncillaryFiles->checked());
  f.mnu_DeleteAncillaryFiles->doClick();
  f.mnu_KeepEnglishTitledAudio->doClick();
  f.mnu_KeepEnglishTitledSubs->doClick();
  f.mnu_AppendLogs->doClick();
  f.mnu_KeepTopmost->doClick();
  f.mnu_Verbosity5->doClick();
  f.mnu_SaveNow->doClick();

  // The next start: every window and the shared state made anew, then loaded.
  const QString path = ini();
  const auto restart = [path] {
    resetWindows();
    resetFoundationState();
    foundation().g_IniPath = path;
    Load_Settings();
    Install_Menu_Bar_Handlers();
  };
  restart();
  const FoundationState& t = foundation();
  StartformModel& g = windows().Startform;
  EXPECT_TRUE(g.mnu_DeleteAncillaryFiles->checked());
  EXPECT_TRUE(t.g_DeleteSundryFiles);
  EXPECT_TRUE(g.mnu_KeepEnglishTitledAudio->checked());
  EXPECT_TRUE(t.g_KeepEnglishTitledAudio);
  EXPECT_TRUE(g.mnu_KeepEnglishTitledSubs->checked());
  EXPECT_TRUE(t.g_KeepEnglishTitledSubs);
  EXPECT_TRUE(g.mnu_AppendLogs->checked());
  EXPECT_FALSE(g.mnu_KeepTopmost->checked());
  EXPECT_FALSE(t.g_KeepTopmost);
  EXPECT_EQ(t.g_LogVerbosity, 5);
  EXPECT_EQ(g.mnu_Process_Log->caption(), u("&Process_Log v5"));
  EXPECT_TRUE(g.mnu_SaveOnQuit->checked());

  // Unticked again and saved: the next start shows them off.
  g.mnu_DeleteAncillaryFiles->doClick();
  g.mnu_KeepEnglishTitledAudio->doClick();
  g.mnu_SaveNow->doClick();
  restart();
  EXPECT_FALSE(windows().Startform.mnu_DeleteAncillaryFiles->checked());
  EXPECT_FALSE(foundation().g_DeleteSundryFiles);
  EXPECT_FALSE(foundation().g_KeepEnglishTitledAudio);
  EXPECT_TRUE(foundation().g_KeepEnglishTitledSubs);
}

// Save Settings Now with the switch off writes the switch and nothing else;
// with it on it writes the whole state, the viewers' text sizes back at 10.
TEST_F(MenuBar, SaveSettingsNowFollowsTheSwitch) {
  // A file as a start and a save leave it (the loader settles the empty
  // delay and split minutes).
  ASSERT_TRUE(Save_Settings(true));
  Load_Settings();
  ASSERT_TRUE(Save_Settings(true));
  const QByteArray saved = file();
  ASSERT_TRUE(saved.contains("Save Settings on Exit=True\r\n"));

  // Changes that a full save would store.
  f.chk_AddAudio->setValue(1);
  windows().frm_ProcessLog.lst_ProcessLog->setFontSize(14);
  windows().frm_ViewVFI.txt_VideoInfo->setFontSize(12);

  f.mnu_SaveOnQuit->doClick();
  ASSERT_FALSE(s.g_SaveOnExit);
  f.mnu_SaveNow->doClick();
  EXPECT_EQ(file(), withLine(saved, "Save Settings on Exit=True", "Save Settings on Exit=False"));
  EXPECT_EQ(windows().frm_ProcessLog.lst_ProcessLog->fontSize(), 14);

  f.mnu_SaveOnQuit->doClick();
  ASSERT_TRUE(s.g_SaveOnExit);
  f.mnu_SaveNow->doClick();
  EXPECT_EQ(file(), withLine(saved, "Add Audio Files=Off", "Add Audio Files=On"));
  EXPECT_EQ(windows().frm_ProcessLog.lst_ProcessLog->fontSize(), 10);
  EXPECT_EQ(windows().frm_ViewVFI.txt_VideoInfo->fontSize(), 10);
  EXPECT_EQ(seams->count(u("messageBox")), 0);
}

// Clear the log moves the current log into the rotation; without one it does nothing.
TEST_F(MenuBar, ClearTheLogRotatesTheLogs) {
  const QString current = Process_Log_Path();
  const QString a = Process_Log_Path(u("A"));
  const QString b = Process_Log_Path(u("B"));
  f.mnu_ClearLog->doClick();
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_EQ(seams->count(u("messageBox")), 0);

  ASSERT_TRUE(test::writeBytes(current, "newest\r\n"));
  ASSERT_TRUE(test::writeBytes(a, "older\r\n"));
  f.mnu_ClearLog->doClick();
  EXPECT_FALSE(QFile::exists(current));
  EXPECT_EQ(test::readBytes(a), QByteArray("newest\r\n"));
  EXPECT_EQ(test::readBytes(b), QByteArray("older\r\n"));
  EXPECT_EQ(seams->count(u("messageBox")), 0);
}

// Exit runs the close path once: the settings are saved once, the kept-on-top
// window drops that state, the other windows close and the main window closes.
TEST_F(MenuBar, ExitSavesOnce) {
  CountingSeams counting;
  platform::Seams* previous = platform::setSeams(&counting);
  ASSERT_TRUE(Save_Settings(true));
  Load_Settings();
  counting.clockReads = 0;
  int closed = 0;
  mainwin().closeMainWindow = [&closed] { ++closed; };
  f.mnu_KeepTopmost->doClick();
  ASSERT_TRUE(f.keepOnTop());
  f.chk_StripChaps->setValue(1);
  windows().frm_ProcessLog.setVisible(true);

  f.mnu_Quit->doClick();
  EXPECT_EQ(counting.clockReads, 1) << "one save";
  EXPECT_TRUE(file().contains("Strip Existing Chapters=On\r\n"));
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(s.g_Unloading);
  EXPECT_FALSE(f.keepOnTop());
  EXPECT_FALSE(windows().frm_ProcessLog.visible());

  // The window's own close that follows finds the path already run.
  f.mnu_Quit->doClick();
  EXPECT_EQ(counting.clockReads, 1);
  mainwin().closeMainWindow = nullptr;
  platform::setSeams(previous);
}

}  // namespace
