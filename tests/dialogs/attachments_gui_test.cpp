// The attachments dialog through the real windows (offscreen): opened by a
// right-click on the main window's "Add Attachments" box, by the Settings
// menu and by the box's pop-up item; a dropped folder of fonts and pictures
// makes the main box usable; Clear and Restore; a browse and its cancel; a
// refused drop; a folder gone by Done; and real runs whose outputs carry the
// attachments with their MIME types (`mkvmerge -J`), from the attachments
// folder and from a video's titled subfolder.
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include "dialogs/attachments_dialog.h"
#include "tests/dialogs/real_dialogs.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::dropOn;
using ostrevin::test::filesOf;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The attachments of a file as mkvmerge identifies them: name -> MIME type.
QMap<QString, QString> attachmentsOf(const QString& path) {
  QMap<QString, QString> found;
  const QJsonObject id = test::Media::identify(path);
  for (const QJsonValue& a : id.value(u("attachments")).toArray())
    found.insert(a.toObject().value(u("file_name")).toString(), a.toObject().value(u("content_type")).toString());
  return found;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class AttachmentsView : public ::testing::Test, protected test::RealDialogs {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test video and picture";
    videos = program.file(u("videos")) + QLatin1Char('/');
    target = program.file(u("target")) + QLatin1Char('/');
    fonts = program.file(u("fonts")) + QLatin1Char('/');
    for (const QString& folder : {videos, target, fonts}) ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    ASSERT_TRUE(test::Media::video(videos + u("Clip.mp4"), test::VideoSpec{}, &error)) << error.toStdString();
    ASSERT_TRUE(writeBytes(fonts + u("Title Font.ttf"), QByteArray(256, 'f')));
    ASSERT_TRUE(test::Media::picture(fonts + u("cover.png"), 32, 32, &error)) << error.toStdString();
    ASSERT_TRUE(writeBytes(fonts + u("notes.txt"), "not attached"));
    ASSERT_TRUE(program.write(
        u("Ostrevin.ini"),
        {u("[Menu]"), u("Delete Processed File=False"), u("Delete Source Video Sundry Files=False"),
         u("[Most Recently Used Sources]"), u("MRU Sources=") + videos, u("[Most Recently Used Destinations]"),
         u("MRU Targets=") + target}));
    RealDialogs::start({&w().frm_Attachments});
  }
  forms::Forms& w() { return forms::windows(); }
  forms::frm_AttachmentsModel& d() { return w().frm_Attachments; }
  forms::StartformModel& f() { return program.model(); }
  QCheckBox* mainBox() { return qobject_cast<QCheckBox*>(program.widget(f().chk_AddAttachments)); }
  bool showing(platform::DialogView& view, const forms::Control* c) { return in<QWidget>(view, c)->isVisible(); }
  // The main box shows its whole caption.
  void expectWholeCaption() {
    QCheckBox* box = mainBox();
    EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    EXPECT_EQ(f().pic_AddAttachments->width(), f().chk_AddAttachments->width() + f().chk_TestCheck->width());
  }

  QString videos, target, fonts;
};

TEST_F(AttachmentsView, ADroppedFolderOfFontsReachesEveryOutput) {
  // No folder set yet: the main box is greyed; a right-click still opens the dialog.
  ASSERT_FALSE(f().chk_AddAttachments->enabled());
  EXPECT_EQ(f().chk_AddAttachments->caption(), u("Add Attachments (path not set)"));
  act = [&](platform::DialogView& view) {
    EXPECT_TRUE(showing(view, d().lbl_AttachmentsPathFault));
    // The box tells assistive technology what it holds, or that it holds none.
    EXPECT_EQ(description(view, d().pic_AttachmentsPath), u("Attachment path NOT set!"));
    EXPECT_FALSE(in<QPushButton>(view, d().btn_Clear)->isEnabled());
    EXPECT_FALSE(in<QCheckBox>(view, d().chk_UseSubfolders)->isEnabled());
    // A font dropped: its folder is taken.
    ASSERT_TRUE(dropOn(in<QWidget>(view, d().pic_AttachmentsPath), *filesOf(fonts + u("Title Font.ttf"))));
    EXPECT_EQ(foundation().g_AttachmentsPath, fonts);
    EXPECT_TRUE(showing(view, d().lbl_AttachmentsPath));
    EXPECT_EQ(in<QLabel>(view, d().lbl_AttachmentsPath)->text(), fonts);
    EXPECT_FALSE(showing(view, d().lbl_AttachmentsPathFault));
    EXPECT_EQ(description(view, d().pic_AttachmentsPath), fonts);
    EXPECT_TRUE(in<QCheckBox>(view, d().chk_UseSubfolders)->isEnabled());
    EXPECT_TRUE(f().chk_AddAttachments->enabled());
    EXPECT_EQ(f().chk_AddAttachments->caption(), u("Add Attachments (path set)"));
    click(in<QPushButton>(view, d().cmd_Done));
  };
  // Where the box lies on the window, as the window system delivers it (a
  // greyed box lets the click through to its picture).
  QWidget* box = mainBox();
  QTest::mouseClick(program.window().windowHandle(), Qt::RightButton, Qt::NoModifier,
                    box->mapTo(&program.window(), QPoint(6, box->height() / 2)));
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(mainBox()->text(), u("Add Attachments (path set)"));
  EXPECT_TRUE(mainBox()->isEnabled());
  expectWholeCaption();

  // Ticked by the user, then a real run.
  program.leftClick(f().chk_AddAttachments);
  ASSERT_EQ(f().chk_AddAttachments->value(), 1);
  EXPECT_TRUE(foundation().g_AddAttachments);
  program.clickRun();
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED"));
  const QMap<QString, QString> expected{{u("Title Font.ttf"), u("font/ttf")}, {u("cover.png"), u("image/png")}};
  EXPECT_EQ(attachmentsOf(target + u("Clip.mkv")), expected);
}

