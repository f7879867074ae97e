// The custom title dialog on its model: the layout at load, the opening, every
// way out as one table, a later activation of the same opening, F12, and the
// window losing the focus. The dialog is "shown" through the seam double,
// which raises its activation as the real window does and then acts as the user.
#include "dialogs/custom_title_dialog.h"

#include <QtCore/qnamespace.h>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "tests/support/fake_seams.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
frm_CustomTitleModel& f() { return windows().frm_CustomTitle; }
void key(int code, int shift = 0) { Q_EMIT f().keyDown(&code, shift); }
// What typing does to the text box.
void type(const QString& text) { f().txt_CustomTitle->userEdit(text, static_cast<int>(text.size())); }

class CustomTitleDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs::Install_Custom_Title_Handlers();
    windows().Startform.move(3000, 2000, 9000, 6000);
  }
  void open(const char* caption, const QString& text, const std::function<void()>& act) {
    foundation().g_CustomTitleCaption = u(caption);
    foundation().g_CustomTitleText = text;
    seams->modalHandlers[f().name()] = [act] {
      Q_EMIT f().activate();
      if (act) act();
      if (f().visible()) {
        ADD_FAILURE() << "the dialog stayed open";
        f().setVisible(false);
      }
    };
    dialogs::Show_Custom_Title_Dialog();
  }

  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
};

TEST_F(CustomTitleDialog, TheLoadStepLaysItOut) {
  measurer.padding = 4;
  f().ensureLoaded();
  const PictureBox& frame = *f().pic_CustomTitle;
  const TextBox& text = *f().txt_CustomTitle;
  // 543 pixels wide, the frame 8 pixels in from each side.
  EXPECT_EQ(f().width(), 543 * 15);
  EXPECT_EQ(QList<int>({frame.left(), frame.top(), frame.width()}), QList<int>({120, 150, 527 * 15}));
  EXPECT_EQ(QList<int>({text.left(), text.top(), text.width()}), QList<int>({30, 45, 525 * 15}));
  // Arial 9: a 12-pixel line (13 at size 10, scaled) and 4 of padding fit the designed 18.
  EXPECT_EQ(text.height(), 18 * 15);
  // The buttons sized to their captions: Clear W+14 x H+6, Cancel and Done W+20 x H+10.
  const int h = measurer.textHeight({u("MS Sans Serif"), 9.75, false});
  EXPECT_EQ(QList<int>({f().btn_Clear->left(), f().btn_Clear->top(), f().btn_Clear->width(), f().btn_Clear->height()}),
            QList<int>({16 * 15, 574, (measurer.textWidth(u("Clear"), {u("MS Sans Serif"), 9.75, false}) + 14) * 15,
                        (h + 6) * 15}));
  const int cancelWidth = (measurer.textWidth(u("Cancel"), {u("MS Sans Serif"), 9.75, false}) + 20) * 15;
  EXPECT_EQ(QList<int>({f().btn_Cancel->left(), f().btn_Cancel->top(), f().btn_Cancel->width()}),
            QList<int>({234 * 15, 616, cancelWidth}));
  EXPECT_EQ(QList<int>({f().btn_Done->left(), f().btn_Done->top(), f().btn_Done->width(), f().btn_Done->height()}),
            QList<int>({411 * 15, 616, cancelWidth, (h + 10) * 15}));
  // Centred over the main window, rounded.
  EXPECT_EQ(f().left(), 3000 + roundHalfEven((9000 - 543 * 15) / 2.0));

  // A taller text line moves the buttons below it.
  measurer.lineHeight = 30;
  resetWindows();
  dialogs::Install_Custom_Title_Handlers();
  f().ensureLoaded();
  EXPECT_GE(f().btn_Clear->top(), f().pic_CustomTitle->top() + f().pic_CustomTitle->height());
  EXPECT_GE(f().btn_Done->top(), f().pic_CustomTitle->top() + f().pic_CustomTitle->height());
}

