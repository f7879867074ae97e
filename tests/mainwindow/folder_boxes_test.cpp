// The folder boxes' handlers on the models: the browse items with their
// titles, start folders, cancels and trailing "/", the recent lists recorded
// by browsing and dropping, the Run button after a drop, the arrows that open
// the drop-downs, the optional boxes' check boxes, and both lists through a
// save and a load of the settings file with folders that vanished between.
#include <QDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "dialogs/recent_folders_dropdown.h"
#include "forms/forms.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "mainwindow/folder_boxes.h"
#include "mainwindow/layout_path_boxes.h"
#include "mainwindow/shared_state.h"
#include "tests/foundation/settings_fixtures.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class FolderBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    foundation().g_AppFolder = folder(u("program"));
    Install_Folder_Box_Handlers();
    dialogs::Install_Recent_Folders_Handlers();
  }

  // A real folder under the test's root, ending with "/".
  QString folder(const QString& name) const {
    QDir().mkpath(root.path() + QLatin1Char('/') + name);
    return root.path() + QLatin1Char('/') + name + QLatin1Char('/');
  }
  static std::unique_ptr<QMimeData> dropOf(const QString& path) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
  }

  FoundationState& s = foundation();
  StartformModel& f = windows().Startform;
  ListControl& sources = *windows().frm_SourceMRU.cmbo_MRU;
  ListControl& targets = *windows().frm_TargetMRU.cmbo_MRU;
  test::FakeSeamsScope seams;
  QTemporaryDir root;
};

TEST_F(FolderBoxes, BrowseTitlesAndStartFolders) {
  struct Case {
    const char* what;
    MenuItem* item;
    QString* folder;
    QString title;
  };
  const Case cases[] = {
      {"video", f.mnu_PopupVideoBrowse1, &s.g_VideosPath,
       u("Select the folder of Video Files.\r\nIt CANNOT be the same as the Target path.")},
      {"audio", f.mnu_PopupAudioBrowse1, &s.g_AudioPath, u("Select the folder of Audio Files.")},
      {"subtitles", f.mnu_PopupSubsBrowse1, &s.g_SubsPath, u("Select the folder of Subtitle Files.")},
      {"chapters", f.mnu_PopupChapsBrowse1, &s.g_ChaptersPath, u("Select the folder of Chapter Files.")},
      {"target", f.mnu_PopupTargetBrowse1, &s.g_TargetPath,
       u("Select a Target Folder to hold your processed files.\r\nIt CANNOT be the same as the Video Files path.")},
  };
  const QString program = s.g_AppFolder.chopped(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seams->calls.clear();
    // Unset: the browser opens at the program folder (without a final "/").
    *c.folder = QString();
    c.item->doClick();
    // Set: it opens at the box's folder.
    *c.folder = u("/somewhere/else/");
    c.item->doClick();
    const auto calls = seams->callsOf(u("browseForFolder"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].title, c.title);
    EXPECT_EQ(calls[0].text, program);
    EXPECT_EQ(calls[1].text, u("/somewhere/else/"));
    // Cancelled both times: the folder stands.
    EXPECT_EQ(*c.folder, u("/somewhere/else/"));
  }
}

TEST_F(FolderBoxes, CancelledBrowseOfAnEmptyVideoOrTargetBoxShowsNotSet) {
  f.lbl_VideoPathFault->setCaption(QString());
  f.lbl_VideoPathFault->setVisible(false);
  f.lbl_TargetPathFault->setCaption(QString());
  f.lbl_TargetPathFault->setVisible(false);
  f.mnu_PopupVideoBrowse1->doClick();
  f.mnu_PopupTargetBrowse1->doClick();
  EXPECT_EQ(f.lbl_VideoPathFault->caption(), u("Video Path Not Set"));
  EXPECT_TRUE(f.lbl_VideoPathFault->visible());
  EXPECT_EQ(f.lbl_TargetPathFault->caption(), u("Target Path Not Set"));
  EXPECT_TRUE(f.lbl_TargetPathFault->visible());

  // A box that shows a folder keeps showing it.
  f.ulbl_VideosPath->setCaption(u("/v/"));
  f.lbl_VideoPathFault->setCaption(QString());
  f.mnu_PopupVideoBrowse1->doClick();
  EXPECT_EQ(f.lbl_VideoPathFault->caption(), u(""));
  EXPECT_EQ(f.ulbl_VideosPath->caption(), u("/v/"));
}

