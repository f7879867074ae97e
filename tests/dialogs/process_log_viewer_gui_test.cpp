// The process-log viewer through the real windows (offscreen): opened from
// the View Log menu item; logs of many lengths and a missing one; the switch
// between 500 lines and the whole log, also across openings; the font
// buttons at their limits; the size limits while it is open; the placement
// at a first start and afterwards; Done, the keys and the close box, whose
// placement and font size survive a restart of the program.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <memory>

#include "dialogs/process_log_viewer.h"
#include "dialogs/view/dialog_views.h"
#include "engine/shared_state.h"
#include "foundation/window_helpers.h"
#include "mainwindow/close_path.h"
#include "mainwindow/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "platform/gui/form_binder.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/named_pipe.h"
#include "tests/support/test_environment.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The lines "line 1" to "line n".
QStringList numberedLines(int n) {
  QStringList lines;
  lines.reserve(n);
  for (int i = 1; i <= n; ++i) lines << u("line ") + QString::number(i);
  return lines;
}

// One start of the program on its own folder, with the viewer's window made
// and its modal show answered by the real window.
class Session {
 public:
  using Act = std::function<void(platform::DialogView&)>;

  explicit Session(const QByteArray& ini) {
    if (!ini.isEmpty()) program.write(u("Ostrevin.ini"), QString::fromUtf8(ini).split(u("\r\n"), Qt::SkipEmptyParts));
  }
  void start() {
    program.start();
    dialogs::Install_Dialog_Views(&program.window());
    view = program.window().findChild<platform::DialogView*>(u("frm_ProcessLog"));
    ASSERT_NE(view, nullptr);
    // The opening's set-up lets events run while it reads the log: the user
    // acts once it has ended (the size hook is taken last), not from inside it.
    test::Answer_Modal_With_View(
        program.seams(), view, [] { return Is_FormSize_Hooked(forms::windows().frm_ProcessLog); },
        [this](platform::DialogView& window) {
          ++opened;
          if (act) act(window);
        });
  }
  // Opens the viewer through the View Log menu item, as a user's pick does.
  void openFromMenu(Act body) {
    act = std::move(body);
    QAction* item = program.window().binder().actionFor(program.model().mnu_ViewLog);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->text(), u(" View the Ostrevin log"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }
  void writeLog(const QStringList& lines) { ASSERT_TRUE(program.write(u("Ostrevin_Process.log"), lines)); }

  StartedProgram program;
  platform::DialogView* view = nullptr;
  Act act;
  int opened = 0;
};

class ProcessLogWindow : public ::testing::Test {
 protected:
  void SetUp() override { startSession({}); }
  void startSession(const QByteArray& ini) {
    session = std::make_unique<Session>(ini);
    session->start();
    ASSERT_FALSE(HasFailure());
  }
  // The program ends (its settings saved) and starts again on its settings file.
  void restart() {
    ASSERT_TRUE(mainwindow::Unload_Startform());
    const QByteArray ini = session->program.read(u("Ostrevin.ini"));
    ASSERT_FALSE(ini.isEmpty());
    session.reset();
    test::resetProgramState();
    startSession(ini);
  }

  forms::frm_ProcessLogModel& m() { return forms::windows().frm_ProcessLog; }
  forms::StartformModel& main() { return session->program.model(); }
  template <typename T>
  T* in(const forms::Control* c) {
    return qobject_cast<T*>(session->view->widgetFor(c));
  }
  QListWidget* list() { return in<QListWidget>(m().lst_ProcessLog); }
  QStringList rows() {
    QStringList r;
    for (int i = 0; i < list()->count(); ++i) r << list()->item(i)->text();
    return r;
  }
  QString text(const forms::Control* c) {
    if (auto* label = in<QLabel>(c)) return label->text();
    return in<QPushButton>(c)->text();
  }
  void click(const forms::Control* c) {
    QWidget* w = session->view->widgetFor(c);
    ASSERT_TRUE(w->isVisible()) << c->name().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = session->view->focusWidget();
    QTest::keyClick(focus ? focus : session->view, static_cast<Qt::Key>(key), modifiers);
  }
  QRect modelRect() { return {m().left(), m().top(), m().width(), m().height()}; }
  QRect mainRect() { return {main().left(), main().top(), main().width(), main().height()}; }