TEST_F(CustomTitleDialog, EveryWayOut) {
  const QString stored = u(" Old  \"title\" ");
  const QString typed = u("  @New — «Titel» 題名 ");
  struct Case {
    const char* name;
    std::function<void()> act;
    QString result;
  };
  const Case cases[] = {
      {"Done", [&] { type(typed); f().btn_Done->doClick(); }, typed},
      {"Enter", [&] { type(typed); key(Qt::Key_Return); }, typed},
      {"the Select key", [&] { type(typed); key(Qt::Key_Select); }, typed},
      {"Cancel", [&] { type(typed); f().btn_Cancel->doClick(); }, stored},
      {"Esc", [&] { type(typed); key(Qt::Key_Escape); }, stored},
      {"Clear then Cancel", [] { f().btn_Clear->doClick(); f().btn_Cancel->doClick(); }, stored},
      {"Clear then Esc", [] { f().btn_Clear->doClick(); key(Qt::Key_Escape); }, stored},
      {"Clear then Done", [] { f().btn_Clear->doClick(); f().btn_Done->doClick(); }, QString()},
      {"Clear then Enter", [] { f().btn_Clear->doClick(); key(Qt::Key_Enter); }, QString()},
      {"the close request", [&] { type(typed); EXPECT_FALSE(f().requestClose(unload::WindowManager)); }, stored},
      {"focus lost", [&] { type(typed); Q_EMIT f().windowLostFocus(); }, stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString shown, caption;
    open("Set Custom Video Title", stored, [&] {
      shown = f().txt_CustomTitle->text();
      caption = f().caption();
      EXPECT_EQ(f().activeControl(), f().txt_CustomTitle) << "ready to type";
      c.act();
    });
    EXPECT_EQ(shown, stored);
    EXPECT_EQ(caption, u("Set Custom Video Title"));
    EXPECT_EQ(foundation().g_CustomTitleText, c.result);
    EXPECT_FALSE(f().visible());
    EXPECT_FALSE(f().activated);
  }
}

TEST_F(CustomTitleDialog, ClearEmptiesTheBoxAndGivesDoneTheFocus) {
  open("Set Custom File Title", u("Something"), [] {
    f().btn_Clear->doClick();
    EXPECT_EQ(f().txt_CustomTitle->text(), QString());
    EXPECT_EQ(f().activeControl(), f().btn_Done);
    EXPECT_EQ(foundation().g_CustomTitleText, u("Something")) << "nothing stored until Done";
    f().btn_Cancel->doClick();
  });
}

TEST_F(CustomTitleDialog, ALaterActivationOfTheSameOpeningKeepsWhatWasTyped) {
  open("Set Custom File Title", u("Old"), [] {
    type(u("Typed so far"));
    f().btn_Done->setFocus();
    // The window gave the focus to its own pop-up and took it back.
    Q_EMIT f().deactivate();
    Q_EMIT f().activate();
    EXPECT_EQ(f().txt_CustomTitle->text(), u("Typed so far"));
    EXPECT_EQ(f().activeControl(), f().btn_Done);
    f().btn_Done->doClick();
  });
  EXPECT_EQ(foundation().g_CustomTitleText, u("Typed so far"));
}

TEST_F(CustomTitleDialog, F12CentresItAndGivesTheTextBoxTheFocus) {
  for (const int shift : {0, 1, 2, 4}) {
    SCOPED_TRACE(shift);
    open("Set Custom File Title", u("Kept"), [shift] {
      f().move(100, 100, f().width(), f().height());
      f().btn_Done->setFocus();
      type(u("Kept, and more"));
      key(Qt::Key_F12, shift);
      EXPECT_EQ(f().left(), 3000 + roundHalfEven((9000 - f().width()) / 2.0));
      EXPECT_EQ(f().top(), 2000 + roundHalfEven((6000 - f().height()) / 2.0));
      EXPECT_EQ(f().activeControl(), f().txt_CustomTitle);
      EXPECT_EQ(f().txt_CustomTitle->text(), u("Kept, and more"));
      f().btn_Cancel->doClick();
    });
    EXPECT_EQ(foundation().g_CustomTitleText, u("Kept"));
  }
}

}  // namespace
