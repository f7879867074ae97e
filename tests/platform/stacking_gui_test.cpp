// Stacking of a window's controls on the screen: the widgets of one container
// stand in the order of their models (a control brought to the front or sent
// to the back goes there), and a change of order moves only the widget whose
// order changed, so that its siblings are not painted again: a caption label
// brought to the front after every file of a walk does not repaint the whole
// window.
#include <QApplication>
#include <QHash>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/form.h"
#include "platform/gui/form_binder.h"

using namespace ostrevin;

namespace {

constexpr int kLabels = 6;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
 public:
  QHash<QObject*, int> paints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return QObject::eventFilter(watched, event);
  }
};

struct StackCase {
  const char* name;
  int moved;    // the label whose order changes (index)
  bool toFront; // brought to the front, else sent to the back
  QVector<int> order;  // the labels' stacking afterwards, from the bottom up
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class Stacking : public ::testing::TestWithParam<StackCase> {};

TEST_P(Stacking, OnlyTheWidgetWhoseOrderChangedMoves) {
  const StackCase& c = GetParam();
  forms::Form form(QStringLiteral("frm_Stack"));
  forms::Frame* frame = form.addFrame(QStringLiteral("fram_All"), nullptr, QString());
  frame->move(0, 0, 6000, 3000);
  QVector<forms::Label*> labels;
  for (int i = 0; i < kLabels; ++i) {
    // Side by side: no label covers another.
    labels << form.addLabel(QStringLiteral("lbl_%1").arg(i), frame, QStringLiteral("L%1").arg(i));
    labels.last()->move(i * 900, 0, 800, 300);
  }
  QWidget root;
  root.resize(420, 220);
  platform::FormBinder binder(form, &root);
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  QCoreApplication::processEvents();

  PaintCounter counter;
  for (forms::Label* label : labels) binder.widgetFor(label)->installEventFilter(&counter);
  if (c.toFront)
    labels[c.moved]->bringToFront();
  else
    labels[c.moved]->sendToBack();
  QCoreApplication::processEvents();

  QVector<int> order;
  for (QObject* child : binder.widgetFor(frame)->children())
    for (int i = 0; i < kLabels; ++i)
      if (child == binder.widgetFor(labels[i])) order << i;
  EXPECT_EQ(order, c.order);
  // The others are not painted again (the changed one is refreshed, and may be).
  for (int i = 0; i < kLabels; ++i) {
    if (i == c.moved) continue;
    EXPECT_EQ(counter.paints.value(binder.widgetFor(labels[i])), 0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stacking,
    ::testing::Values(StackCase{"MiddleToFront", 2, true, {0, 1, 3, 4, 5, 2}},
                      StackCase{"TopToBack", 5, false, {5, 0, 1, 2, 3, 4}},
                      StackCase{"BottomToFront", 0, true, {1, 2, 3, 4, 5, 0}},
                      // Already where it goes: nothing moves.
                      StackCase{"TopToFront", 5, true, {0, 1, 2, 3, 4, 5}},
                      StackCase{"BottomToBack", 0, false, {0, 1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<StackCase>& p) { return std::string(p.param.name); });

}  // namespace
