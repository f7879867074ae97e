// The folder boxes through the real widgets of the laid-out main window on
// the offscreen platform: right-clicks that open the pop-ups (answered by the
// seams) whose items browse, drops of folders and files sent to the boxes as
// real drag-and-drop events, unusable drops and their numbered boxes, drops
// during a run, the optional boxes' check boxes, the arrows, and the recent-
// folder drop-down's own window: where it lies, the keys that browse and the
// keys that pick, Esc, typing, the arrow and the loss of focus.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

#include "dialogs/recent_folders_dropdown.h"
#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/run_lock.h"
#include "mainwindow/shared_state.h"
#include "platform/gui/qt_seams.h"
#include "tests/mainwindow/laid_out_window.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using ostrevin::test::dropOn;
using ostrevin::test::filesOf;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using test::dropOn;
using test::filesOf;

class FolderBoxesView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    foundation().g_AppFolder = folder(u("program"));
    laidOut.layOut();
    // All five boxes shown.
    laidOut.showAllFolderBoxes();
    model.move(120 * 15, 80 * 15);
    ASSERT_NO_FATAL_FAILURE(laidOut.show());
    view = &laidOut.window();
  }
  QWidget* widget(const Control* c) const { return laidOut.widget(c); }
  QString folder(const QString& name) const {
    QDir().mkpath(root.path() + QLatin1Char('/') + name);
    return root.path() + QLatin1Char('/') + name + QLatin1Char('/');
  }
  QString file(const QString& folderPath, const QString& name) const {
    QFile f(folderPath + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return folderPath + name;
  }

  // One folder box: its controls and its folder.
  struct Box {
    const char* name;
    PictureBox* picture;
    Label* pathLabel;
    Label* faultLabel;
    QString* folder;
    const char* menu;
    const char* caption;
    int errorCode;
  };
  std::vector<Box> boxes() {
    FoundationState& s = foundation();
    return {
        {"video", model.pic_VideosPath, model.ulbl_VideosPath, model.lbl_VideoPathFault, &s.g_VideosPath,
         "mnu_PopupVideoBrowse", "Browse for Video Folder", 401},
        {"audio", model.pic_AudioPath, model.ulbl_AudioPath, model.lbl_AudioPathFault, &s.g_AudioPath,
         "mnu_PopupAudioBrowse", "Browse for Audio Folder", 402},
        {"subtitles", model.pic_SubsPath, model.ulbl_SubsPath, model.lbl_SubsPathFault, &s.g_SubsPath,
         "mnu_PopupSubsBrowse", "Browse for Subtitle Folder", 403},
        {"chapters", model.pic_ChaptersPath, model.ulbl_ChaptersPath, model.lbl_ChapsPathFault, &s.g_ChaptersPath,
         "mnu_PopupChapsBrowse", "Browse for Chapters Folder", 404},
        {"target", model.pic_TargetPath, model.ulbl_TargetPath, model.lbl_TargetPathFault, &s.g_TargetPath,
         "mnu_PopupTargetBrowse", "Browse for Target Folder", 405},
    };
  }

  test::FakeSeamsScope seams;
  test::LaidOutWindow laidOut;
  StartformModel& model = windows().Startform;
  mainwindow::StartformView* view = nullptr;
  QTemporaryDir root;
};