TEST_F(AttachmentsView, TitledSubfoldersGiveEachVideoItsOwnAttachments) {
  const QString titled = fonts + u("Clip_Attachments/");
  ASSERT_TRUE(QDir().mkpath(titled));
  ASSERT_TRUE(writeBytes(titled + u("Clip Font.otf"), QByteArray(128, 'o')));
  act = [&](platform::DialogView& view) {
    ASSERT_TRUE(dropOn(in<QWidget>(view, d().lbl_AttachmentsPathFault), *filesOf(fonts)));
    // The label turns the box over.
    click(in<QWidget>(view, d().lbl_UseSubfolders));
    EXPECT_EQ(d().chk_UseSubfolders->value(), 1);
    EXPECT_TRUE(in<QCheckBox>(view, d().chk_UseSubfolders)->isChecked());
    EXPECT_TRUE(foundation().g_AttachTitledSubfolders);
    press(view, Qt::Key_Return);
  };
  choose(f().mnu_Attachments);
  ASSERT_EQ(opened, 1);
  program.leftClick(f().chk_AddAttachments);
  program.clickRun();
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED"));
  EXPECT_EQ(attachmentsOf(target + u("Clip.mkv")), (QMap<QString, QString>{{u("Clip Font.otf"), u("font/otf")}}));

  // The box turned off again, through its own square: the folder's files.
  ASSERT_TRUE(QFile::remove(target + u("Clip.mkv")));
  act = [&](platform::DialogView& view) {
    click(in<QCheckBox>(view, d().chk_UseSubfolders));
    EXPECT_FALSE(foundation().g_AttachTitledSubfolders);
    click(in<QPushButton>(view, d().cmd_Done));
  };
  choose(f().mnu_Attachments);
  ASSERT_EQ(opened, 2);
  EXPECT_EQ(f().chk_AddAttachments->value(), 1);
  program.clickRun();
  EXPECT_EQ(attachmentsOf(target + u("Clip.mkv")),
            (QMap<QString, QString>{{u("Title Font.ttf"), u("font/ttf")}, {u("cover.png"), u("image/png")}}));
}

