#pragma once
// The real main window on the offscreen platform, laid out as the load step
// lays it out (tests/mainwindow/load_step_layout.h) at a font size of the
// test's choosing, with the window's own handlers connected, then shown (its
// first activation fixes its size). The screen metrics are Qt's; the test
// brings its own seams.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "forms/forms.h"
#include "mainwindow/handlers.h"
#include "mainwindow/layout_path_boxes.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/qt_screen_metrics.h"
#include "tests/mainwindow/load_step_layout.h"

namespace ostrevin::test {

class LaidOutWindow {
 public:
  LaidOutWindow() : m_previousMetrics(platform::setScreenMetrics(&m_metrics)) {}
  ~LaidOutWindow() {
    m_view.reset();
    platform::setScreenMetrics(m_previousMetrics);
  }
  LaidOutWindow(const LaidOutWindow&) = delete;
  LaidOutWindow& operator=(const LaidOutWindow&) = delete;

  // The load step's layout at the font size; the window's handlers connected.
  void layOut(int fontSize = 10) {
    mainwin().g_FontSize = fontSize;
    layOutAsAtLoad();
    mainwindow::Install_Main_Window_Handlers();
  }
  // The three optional folder boxes switched on, arranged as their check boxes' handlers do.
  void showAllFolderBoxes() {
    forms::StartformModel& f = model();
    for (forms::CheckBox* box : {f.chk_AudioPath, f.chk_SubsPath, f.chk_ChaptersPath}) box->setValue(1);
    mainwindow::Arrange_Path_Boxes();
  }
  // Makes the window and shows it.
  void show() {
    m_view = std::make_unique<mainwindow::StartformView>(model());
    m_view->show();
    QApplication::setActiveWindow(m_view.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
  }

  mainwindow::StartformView& window() const { return *m_view; }
  QWidget* widget(const forms::Control* c) const { return m_view->binder().widgetFor(c); }
  forms::StartformModel& model() const { return forms::windows().Startform; }

 private:
  platform::QtScreenMetrics m_metrics;
  platform::ScreenMetrics* m_previousMetrics;
  std::unique_ptr<mainwindow::StartformView> m_view;
};

}  // namespace ostrevin::test