TEST_F(FolderBoxesView, RightClickOpensThePopUpWhoseItemBrowses) {
  // Every control of a box that answers a right-click.
  const std::vector<std::pair<Control*, int>> clicked = {
      {model.ulbl_VideosPath, 0}, {model.pic_VideosPath, 0},      {model.lbl_VideoPathFault, 0},
      {model.lbl_AudioPathFault, 1}, {model.ulbl_AudioPath, 1},   {model.pic_AudioPath, 1},
      {model.lbl_SubsPathFault, 2},  {model.pic_SubsPath, 2},     {model.lbl_ChapsPathFault, 3},
      {model.pic_ChaptersPath, 3},   {model.lbl_TargetPathFault, 4}, {model.pic_TargetPath, 4},
  };
  const auto all = boxes();
  int n = 0;
  for (const auto& [control, index] : clicked) {
    const Box& box = all[static_cast<size_t>(index)];
    SCOPED_TRACE(control->name().toStdString());
    QWidget* w = widget(control);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    const QString chosen = folder(QStringLiteral("chosen%1").arg(++n));
    seams->calls.clear();
    seams->popupAnswers.enqueue(0);
    seams->folderAnswers.enqueue(chosen.chopped(1));
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(3, 2));
    const auto popups = seams->callsOf(u("popupMenu"));
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0].title, u(box.menu));
    EXPECT_EQ(popups[0].text, u(box.caption));
    EXPECT_EQ(seams->count(u("browseForFolder")), 1);
    EXPECT_EQ(*box.folder, chosen);
    EXPECT_EQ(qobject_cast<QLabel*>(widget(box.pathLabel))->text(), chosen);
  }
  // The video box's earlier folders went into its list, the target box's into its own.
  EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->list(), (QStringList{folder(u("chosen2")), folder(u("chosen1"))}));
  EXPECT_EQ(windows().frm_TargetMRU.cmbo_MRU->list(), QStringList{folder(u("chosen11"))});
}

TEST_F(FolderBoxesView, OnlyTheRightButtonOpensThePopUpAndADismissedOneBrowsesNothing) {
  QWidget* fault = widget(model.lbl_VideoPathFault);
  QTest::mouseClick(fault, Qt::LeftButton, Qt::NoModifier, QPoint(3, 2));
  QTest::mouseClick(fault, Qt::MiddleButton, Qt::NoModifier, QPoint(3, 2));
  EXPECT_EQ(seams->count(u("popupMenu")), 0);
  // The subtitle box's path label has no handler of its own.
  QTest::mouseClick(widget(model.ulbl_SubsPath), Qt::RightButton, Qt::NoModifier, QPoint(3, 2));
  EXPECT_EQ(seams->count(u("popupMenu")), 0);
  // Dismissed.
  QTest::mouseClick(fault, Qt::RightButton, Qt::NoModifier, QPoint(3, 2));
  EXPECT_EQ(seams->count(u("popupMenu")), 1);
  EXPECT_EQ(seams->count(u("browseForFolder")), 0);
}

TEST_F(FolderBoxesView, PopUpOpensLeftOfAndAboveThePointer) {
  // The box picture's position plus the pointer's within the clicked control,
  // 100 pixels to the left and 12 up, in twips of the window's client area.
  for (Control* clicked : {static_cast<Control*>(model.pic_SubsPath), static_cast<Control*>(model.lbl_SubsPathFault)}) {
    SCOPED_TRACE(clicked->name().toStdString());
    seams->popupPlaces.clear();
    QTest::mouseClick(widget(clicked), Qt::RightButton, Qt::NoModifier, QPoint(7, 5));
    ASSERT_EQ(seams->popupPlaces.size(), 1);
    const platform::PopupPlace& place = seams->popupPlaces.front();
    EXPECT_EQ(place.formName, u("Startform"));
    EXPECT_EQ(place.x, model.pic_SubsPath->left() + 7 * 15 - 100 * 15);
    EXPECT_EQ(place.y, model.pic_SubsPath->top() + 5 * 15 - 12 * 15);
  }
}

TEST_F(FolderBoxesView, DropsOfAFolderAndOfAFile) {
  int n = 0;
  for (const Box& box : boxes()) {
    SCOPED_TRACE(box.name);
    QWidget* target = widget(box.faultLabel);
    ASSERT_TRUE(target->acceptDrops());
    const QString first = folder(QStringLiteral("dropped%1").arg(++n));
    ASSERT_TRUE(dropOn(target, *filesOf(first.chopped(1))));
    EXPECT_EQ(*box.folder, first);
    EXPECT_EQ(qobject_cast<QLabel*>(widget(box.pathLabel))->text(), first);
    // A file stands for its folder.
    const QString second = folder(QStringLiteral("dropped%1").arg(++n));
    ASSERT_TRUE(dropOn(target, *filesOf(file(second, u("movie.mkv")))));
    EXPECT_EQ(*box.folder, second);
    EXPECT_EQ(box.pathLabel->caption(), second);
  }
  EXPECT_EQ(seams->count(u("messageBox")), 0);
  // Recorded: the video and target boxes' previous folders.
  EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->list(), QStringList{folder(u("dropped1"))});
  EXPECT_EQ(windows().frm_TargetMRU.cmbo_MRU->list(), QStringList{folder(u("dropped9"))});
  // Only the fault labels take drops.
  EXPECT_FALSE(widget(model.ulbl_VideosPath)->acceptDrops());
  EXPECT_FALSE(widget(model.pic_VideosPath)->acceptDrops());
}

