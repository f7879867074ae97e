// The tool-paths dialog through the real windows (offscreen), opened from the
// Settings menu: the real ffprobe and mkvmerge with their versions; an
// mkvmerge chosen by a drop of its folder, by the registry button (an
// installed MKVToolNix is looked for on PATH) and by browsing; a drop that
// gives no mkvmerge keeps the one chosen; Clear; the choice kept over a
// restart; and a run that uses the chosen mkvmerge (a recording wrapper
// around the real one, on a private PATH). The MKVToolNix the program finds
// installed is the test's own, first on PATH (a stand-in for its GUI beside
// the real mkvmerge), so the tests go the same way whether or not the machine
// has MKVToolNix's GUI.
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <memory>

#include "engine/tool_location.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "tests/dialogs/real_dialogs.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using ostrevin::test::dropOn;
using ostrevin::test::filesOf;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// What a tool answers to a question, trimmed.
QString answer(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class ToolPathsView : public ::testing::Test, protected test::RealDialogs {
 protected:
  void SetUp() override {
    const QString systemMkvmerge = QStandardPaths::findExecutable(u("mkvmerge"));
    realFFprobe = QStandardPaths::findExecutable(u("ffprobe"));
    ASSERT_FALSE(systemMkvmerge.isEmpty());
    ASSERT_FALSE(realFFprobe.isEmpty());
    // The installed MKVToolNix: its GUI (a stand-in) beside the real mkvmerge.
    const QString installed = program.file(u("mkvtoolnix")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(test::FakeTools::write(installed + u("mkvtoolnix-gui"), test::FakeToolSpec{}));
    ASSERT_TRUE(QFile::link(systemMkvmerge, installed + u("mkvmerge")));
    installedPath = std::make_unique<test::ScopedEnv>(
        "PATH", (program.file(u("mkvtoolnix")) + u(":") + qEnvironmentVariable("PATH")).toUtf8());
    realMkvmerge = installed + u("mkvmerge");
    tools = program.file(u("tools")) + QLatin1Char('/');
    calls = program.file(u("calls.txt"));
    ASSERT_TRUE(QDir().mkpath(tools));
  }
  void start() {
    ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Menu]"), u("Delete Processed File=False")}));
    RealDialogs::start({&w().frm_Locations});
    // An opening asks both tools for their versions, letting events run
    // meanwhile; the mkvmerge version is the last thing it shows.
    ready = [this] { return !d().lbl_MKVMerge_Version->caption().isEmpty(); };
  }
  forms::Forms& w() { return forms::windows(); }
  forms::frm_LocationsModel& d() { return w().frm_Locations; }
  QString shown(platform::DialogView& view, const forms::Control* c) { return in<QLabel>(view, c)->text(); }
  bool showing(platform::DialogView& view, const forms::Control* c) { return in<QWidget>(view, c)->isVisible(); }

  // A wrapper named mkvmerge in the folder: it notes every call (and the
  // option file of a run) and hands it to the real mkvmerge.
  void writeRecordingMkvmerge(const QString& folder) {
    test::FakeToolSpec spec;
    spec.extraShell = QStringLiteral("printf '%s\\n' \"$*\" >> '%1'\n"
                                     "case \"$1\" in @*) /bin/cat \"${1#@}\" >> '%1';; esac\n"
                                     "exec '%2' \"$@\"")
                          .arg(calls, realMkvmerge);
    ASSERT_TRUE(test::FakeTools::write(folder + u("mkvmerge"), spec));
  }
  QString recorded() const { return QString::fromUtf8(program.read(u("calls.txt"))); }

  QString realMkvmerge, realFFprobe, tools, calls;
  std::unique_ptr<test::ScopedEnv> installedPath;
};

TEST_F(ToolPathsView, ShowsTheRealToolsAndTheirVersions) {
  ASSERT_NO_FATAL_FAILURE(start());
  const QString mkvVersion = answer(realMkvmerge, {u("-V")});
  const QString ffVersion = answer(realFFprobe, {u("-version")});
  ASSERT_TRUE(mkvVersion.startsWith(u("mkvmerge v")));
  act = [&](platform::DialogView& view) {
    EXPECT_EQ(shown(view, d().lbl_ffprobe_Path), realFFprobe);
    EXPECT_TRUE(showing(view, d().lbl_ffprobe_Path));
    EXPECT_FALSE(showing(view, d().lbl_ffprobe_PathFault));
    // ffprobe's first line up to its copyright holders.
    const QString ffShown = shown(view, d().lbl_ffprobe_Version);
    EXPECT_TRUE(ffShown.startsWith(u("ffprobe version "))) << ffShown.toStdString();
    EXPECT_TRUE(ffVersion.startsWith(ffShown)) << ffShown.toStdString();
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Path), realMkvmerge);
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Version), u("- ") + mkvVersion);
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Choose), u("Read from Registry"));
    EXPECT_FALSE(showing(view, d().lbl_MKVMerge_PathFault));
    // The box tells assistive technology the mkvmerge it holds.
    EXPECT_EQ(description(view, d().pic_MKVMerge_Path), realMkvmerge);
    EXPECT_TRUE(in<QPushButton>(view, d().btn_Clear)->isEnabled());
    EXPECT_FALSE(in<QPushButton>(view, d().btn_PathFromRegistry)->isEnabled());
    // Every control lies inside the window, its texts whole; a picture for the artifacts.
    expectEveryControlWhole(view, d());
    // It opens centred over the main window; F12 centres it again.
    expectCentredOverMain(view);
    view.move(0, 0);
    QApplication::processEvents();
    press(view, Qt::Key_F12);
    expectCentredOverMain(view);
    click(in<QPushButton>(view, d().cmd_Done));
  };
  choose(program.model().mnu_ExecutablePaths);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(d().visible());
  EXPECT_EQ(foundation().g_SystemMkvmergePath, realMkvmerge);
}