  std::unique_ptr<Session> session;
};

TEST_F(ProcessLogWindow, LogsOfEveryLengthGiveTheirLinesAndCounts) {
  struct Case {
    const char* what;
    std::optional<QStringList> log;  // none: no log file
    int shortCount, fullCount;
    bool switchEnabled;
    bool pipe = false;  // a named pipe under the log's name (a wait for it is bounded and fails the test)
  };
  const QStringList three{u("Newest entry"), u(""), u("        heading")};
  const Case cases[] = {
      {"missing", std::nullopt, 0, 0, false},
      {"a named pipe", std::nullopt, 0, 0, false, true},
      {"empty", QStringList{}, 0, 0, true},
      {"one line", QStringList{u("only")}, 1, 1, true},
      {"three lines, one empty", three, 3, 3, true},
      {"500 lines", numberedLines(500), 500, 500, true},
      {"1,000 lines", numberedLines(1000), 500, 1000, true},
      {"40,000 lines", numberedLines(40000), 500, 32767, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(session->program.file(u("Ostrevin_Process.log")));
    if (c.log) session->writeLog(*c.log);
    std::unique_ptr<test::NamedPipe> pipe;
    if (c.pipe) {
      pipe = std::make_unique<test::NamedPipe>(session->program.file(u("Ostrevin_Process.log")));
      ASSERT_TRUE(pipe->made());
    }
    session->openFromMenu([&](platform::DialogView&) {
      EXPECT_EQ(text(m().lbl_LogLines), QString::number(c.shortCount) + u(" Lines"));
      EXPECT_EQ(list()->count(), c.shortCount);
      if (c.log) {
        EXPECT_EQ(rows(), c.log->mid(0, c.shortCount));
      }
      // The first row (the newest entry) is selected; an empty list has none.
      EXPECT_EQ(list()->currentRow(), c.shortCount > 0 ? 0 : -1);
      EXPECT_EQ(in<QPushButton>(m().btn_LoadFullLog)->isEnabled(), c.switchEnabled);
      EXPECT_FALSE(in<QLabel>(m().lbl_LoadLog)->isVisible());
      if (!c.switchEnabled) {
        click(m().btn_Done);
        return;
      }
      click(m().btn_LoadFullLog);
      EXPECT_EQ(text(m().lbl_LogLines), QString::number(c.fullCount) + u(" Lines"));
      EXPECT_EQ(list()->count(), c.fullCount);
      if (c.log) {
        EXPECT_EQ(rows(), c.log->mid(0, c.fullCount));
        if (c.fullCount > 0) {
          EXPECT_EQ(list()->item(c.fullCount - 1)->text(), c.log->at(c.fullCount - 1));
        }
      }
      click(m().btn_LoadFullLog);
      EXPECT_EQ(list()->count(), c.shortCount);
      click(m().btn_Done);
    });
    EXPECT_FALSE(session->view->isVisible());
    if (pipe) {
      EXPECT_FALSE(pipe->opened()) << "the viewer waited on the pipe";
    }
  }
}

// Each line of the log is UTF-8 (as the program writes it) or, when it is
// not, Windows-1252 (a line written by another program on Windows).
TEST_F(ProcessLogWindow, ALineThatIsNotUtf8IsReadAsWindows1252) {
  QFile log(session->program.file(u("Ostrevin_Process.log")));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
  log.write(u("Entry “é”\r\n").toUtf8() + "            -- \x93" "Caf\xE9\x94 \x96 \x80" "5\r\n");
  log.close();
  session->openFromMenu([&](platform::DialogView&) {
    EXPECT_EQ(rows(), (QStringList{u("Entry “é”"), u("            -- “Café” – €5")}));
    click(m().btn_Done);
  });
}

TEST_F(ProcessLogWindow, TheSwitchCaptionsAndTheViewItWasClosedIn) {
  session->writeLog(numberedLines(1000));
  session->openFromMenu([&](platform::DialogView&) {
    EXPECT_EQ(text(m().btn_LoadFullLog), u("Load Full Log"));
    QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
    EXPECT_TRUE(session->view->grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/frm_ProcessLog.png")));
    click(m().btn_LoadFullLog);
    EXPECT_EQ(text(m().btn_LoadFullLog), u("Load 500 Lines"));
    EXPECT_EQ(text(m().lbl_LogLines), u("1000 Lines"));
    EXPECT_TRUE(session->view->widgetFor(m().btn_Done)->hasFocus());
    click(m().btn_Done);
  });
  // Reopened in the whole-log view, the file read afresh.
  session->writeLog(numberedLines(1200));
  session->openFromMenu([&](platform::DialogView&) {
    EXPECT_EQ(text(m().btn_LoadFullLog), u("Load 500 Lines"));
    EXPECT_EQ(text(m().lbl_LogLines), u("1200 Lines"));
    click(m().btn_LoadFullLog);
    EXPECT_EQ(text(m().btn_LoadFullLog), u("Load Full Log "));
    EXPECT_EQ(text(m().lbl_LogLines), u("500 Lines"));
    click(m().btn_Done);
  });
  session->openFromMenu([&](platform::DialogView&) {
    EXPECT_EQ(text(m().lbl_LogLines), u("500 Lines"));
    click(m().btn_Done);
  });
  EXPECT_EQ(session->opened, 3);
}

TEST_F(ProcessLogWindow, TheFontButtonsStopAtTheirLimits) {
  session->writeLog({u("a line")});
  struct Case {
    int stored;
    QWidget* (*button)(Session&);
    int expected;
  };
  auto inc = [](Session& s) { return s.view->widgetFor(forms::windows().frm_ProcessLog.img_FontInc); };
  auto dec = [](Session& s) { return s.view->widgetFor(forms::windows().frm_ProcessLog.img_FontDec); };
  auto reset = [](Session& s) { return s.view->widgetFor(forms::windows().frm_ProcessLog.img_FontReset); };
  const Case cases[] = {{34, inc, 35}, {35, inc, 35}, {40, inc, 40}, {40, dec, 39},
                        {5, dec, 4},   {4, dec, 4},   {30, reset, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    foundation().g_ProcessLogWindow.Font_Size = c.stored;
    session->openFromMenu([&](platform::DialogView&) {
      EXPECT_EQ(list()->font().pointSizeF(), c.stored);
      EXPECT_EQ(text(m().lbl_FontSize), u("Current Font Size ") + QString::number(c.stored));
      QTest::mouseClick(c.button(*session), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
      EXPECT_EQ(list()->font().pointSizeF(), c.expected);
      EXPECT_EQ(text(m().lbl_FontSize), u("Current Font Size ") + QString::number(c.expected));
      click(m().btn_Done);
    });
    // The record keeps the size read at start; the buttons change the list only.
    EXPECT_EQ(foundation().g_ProcessLogWindow.Font_Size, c.stored);
  }
  // Any mouse button works the buttons.
  foundation().g_ProcessLogWindow.Font_Size = 10;
  session->openFromMenu([&](platform::DialogView&) {
    QTest::mouseClick(session->view->widgetFor(m().img_FontInc), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(list()->font().pointSizeF(), 11);
    click(m().btn_Done);
  });
}

TEST_F(ProcessLogWindow, TheScrollBarReachesTheWidestLineAtEveryFontSize) {
  // The widest line stands in the middle; a longer line of narrow letters is
  // not the widest.
  QStringList log = numberedLines(2000);
  log[700] = u("            -- ") + QString(90, QLatin1Char('W'));
  log[1200] = QString(120, QLatin1Char('i'));
  session->writeLog(log);
  session->openFromMenu([&](platform::DialogView&) {
    click(m().btn_LoadFullLog);
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(step);
      QCoreApplication::processEvents();
      const QFontMetrics metrics(list()->font());
      const int reach = list()->horizontalScrollBar()->maximum() + list()->viewport()->width();
      EXPECT_GE(reach, metrics.horizontalAdvance(log[700]));
      EXPECT_LE(reach, metrics.horizontalAdvance(log[700]) + 40);
      // Every row is one line of the font high.
      EXPECT_GE(list()->visualItemRect(list()->item(5)).height(), metrics.height());
      EXPECT_LE(list()->visualItemRect(list()->item(5)).height(), metrics.height() + 8);
      QTest::mouseClick(session->view->widgetFor(m().img_FontInc), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
      QTest::mouseClick(session->view->widgetFor(m().img_FontInc), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    }
    click(m().btn_Done);
  });
}

TEST_F(ProcessLogWindow, NeverSmallerThanTheMainWindowWhileOpen) {
  session->writeLog(numberedLines(20));
  session->openFromMenu([&](platform::DialogView& view) {
    QWidget& mainWindow = session->program.window();
    const QSize least(platform::twipsToPixels(main().width()), platform::twipsToPixels(main().height()));
    EXPECT_EQ(view.minimumSize(), least);
    EXPECT_TRUE(Is_FormSize_Hooked(m()));
    view.resize(least.width() / 2, least.height() / 2);
    QCoreApplication::processEvents();
    EXPECT_GE(view.width(), least.width());
    EXPECT_GE(view.height(), least.height());
    EXPECT_GE(view.width(), mainWindow.width());
    // Bigger works, and the controls follow the corner.
    view.resize(least.width() + 120, least.height() + 80);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.size(), QSize(least.width() + 120, least.height() + 80));
    QWidget* grip = session->view->widgetFor(m().Shangle1);
    EXPECT_EQ(grip->x() + grip->width(), view.width());
    EXPECT_EQ(grip->y() + grip->height(), view.height());
    QWidget* done = session->view->widgetFor(m().btn_Done);
    EXPECT_EQ(view.width() - (done->x() + done->width()), 45);
    EXPECT_EQ(list()->x() + list()->width(), view.width() - 15);
    click(m().btn_Done);
  });
  EXPECT_FALSE(Is_FormSize_Hooked(m()));
  EXPECT_EQ(session->view->minimumSize(), QSize(0, 0));
}

TEST_F(ProcessLogWindow, FirstStartPlacementThenWhereItWasLeftAcrossARestart) {
  session->writeLog(numberedLines(3));
  ASSERT_FALSE(foundation().g_ProcessLogWindow.Not_First_Run);
  const QRect mainAtStart = mainRect();
  session->openFromMenu([&](platform::DialogView& view) {
    // A first start: the main window's place and size.
    EXPECT_EQ(modelRect(), mainAtStart);
    view.move(view.x() + 40, view.y() + 30);
    view.resize(view.width() + 100, view.height() + 60);
    QCoreApplication::processEvents();
    click(m().btn_Done);
  });
  const Window_Placement_Record stored = foundation().g_ProcessLogWindow;
  EXPECT_TRUE(stored.Not_First_Run);
  EXPECT_EQ(stored.Left, mainAtStart.left() + 40 * 15);
  EXPECT_EQ(stored.Top, mainAtStart.top() + 30 * 15);
  // (the real window's size is whole pixels)
  EXPECT_NEAR(stored.Width, mainAtStart.width() + 100 * 15, 15);
  EXPECT_NEAR(stored.Height, mainAtStart.height() + 60 * 15, 15);

  // Reopened where it was left; the close box is Done too.
  session->openFromMenu([&](platform::DialogView& view) {
    EXPECT_EQ(modelRect(), QRect(stored.Left, stored.Top, stored.Width, stored.Height));
    view.move(view.x() - 20, view.y());
    QCoreApplication::processEvents();
    // Each opening takes the size read at start; the size shown at the end
    // is the one stored.
    EXPECT_EQ(list()->font().pointSizeF(), 10);
    click(m().img_FontInc);
    view.close();
  });
  EXPECT_FALSE(session->view->isVisible());
  EXPECT_EQ(foundation().g_ProcessLogWindow.Left, stored.Left - 20 * 15);

  restart();
  ASSERT_FALSE(HasFailure());
  session->writeLog(numberedLines(3));
  EXPECT_TRUE(foundation().g_ProcessLogWindow.Not_First_Run);
  EXPECT_EQ(foundation().g_ProcessLogWindow.Font_Size, 11);
  session->openFromMenu([&](platform::DialogView&) {
    EXPECT_EQ(modelRect(), QRect(stored.Left - 20 * 15, stored.Top, stored.Width, stored.Height));
    EXPECT_EQ(list()->font().pointSizeF(), 11);
    EXPECT_EQ(text(m().lbl_FontSize), u("Current Font Size 11"));
    press(Qt::Key_Escape);
  });
  EXPECT_FALSE(session->view->isVisible());
}

TEST_F(ProcessLogWindow, KeysPlaceAndCloseIt) {
  session->writeLog(numberedLines(3));
  session->openFromMenu([&](platform::DialogView& view) {
    view.move(view.x() + 50, view.y() + 20);
    view.resize(view.width() + 200, view.height() + 100);
    QCoreApplication::processEvents();
    const QRect before = modelRect();
    // Ctrl+F12 and Alt+F12 do nothing.
    press(Qt::Key_F12, Qt::ControlModifier);
    press(Qt::Key_F12, Qt::AltModifier);
    EXPECT_EQ(modelRect(), before);
    // F12 centres it over the main window (its size kept).
    press(Qt::Key_F12);
    QCoreApplication::processEvents();
    // (the real window lies on whole pixels: within one of the centre)
    EXPECT_NEAR(m().left(), main().left() + (main().width() - before.width()) / 2.0, 15);
    EXPECT_NEAR(m().top(), main().top() + (main().height() - before.height()) / 2.0, 15);
    EXPECT_EQ(m().width(), before.width());
    // Shift+F12: the main window's place and size.
    press(Qt::Key_F12, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(m().left(), main().left());
    EXPECT_EQ(m().top(), main().top());
    EXPECT_NEAR(m().width(), main().width(), 15);
    EXPECT_NEAR(m().height(), main().height(), 15);
    EXPECT_TRUE(view.isVisible());
    press(Qt::Key_Return);
  });
  EXPECT_FALSE(session->view->isVisible());
  EXPECT_NEAR(foundation().g_ProcessLogWindow.Width, main().width(), 15);
  session->openFromMenu([&](platform::DialogView&) { press(Qt::Key_Select); });
  EXPECT_FALSE(session->view->isVisible());
  EXPECT_EQ(session->opened, 2);
}

}  // namespace
