// The tool-paths dialog on its model, with the real mkvmerge and ffprobe and
// small fakes for what they cannot show (a tool that cannot start, a wider
// system's mkvmerge): what a drop takes and what it refuses, the browse's
// answers, the registry button's fallback to the program folder's copy, the
// keys, and the tools asked again at every opening but once per opening.
// The dialog is "shown" through the seam double, which raises its
// activation as the real window does and then acts as the user.
#include "dialogs/tool_paths_dialog.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtCore/qnamespace.h>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/fake_tools.h"
#include "tests/support/layout_fakes.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

std::unique_ptr<QMimeData> filesOf(const QString& path) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  return data;
}

class ToolPathsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    real = QStandardPaths::findExecutable(u("mkvmerge"));
    ASSERT_FALSE(real.isEmpty());
    dialogs::Install_Tool_Paths_Handlers();
    FoundationState& s = foundation();
    s.g_OSBitness = 64;
    s.g_AppFolder = folder(u("program"));
    s.g_SystemMkvmergePath = real;
    s.g_SystemMkvmergeVersion = u("earlier");
    f().lbl_MKVMerge_Choose->setCaption(u("Read from Registry"));
  }
  frm_LocationsModel& f() { return windows().frm_Locations; }
  FoundationState& s() { return foundation(); }
  // A folder of the test's own, made, ending with "/".
  QString folder(const QString& name) {
    const QString path = dir.filePath(name) + QLatin1Char('/');
    QDir().mkpath(path);
    return path;
  }
  // A link to the real mkvmerge under the given name.
  QString linkToReal(const QString& in, const QString& name = u("mkvmerge")) {
    const QString link = folder(in) + name;
    EXPECT_TRUE(QFile::link(real, link));
    return link;
  }
  void open(std::function<void()> act) {
    seams->modalHandlers[f().name()] = [this, act] {
      Q_EMIT f().activate();
      if (act) act();
    };
    dialogs::mnu_ExecutablePaths_Click();
  }
  QStringList boxTexts() {
    QStringList texts;
    for (const test::SeamCall& c : seams->callsOf(u("messageBox"))) texts << c.text;
    return texts;
  }

  QTemporaryDir dir;
  QString real;
  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
};