TEST_F(ToolPathsView, ADroppedFolderSetsItsMkvmergeAndARunUsesItAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(writeRecordingMkvmerge(tools));
  const QString empty = program.file(u("empty")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(empty));
  act = [&](platform::DialogView& view) {
    // A folder without an mkvmerge: the one chosen before stays, the box says why.
    ASSERT_TRUE(dropOn(in<QWidget>(view, d().pic_MKVMerge_Path), *filesOf(empty)));
    EXPECT_EQ(foundation().g_SystemMkvmergePath, realMkvmerge);
    EXPECT_TRUE(showing(view, d().lbl_MKVMerge_PathFault));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_PathFault), u("mkvmerge can not be found at the given path!"));
    EXPECT_FALSE(showing(view, d().lbl_MKVMerge_Path));
    EXPECT_EQ(description(view, d().pic_MKVMerge_Path), u("mkvmerge can not be found at the given path!"));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Choose), u("Read from Registry"));

    // The folder holding the wrapper, dropped on the path text.
    ASSERT_TRUE(dropOn(in<QWidget>(view, d().lbl_MKVMerge_PathFault), *filesOf(tools)));
    EXPECT_EQ(foundation().g_SystemMkvmergePath, tools + u("mkvmerge"));
    EXPECT_TRUE(showing(view, d().lbl_MKVMerge_Path));
    EXPECT_FALSE(showing(view, d().lbl_MKVMerge_PathFault));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Path), tools + u("mkvmerge"));
    EXPECT_EQ(description(view, d().pic_MKVMerge_Path), tools + u("mkvmerge"));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Choose), u("Set by Operator"));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Version), u("- ") + answer(realMkvmerge, {u("-V")}));
    EXPECT_TRUE(recorded().contains(u("-V"))) << "its version was asked of the dropped mkvmerge";
    press(view, Qt::Key_Return);
  };
  choose(program.model().mnu_ExecutablePaths);
  ASSERT_EQ(opened, 1);
  EXPECT_TRUE(program.boxTitles().isEmpty()) << program.boxTitles().join(u(", ")).toStdString();

  // Saved at the exit and read by the next start's load step.
  Save_Settings(false);
  const QString ini = QString::fromUtf8(program.read(u("Ostrevin.ini")));
  EXPECT_TRUE(ini.contains(u("System mkvmerge.exe Path=") + tools + u("mkvmerge"))) << ini.toStdString();
  EXPECT_TRUE(ini.contains(u("Set or read=Set by Operator")));
  FoundationState& s = foundation();
  s.g_SystemMkvmergePath.clear();
  s.g_IniSystemMkvmergePath.clear();
  d().lbl_MKVMerge_Choose->setCaption(QString());
  Load_Settings();
  ASSERT_TRUE(Locate_Mkvmerge(s.g_IniSystemMkvmergePath, s.g_SystemMkvmergePath));
  EXPECT_EQ(s.g_SystemMkvmergePath, tools + u("mkvmerge"));
  EXPECT_EQ(d().lbl_MKVMerge_Choose->caption(), u("Set by Operator"));

  // A run with a real video goes through the chosen mkvmerge.
  ASSERT_TRUE(test::Media::available());
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  ASSERT_TRUE(QDir().mkpath(target));
  QString error;
  ASSERT_TRUE(test::Media::video(videos + u("Clip.mp4"), test::VideoSpec{}, &error)) << error.toStdString();
  s.g_VideosPath = videos;
  s.g_TargetPath = target;
  QFile::remove(calls);
  program.clickRun();
  EXPECT_EQ(program.model().lbl_ProgressFinished->caption(), u("FINISHED"));
  EXPECT_TRUE(QFile::exists(target + u("Clip.mkv")));
  const QString run = recorded();
  EXPECT_TRUE(run.contains(u("@"))) << run.toStdString();
  EXPECT_TRUE(run.contains(u("Clip.mp4"))) << "the run's options went to the chosen mkvmerge: " << run.toStdString();
}