TEST_F(AttachmentsView, ClearRestoreBrowseAndRefusedDrops) {
  foundation().g_AttachmentsPath = fonts;
  d().lbl_AttachmentsPath->setCaption(fonts);
  f().chk_AddAttachments->setEnabled(true);
  f().chk_AddAttachments->setValue(1);
  const QString other = program.file(u("other")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(other));
  act = [&](platform::DialogView& view) {
    auto* clear = in<QPushButton>(view, d().btn_Clear);
    auto* restore = in<QPushButton>(view, d().btn_Restore);
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_FALSE(restore->isEnabled()) << "nothing cleared yet";

    click(clear);
    EXPECT_TRUE(foundation().g_AttachmentsPath.isEmpty());
    EXPECT_TRUE(showing(view, d().lbl_AttachmentsPathFault));
    EXPECT_FALSE(f().chk_AddAttachments->enabled());
    EXPECT_EQ(f().chk_AddAttachments->value(), 0);
    EXPECT_EQ(f().chk_AddAttachments->caption(), u("Add Attachments (path not set)"));
    expectWholeCaption();
    ASSERT_TRUE(restore->isEnabled());

    click(restore);
    EXPECT_EQ(foundation().g_AttachmentsPath, fonts);
    EXPECT_TRUE(showing(view, d().lbl_AttachmentsPath));
    EXPECT_TRUE(f().chk_AddAttachments->enabled());
    EXPECT_EQ(f().chk_AddAttachments->value(), 0) << "usable again, not ticked";
    EXPECT_EQ(f().chk_AddAttachments->caption(), u("Add Attachments (path set)"));
    expectWholeCaption();
    EXPECT_FALSE(restore->isEnabled());

    // A cancelled browse and drops that give no folder change nothing.
    program.seams().popupAnswers.enqueue(0);
    click(in<QWidget>(view, d().lbl_AttachmentsPath), Qt::RightButton);
    QMimeData nothing;
    nothing.setText(u("just text"));
    dropOn(in<QWidget>(view, d().pic_AttachmentsPath), nothing);
    dropOn(in<QWidget>(view, d().pic_AttachmentsPath), *filesOf(program.file(u("missing/"))));
    EXPECT_EQ(foundation().g_AttachmentsPath, fonts);
    EXPECT_TRUE(showing(view, d().lbl_AttachmentsPath));
    EXPECT_FALSE(showing(view, d().lbl_AttachmentsPathFault));
    EXPECT_TRUE(f().chk_AddAttachments->enabled());

    // A browse to another folder takes it at once.
    program.seams().popupAnswers.enqueue(0);
    program.seams().folderAnswers.enqueue(other);
    click(in<QWidget>(view, d().pic_AttachmentsPath), Qt::RightButton);
    EXPECT_EQ(foundation().g_AttachmentsPath, other);
    EXPECT_EQ(in<QLabel>(view, d().lbl_AttachmentsPath)->text(), other);
    click(in<QPushButton>(view, d().cmd_Done));
  };
  choose(f().mnu_Attachments);
  ASSERT_EQ(opened, 1);
  const auto browsers = program.seams().callsOf(u("browseForFolder"));
  ASSERT_EQ(browsers.size(), 2);
  EXPECT_EQ(browsers[0].title, u("Select the Attachment folder."));
  EXPECT_EQ(browsers[0].text, fonts);
  EXPECT_EQ(program.seams().callsOf(u("popupMenu")).value(0).title, u("mnu_PopupAttachBrowse"));
  EXPECT_TRUE(program.boxTitles().isEmpty());
}

TEST_F(AttachmentsView, AFolderGoneByDoneTakesTheOptionAway) {
  const QString gone = program.file(u("gone")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(gone));
  act = [&](platform::DialogView& view) {
    ASSERT_TRUE(dropOn(in<QWidget>(view, d().pic_AttachmentsPath), *filesOf(gone)));
    f().chk_AddAttachments->setValue(1);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    click(in<QPushButton>(view, d().cmd_Done));
  };
  // The pop-up's item opens the dialog once the window's one-shot timer ticks.
  f().mnu_PopupACA1->doClick();
  ASSERT_TRUE(f().Timer2->timerEnabled());
  EXPECT_EQ(f().Timer2->interval(), 10);
  EXPECT_EQ(opened, 0);
  Q_EMIT f().Timer2->timer();
  ASSERT_EQ(opened, 1);
  EXPECT_FALSE(f().Timer2->timerEnabled());
  EXPECT_FALSE(f().chk_AddAttachments->enabled());
  EXPECT_EQ(f().chk_AddAttachments->value(), 0);
  EXPECT_EQ(f().chk_AddAttachments->caption(), u("Add Attachments (path not set)"));
  EXPECT_EQ(d().lbl_AttachmentsPath->caption(), QString());

  // The next opening shows the fault text; Esc leaves the main box alone.
  act = [&](platform::DialogView& view) {
    EXPECT_TRUE(showing(view, d().lbl_AttachmentsPathFault));
    // The box tells assistive technology what it holds, or that it holds none.
    EXPECT_EQ(description(view, d().pic_AttachmentsPath), u("Attachment path NOT set!"));
    EXPECT_FALSE(in<QPushButton>(view, d().btn_Clear)->isEnabled());
    press(view, Qt::Key_Escape);
  };
  program.rightClick(f().pic_AddAttachments);
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(d().visible());
}

TEST_F(AttachmentsView, ShowsEveryControlWhole) {
  foundation().g_AttachmentsPath = fonts;
  d().lbl_AttachmentsPath->setCaption(fonts);
  act = [&](platform::DialogView& view) {
    expectEveryControlWhole(view, d());
    // It opens centred over the main window; F12 centres it again.
    expectCentredOverMain(view);
    view.move(0, 0);
    QApplication::processEvents();
    press(view, Qt::Key_F12);
    expectCentredOverMain(view);
    press(view, Qt::Key_Escape);
  };
  choose(f().mnu_Attachments);
  EXPECT_EQ(opened, 1);
}

}  // namespace
