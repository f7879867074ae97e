// The About window through the real windows (offscreen), opened from its menu
// item: its texts, the countdown driven tick by tick by the test (the real
// timer is slowed so that no tick comes on its own), the keep-on-top state of
// the main window, the dismissals by a click and by a typed character but not
// by a click on the countdown or a key that types nothing, and the main
// window usable while it shows.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>

#include "dialogs/about_window.h"
#include "dialogs/view/about_view.h"
#include "dialogs/view/dialog_views.h"
#include "platform/gui/form_binder.h"
#include "tests/mainwindow/started_program.h"

using namespace ostrevin;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class AboutWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Menu]"), u("Delete Processed File=False")}));
    program.start();
    ASSERT_FALSE(HasFailure());
    dialogs::Install_Dialog_Views(&program.window());
    view = program.window().findChild<dialogs::AboutView*>(u("frm_Splash"));
    ASSERT_NE(view, nullptr);
  }
  forms::frm_SplashModel& d() { return forms::windows().frm_Splash; }
  forms::StartformModel& f() { return program.model(); }
  QWidget* widget(const forms::Control* c) { return view->binder().widgetFor(c); }
  QString shown(const forms::Control* c) { return qobject_cast<QLabel*>(widget(c))->text(); }
  // Chooses the menu item; the first time, the real timer is slowed so that
  // only the test's ticks count.
  void open() {
    QAction* about = program.window().binder().actionFor(f().mnu_AboutProgram);
    ASSERT_NE(about, nullptr);
    about->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    if (d().Timer1->interval() == 1000) d().Timer1->setInterval(3600 * 1000);
  }
  void tick() { Q_EMIT d().Timer1->timer(); }
  void leftClick(QWidget* w, QPoint at = QPoint(3, 3)) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at); }

  test::StartedProgram program;
  dialogs::AboutView* view = nullptr;
};

