// The interface lock of a run, its scope guard and the Esc key during a run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/handlers.h"
#include "mainwindow/run_lock.h"
#include "mainwindow/shared_state.h"

using namespace ostrevin;
using namespace ostrevin::mainwindow;

namespace {

class RunLock : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation().g_MenuBarShift = 285;
    f.fram_WholeForm->setTop(0);
    f.fram_HideMenu->setTop(4000);
    f.btn_RunOstrevin->setTop(7000);
    f.pic_QuitButton->setTop(7100);
  }
  bool menusVisible() const {
    for (const forms::MenuItem* m : f.menuBar())
      if (!m->visible()) return false;
    return true;
  }
  bool menusHidden() const {
    for (const forms::MenuItem* m : f.menuBar())
      if (m->visible()) return false;
    return true;
  }

  forms::StartformModel& f = forms::windows().Startform;
};

TEST_F(RunLock, LockAndUnlock) {
  Lock_UI_For_Run();
  EXPECT_FALSE(f.fram_WholeForm->enabled());
  EXPECT_TRUE(menusHidden());
  EXPECT_EQ(f.fram_WholeForm->top(), 285);
  EXPECT_EQ(f.fram_HideMenu->top(), 0);
  // The controls beside the frame move with it: the Run button shows while a
  // click's checks run, and the Halt button takes its place.
  EXPECT_EQ(f.btn_RunOstrevin->top(), 7285);
  EXPECT_EQ(f.pic_QuitButton->top(), 7385);
  EXPECT_TRUE(f.fram_Subs->visible());
  // The controls keep their own enabled state; only the frame holding them is off.
  EXPECT_TRUE(f.chk_AddAudio->enabled());

  f.btn_Halt->setVisible(true);
  Unlock_UI_After_Run();
  EXPECT_TRUE(f.fram_WholeForm->enabled());
  EXPECT_TRUE(menusVisible());
  EXPECT_EQ(f.fram_WholeForm->top(), 0);
  EXPECT_EQ(f.btn_RunOstrevin->top(), 7000);
  EXPECT_EQ(f.pic_QuitButton->top(), 7100);
  EXPECT_FALSE(f.btn_Halt->visible());
  // The cover stays at the top edge from the first run on.
  EXPECT_EQ(f.fram_HideMenu->top(), 0);
}

TEST_F(RunLock, TheGuardUnlocksOnEveryWayOut) {
  // The normal way: unlocked where the run handler says, once.
  {
    RunUiLock lock;
    EXPECT_TRUE(lock.locked());
    EXPECT_FALSE(f.fram_WholeForm->enabled());
    lock.unlock();
    EXPECT_TRUE(f.fram_WholeForm->enabled());
    EXPECT_EQ(f.fram_WholeForm->top(), 0);
    lock.unlock();
  }
  EXPECT_EQ(f.fram_WholeForm->top(), 0);
  EXPECT_TRUE(menusVisible());

  // An early return.
  const auto run = [this](bool stopEarly) {
    RunUiLock lock;
    if (stopEarly) return 1;
    lock.unlock();
    return 0;
  };
  EXPECT_EQ(run(true), 1);
  EXPECT_TRUE(f.fram_WholeForm->enabled());
  EXPECT_EQ(f.fram_WholeForm->top(), 0);
  EXPECT_TRUE(menusVisible());

  // A lock taken before the guard (at the Run button's release): held, not
  // taken twice, and undone once.
  Lock_UI_For_Run();
  {
    RunUiLock lock(RunUiLock::Taken::Before);
    EXPECT_TRUE(lock.locked());
    EXPECT_EQ(f.fram_WholeForm->top(), 285);
    EXPECT_TRUE(menusHidden());
  }
  EXPECT_TRUE(f.fram_WholeForm->enabled());
  EXPECT_EQ(f.fram_WholeForm->top(), 0);
  EXPECT_EQ(f.btn_RunOstrevin->top(), 7000);
  EXPECT_TRUE(menusVisible());

  // A failure thrown out of the run.
  EXPECT_THROW(
      {
        RunUiLock lock;
        throw std::runtime_error("mkvmerge could not be started");
      },
      std::runtime_error);
  EXPECT_TRUE(f.fram_WholeForm->enabled());
  EXPECT_EQ(f.fram_WholeForm->top(), 0);
  EXPECT_TRUE(menusVisible());
  EXPECT_FALSE(f.btn_Halt->visible());
}

struct KeyCase {
  bool busy;
  int key;
  int shift;
  bool halts;
};

TEST(RunLockKeys, EscapeHaltsOnlyARunningBatch) {
  const KeyCase cases[] = {
      {true, Qt::Key_Escape, 0, true},
      {true, Qt::Key_Escape, 1, false},  // Shift+Esc
      {true, Qt::Key_Escape, 2, false},  // Ctrl+Esc
      {true, Qt::Key_Escape, 8, true},   // bits above Alt do not count
      {true, Qt::Key_F12, 0, false},
      {false, Qt::Key_Escape, 0, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " shift " + std::to_string(c.shift) + (c.busy ? " busy" : " idle"));
    forms::resetWindows();
    resetFoundationState();
    foundation().g_Busy = c.busy;
    EXPECT_EQ(Halt_On_Escape(c.key, c.shift), c.halts);
    EXPECT_EQ(foundation().g_Halt, c.halts);
    EXPECT_EQ(forms::windows().Startform.btn_Halt->caption(), QLatin1String(c.halts ? "HALTING" : "HALT"));
  }
}

TEST(RunLockKeys, ASecondEscapeChangesNothing) {
  foundation().g_Busy = true;
  Install_Main_Window_Handlers();
  forms::StartformModel& f = forms::windows().Startform;
  int key = Qt::Key_Escape;
  Q_EMIT f.keyUp(&key, 0);
  EXPECT_TRUE(foundation().g_Halt);
  EXPECT_EQ(f.btn_Halt->caption(), QStringLiteral("HALTING"));
  f.btn_Halt->setCaption(QStringLiteral("HALT"));
  Q_EMIT f.keyUp(&key, 0);
  EXPECT_TRUE(foundation().g_Halt);
  EXPECT_EQ(f.btn_Halt->caption(), QStringLiteral("HALT"));
}

}  // namespace