TEST_F(FolderBoxesView, UnusableDropsRaiseTheirNumberedBox) {
  const QString missing = root.path() + u("/missing");
  struct Drop {
    const char* what;
    std::unique_ptr<QMimeData> data;
  };
  std::vector<Drop> drops;
  drops.push_back({"a folder that does not exist", filesOf(missing)});
  drops.push_back({"data without files", std::make_unique<QMimeData>()});
  drops.back().data->setText(u("some text"));
  for (const Box& box : boxes()) {
    for (const Drop& d : drops) {
      SCOPED_TRACE(std::string(box.name) + ": " + d.what);
      const QString before = folder(QStringLiteral("before_%1").arg(QString::fromUtf8(box.name)));
      *box.folder = before;
      box.pathLabel->setCaption(before);
      seams->calls.clear();
      ASSERT_TRUE(dropOn(widget(box.faultLabel), *d.data));
      const auto boxesShown = seams->callsOf(u("messageBox"));
      ASSERT_EQ(boxesShown.size(), 1);
      EXPECT_TRUE(boxesShown[0].title.startsWith(QStringLiteral("Error #%1 - ").arg(box.errorCode)))
          << boxesShown[0].title.toStdString();
      EXPECT_EQ(boxesShown[0].style, platform::msg::OKOnly | platform::msg::Exclamation);
      const bool keeps = box.errorCode == 401 || box.errorCode == 405;
      // The video and target boxes keep their folder; the others are cleared.
      EXPECT_EQ(*box.folder, keeps ? before : QString());
      EXPECT_EQ(box.pathLabel->caption(), keeps ? before : QString());
    }
  }
}

TEST_F(FolderBoxesView, DropsDuringARunAreRefused) {
  const QString v = folder(u("V")), t = folder(u("T")), other = folder(u("Other"));
  FoundationState& s = foundation();
  for (const Box& box : boxes()) *box.folder = box.errorCode == 405 ? t : v;
  s.g_Busy = true;
  {
    // The locked window takes no drops at all.
    mainwindow::RunUiLock lock;
    QApplication::processEvents();
    for (const Box& box : boxes()) {
      SCOPED_TRACE(box.name);
      EXPECT_FALSE(dropOn(widget(box.faultLabel), *filesOf(other)));
    }
  }
  // And a drop that reaches a handler while the run is on changes nothing:
  // also while the Run handler checks the tools, before the window is locked.
  QApplication::processEvents();
  for (const bool checkingTools : {false, true}) {
    SCOPED_TRACE(checkingTools ? "Run handler checking the tools" : "busy");
    s.g_Busy = !checkingTools;
    mainwin().runHandlerActive = checkingTools;
    for (const Box& box : boxes()) {
      SCOPED_TRACE(box.name);
      EXPECT_TRUE(dropOn(widget(box.faultLabel), *filesOf(other)));
      EXPECT_TRUE(dropOn(widget(box.faultLabel), *filesOf(root.path() + u("/missing"))));
      EXPECT_EQ(*box.folder, box.errorCode == 405 ? t : v);
    }
  }
  mainwin().runHandlerActive = false;
  EXPECT_EQ(seams->count(u("messageBox")), 0);
  EXPECT_TRUE(windows().frm_SourceMRU.cmbo_MRU->list().isEmpty());
  EXPECT_TRUE(windows().frm_TargetMRU.cmbo_MRU->list().isEmpty());
}