TEST_F(AboutWindow, ShowsItsTextsAndHidesWhenTheCountdownEnds) {
  EXPECT_EQ(d().Timer1->interval(), 1000);
  EXPECT_FALSE(d().Timer1->timerEnabled());
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(view->windowFlags().testFlag(Qt::WindowTitleHint) && !view->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(view->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(view->parentWidget(), &program.window()) << "owned by the main window";
  EXPECT_EQ(view->windowModality(), Qt::NonModal);
  EXPECT_EQ(view->size(), QSize(577, 302));

  EXPECT_EQ(shown(d().lblProductName), u("Ostrevin"));
  EXPECT_EQ(shown(d().lbl_Version), u("Version 2.5.5"));
  // Today's date as the seams' clock gives it, in the user's language.
  EXPECT_EQ(shown(d().lbl_Author),
            u("By Vardelune   ") + QLocale::system().toString(QDate(2026, 12, 14), u("dddd, MMMM dd, yyyy")));
  EXPECT_EQ(shown(d().lblCompany), u("Tindlemark Software"));
  EXPECT_EQ(shown(d().Label1), u("This software uses ffprobe v4.1 from the FFmpeg project under the LGPLv2.1"));
  EXPECT_FALSE(qobject_cast<QLabel*>(widget(d().imgLogo))->pixmap().isNull()) << "the logo";
  // The panel centred, the countdown in the bottom-right corner, every text inside.
  const QRect client = view->clientArea()->rect();
  for (const forms::Control* c : d().controls()) {
    QWidget* w = widget(c);
    if (!w || !w->isVisible()) continue;
    const QRect r(w->mapTo(view->clientArea(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(client.contains(r)) << c->name().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width() + 1) << c->name().toStdString();
    }
  }
  QWidget* countdown = widget(d().lbl_Countdown);
  EXPECT_LE(client.right() - countdown->geometry().right(), 4);
  EXPECT_LE(client.bottom() - countdown->geometry().bottom(), 1);
  QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
  EXPECT_TRUE(view->grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/frm_Splash.png")));

  EXPECT_EQ(shown(d().lbl_Countdown), u("8"));
  EXPECT_TRUE(d().Timer1->timerEnabled());
  for (int left = 7; left >= 1; --left) {
    tick();
    EXPECT_EQ(shown(d().lbl_Countdown), QString::number(left));
    EXPECT_TRUE(view->isVisible());
  }
  tick();
  EXPECT_FALSE(d().visible());
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(d().Timer1->timerEnabled());
}

TEST_F(AboutWindow, TheMainWindowStaysUsableAndGetsItsKeepOnTopBack) {
  foundation().g_KeepTopmost = true;
  f().setKeepOnTop(true);
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_FALSE(f().keepOnTop()) << "out of the top while the count starts";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The main window takes a click meanwhile.
  const int tags = f().chk_RemoveAllTags->value();
  program.leftClick(f().chk_RemoveAllTags);
  EXPECT_NE(f().chk_RemoveAllTags->value(), tags);
  EXPECT_TRUE(view->isVisible());
  tick();
  EXPECT_TRUE(f().keepOnTop()) << "back on top at the first tick";

  // Chosen again after a tick: the count starts again at 8, the texts stay.
  f().setKeepOnTop(false);
  d().lbl_Version->setCaption(u("kept"));
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(shown(d().lbl_Countdown), u("8"));
  EXPECT_EQ(shown(d().lbl_Version), u("kept"));
  // An activation before the first tick leaves the count running (the main
  // window is not taken off the top again); one after a tick starts it anew.
  f().setKeepOnTop(true);
  Q_EMIT d().activate();
  EXPECT_TRUE(f().keepOnTop());
  tick();
  tick();
  ASSERT_EQ(shown(d().lbl_Countdown), u("6"));
  Q_EMIT d().activate();
  EXPECT_EQ(shown(d().lbl_Countdown), u("8"));
  EXPECT_FALSE(f().keepOnTop());
}

TEST_F(AboutWindow, AClickOrATypedCharacterHidesItButNotTheCountdownOrAnArrow) {
  struct Way {
    const char* name;
    std::function<void()> act;
    bool hides;
  };
  const Way ways[] = {
      {"click on the countdown", [&] { leftClick(widget(d().lbl_Countdown)); }, false},
      {"F1", [&] { QTest::keyClick(view, Qt::Key_F1); }, false},
      {"arrow", [&] { QTest::keyClick(view, Qt::Key_Left); }, false},
      {"Shift", [&] { QTest::keyClick(view, Qt::Key_Shift); }, false},
      {"right click on the logo", [&] { QTest::mouseClick(widget(d().imgLogo), Qt::RightButton); }, false},
      {"click on the logo", [&] { leftClick(widget(d().imgLogo)); }, true},
      {"click on the panel", [&] { leftClick(widget(d().fram_Splash)); }, true},
      {"click on the window", [&] { leftClick(view->clientArea(), QPoint(2, 2)); }, true},
      {"click on the name", [&] { leftClick(widget(d().lblProductName)); }, true},
      {"click on the version", [&] { leftClick(widget(d().lbl_Version)); }, true},
      {"click on the author", [&] { leftClick(widget(d().lbl_Author)); }, true},
      {"click on the company", [&] { leftClick(widget(d().lblCompany)); }, true},
      {"click on the attribution", [&] { leftClick(widget(d().Label1)); }, true},
      {"letter", [&] { QTest::keyClick(view, Qt::Key_A); }, true},
      {"Enter", [&] { QTest::keyClick(view, Qt::Key_Return); }, true},
      {"Esc", [&] { QTest::keyClick(view, Qt::Key_Escape); }, true},
      {"Backspace", [&] { QTest::keyClick(view, Qt::Key_Backspace); }, true},
      {"the window manager's close", [&] { view->close(); }, true},
  };
  foundation().g_KeepTopmost = true;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(d().visible());
    f().setKeepOnTop(false);
    way.act();
    EXPECT_EQ(d().visible(), !way.hides);
    EXPECT_EQ(view->isVisible(), !way.hides);
    EXPECT_EQ(d().Timer1->timerEnabled(), !way.hides);
    // A dismissal puts the main window back on top.
    EXPECT_EQ(f().keepOnTop(), way.hides);
    if (!way.hides) {
      leftClick(widget(d().imgLogo));
      ASSERT_FALSE(d().visible());
    }
  }
}

TEST_F(AboutWindow, ItStartsCentredOverTheMainWindowAndLaterStaysWhereItWas) {
  ASSERT_NO_FATAL_FAILURE(open());
  const QRect main = program.window().geometry();
  EXPECT_LE(std::abs(view->geometry().center().x() - main.center().x()), 2);
  EXPECT_LE(std::abs(view->geometry().center().y() - main.center().y()), 20);
  leftClick(widget(d().imgLogo));
  const QPoint there = view->pos();
  program.window().move(program.window().pos() + QPoint(40, 30));
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(view->pos(), there);
}

TEST(AboutTexts, VersionAndAuthorLine) {
  EXPECT_EQ(dialogs::About_Version_Text(u("2.5.5")), u("Version 2.5.5"));
  EXPECT_EQ(dialogs::About_Version_Text(u("2.5.0.5")), u("Version 2.5.5"));
  EXPECT_EQ(dialogs::About_Version_Text(u("3.10.2")), u("Version 3.10.2"));
  EXPECT_EQ(dialogs::About_Author_Line(QDate(2024, 3, 7), QLocale(QLocale::English, QLocale::UnitedStates)),
            u("By Vardelune   Thursday, March 07, 2024"));
}

}  // namespace