TEST_F(FolderBoxes, BrowsingTheVideoBoxRecordsThePreviousFolder) {
  const QString a = folder(u("A")), b = folder(u("B"));
  sources.addItem(b);
  sources.addItem(u("/older/"));
  s.g_VideosPath = a;
  f.lbl_VideoPathFault->setCaption(u("Video Path Not Set"));
  seams->folderAnswers.enqueue(b.chopped(1));  // the browser answers without a final "/"
  f.mnu_PopupVideoBrowse1->doClick();
  EXPECT_EQ(s.g_VideosPath, b);
  EXPECT_EQ(f.ulbl_VideosPath->caption(), b);
  EXPECT_EQ(f.lbl_VideoPathFault->caption(), u(""));
  EXPECT_EQ(sources.list(), (QStringList{a, u("/older/")}));
  EXPECT_TRUE(targets.list().isEmpty());
}

TEST_F(FolderBoxes, BrowsingToTheRootKeepsOneSlash) {
  for (MenuItem* item : {f.mnu_PopupVideoBrowse1, f.mnu_PopupAudioBrowse1, f.mnu_PopupSubsBrowse1,
                         f.mnu_PopupChapsBrowse1}) {
    seams->folderAnswers.enqueue(u("/"));
    item->doClick();
  }
  EXPECT_EQ(s.g_VideosPath, u("/"));
  EXPECT_EQ(s.g_AudioPath, u("/"));
  EXPECT_EQ(s.g_SubsPath, u("/"));
  EXPECT_EQ(s.g_ChaptersPath, u("/"));
}

TEST_F(FolderBoxes, BrowsingTheVideoBoxToTheTargetTakesTheTargetAway) {
  const QString v = folder(u("V")), t = folder(u("T"));
  s.g_VideosPath = v;
  s.g_TargetPath = t;
  f.ulbl_TargetPath->setCaption(t);
  f.lbl_TargetPathFault->setVisible(false);
  seams->folderAnswers.enqueue(t);
  f.mnu_PopupVideoBrowse1->doClick();
  EXPECT_EQ(s.g_VideosPath, t);
  EXPECT_EQ(s.g_TargetPath, u(""));
  EXPECT_EQ(f.ulbl_TargetPath->caption(), u(""));
  EXPECT_TRUE(f.lbl_TargetPathFault->visible());
  EXPECT_EQ(f.lbl_TargetPathFault->caption(), u("It CANNOT be the same as the Video Files path."));
}

TEST_F(FolderBoxes, BrowsingTheTargetBox) {
  const QString v = folder(u("V")), t = folder(u("T")), t2 = folder(u("T2"));
  s.g_VideosPath = v;
  s.g_TargetPath = t;
  seams->folderAnswers.enqueue(t2);
  f.mnu_PopupTargetBrowse1->doClick();
  EXPECT_EQ(s.g_TargetPath, t2);
  EXPECT_EQ(f.ulbl_TargetPath->caption(), t2);
  EXPECT_EQ(f.lbl_TargetPathFault->caption(), u(""));
  EXPECT_EQ(f.ulbl_VideosPath->caption(), v);  // the video box is validated too
  EXPECT_EQ(targets.list(), QStringList{t});

  // The video folder is refused as the target: cleared, and its box says why;
  // the target it replaced is kept in the list.
  seams->folderAnswers.enqueue(v);
  f.mnu_PopupTargetBrowse1->doClick();
  EXPECT_EQ(s.g_TargetPath, u(""));
  EXPECT_EQ(f.ulbl_TargetPath->caption(), u(""));
  EXPECT_TRUE(f.lbl_TargetPathFault->visible());
  EXPECT_EQ(f.lbl_TargetPathFault->caption(), u("It CANNOT be the same as the Video Files path."));
  EXPECT_EQ(targets.list(), (QStringList{t2, t}));
  EXPECT_EQ(s.g_VideosPath, v);
}