// Clear, then the registry button: it takes the mkvmerge of an installed
// MKVToolNix (beside its GUI, which comes first on PATH), and without any
// MKVToolNix GUI on PATH (PATH then holds only the test's folder, so the
// machine's own GUI is hidden too) the mkvmerge on PATH.
TEST_F(ToolPathsView, ClearThenTheRegistryButtonFindsTheMkvmergeOnPath) {
  const QString bin = program.file(u("bin")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(bin));
  ASSERT_NO_FATAL_FAILURE(writeRecordingMkvmerge(bin));
  // Each opening asks ffprobe too.
  ASSERT_TRUE(QFile::link(realFFprobe, bin + u("ffprobe")));
  ASSERT_NO_FATAL_FAILURE(start());
  const QString version = u("- ") + answer(realMkvmerge, {u("-V")});
  for (const bool withGui : {true, false}) {
    SCOPED_TRACE(withGui ? "an installed MKVToolNix GUI" : "no MKVToolNix GUI");
    QFile::remove(bin + u("mkvtoolnix-gui"));
    if (withGui) {
      ASSERT_TRUE(test::FakeTools::write(bin + u("mkvtoolnix-gui"), test::FakeToolSpec{}));
    }
    // PATH is read when the button is pressed.
    test::ScopedEnv path("PATH", withGui ? (bin + u(":") + qEnvironmentVariable("PATH")).toUtf8() : bin.toUtf8());
    act = [&](platform::DialogView& view) {
      auto* registry = in<QPushButton>(view, d().btn_PathFromRegistry);
      click(in<QPushButton>(view, d().btn_Clear));
      EXPECT_TRUE(foundation().g_SystemMkvmergePath.isEmpty());
      EXPECT_EQ(shown(view, d().lbl_MKVMerge_Version), QString());
      EXPECT_EQ(shown(view, d().lbl_MKVMerge_Choose), QString());
      EXPECT_EQ(shown(view, d().lbl_MKVMerge_PathFault), u("mkvmerge Path Not set"));
      EXPECT_FALSE(in<QPushButton>(view, d().btn_Clear)->isEnabled());
      ASSERT_TRUE(registry->isEnabled());

      click(registry);
      EXPECT_EQ(foundation().g_SystemMkvmergePath, bin + u("mkvmerge"));
      EXPECT_EQ(shown(view, d().lbl_MKVMerge_Path), bin + u("mkvmerge"));
      EXPECT_EQ(shown(view, d().lbl_MKVMerge_Choose), u("Read from Registry"));
      EXPECT_EQ(shown(view, d().lbl_MKVMerge_Version), version);
      EXPECT_FALSE(registry->isEnabled());
      EXPECT_TRUE(in<QPushButton>(view, d().btn_Clear)->isEnabled());
      press(view, Qt::Key_Escape);
    };
    choose(program.model().mnu_ExecutablePaths);
  }
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(program.boxTitles().isEmpty()) << program.boxTitles().join(u(", ")).toStdString();
}

