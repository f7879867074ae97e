// The attachments dialog and the main window's "Add Attachments" option on
// their models: the layout, what an opening shows, Done and Esc, the
// subfolder box and its label (a double-click turns it over twice), a
// dropped file's folder, and the option's box and picture before and after
// the window is ready. The dialog is "shown" through the seam double, which
// raises its activation as the real window does and then acts as the user.
#include "dialogs/attachments_dialog.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtCore/qnamespace.h>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "mainwindow/attachment_option.h"
#include "tests/support/fake_seams.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class AttachmentsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    fonts = dir.path() + u("/fonts/");
    ASSERT_TRUE(QDir().mkpath(fonts));
    dialogs::Install_Attachments_Handlers();
    mainwindow::Install_Attachment_Option_Handlers();
  }
  frm_AttachmentsModel& d() { return windows().frm_Attachments; }
  StartformModel& main() { return windows().Startform; }
  FoundationState& s() { return foundation(); }
  void open(std::function<void()> act) {
    seams->modalHandlers[d().name()] = [this, act] {
      ++opened;
      Q_EMIT d().activate();
      if (act) act();
    };
    dialogs::Show_Attachments_Dialog();
  }

  QTemporaryDir dir;
  QString fonts;
  int opened = 0;
  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
};

TEST_F(AttachmentsDialog, TheLayoutCentresTheSubfolderOptionBetweenRestoreAndDone) {
  d().ensureLoaded();
  const int restoreRight = d().btn_Restore->left() + d().btn_Restore->width();
  const Frame& frame = *d().fram_UseSubfolders;
  const int leftGap = frame.left() - restoreRight;
  const int rightGap = d().cmd_Done->left() - (frame.left() + frame.width());
  EXPECT_LE(std::abs(leftGap - rightGap), 1);
  EXPECT_GT(frame.left(), restoreRight);
  EXPECT_LT(frame.left() + frame.width(), d().cmd_Done->left());
  EXPECT_EQ(frame.top(), d().pic_AttachmentsPath->top() + d().pic_AttachmentsPath->height() + 15);
  EXPECT_EQ(d().pic_AttachmentsPath->left(), 225);
  EXPECT_EQ(d().btn_Clear->left(), 225 + 210);
  EXPECT_EQ(d().btn_Restore->left(), d().btn_Clear->left() + d().btn_Clear->width() + 210);
  // No folder at load: the fault text across the box, the option greyed.
  EXPECT_EQ(d().lbl_AttachmentsPathFault->caption(), u("Attachment path NOT set!"));
  EXPECT_EQ(d().lbl_AttachmentsPathFault->width(), d().pic_AttachmentsPath->width());
  EXPECT_FALSE(d().chk_UseSubfolders->enabled());
}

TEST_F(AttachmentsDialog, AnOpeningShowsWhatThePathLabelHolds) {
  // A folder shown (as the settings loader leaves it): Clear on, Restore off
  // (nothing kept), the option usable.
  s().g_AttachmentsPath = fonts;
  d().lbl_AttachmentsPath->setCaption(fonts);
  open([&] {
    EXPECT_EQ(s().g_AttachmentsPath, fonts);
    EXPECT_TRUE(d().lbl_AttachmentsPath->visible());
    EXPECT_FALSE(d().lbl_AttachmentsPathFault->visible());
    EXPECT_TRUE(d().btn_Clear->enabled());
    EXPECT_FALSE(d().btn_Restore->enabled());
    EXPECT_TRUE(d().chk_UseSubfolders->enabled());
    EXPECT_EQ(d().width(), roundTwips(pxX(549)));
    dialogs::Attachments_Clear();
    EXPECT_EQ(d().keptPath, fonts);
    // Esc: the window hides, the main box's caption is left to Done.
    main().chk_AddAttachments->setCaption(u("untouched"));
    int key = Qt::Key_Escape;
    dialogs::Attachments_KeyDown(key, 0);
    EXPECT_EQ(key, 0);
  });
  EXPECT_EQ(main().chk_AddAttachments->caption(), u("untouched"));
  EXPECT_FALSE(d().activated);
  // Nothing shown: the fault text, Clear off, Restore on for the kept folder.
  open([&] {
    EXPECT_FALSE(d().lbl_AttachmentsPath->visible());
    EXPECT_TRUE(d().lbl_AttachmentsPathFault->visible());
    EXPECT_FALSE(d().btn_Clear->enabled());
    EXPECT_TRUE(d().btn_Restore->enabled());
    EXPECT_FALSE(d().fram_UseSubfolders->enabled());
    // Enter is Done.
    int key = Qt::Key_Return;
    dialogs::Attachments_KeyDown(key, 0);
  });
  EXPECT_EQ(main().chk_AddAttachments->caption(), u("Add Attachments (path not set)"));
  EXPECT_FALSE(main().chk_AddAttachments->enabled());
  EXPECT_EQ(opened, 2);
}