TEST_F(ToolPathsDialog, WhatADropTakes) {
  const QString link = linkToReal(u("tools"));
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QMimeData>()> data;
  };
  const Case cases[] = {
      {"the folder", [&] { return filesOf(folder(u("tools"))); }},
      {"the folder without its last slash", [&] { return filesOf(folder(u("tools")).chopped(1)); }},
      {"the mkvmerge itself", [&] { return filesOf(link); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s().g_SystemMkvmergePath = real;
    f().lbl_MKVMerge_Choose->setCaption(u("Read from Registry"));
    dialogs::MKVMerge_Box_OLEDragDrop(c.data().get());
    EXPECT_EQ(s().g_SystemMkvmergePath, link);
    EXPECT_EQ(f().lbl_MKVMerge_Path->caption(), link);
    EXPECT_TRUE(f().lbl_MKVMerge_Path->visible());
    EXPECT_FALSE(f().lbl_MKVMerge_PathFault->visible());
    EXPECT_EQ(f().lbl_MKVMerge_Choose->caption(), u("Set by Operator"));
    EXPECT_TRUE(s().g_SystemMkvmergeVersion.startsWith(u("mkvmerge v")));
    EXPECT_EQ(f().lbl_MKVMerge_Version->caption(), u("- ") + s().g_SystemMkvmergeVersion.trimmed());
    EXPECT_TRUE(f().btn_Clear->enabled());
    EXPECT_FALSE(f().btn_PathFromRegistry->enabled());
  }
  EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ToolPathsDialog, ADropThatGivesNoUsableMkvmergeKeepsTheOneChosen) {
  test::FakeToolSpec wide;
  wide.lines = {u("mkvmerge v99.0.0 ('Wide') 64-bit")};
  ASSERT_TRUE(test::FakeTools::write(folder(u("wide")) + u("mkvmerge"), wide));
  test::FakeToolSpec stuck;
  stuck.executable = false;
  ASSERT_TRUE(test::FakeTools::write(folder(u("stuck")) + u("mkvmerge"), stuck));
  QMimeData textOnly;
  textOnly.setText(u("mkvmerge"));
  struct Case {
    const char* name;
    std::function<void()> drop;
    int boxes;  // the messages of a tool that was asked and did not do
  };
  const Case cases[] = {
      {"a folder without mkvmerge", [&] { dialogs::MKVMerge_Box_OLEDragDrop(filesOf(folder(u("empty"))).get()); }, 0},
      {"a drop without files", [&] { dialogs::MKVMerge_Box_OLEDragDrop(&textOnly); }, 0},
      {"an mkvmerge that cannot start", [&] { dialogs::MKVMerge_Box_OLEDragDrop(filesOf(folder(u("stuck"))).get()); }, 1},
      {"a 64-bit mkvmerge on a 32-bit system",
       [&] {
         s().g_OSBitness = 32;
         dialogs::MKVMerge_Box_OLEDragDrop(filesOf(folder(u("wide"))).get());
         s().g_OSBitness = 64;
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seams->calls.clear();
    f().lbl_MKVMerge_Path->setCaption(real);
    f().lbl_MKVMerge_Path->setVisible(true);
    f().lbl_MKVMerge_Version->setCaption(u("- earlier"));
    c.drop();
    EXPECT_EQ(s().g_SystemMkvmergePath, real);
    EXPECT_EQ(s().g_SystemMkvmergeVersion, u("earlier"));
    EXPECT_EQ(f().lbl_MKVMerge_Choose->caption(), u("Read from Registry"));
    EXPECT_EQ(f().lbl_MKVMerge_Version->caption(), u("- earlier"));
    EXPECT_EQ(f().lbl_MKVMerge_PathFault->caption(), u("mkvmerge can not be found at the given path!"));
    EXPECT_TRUE(f().lbl_MKVMerge_PathFault->visible());
    EXPECT_FALSE(f().lbl_MKVMerge_Path->visible());
    EXPECT_EQ(seams->count(u("messageBox")), c.boxes) << boxTexts().join(u(" | ")).toStdString();
  }
}

TEST_F(ToolPathsDialog, TheBrowsesAnswers) {
  const QString capitals = linkToReal(u("caps"), u("MKVMERGE"));
  test::FakeToolSpec other;
  ASSERT_TRUE(test::FakeTools::write(folder(u("other")) + u("mkvinfo"), other));
  // Another program: its box, the path as it was.
  seams->openFileAnswers.enqueue(folder(u("other")) + u("mkvinfo"));
  dialogs::mnu_PopupMKVMergeBrowse1_Click();
  EXPECT_EQ(boxTexts(), QStringList{u("mkvmerge was not the file selected")});
  EXPECT_EQ(seams->callsOf(u("messageBox")).value(0).title, u("An error occurred"));
  EXPECT_EQ(seams->callsOf(u("messageBox")).value(0).style, 48);
  EXPECT_EQ(s().g_SystemMkvmergePath, real);
  // A cancel: nothing.
  dialogs::mnu_PopupMKVMergeBrowse1_Click();
  EXPECT_EQ(seams->count(u("messageBox")), 1);
  EXPECT_EQ(s().g_SystemMkvmergePath, real);
  // The name in capitals is the same program; it is taken as a drop is.
  seams->openFileAnswers.enqueue(capitals);
  dialogs::mnu_PopupMKVMergeBrowse1_Click();
  EXPECT_EQ(seams->count(u("messageBox")), 1);
  EXPECT_EQ(s().g_SystemMkvmergePath, capitals);
  EXPECT_EQ(f().lbl_MKVMerge_Path->caption(), capitals);
  EXPECT_EQ(f().lbl_MKVMerge_Choose->caption(), u("Set by Operator"));
  EXPECT_TRUE(f().lbl_MKVMerge_Version->caption().startsWith(u("- mkvmerge v")));
  // Each browse started in the folder of the mkvmerge chosen then; with none, the program folder.
  dialogs::btn_Clear_Click();
  dialogs::mnu_PopupMKVMergeBrowse1_Click();
  const auto& requests = seams->openFileRequests;
  ASSERT_EQ(requests.size(), 4);
  EXPECT_EQ(requests[0].initialFolder, QFileInfo(real).absolutePath() + QLatin1Char('/'));
  EXPECT_EQ(requests[2].initialFolder, QFileInfo(real).absolutePath() + QLatin1Char('/'));
  EXPECT_EQ(requests[3].initialFolder, s().g_AppFolder);
  EXPECT_EQ(requests[3].filter, u("mkvmerge (mkvmerge)|mkvmerge|"));
  EXPECT_EQ(requests[3].ownerForm, u("frm_Locations"));
}

TEST_F(ToolPathsDialog, TheRegistryButtonFallsBackToTheProgramFoldersCopy) {
  // No MKVToolNix on PATH.
  test::ScopedEnv path("PATH", folder(u("nothing")).toUtf8());
  dialogs::btn_Clear_Click();
  // No copy in the program folder either: messages 52 and 53, nothing changes.
  dialogs::btn_PathFromRegistry_Click();
  EXPECT_EQ(seams->count(u("messageBox")), 2);
  EXPECT_TRUE(s().g_SystemMkvmergePath.isEmpty());
  EXPECT_EQ(f().lbl_MKVMerge_Choose->caption(), QString());
  EXPECT_TRUE(f().btn_PathFromRegistry->enabled());

  // The program folder's copy.
  test::FakeToolSpec local;
  local.lines = {u("mkvmerge v19.0.0 ('Brave Captain') 64-bit")};
  ASSERT_TRUE(test::FakeTools::write(s().g_AppFolder + u("mkvmerge"), local));
  s().g_LocalMkvmergePath = s().g_AppFolder + u("mkvmerge");
  seams->calls.clear();
  dialogs::btn_PathFromRegistry_Click();
  EXPECT_EQ(seams->count(u("messageBox")), 1) << "message 52 for the registry step alone";
  EXPECT_EQ(s().g_SystemMkvmergePath, s().g_LocalMkvmergePath);
  EXPECT_EQ(f().lbl_MKVMerge_Choose->caption(), u("Using Local mkvmerge"));
  EXPECT_EQ(f().lbl_MKVMerge_Version->caption(), u("- mkvmerge v19.0.0 ('Brave Captain') 64-bit"));
  EXPECT_TRUE(s().g_SystemMkvmergeVersion.isEmpty()) << "cleared by Clear, not set by this branch";
  EXPECT_FALSE(f().btn_PathFromRegistry->enabled());
  EXPECT_TRUE(f().btn_Clear->enabled());
  EXPECT_TRUE(f().lbl_MKVMerge_Path->visible());
  EXPECT_FALSE(f().lbl_MKVMerge_PathFault->visible());
}

TEST_F(ToolPathsDialog, EachOpeningAsksTheToolsOnceAndEveryKeyOfDoneClosesIt) {
  const QString calls = dir.filePath(u("calls.txt"));
  test::FakeToolSpec recording;
  recording.extraShell = QStringLiteral("echo \"$*\" >> '%1'\nexec '%2' \"$@\"").arg(calls, real);
  const QString wrapper = folder(u("wrapped")) + u("mkvmerge");
  ASSERT_TRUE(test::FakeTools::write(wrapper, recording));
  s().g_SystemMkvmergePath = wrapper;
  s().g_FFProbePath = QStandardPaths::findExecutable(u("ffprobe"));
  const auto asked = [&] {
    QFile f(calls);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).count(u("-V")) : 0;
  };
  const int keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Select};
  int openings = 0;
  for (int key : keys) {
    SCOPED_TRACE(key);
    open([&] {
      // Regaining the focus within the opening asks nothing again.
      Q_EMIT f().activate();
      EXPECT_TRUE(f().lbl_ffprobe_Version->caption().startsWith(u("ffprobe version ")));
      EXPECT_TRUE(f().lbl_ffprobe_Path->visible());
      EXPECT_FALSE(f().lbl_ffprobe_PathFault->visible());
      int code = key;
      dialogs::Tool_Paths_KeyDown(code, 0);
      EXPECT_EQ(code, 0);
    });
    ++openings;
    EXPECT_FALSE(f().visible());
    EXPECT_FALSE(f().activated);
    EXPECT_EQ(asked(), openings);
  }
  // The window manager's close is Done as well.
  open([&] { EXPECT_TRUE(f().requestClose(unload::WindowManager) == false); });
  EXPECT_FALSE(f().visible());
  EXPECT_EQ(asked(), openings + 1);

  // A missing ffprobe and mkvmerge: the boxes' fault texts.
  s().g_FFProbePath = dir.filePath(u("gone/ffprobe"));
  s().g_SystemMkvmergePath = dir.filePath(u("gone/mkvmerge"));
  open([&] {
    EXPECT_TRUE(f().lbl_ffprobe_PathFault->visible());
    EXPECT_FALSE(f().lbl_ffprobe_Path->visible());
    EXPECT_FALSE(f().lbl_ffprobe_Version->visible());
    EXPECT_TRUE(f().lbl_MKVMerge_PathFault->visible());
    EXPECT_FALSE(f().btn_Clear->enabled());
    EXPECT_TRUE(f().btn_PathFromRegistry->enabled());
    dialogs::Tool_Paths_Done();
  });
}

}  // namespace