TEST_F(ToolPathsView, ABrowsedMkvmergeIsShownAtOnce) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(writeRecordingMkvmerge(tools));
  ASSERT_TRUE(test::FakeTools::write(tools + u("mkvextract"), test::FakeToolSpec{}));
  act = [&](platform::DialogView& view) {
    // The pop-up opens on a right-click over the box; its item browses.
    program.seams().popupAnswers.enqueue(0);
    program.seams().openFileAnswers.enqueue(tools + u("mkvextract"));
    click(in<QWidget>(view, d().lbl_MKVMerge_Path), Qt::RightButton);
    EXPECT_EQ(program.boxTitles(), QStringList{u("An error occurred")});
    EXPECT_EQ(program.seams().callsOf(u("messageBox")).value(0).text, u("mkvmerge was not the file selected"));
    EXPECT_EQ(foundation().g_SystemMkvmergePath, realMkvmerge);

    program.seams().popupAnswers.enqueue(0);
    program.seams().openFileAnswers.enqueue(tools + u("mkvmerge"));
    click(in<QWidget>(view, d().pic_MKVMerge_Path), Qt::RightButton);
    EXPECT_EQ(foundation().g_SystemMkvmergePath, tools + u("mkvmerge"));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Path), tools + u("mkvmerge"));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Choose), u("Set by Operator"));
    EXPECT_EQ(shown(view, d().lbl_MKVMerge_Version), u("- ") + answer(realMkvmerge, {u("-V")}));
    // A cancelled browse changes nothing.
    program.seams().popupAnswers.enqueue(0);
    click(in<QWidget>(view, d().pic_MKVMerge_Path), Qt::RightButton);
    EXPECT_EQ(foundation().g_SystemMkvmergePath, tools + u("mkvmerge"));
    EXPECT_EQ(program.boxTitles().size(), 1);
    click(in<QPushButton>(view, d().cmd_Done));
  };
  choose(program.model().mnu_ExecutablePaths);
  ASSERT_EQ(opened, 1);
  const auto popups = program.seams().callsOf(u("popupMenu"));
  ASSERT_EQ(popups.size(), 3);
  EXPECT_EQ(popups[0].title, u("mnu_PopupMKVMergeBrowse"));
  const auto& requests = program.seams().openFileRequests;
  ASSERT_EQ(requests.size(), 3);
  EXPECT_EQ(requests[0].title, u("Find and select the mkvmerge file."));
  EXPECT_EQ(requests[0].fileName, u("mkvmerge"));
  // It starts in the folder of the mkvmerge chosen at that moment.
  EXPECT_EQ(requests[0].initialFolder, QFileInfo(realMkvmerge).absolutePath() + QLatin1Char('/'));
  EXPECT_EQ(requests[2].initialFolder, tools);
}

}  // namespace
