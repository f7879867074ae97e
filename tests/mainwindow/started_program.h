#pragma once
// The program started in the test's own process from a program folder of the
// test's own: the load step on that folder, then the real main window shown on
// the offscreen platform (its activation runs on show). Message boxes, the
// viewer and the shell are answered by a FakeSeams. The screen and the work
// area are the headless 1920 × 1080 desktop.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/qt_screen_metrics.h"
#include "tests/support/fake_seams.h"
#include "tests/support/media.h"

namespace ostrevin::test {

class StartedProgram {
 public:
  StartedProgram() : m_previousMetrics(platform::setScreenMetrics(&m_metrics)) {}
  ~StartedProgram() {
    m_view.reset();
    platform::setScreenMetrics(m_previousMetrics);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // The program folder, ending with "/".
  QString folder() const { return m_dir.path() + QLatin1Char('/'); }
  QString file(const QString& name) const { return m_dir.filePath(name); }
  // Writes a file of the program folder (or a folder beside it) with CR LF line ends.
  bool write(const QString& name, const QStringList& lines) const {
    QDir().mkpath(QFileInfo(file(name)).absolutePath());
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (const QString& line : lines) f.write((line + QStringLiteral("\r\n")).toUtf8());
    return true;
  }
  // The folders of a batch: "videos/" in the program folder with the named
  // videos made in it (tiny: 1 s, 64 × 48 pixels) and an empty "target/",
  // and the settings file: the given lines, then the two folders as the last
  // ones used. False, with why, when one could not be made.
  bool writeBatchFolders(const QStringList& videoNames, const QStringList& settings, QString* error) const {
    if (!QDir().mkpath(videosFolder()) || !QDir().mkpath(targetFolder())) {
      *error = QStringLiteral("cannot make the folders");
      return false;
    }
    VideoSpec spec;
    spec.seconds = 1;
    spec.width = 64;
    spec.height = 48;
    for (const QString& name : videoNames)
      if (!Media::video(videosFolder() + name, spec, error)) return false;
    if (write(QStringLiteral("Ostrevin.ini"),
              settings + QStringList{QStringLiteral("[Most Recently Used Sources]"),
                                     QStringLiteral("MRU Sources=") + videosFolder(),
                                     QStringLiteral("[Most Recently Used Destinations]"),
                                     QStringLiteral("MRU Targets=") + targetFolder()}))
      return true;
    *error = QStringLiteral("cannot write the settings file");
    return false;
  }
  // The batch's folders, ending with "/".
  QString videosFolder() const { return file(QStringLiteral("videos")) + QLatin1Char('/'); }
  QString targetFolder() const { return file(QStringLiteral("target")) + QLatin1Char('/'); }

  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Runs the load step on the program folder and shows the window.
  void start() {
    mainwindow::Form_Load(folder());
    m_view = std::make_unique<mainwindow::StartformView>(forms::windows().Startform);
    m_view->show();
    QApplication::setActiveWindow(m_view.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
  }

  mainwindow::StartformView& window() const { return *m_view; }
  bool windowExists() const { return m_view != nullptr; }
  QWidget* widget(const forms::Control* c) const { return m_view->binder().widgetFor(c); }
  FakeSeams& seams() { return *m_seams; }

  // What a user does to a control's widget: a left or right click inside it
  // (near its left edge, half-way down, where a check box's square is), and
  // Space on it once it has the keyboard focus.
  void leftClick(const forms::Control* c) { click(c, Qt::LeftButton); }
  void rightClick(const forms::Control* c) { click(c, Qt::RightButton); }
  void pressSpace(const forms::Control* c) {
    QWidget* w = widget(c);
    w->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w->hasFocus()) << c->name().toStdString();
    QTest::keyClick(w, Qt::Key_Space);
  }
  // A left click on Run; the run it starts goes to its end before this returns.
  void clickRun() {
    leftClick(model().btn_RunOstrevin);
    QCoreApplication::processEvents();
  }
  forms::StartformModel& model() const { return forms::windows().Startform; }

  void click(const forms::Control* c, Qt::MouseButton button) {
    QWidget* w = widget(c);
    ASSERT_NE(w, nullptr) << c->name().toStdString();
    QTest::mouseClick(w, button, Qt::NoModifier, QPoint(5, w->height() / 2));
  }

  // The message boxes shown so far, by title.
  QStringList boxTitles() {
    QStringList titles;
    for (const SeamCall& c : m_seams->callsOf(QStringLiteral("messageBox"))) titles << c.title;
    return titles;
  }

 private:
  QTemporaryDir m_dir;
  FakeSeamsScope m_seams;
  platform::QtScreenMetrics m_metrics;
  platform::ScreenMetrics* m_previousMetrics;
  std::unique_ptr<mainwindow::StartformView> m_view;
};

}  // namespace ostrevin::test