TEST_F(AttachmentsDialog, TheSubfolderBoxAndItsLabel) {
  d().chk_UseSubfolders->setValue(0);
  dialogs::lbl_UseSubfolders_Click();
  EXPECT_EQ(d().chk_UseSubfolders->value(), 1);
  EXPECT_TRUE(s().g_AttachTitledSubfolders);
  // A double-click is a click and a double-click: the box turns over twice.
  d().lbl_UseSubfolders->doClick();
  Q_EMIT d().lbl_UseSubfolders->dblClick();
  EXPECT_EQ(d().chk_UseSubfolders->value(), 1);
  EXPECT_TRUE(s().g_AttachTitledSubfolders);
  d().chk_UseSubfolders->setValue(0);
  EXPECT_FALSE(s().g_AttachTitledSubfolders);
}

TEST_F(AttachmentsDialog, ADroppedFileGivesItsFolder) {
  const QString font = fonts + u("Title.ttf");
  QFile file(font);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(font)});
  main().chk_AddAttachments->setEnabled(false);
  dialogs::Set_Attachments_Path_From_Drop(&data);
  EXPECT_EQ(s().g_AttachmentsPath, fonts);
  EXPECT_EQ(d().lbl_AttachmentsPath->caption(), fonts);
  EXPECT_TRUE(main().chk_AddAttachments->enabled());
  EXPECT_EQ(main().chk_AddAttachments->caption(), u("Add Attachments (path set)"));
  // The box is as wide as its caption needs, its picture one glyph wider.
  EXPECT_EQ(main().pic_AddAttachments->width(), main().chk_AddAttachments->width() + main().chk_TestCheck->width());
  EXPECT_GT(main().chk_AddAttachments->width(), main().chk_TestCheck->width());

  // During a run a drop is refused: nothing changes.
  s().g_Busy = true;
  QMimeData other;
  other.setUrls({QUrl::fromLocalFile(dir.path())});
  dialogs::Set_Attachments_Path_From_Drop(&other);
  EXPECT_EQ(s().g_AttachmentsPath, fonts);
}

TEST_F(AttachmentsDialog, TheOptionsBoxAndPicture) {
  CheckBox& box = *main().chk_AddAttachments;
  box.setEnabled(true);
  box.setValue(1);
  s().g_AddAttachments = false;
  // Before the window is ready the box does nothing, its picture acts.
  s().g_FormReady = false;
  Q_EMIT box.mouseUp(1, 0, 0, 0);
  EXPECT_FALSE(s().g_AddAttachments);
  Q_EMIT box.mouseUp(2, 0, 0, 0);
  EXPECT_EQ(seams->count(u("showModal")), 0);
  Q_EMIT main().pic_AddAttachments->mouseUp(1, 0, 0, 0);
  EXPECT_TRUE(s().g_AddAttachments);
  EXPECT_EQ(box.value(), 1) << "a left click on the picture does not turn the box over";
  Q_EMIT main().pic_AddAttachments->mouseUp(2, 0, 0, 0);
  EXPECT_EQ(seams->count(u("showModal")), 1);
  // Ready: the box's value goes into the flag; its right button opens the dialog.
  s().g_FormReady = true;
  box.setValue(0);
  Q_EMIT box.mouseUp(1, 0, 0, 0);
  EXPECT_FALSE(s().g_AddAttachments);
  Q_EMIT box.mouseUp(2, 0, 0, 0);
  EXPECT_EQ(seams->count(u("showModal")), 2);
  // The Settings menu's item.
  main().mnu_Attachments->doClick();
  EXPECT_EQ(seams->count(u("showModal")), 3);
}

}  // namespace
