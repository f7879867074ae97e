// A main window kept on top never covers its own windows, through the real
// windows (offscreen, where what a window manager is told can be read: the
// stays-on-top flag and the window each one is transient for). With "Keep
// this program topmost" on, every window the main window owns (each dialog
// and viewer, the About window, the recent-folder lists, a message box of the
// Qt seams) is transient for it and stays on top while it does; the About
// window, which stays open while the main window takes its top state back,
// keeps it; switched off, they all drop it again.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "dialogs/about_window.h"
#include "foundation/shared_state.h"
#include "platform/gui/qt_seams.h"
#include "tests/dialogs/real_dialogs.h"

using namespace ostrevin;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
std::string s(const QString& text) { return text.toStdString(); }

bool onTop(const QWidget* w) {
  return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
         (!w->windowHandle() || w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

class TopmostOwner : public ::testing::Test, public test::RealDialogs {
 protected:
  void SetUp() override {
    forms::Forms& w = forms::windows();
    RealDialogs::start({&w.frm_VideoFrameRate, &w.frm_VideoFormatOptions, &w.frm_Locations, &w.frm_Attachments,
                        &w.frm_ProcessLog, &w.frm_ViewVFI, &w.frm_CustomFilter, &w.frm_CustomTitle,
                        &w.frm_OptionsFiles});
    ASSERT_FALSE(HasFailure());
  }
  // The windows the main window owns, each with its native window made.
  QVector<QWidget*> ownedWindows() {
    QVector<QWidget*> owned;
    for (QObject* child : program.window().children()) {
      auto* window = qobject_cast<QWidget*>(child);
      if (!window || !window->isWindow() || window->windowType() == Qt::Popup) continue;
      window->winId();
      owned << window;
    }
    return owned;
  }
  void expectEveryOwnedWindow(bool shouldBeOnTop) {
    QWindow* main = program.window().windowHandle();
    QStringList names;
    for (QWidget* window : ownedWindows()) {
      names << window->objectName();
      EXPECT_EQ(onTop(window), shouldBeOnTop) << s(window->objectName());
      ASSERT_NE(window->windowHandle(), nullptr) << s(window->objectName());
      EXPECT_EQ(window->windowHandle()->transientParent(), main) << s(window->objectName());
    }
    for (const char* name : {"frm_VideoFrameRate", "frm_VideoFormatOptions", "frm_Locations", "frm_Attachments",
                             "frm_ProcessLog", "frm_ViewVFI", "frm_CustomFilter", "frm_CustomTitle",
                             "frm_OptionsFiles", "frm_Splash", "frm_SourceMRU", "frm_TargetMRU"})
      EXPECT_TRUE(names.contains(u(name))) << name << " is not owned by the main window";
  }
};

TEST_F(TopmostOwner, EveryOwnedWindowStaysAboveIt) {
  forms::StartformModel& f = program.model();
  choose(f.mnu_KeepTopmost);
  ASSERT_TRUE(foundation().g_KeepTopmost);
  ASSERT_TRUE(onTop(&program.window()));
  expectEveryOwnedWindow(true);

  // A dialog opened meanwhile is never below its owner.
  bool checked = false;
  act = [&](platform::DialogView& view) {
    EXPECT_TRUE(onTop(&view) || !onTop(&program.window()));
    checked = true;
    press(view, Qt::Key_Escape);
  };
  choose(f.mnu_CustomFileTitle);
  act = nullptr;
  EXPECT_TRUE(checked);
  EXPECT_TRUE(onTop(&program.window())) << "back on top once the dialog closed";

  // The About window stays open while the main window takes its top state
  // back (its countdown's first tick).
  choose(f.mnu_AboutProgram);
  QWidget* about = program.window().findChild<QWidget*>(u("frm_Splash"), Qt::FindDirectChildrenOnly);
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isVisible());
  dialogs::Splash_Timer();
  ASSERT_TRUE(onTop(&program.window()));
  EXPECT_TRUE(about->isVisible());
  EXPECT_TRUE(onTop(about)) << "the About window is covered by its owner";
  dialogs::Splash_Dismiss();

  // A message box of the Qt seams, shown over the main window.
  bool boxChecked = false;
  QTimer::singleShot(0, &program.window(), [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(onTop(box));
    EXPECT_EQ(box->windowHandle()->transientParent(), program.window().windowHandle());
    boxChecked = true;
    box->button(QMessageBox::Ok)->click();
  });
  QTimer::singleShot(30000, &program.window(), [] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "the box stayed open";
      box->close();
    }
  });
  program.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
  platform::qtSeams().messageBox(u("A message."), platform::msg::OKOnly, u("A title"));
  EXPECT_TRUE(boxChecked);

  // Switched off, every one drops it.
  choose(f.mnu_KeepTopmost);
  ASSERT_FALSE(foundation().g_KeepTopmost);
  EXPECT_FALSE(onTop(&program.window()));
  expectEveryOwnedWindow(false);
}

}  // namespace