TEST_F(FolderBoxesView, TheLockedWindowOpensNoPopUp) {
  // During a run the window is locked: a right-click on a folder box reaches
  // no handler, so no pop-up opens and no folder changes.
  const QString v = folder(u("V"));
  foundation().g_VideosPath = v;
  {
    mainwindow::RunUiLock lock;
    QApplication::processEvents();
    for (const Box& box : boxes()) {
      SCOPED_TRACE(box.name);
      QTest::mouseClick(widget(box.faultLabel), Qt::RightButton, Qt::NoModifier, QPoint(3, 2));
      QTest::mouseClick(widget(box.picture), Qt::RightButton, Qt::NoModifier, QPoint(3, 2));
    }
    EXPECT_EQ(seams->count(u("popupMenu")), 0);
  }
  // Unlocked, the same click opens it again.
  QApplication::processEvents();
  QTest::mouseClick(widget(model.lbl_VideoPathFault), Qt::RightButton, Qt::NoModifier, QPoint(3, 2));
  EXPECT_EQ(seams->count(u("popupMenu")), 1);
  EXPECT_EQ(foundation().g_VideosPath, v);
}

TEST_F(FolderBoxesView, TheVideoFolderIsRefusedAsTheTarget) {
  const QString v = folder(u("V")), t = folder(u("T"));
  FoundationState& s = foundation();
  ASSERT_TRUE(dropOn(widget(model.lbl_VideoPathFault), *filesOf(v)));
  ASSERT_TRUE(dropOn(widget(model.lbl_TargetPathFault), *filesOf(t)));
  // Dropped as written or without its final "/": the same folder.
  for (const QString& same : {v, v.chopped(1)}) {
    seams->calls.clear();
    ASSERT_TRUE(dropOn(widget(model.lbl_TargetPathFault), *filesOf(same)));
    const auto shown = seams->callsOf(u("messageBox"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, u("Error #405 - Target Path processing error!"));
    EXPECT_EQ(s.g_TargetPath, t);
    EXPECT_EQ(model.ulbl_TargetPath->caption(), t);
  }
  EXPECT_TRUE(windows().frm_TargetMRU.cmbo_MRU->list().isEmpty());
}

TEST_F(FolderBoxesView, OptionalBoxCheckBoxes) {
  foundation().g_FormReady = true;
  auto* audio = qobject_cast<QCheckBox*>(widget(model.chk_AudioPath));
  ASSERT_NE(audio, nullptr);
  const QPoint on(5, audio->height() / 2);
  // A left click turns the audio box off: it is hidden on the release and the
  // boxes below close up.
  const int targetTop = model.pic_TargetPath->top();
  QTest::mouseClick(audio, Qt::LeftButton, Qt::NoModifier, on);
  EXPECT_EQ(model.chk_AudioPath->value(), 0);
  EXPECT_FALSE(widget(model.pic_AudioPath)->geometry().intersects(view->clientArea()->rect()));
  EXPECT_LT(model.pic_TargetPath->top(), targetTop);
  // Code that sets the value does not arrange anything; a right-button release does.
  model.chk_AudioPath->setValue(1);
  EXPECT_LT(model.pic_AudioPath->left(), 0);
  QTest::mouseClick(audio, Qt::RightButton, Qt::NoModifier, on);
  EXPECT_EQ(model.chk_AudioPath->value(), 1);
  EXPECT_EQ(model.pic_AudioPath->left(), model.pic_VideosPath->left());

  // The subtitle box's check box arranges on its click.
  auto* subs = qobject_cast<QCheckBox*>(widget(model.chk_SubsPath));
  QTest::mouseClick(subs, Qt::LeftButton, Qt::NoModifier, QPoint(5, subs->height() / 2));
  EXPECT_EQ(model.chk_SubsPath->value(), 0);
  EXPECT_LT(model.pic_SubsPath->left(), 0);
  QTest::mouseClick(subs, Qt::LeftButton, Qt::NoModifier, QPoint(5, subs->height() / 2));
  EXPECT_EQ(model.pic_SubsPath->left(), model.pic_VideosPath->left());
  // Not before the window is ready.
  foundation().g_FormReady = false;
  auto* chapters = qobject_cast<QCheckBox*>(widget(model.chk_ChaptersPath));
  QTest::mouseClick(chapters, Qt::LeftButton, Qt::NoModifier, QPoint(5, chapters->height() / 2));
  EXPECT_EQ(model.chk_ChaptersPath->value(), 0);
  EXPECT_EQ(model.pic_ChaptersPath->left(), model.pic_VideosPath->left());
}

TEST_F(FolderBoxesView, ArrowShowsThePressedHalfAndOpensTheDropDown) {
  QWidget* arrow = widget(model.img_SourceMRU);
  const int width = model.img_SourceMRU->width();
  QTest::mousePress(arrow, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_EQ(model.img_SourceMRU->left(), -(width / 2));
  EXPECT_EQ(arrow->x(), platform::twipsToPixels(-(width / 2)));
  EXPECT_EQ(seams->count(u("showModal")), 0);
  // Released over the arrow: it opens the drop-down; the resting half shows again.
  QTest::mouseRelease(arrow, Qt::LeftButton, Qt::NoModifier, QPoint(4 + arrow->width() / 2, 4));
  EXPECT_EQ(model.img_SourceMRU->left(), 0);
  const auto shown = seams->callsOf(u("showModal"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, u("frm_SourceMRU"));
  // A right click presses it but opens nothing.
  QTest::mouseClick(widget(model.img_TargetMRU), Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_EQ(seams->count(u("showModal")), 1);
  EXPECT_EQ(model.img_TargetMRU->left(), 0);
}

// The drop-down's own window, shown modally by the arrow.
class RecentFoldersDropDown : public FolderBoxesView {
 protected:
  void SetUp() override {
    FolderBoxesView::SetUp();
    dropDown = new dialogs::RecentFoldersView(dialogs::Recent_List::Source, view);
    // The seams show the real window; the test acts once it is up.
    seams->modalHandlers[u("frm_SourceMRU")] = [this] {
      QTimer::singleShot(0, [this] {
        ++opened;
        if (act) act();
      });
      closeIfStuck();
      dropDown->runModal();
    };
    foundation().g_VideosPath = u("/videos/current/");
    model.ulbl_VideosPath->setCaption(u("/videos/current/"));
    for (const char* e : {"/videos/a/", "/videos/b/", "/videos/c/"}) windows().frm_SourceMRU.cmbo_MRU->addItem(u(e));
  }
  void open() { QTest::mouseClick(widget(model.img_SourceMRU), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4)); }
  // A drop-down that the test fails to close would hold its modal loop for
  // ever: after a long while it is closed and the test fails instead.
  void closeIfStuck() {
    QTimer::singleShot(30000, dropDown, [] {
      forms::Recent_Folders_Form& form = windows().frm_SourceMRU;
      if (!form.visible()) return;
      ADD_FAILURE() << "the drop-down stayed open";
      form.setVisible(false);
    });
  }
  void expectUnchanged() {
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(dropDown->isVisible());
    EXPECT_EQ(foundation().g_VideosPath, u("/videos/current/"));
    EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->list(),
              (QStringList{u("/videos/a/"), u("/videos/b/"), u("/videos/c/")}));
  }

  dialogs::RecentFoldersView* dropDown = nullptr;
  std::function<void()> act;
  int opened = 0;
};

TEST_F(RecentFoldersDropDown, LiesOverTheVideoBoxAndPicksWithAClick) {
  act = [this] {
    EXPECT_TRUE(dropDown->isVisible());
    // Its edit line covers the video box exactly: same place, same width.
    QWidget* box = widget(model.pic_VideosPath);
    EXPECT_EQ(dropDown->geometry().topLeft(), box->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(dropDown->width(), box->width());
    EXPECT_EQ(dropDown->editLine()->mapToGlobal(QPoint(0, 0)), box->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(dropDown->editLine()->height(), box->height());
    EXPECT_EQ(dropDown->editLine()->text(), u("/videos/current/"));
    EXPECT_TRUE(dropDown->editLine()->isReadOnly());
    // The arrow sits at the right end of the edit line, in front.
    EXPECT_TRUE(dropDown->arrowBox()->isVisible());
    EXPECT_LT(dropDown->arrowBox()->geometry().right(), dropDown->width());
    EXPECT_GT(dropDown->arrowBox()->geometry().left(), dropDown->width() / 2);
    EXPECT_FALSE(dropDown->arrowImage()->pixmap().isNull());
    // The list stands open beneath it.
    QListWidget* list = dropDown->list();
    ASSERT_EQ(list->count(), 3);
    EXPECT_GE(list->geometry().top(), dropDown->editLine()->geometry().bottom());
    QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
    dropDown->grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/recent_folders_dropdown.png"));
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  };
  open();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(dropDown->isVisible());
  EXPECT_EQ(foundation().g_VideosPath, u("/videos/b/"));
  EXPECT_EQ(model.ulbl_VideosPath->caption(), u("/videos/b/"));
  EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->list(),
            (QStringList{u("/videos/current/"), u("/videos/a/"), u("/videos/c/")}));
  EXPECT_EQ(model.img_SourceMRU->left(), 0);
}

// The list opened from the keyboard (Alt+Down or F4 on the focused video
// box) and driven by keys sent to the widget that has the focus: the moving
// keys browse and change no folder, Enter or Space picks the browsed entry,
// Esc (or Enter with nothing browsed) closes the list unchanged.
TEST_F(RecentFoldersDropDown, KeysBrowseThenChoose) {
  const struct {
    const char* what;
    Qt::Key open;                      // Alt+Down, or F4
    std::vector<Qt::Key> moves;        // keys that browse
    int browsed;                       // the browsed entry after them (-1 none)
    Qt::Key last;                      // the key that ends it
    Qt::KeyboardModifiers lastModifiers;
    const char* picked;                // nullptr: the folder and the list stay as they were
  } cases[] = {
      {"Down, Down, Enter picks the second entry", Qt::Key_Down, {Qt::Key_Down, Qt::Key_Down}, 1, Qt::Key_Return,
       Qt::NoModifier, "/videos/b/"},
      {"Down, Down, Space picks the second entry", Qt::Key_F4, {Qt::Key_Down, Qt::Key_Down}, 1, Qt::Key_Space,
       Qt::NoModifier, "/videos/b/"},
      {"Home, then the keypad's Enter", Qt::Key_Down, {Qt::Key_Home}, 0, Qt::Key_Enter, Qt::KeypadModifier,
       "/videos/a/"},
      {"End picks nothing by itself", Qt::Key_F4, {Qt::Key_End}, 2, Qt::Key_Return, Qt::NoModifier, "/videos/c/"},
      {"End, Up", Qt::Key_Down, {Qt::Key_End, Qt::Key_Up}, 1, Qt::Key_Return, Qt::NoModifier, "/videos/b/"},
      {"Up with nothing browsed goes to the first", Qt::Key_F4, {Qt::Key_Up}, 0, Qt::Key_Return, Qt::NoModifier,
       "/videos/a/"},
      {"Down stops at the last entry", Qt::Key_Down, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 2,
       Qt::Key_Return, Qt::NoModifier, "/videos/c/"},
      {"Page Down goes down a page at a time", Qt::Key_F4, {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown}, 2,
       Qt::Key_Return, Qt::NoModifier, "/videos/c/"},
      {"Page Up goes up a page at a time", Qt::Key_F4, {Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp},
       0, Qt::Key_Return, Qt::NoModifier, "/videos/a/"},
      {"a stray Down, then Esc", Qt::Key_Down, {Qt::Key_Down}, 0, Qt::Key_Escape, Qt::NoModifier, nullptr},
      {"Down, Down, then Esc", Qt::Key_F4, {Qt::Key_Down, Qt::Key_Down}, 1, Qt::Key_Escape, Qt::NoModifier, nullptr},
      {"Esc at once", Qt::Key_Down, {}, -1, Qt::Key_Escape, Qt::NoModifier, nullptr},
      {"Enter with nothing browsed", Qt::Key_F4, {}, -1, Qt::Key_Return, Qt::NoModifier, nullptr},
      {"Space with nothing browsed", Qt::Key_Down, {}, -1, Qt::Key_Space, Qt::NoModifier, nullptr},
  };
  forms::ListControl& list = *windows().frm_SourceMRU.cmbo_MRU;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    foundation().g_VideosPath = u("/videos/current/");
    model.ulbl_VideosPath->setCaption(u("/videos/current/"));
    list.clear();
    for (const char* e : {"/videos/a/", "/videos/b/", "/videos/c/"}) list.addItem(u(e));
    opened = 0;
    act = [&] {
      // The window system makes the shown drop-down the active window.
      QApplication::setActiveWindow(dropDown);
      if (QApplication::focusWidget() != dropDown->list()) {
        ADD_FAILURE() << "the list does not have the focus";
        windows().frm_SourceMRU.setVisible(false);
        return;
      }
      for (const Qt::Key k : c.moves) {
        QTest::keyClick(QApplication::focusWidget(), k);
        EXPECT_TRUE(dropDown->isVisible()) << "a moving key closes nothing";
        EXPECT_EQ(foundation().g_VideosPath, u("/videos/current/")) << "a moving key changes no folder";
      }
      EXPECT_EQ(dropDown->browsedRow(), c.browsed);
      EXPECT_EQ(dropDown->list()->currentRow(), c.browsed) << "the browsed entry is the one shown";
      EXPECT_EQ(list.list(), (QStringList{u("/videos/a/"), u("/videos/b/"), u("/videos/c/")}));
      QTest::keyClick(QApplication::focusWidget(), c.last, c.lastModifiers);
      // A list that stayed open is closed here, so that the case fails instead of hanging.
      if (windows().frm_SourceMRU.visible()) {
        ADD_FAILURE() << "the last key left the list open";
        windows().frm_SourceMRU.setVisible(false);
      }
    };
    QApplication::setActiveWindow(view);
    QWidget* box = widget(model.pic_VideosPath);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, c.open, c.open == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
    act = nullptr;
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(dropDown->isVisible());
    if (c.picked) {
      QStringList rest = {u("/videos/current/"), u("/videos/a/"), u("/videos/b/"), u("/videos/c/")};
      rest.removeOne(u(c.picked));
      EXPECT_EQ(foundation().g_VideosPath, u(c.picked));
      EXPECT_EQ(model.ulbl_VideosPath->caption(), u(c.picked));
      EXPECT_EQ(list.list(), rest);
    } else {
      EXPECT_EQ(foundation().g_VideosPath, u("/videos/current/"));
      EXPECT_EQ(model.ulbl_VideosPath->caption(), u("/videos/current/"));
      EXPECT_EQ(list.list(), (QStringList{u("/videos/a/"), u("/videos/b/"), u("/videos/c/")}));
    }
  }
}

// With the box's folder in the list (A;B;C, A in the box), the list opens on
// it: A is the browsed, highlighted entry, and Down, Down, Enter takes C; Esc
// changes nothing. (What assistive technology hears of it is shown on the
// accessibility bus, mainwindow/accessibility_bus_gui_test.)
TEST_F(RecentFoldersDropDown, OpensOnTheBoxsFolder) {
  forms::ListControl& list = *windows().frm_SourceMRU.cmbo_MRU;
  for (const Qt::Key last : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(last == Qt::Key_Return ? "Down, Down, Enter" : "Esc");
    foundation().g_VideosPath = u("/videos/a/");
    model.ulbl_VideosPath->setCaption(u("/videos/a/"));
    list.clear();
    for (const char* e : {"/videos/a/", "/videos/b/", "/videos/c/"}) list.addItem(u(e));
    opened = 0;
    act = [&] {
      QApplication::setActiveWindow(dropDown);
      ASSERT_EQ(QApplication::focusWidget(), dropDown->list());
      EXPECT_EQ(dropDown->browsedRow(), 0);
      EXPECT_EQ(dropDown->list()->currentRow(), 0) << "the box's folder is highlighted";
      if (last == Qt::Key_Return) {
        QTest::keyClick(dropDown->list(), Qt::Key_Down);
        EXPECT_EQ(dropDown->list()->currentRow(), 1);
        QTest::keyClick(dropDown->list(), Qt::Key_Down);
        EXPECT_EQ(dropDown->list()->currentRow(), 2);
      }
      QTest::keyClick(dropDown->list(), last);
      if (windows().frm_SourceMRU.visible()) {
        ADD_FAILURE() << "the last key left the list open";
        windows().frm_SourceMRU.setVisible(false);
      }
    };
    QApplication::setActiveWindow(view);
    QWidget* box = widget(model.pic_VideosPath);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    act = nullptr;
    EXPECT_EQ(opened, 1);
    if (last == Qt::Key_Return) {
      EXPECT_EQ(foundation().g_VideosPath, u("/videos/c/"));
    } else {
      EXPECT_EQ(foundation().g_VideosPath, u("/videos/a/"));
      EXPECT_EQ(list.list(), (QStringList{u("/videos/a/"), u("/videos/b/"), u("/videos/c/")}));
    }
  }
}

// A stray Down and then a click elsewhere (the drop-down loses the focus):
// nothing changes.
TEST_F(RecentFoldersDropDown, AStrayDownThenFocusLossClosesUnchanged) {
  act = [this] {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dropDown, &activate);
    QTest::keyClick(dropDown->list(), Qt::Key_Down);
    EXPECT_TRUE(dropDown->isVisible());
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(dropDown, &deactivate);
  };
  open();
  expectUnchanged();
}

TEST_F(RecentFoldersDropDown, TakingTheFocusPicksNothing) {
  // A list that takes the focus makes its first entry current by itself; that
  // is no pick.
  act = [this] {
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(dropDown->list(), &focusIn);
    QApplication::processEvents();
    EXPECT_TRUE(dropDown->isVisible());
    EXPECT_EQ(foundation().g_VideosPath, u("/videos/current/"));
    QTest::keyClick(dropDown->list(), Qt::Key_Escape);
  };
  open();
  expectUnchanged();
}

TEST_F(RecentFoldersDropDown, EscClosesUnchangedAndTypingIsDiscarded) {
  act = [this] {
    QTest::keyClicks(dropDown->list(), u("xyz"));
    EXPECT_TRUE(dropDown->isVisible());
    EXPECT_EQ(dropDown->editLine()->text(), u("/videos/current/"));
    QTest::keyClicks(dropDown->editLine(), u("q"));
    EXPECT_EQ(dropDown->editLine()->text(), u("/videos/current/"));
    QTest::keyClick(dropDown->list(), Qt::Key_Escape);
  };
  open();
  expectUnchanged();
  EXPECT_EQ(model.ulbl_VideosPath->caption(), u("/videos/current/"));
}

TEST_F(RecentFoldersDropDown, FocusLossClosesUnchanged) {
  act = [this] {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dropDown, &activate);
    EXPECT_TRUE(dropDown->isVisible());
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(dropDown, &deactivate);
  };
  open();
  expectUnchanged();
}