TEST_F(FolderBoxes, BrowsingAnOptionalBoxSetsItsFolderOnly) {
  const QString a = folder(u("Audio")), empty = folder(u("Empty"));
  QFile file(a + u("x.ac3"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  sources.addItem(u("/v/"));

  seams->folderAnswers.enqueue(a.chopped(1));
  f.mnu_PopupAudioBrowse1->doClick();
  EXPECT_EQ(s.g_AudioPath, a);
  EXPECT_EQ(f.ulbl_AudioPath->caption(), a);
  // The "not set" caption goes; the folder holds a file.
  EXPECT_EQ(f.lbl_AudioPathFault->caption(), u(""));
  EXPECT_FALSE(f.lbl_AudipPathEmpty->visible());

  seams->folderAnswers.enqueue(empty);
  f.mnu_PopupSubsBrowse1->doClick();
  EXPECT_EQ(s.g_SubsPath, empty);
  EXPECT_TRUE(f.lbl_SubsPathEmpty->visible());

  // A cancel changes nothing.
  f.mnu_PopupAudioBrowse1->doClick();
  EXPECT_EQ(s.g_AudioPath, a);
  // No recent list is touched.
  EXPECT_EQ(sources.list(), QStringList{u("/v/")});
  EXPECT_TRUE(targets.list().isEmpty());
}

TEST_F(FolderBoxes, DropsRecordThePreviousFolder) {
  const QString a = folder(u("A")), b = folder(u("B")), t = folder(u("T")), t2 = folder(u("T2"));
  // Onto an empty video box: no empty entry enters the list.
  lbl_VideoPathFault_OLEDragDrop(dropOf(a).get());
  EXPECT_EQ(s.g_VideosPath, a);
  EXPECT_TRUE(sources.list().isEmpty());
  // A file stands for its folder.
  QFile file(b + u("movie.mkv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  sources.addItem(b);
  lbl_VideoPathFault_OLEDragDrop(dropOf(b + u("movie.mkv")).get());
  EXPECT_EQ(s.g_VideosPath, b);
  EXPECT_EQ(sources.list(), QStringList{a});
  // Dropping the current folder again puts it once at the top.
  lbl_VideoPathFault_OLEDragDrop(dropOf(b).get());
  EXPECT_EQ(sources.list(), (QStringList{b, a}));

  s.g_TargetPath = t;
  lbl_TargetPathFault_OLEDragDrop(dropOf(t2).get());
  EXPECT_EQ(s.g_TargetPath, t2);
  EXPECT_EQ(targets.list(), QStringList{t});
  EXPECT_EQ(seams->count(u("messageBox")), 0);
}

TEST_F(FolderBoxes, RunButtonAfterDrops) {
  const QString v = folder(u("V")), t = folder(u("T"));
  f.btn_RunOstrevin->setEnabled(false);
  lbl_VideoPathFault_OLEDragDrop(dropOf(v).get());
  EXPECT_FALSE(f.btn_RunOstrevin->enabled());  // no target yet
  // A failed target drop still enables the button once both folders are set.
  s.g_TargetPath = t;
  lbl_TargetPathFault_OLEDragDrop(dropOf(root.path() + u("/missing")).get());
  EXPECT_EQ(seams->count(u("messageBox")), 1);
  EXPECT_EQ(s.g_TargetPath, t);
  EXPECT_TRUE(f.btn_RunOstrevin->enabled());
}

TEST_F(FolderBoxes, DroppingTheTargetOnTheVideoBoxTakesTheTargetAway) {
  const QString v = folder(u("V")), t = folder(u("T"));
  s.g_VideosPath = v;
  s.g_TargetPath = t;
  f.ulbl_TargetPath->setCaption(t);
  lbl_VideoPathFault_OLEDragDrop(dropOf(t).get());
  EXPECT_EQ(s.g_VideosPath, t);
  EXPECT_EQ(s.g_TargetPath, u(""));
  EXPECT_EQ(f.ulbl_TargetPath->caption(), u(""));
  EXPECT_TRUE(f.lbl_TargetPathFault->visible());
  EXPECT_EQ(f.lbl_TargetPathFault->caption(), u("It CANNOT be the same as the Video Files path."));
}

TEST_F(FolderBoxes, ArrowsPressAndOpenTheDropDowns) {
  struct Case {
    const char* what;
    Image* image;
    void (*down)();
    void (*up)();
    Label* pathLabel;
    Label* faultLabel;
    dialogs::Recent_List which;
  };
  const Case cases[] = {
      {"video", f.img_SourceMRU, img_SourceMRU_MouseDown, img_SourceMRU_MouseUp, f.ulbl_VideosPath,
       f.lbl_VideoPathFault, dialogs::Recent_List::Source},
      {"target", f.img_TargetMRU, img_TargetMRU_MouseDown, img_TargetMRU_MouseUp, f.ulbl_TargetPath,
       f.lbl_TargetPathFault, dialogs::Recent_List::Target},
  };
  s.g_KeepTopmost = true;
  f.setKeepOnTop(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.image->move(0, 0, 720, 300);
    c.down();
    EXPECT_EQ(c.image->left(), -360);  // the pressed half
    c.up();
    EXPECT_EQ(c.image->left(), 0);

    Recent_Folders_Form& dropDown = dialogs::Recent_Folders_Window(c.which);
    dropDown.cmbo_MRU->clear();
    dropDown.cmbo_MRU->addItem(u("/picked/"));
    dialogs::Recent_Current_Folder(c.which) = u("/current/");
    c.pathLabel->setCaption(u("/shown/"));
    c.faultLabel->setCaption(u("Not Set"));
    bool ran = false;
    seams->modalHandlers[dropDown.name()] = [&] {
      ran = true;
      // The edit line shows the box's text; the main window is no longer on top.
      EXPECT_EQ(dropDown.cmbo_MRU->text(), u("/shown/"));
      EXPECT_TRUE(dropDown.visible());
      EXPECT_FALSE(f.keepOnTop());
      dropDown.cmbo_MRU->setListIndex(0);
    };
    c.image->setLeft(-360);
    c.image->doClick();
    EXPECT_TRUE(ran);
    EXPECT_EQ(dialogs::Recent_Current_Folder(c.which), u("/picked/"));
    EXPECT_EQ(c.pathLabel->caption(), u("/picked/"));
    EXPECT_EQ(c.faultLabel->caption(), u(""));
    EXPECT_EQ(dropDown.cmbo_MRU->list(), QStringList{u("/current/")});
    EXPECT_EQ(c.image->left(), 0);
    EXPECT_TRUE(f.keepOnTop());
    EXPECT_FALSE(dropDown.visible());
  }
}

TEST_F(FolderBoxes, ClosingTheDropDownUnchangedShowsTheCurrentFolder) {
  s.g_VideosPath = u("/current/");
  f.ulbl_VideosPath->setCaption(u("/typed over/"));
  windows().frm_SourceMRU.cmbo_MRU->addItem(u("/a/"));
  seams->modalHandlers[u("frm_SourceMRU")] = [] { dialogs::Recent_Folders_KeyPress(dialogs::Recent_List::Source, 27); };
  f.img_SourceMRU->doClick();
  EXPECT_EQ(s.g_VideosPath, u("/current/"));
  EXPECT_EQ(f.ulbl_VideosPath->caption(), u("/current/"));
  EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->list(), QStringList{u("/a/")});
  // Keep-on-top was off: it stays off.
  EXPECT_FALSE(f.keepOnTop());
}

TEST_F(FolderBoxes, OptionalBoxCheckBoxes) {
  const QString a = folder(u("Audio"));
  s.g_AudioPath = a;
  mainwin().g_RowPitch = 16;
  QSignalSpy focus(f.btn_NOP, &Control::focusRequested);
  Arrange_Path_Boxes();  // all three boxes off: parked

  // The audio box acts on a mouse release, whatever the button, ready or not;
  // its Click does nothing.
  f.chk_AudioPath->setValue(1);
  EXPECT_LT(f.pic_AudioPath->left(), -5000) << "a Click alone arranges nothing";
  Q_EMIT f.chk_AudioPath->mouseUp(2, 0, 0, 0);
  EXPECT_EQ(f.pic_AudioPath->left(), f.pic_VideosPath->left());
  EXPECT_EQ(f.ulbl_AudioPath->caption(), a);
  EXPECT_EQ(focus.count(), 1);

  // The subtitle and chapter boxes act on their Click once the window is ready.
  f.chk_SubsPath->setValue(1);
  EXPECT_LT(f.pic_SubsPath->left(), -5000);
  f.chk_SubsPath->setValue(0);
  s.g_FormReady = true;
  f.chk_SubsPath->setValue(1);
  EXPECT_EQ(f.pic_SubsPath->left(), f.pic_VideosPath->left());
  f.chk_ChaptersPath->setValue(1);
  EXPECT_EQ(f.pic_ChaptersPath->left(), f.pic_VideosPath->left());
  EXPECT_GT(f.pic_TargetPath->top(), f.pic_ChaptersPath->top());
  f.chk_ChaptersPath->setValue(0);
  EXPECT_LT(f.pic_ChaptersPath->left(), -5000);
  EXPECT_EQ(focus.count(), 1);
  // Their releases hand the focus back.
  Q_EMIT f.chk_SubsPath->mouseUp(1, 0, 0, 0);
  Q_EMIT f.chk_ChaptersPath->mouseUp(1, 0, 0, 0);
  EXPECT_EQ(focus.count(), 3);
}

// Both lists through a save and a load, with folders that vanished between.
class RecentFoldersRoundTrip : public test::SettingsTest {};

TEST_F(RecentFoldersRoundTrip, SaveAndLoadWithVanishedFolders) {
  Install_Folder_Box_Handlers();
  dialogs::Install_Recent_Folders_Handlers();
  test::FakeSeamsScope seams;
  const QString v1 = folder(u("V1")), v2 = folder(u("V2")), v3 = folder(u("v2")), v4 = folder(u("V4"));
  const QString t1 = folder(u("T1")), t2 = folder(u("T2")), t3 = folder(u("T3"));
  auto drop = [](void (*handler)(const QMimeData*), const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    handler(&data);
  };
  // The user sets the folders one after another: dropped and browsed.
  drop(lbl_VideoPathFault_OLEDragDrop, v1);
  drop(lbl_VideoPathFault_OLEDragDrop, v2);
  seams->folderAnswers.enqueue(v3.chopped(1));
  windows().Startform.mnu_PopupVideoBrowse1->doClick();
  drop(lbl_VideoPathFault_OLEDragDrop, v4);
  drop(lbl_TargetPathFault_OLEDragDrop, t1);
  seams->folderAnswers.enqueue(t2);
  windows().Startform.mnu_PopupTargetBrowse1->doClick();
  drop(lbl_TargetPathFault_OLEDragDrop, t3);
  ASSERT_EQ(foundation().g_VideosPath, v4);
  ASSERT_EQ(windows().frm_SourceMRU.cmbo_MRU->list(), (QStringList{v3, v2, v1}));
  ASSERT_EQ(foundation().g_TargetPath, t3);
  ASSERT_EQ(windows().frm_TargetMRU.cmbo_MRU->list(), (QStringList{t2, t1}));

  ASSERT_TRUE(Save_Settings(false));
  // Between two runs of the program some folders go away.
  ASSERT_TRUE(QDir(v2).removeRecursively());
  ASSERT_TRUE(QDir(t3).removeRecursively());

  const QString ini = foundation().g_IniPath;
  resetFoundationState();
  resetWindows();
  foundation().g_IniPath = ini;
  Load_Settings();
  EXPECT_EQ(foundation().g_VideosPath, v4);
  EXPECT_EQ(windows().Startform.ulbl_VideosPath->caption(), v4);
  EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->list(), (QStringList{v3, v1}));  // "v2" and "V2" differ in case
  // The current target vanished: no current target, the list stays.
  EXPECT_EQ(foundation().g_TargetPath, u(""));
  EXPECT_EQ(windows().frm_TargetMRU.cmbo_MRU->list(), (QStringList{t2, t1}));
}

}  // namespace
