#include "mainwindow/view/startform_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "forms/forms.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

// Controls drawn by their container or without any picture of their own.
bool paintedOrInvisible(const Control* c) {
  return c->kind() == ControlKind::Timer || c->kind() == ControlKind::MenuItem || c->kind() == ControlKind::Line ||
         c->kind() == ControlKind::Shape || c->kind() == ControlKind::OptionButtonArray;
}

TEST(StartformView, HasAWidgetForEveryVisibleControlAndRenders) {
  test::FakeSeamsScope seams;
  StartformModel& model = windows().Startform;
  mainwindow::StartformView view(model);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  int bound = 0;
  for (Control* c : model.controls()) {
    if (paintedOrInvisible(c)) continue;
    QWidget* w = view.binder().widgetFor(c);
    ASSERT_NE(w, nullptr) << c->name().toStdString();
    EXPECT_EQ(w->objectName(), c->name());
    ++bound;
  }
  for (OptionButton* item : model.opt_SetFileTitle->items()) EXPECT_NE(view.binder().widgetFor(item), nullptr);
  EXPECT_GT(bound, 100);

  // Placement follows the model's twips: 15 twips to a pixel.
  QWidget* run = view.binder().widgetFor(model.btn_RunOstrevin);
  EXPECT_EQ(run->geometry().width(), model.btn_RunOstrevin->width() / 15);
  EXPECT_EQ(static_cast<QPushButton*>(run)->text(), QStringLiteral("Run Ostrevin"));

  // The menu bar carries the four top menus; pop-ups are not in it.
  const QList<QAction*> top = view.menuBar()->actions();
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(top[3]->text(), QStringLiteral("&Help"));

  const QImage shot = view.grab().toImage();
  EXPECT_FALSE(shot.isNull());
  // The picture is the whole window (its size fixed at its first activation).
  EXPECT_EQ(shot.size(), view.size() * view.devicePixelRatio());
  EXPECT_GT(shot.width(), 700);
  QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
  EXPECT_TRUE(shot.save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/startform_plain.png")));
}

TEST(StartformView, BindsBothWays) {
  test::FakeSeamsScope seams;
  StartformModel& model = windows().Startform;
  mainwindow::StartformView view(model);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  // A user's click changes the model and raises Click once.
  auto* box = static_cast<QCheckBox*>(view.binder().widgetFor(model.chk_AddSubs));
  QSignalSpy clicks(model.chk_AddSubs, &Control::click);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
  EXPECT_EQ(model.chk_AddSubs->value(), 1);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(box->checkState(), Qt::Checked);

  // Code sets the model; the widget follows.
  model.chk_AddSubs->setValue(2);
  EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
  model.chk_AddSubs->setCaption(QStringLiteral("Changed"));
  EXPECT_EQ(box->text(), QStringLiteral("Changed"));
  model.chk_AddSubs->setVisible(false);
  EXPECT_FALSE(box->isVisible());

  // Releases reach the model with the button and the shift state.
  QSignalSpy ups(model.btn_RunOstrevin, &Control::mouseUp);
  QWidget* run = view.binder().widgetFor(model.btn_RunOstrevin);
  QTest::mouseClick(run, Qt::RightButton, Qt::ShiftModifier, QPoint(4, 4));
  ASSERT_EQ(ups.count(), 1);
  EXPECT_EQ(ups[0][0].toInt(), 2);
  EXPECT_EQ(ups[0][1].toInt(), 1);

  // Typing goes through the text box's key handler.
  QObject::connect(model.txt_AudioDelayValue, &TextBox::keyPress, [](int* key) {
    if (*key == 'a') *key = 0;
  });
  auto* edit = static_cast<QLineEdit*>(view.binder().widgetFor(model.txt_AudioDelayValue));
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("1a2"));
  EXPECT_EQ(model.txt_AudioDelayValue->text(), QStringLiteral("12"));

  // A menu command raises the item's Click; its check mark stays the model's.
  QSignalSpy menuClicks(model.mnu_SaveOnQuit, &Control::click);
  QAction* save = view.binder().actionFor(model.mnu_SaveOnQuit);
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_EQ(menuClicks.count(), 1);
  EXPECT_TRUE(save->isChecked());
  EXPECT_TRUE(model.mnu_SaveOnQuit->checked());
  model.mnu_Verbosity7->setVisible(true);
  EXPECT_TRUE(view.binder().actionFor(model.mnu_Verbosity7)->isVisible());

  // Option buttons: a click selects the item in the model.
  auto* always = static_cast<QRadioButton*>(view.binder().widgetFor(model.opt_SetVideoTitle->item(2)));
  QTest::mouseClick(always, Qt::LeftButton, {}, QPoint(5, always->height() / 2));
  EXPECT_EQ(model.opt_SetVideoTitle->selected(), 2);

  // A control created at run time gets its widget.
  Label* caption = model.addLabel(QStringLiteral("lbl_RunTime"), model.fram_WholeForm, QStringLiteral("Video"));
  auto* label = qobject_cast<QLabel*>(view.binder().widgetFor(caption));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Video"));
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// The darkest grey of a widget as drawn: its text when that is the darkest
// thing in it.
int darkest(QWidget* w) {
  const QImage image = w->grab().toImage();
  int least = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) least = std::min(least, qGray(image.pixel(x, y)));
  return least;
}

bool insideOf(const Control* c, const Control* frame) {
  for (c = c->container(); c; c = c->container())
    if (c == frame) return true;
  return false;
}

TEST(StartformView, ADisabledControlLooksDisabledALockedFrameChangesNoColours) {
  test::FakeSeamsScope seams;
  StartformModel& model = windows().Startform;
  mainwindow::StartformView view(model);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  for (Control* c : {static_cast<Control*>(model.chk_AddSubs), static_cast<Control*>(model.btn_RunOstrevin)}) {
    SCOPED_TRACE(c->name().toStdString());
    QWidget* w = view.binder().widgetFor(c);
    ASSERT_NE(w, nullptr);
    const int enabled = darkest(w);
    EXPECT_LT(enabled, 60) << "dark text";

    // Inside the disabled frame that holds the options, as during a run.
    if (insideOf(c, model.fram_WholeForm)) {
      model.fram_WholeForm->setEnabled(false);
      EXPECT_FALSE(w->isEnabled());
      EXPECT_EQ(darkest(w), enabled);
      model.fram_WholeForm->setEnabled(true);
    }

    // Disabled itself: greyed.
    c->setEnabled(false);
    EXPECT_GT(darkest(w), enabled + 60);
    EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::WindowText),
              QApplication::palette(w).color(QPalette::Disabled, QPalette::WindowText));
    c->setEnabled(true);
    EXPECT_EQ(darkest(w), enabled);
  }
}

}  // namespace