TEST_F(RecentFoldersDropDown, AClickOnItsArrowClosesUnchanged) {
  act = [this] { QTest::mouseClick(dropDown->arrowImage(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); };
  open();
  expectUnchanged();
}

TEST_F(RecentFoldersDropDown, AWindowManagersCloseClosesUnchanged) {
  // Alt+F4 or the window manager's close on the drop-down itself: it closes
  // as a dismissal, and the main window keeps on top again at once.
  foundation().g_KeepTopmost = true;
  model.setKeepOnTop(true);
  act = [this] {
    EXPECT_FALSE(model.keepOnTop());
    ASSERT_NE(dropDown->windowHandle(), nullptr);
    dropDown->windowHandle()->close();
  };
  open();
  expectUnchanged();
  EXPECT_FALSE(windows().frm_SourceMRU.visible());
  EXPECT_TRUE(model.keepOnTop());
  EXPECT_EQ(model.img_SourceMRU->left(), 0);
}

TEST_F(RecentFoldersDropDown, TheQtSeamsShowTheRegisteredWindow) {
  // The program's seams run the window the view registered under its name.
  QTimer::singleShot(0, [this] {
    EXPECT_TRUE(dropDown->isVisible());
    QTest::keyClick(dropDown->list(), Qt::Key_Escape);
  });
  windows().frm_SourceMRU.setVisible(true);
  closeIfStuck();
  platform::qtSeams().showModal(u("frm_SourceMRU"));
  EXPECT_FALSE(dropDown->isVisible());
  EXPECT_FALSE(windows().frm_SourceMRU.visible());
  // A window that is gone is no longer shown.
  delete dropDown;
  dropDown = nullptr;
  platform::qtSeams().showModal(u("frm_SourceMRU"));
  EXPECT_EQ(foundation().g_VideosPath, u("/videos/current/"));
}

}  // namespace
