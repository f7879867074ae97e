// The options editor's file list driven by assistive technology over the real
// accessibility bus (tests/support/accessibility_bus.h): a row taken from the
// selection and another one added, by the table's row selection or by the
// rows' Toggle, is the list's click: the boxes show the selected file's
// values, a title typed then is what Apply writes into that file (and no
// other), and the selection stays where the bus put it.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/dialog_session_gui.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "OptionsListBus.DISABLED_OnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(OptionsListBus, ARowSelectedOverTheBusIsTheOneApplyWrites) { runChildOnTheBus(kChildTest); }

// Run by the test above only.
TEST(OptionsListBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  StartedProgram program;
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(videos + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  };
  const auto read = [&](const QString& name) {
    QFile file(videos + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  };
  for (const char* name : {"a.ac3", "b.ac3", "c.ac3"}) write(u(name), {});
  write(u("a.ac3.opt"), "Title=Alpha\r\n");
  write(u("b.ac3.opt"), "Title=Bravo\r\n");
  write(u("c.ac3.opt"), "Title=Charlie\r\n");
  ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Most Recently Used Sources]"), u("MRU Sources=") + videos}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  dialogs::Install_Dialog_Views(&program.window());
  forms::frm_OptionsFilesModel& e = forms::windows().frm_OptionsFiles;
  auto* view = program.window().findChild<platform::DialogView*>(u("frm_OptionsFiles"));
  ASSERT_NE(view, nullptr);
  auto* tree = qobject_cast<QTreeWidget*>(view->widgetFor(e.lvw_Files));
  auto* title = qobject_cast<QLineEdit*>(view->widgetFor(e.txt_Title));
  ASSERT_TRUE(tree && title);

  // Each way of selecting over the bus: the row (a, b, c: 0, 1, 2) taken
  // from the selection and the one added.
  struct Road {
    const char* what;
    bool toggle;  // the rows' Toggle, else the table's row selection
    int from, to;
    const char* typed;
    const char* written;  // the file Apply writes
  };
  const Road roads[] = {{"the table's row selection", false, 0, 1, "First", "b.ac3.opt"},
                        {"the rows' Toggle", true, 1, 2, "Second", "c.ac3.opt"}};
  bool acted = false;
  test::Answer_Modal_With_View(program.seams(), view, [&] { return tree->topLevelItemCount() == 3; },
                               [&](platform::DialogView& open) {
    acted = true;
    // The first row clicked with the mouse: its values show.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_TRUE(waitFor([&] { return title->text() == u("Alpha"); }, 20000)) << "the click loaded the boxes";
    for (const Road& r : roads) {
      SCOPED_TRACE(r.what);
      const QByteArray untouched = read(tree->topLevelItem(r.from)->text(1));
      QAccessibleInterface* table = QAccessible::queryAccessibleInterface(tree);
      ASSERT_NE(table, nullptr);
      const auto cell = [&](int row) {
        QAccessibleInterface* at = table->tableInterface() ? table->tableInterface()->cellAt(row, 0) : nullptr;
        return at ? pathOf(at) : QString();
      };
      if (r.toggle) {
        EXPECT_TRUE(l.doAction(cell(r.from), u("Toggle")));
        EXPECT_TRUE(l.doAction(cell(r.to), u("Toggle")));
      } else {
        EXPECT_TRUE(l.deselectRow(pathOf(tree), r.from));
        EXPECT_TRUE(l.selectRow(pathOf(tree), r.to));
      }
      const QString values = QString::fromUtf8(read(tree->topLevelItem(r.to)->text(1))).section(u("="), 1).trimmed();
      EXPECT_TRUE(waitFor([&] { return title->text() == values; }, 20000))
          << "the boxes follow the selected row: " << title->text().toStdString() << " for " << values.toStdString();
      letQueuedRun();
      ASSERT_EQ(trackopts().capturedRows.size(), 1);
      EXPECT_EQ(trackopts().capturedRows.front().Media_Name, tree->topLevelItem(r.to)->text(0));
      EXPECT_EQ(tree->currentItem(), tree->topLevelItem(r.to)) << "the row added is the current one";
      // A new title typed and applied goes into the selected row's file
      // (the keys reach the window as the window system hands them on).
      QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(4, title->height() / 2));
      QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(title, u(r.typed));
      EXPECT_TRUE(waitFor([&] { return e.txt_Title->text() == u(r.typed); }, 20000))
          << "typed: " << title->text().toStdString();
      auto* apply = qobject_cast<QPushButton*>(open.widgetFor(e.btn_Apply));
      QTest::mouseClick(apply, Qt::LeftButton, Qt::NoModifier, QPoint(6, apply->height() / 2));
      const QByteArray wanted = QByteArray("Title=") + r.typed + "\r\n";
      EXPECT_TRUE(waitFor([&] { return read(u(r.written)) == wanted; }, 20000))
          << "Apply wrote the selected row's file: " << read(u(r.written)).toStdString();
      EXPECT_EQ(read(tree->topLevelItem(r.from)->text(1)), untouched) << "the row left has its file as it was";
      letQueuedRun();
      const QList<QTreeWidgetItem*> selected = tree->selectedItems();
      EXPECT_EQ(selected, QList<QTreeWidgetItem*>{tree->topLevelItem(r.to)}) << "the selection stays";
    }
    open.close();
  });
  QAction* item = program.window().binder().actionFor(program.model().mnu_AudioOptionsFile);
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(acted);
  EXPECT_FALSE(view->isVisible());
}

}  // namespace
