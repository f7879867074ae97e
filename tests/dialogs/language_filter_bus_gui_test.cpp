// The language filter's two lists as assistive technology meets them, through
// the real accessibility bus (tests/support/accessibility_bus.h: the program
// on a virtual X server in a D-Bus session of its own, a listener registered
// as a screen reader), in both filter dialogs (audio, subtitles):
//
// - An arrow moves the highlight, and the row it reaches stays focused and
//   selected as the bus reads it back once the program has handled what the
//   key left for later. (A list that had let its current row go right after
//   the arrow sent a screen reader (Orca) looking through every row for the
//   focus, and it said nothing for minutes.)
// - A row's Toggle and the table's row selection over the bus do what a click
//   on the row does: in "Languages" the language is chosen, in "Selected
//   Languages" it is given back; a first pick, then a different second one,
//   also the Toggle of the highlighted row.
// - Delete in "Selected Languages" gives the highlighted language back; the
//   other list, whose rows the move makes anew, tells no row of it focused
//   (a screen reader would follow the focus there, away from the keys), and
//   the list, emptied, is told focused itself (its row told focused has
//   gone).
// - The ten-language limit holds over the bus: an eleventh Toggle chooses
//   nothing.
// - Done, pressed over the bus, keeps what the bus chose.
#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/dialog_session_gui.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "LanguageFilterBus.DISABLED_OnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

// The states a row is told in over the bus (AT-SPI state bits).
constexpr uint kFocused = 1u << 12;
constexpr uint kSelected = 1u << 23;
uint toldStates(Listener& l, const QString& path) {
  QDBusMessage call = QDBusMessage::createMethodCall(l.appService, path, u("org.a11y.atspi.Accessible"), u("GetState"));
  const QDBusMessage reply = callOnBus(l.bus, call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  QList<uint> states;
  reply.arguments().front().value<QDBusArgument>() >> states;
  return states.isEmpty() ? 0 : states.front();
}

QStringList rowsOf(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}
// The bus path of a list's row.
QString rowPath(QListWidget* list, int row) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
  QAccessibleInterface* cell = iface ? iface->child(row) : nullptr;
  return cell ? pathOf(cell) : QString();
}
// The row of an entry (-1 when the list does not hold it).
int rowOf(const QListWidget* list, const QString& entry) { return static_cast<int>(rowsOf(list).indexOf(entry)); }

TEST(LanguageFilterBus, TheListsTakeTheBusAndKeepTheHighlight) {
  runChildOnTheBus(kChildTest, 480000);
}

// Run by the test above only.
TEST(LanguageFilterBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  StartedProgram program;
  QString error;
  ASSERT_TRUE(program.writeBatchFolders({}, {u("[Menu]"), u("Delete Processed File=False")}, &error))
      << error.toStdString();
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  dialogs::Install_Dialog_Views(&program.window());
  forms::StartformModel& f = program.model();
  forms::frm_CustomFilterModel& d = forms::windows().frm_CustomFilter;
  auto* view = program.window().findChild<platform::DialogView*>(d.name());
  ASSERT_NE(view, nullptr);

  struct Kind {
    const char* name;
    forms::MenuItem* item;
    const Custom_Filter_Record* record;
  };
  const Kind kinds[] = {{"audio", f.mnu_CustomAudioFilter, &foundation().g_AudioFilter},
                        {"subtitles", f.mnu_CustomSubtitleFilter, &foundation().g_SubsFilter}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    bool acted = false;
    test::Answer_Modal_With_View(program.seams(), view, nullptr, [&](platform::DialogView& up) {
      acted = true;
      auto* available = qobject_cast<QListWidget*>(up.widgetFor(d.lst_LanguageList));
      auto* chosen = qobject_cast<QListWidget*>(up.widgetFor(d.lst_LanguageSelection));
      ASSERT_TRUE(available && chosen);
      const auto highlighted = [](QListWidget* list) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.size() == 1 && selected.front() == list->currentItem() ? selected.front()->text() : QString();
      };

      // ---- Down in "Languages" (reached with Tab): the row it reaches
      // stays highlighted, and the bus reads it focused and selected.
      for (int i = 0; i < 10 && up.focusWidget() != available; ++i) {
        QWidget* at = up.focusWidget() ? up.focusWidget() : &up;
        QTest::keyClick(at, Qt::Key_Tab);
        // (With the bus listening, a key reaches the widget a little later.)
        waitFor([&] { return up.focusWidget() != at; }, 5000);
      }
      ASSERT_EQ(up.focusWidget(), available);
      EXPECT_TRUE(waitFor([&] { return highlighted(available) == u("Abkhazian (abk)"); }, 10000))
          << "the first row, as the list takes the focus";
      QTest::keyClick(available, Qt::Key_Down);
      EXPECT_TRUE(waitFor([&] { return available->currentRow() == 1; }, 10000));
      letQueuedRun();
      EXPECT_EQ(highlighted(available), u("Achinese (ace)"));
      const uint told = toldStates(l, rowPath(available, 1));
      EXPECT_TRUE(told & kFocused) << "the row the arrow reached is told focused";
      EXPECT_TRUE(told & kSelected) << "the row the arrow reached is told selected";
      EXPECT_EQ(chosen->count(), 0) << "an arrow chooses nothing";

      // ---- A row's Toggle chooses its language (English, not the
      // highlighted row); the Toggle of the highlighted row, which the take
      // moved to the next language, chooses that one; the table's row
      // selection chooses a third.
      const auto toggle = [&](QListWidget* list, const QString& entry) {
        const int row = rowOf(list, entry);
        EXPECT_GE(row, 0) << entry.toStdString();
        EXPECT_TRUE(l.doAction(rowPath(list, row), u("Toggle"))) << entry.toStdString();
      };
      toggle(available, u("English (eng)"));
      EXPECT_TRUE(waitFor([&] { return rowsOf(chosen) == QStringList{u("English (eng)")}; }, 10000))
          << rowsOf(chosen).join(u(", ")).toStdString();
      EXPECT_FALSE(rowsOf(available).contains(u("English (eng)")));
      letQueuedRun();
      EXPECT_EQ(highlighted(available), u("Erzya (myv)"));
      toggle(available, highlighted(available));
      EXPECT_TRUE(waitFor([&] { return rowsOf(chosen) == (QStringList{u("English (eng)"), u("Erzya (myv)")}); }, 10000))
          << rowsOf(chosen).join(u(", ")).toStdString();
      EXPECT_TRUE(l.selectRow(pathOf(available), rowOf(available, u("French (fre)"))));
      EXPECT_TRUE(waitFor([&] { return rowsOf(chosen).size() == 3; }, 10000));
      EXPECT_EQ(rowsOf(chosen), (QStringList{u("English (eng)"), u("Erzya (myv)"), u("French (fre)")}));
      EXPECT_EQ(d.lbl_SelLanguages->caption(), u("Selected Languages  =  3"));

      // ---- In "Selected Languages" a row's Toggle gives its language back,
      // and so does the row selection.
      toggle(chosen, u("Erzya (myv)"));
      EXPECT_TRUE(waitFor([&] { return rowsOf(chosen) == (QStringList{u("English (eng)"), u("French (fre)")}); }, 10000))
          << rowsOf(chosen).join(u(", ")).toStdString();
      EXPECT_TRUE(rowsOf(available).contains(u("Erzya (myv)")));
      EXPECT_TRUE(l.selectRow(pathOf(chosen), rowOf(chosen, u("French (fre)"))));
      EXPECT_TRUE(waitFor([&] { return rowsOf(chosen) == QStringList{u("English (eng)")}; }, 10000))
          << rowsOf(chosen).join(u(", ")).toStdString();

      // ---- Delete in "Selected Languages" (reached with Shift+Tab) gives
      // English back: the other list's rows are made anew, but no row of it
      // is told focused, where the keys are not.
      for (int i = 0; i < 10 && up.focusWidget() != chosen; ++i) {
        QWidget* at = up.focusWidget() ? up.focusWidget() : &up;
        QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
        waitFor([&] { return up.focusWidget() != at; }, 5000);
      }
      ASSERT_EQ(up.focusWidget(), chosen);
      ASSERT_TRUE(waitFor([&] { return highlighted(chosen) == u("English (eng)"); }, 10000));
      l.events.clear();
      QTest::keyClick(chosen, Qt::Key_Delete);
      EXPECT_TRUE(waitFor([&] { return chosen->count() == 0; }, 10000));
      letQueuedRun();
      EXPECT_EQ(rowsOf(available).size(), static_cast<int>(foundation().g_LanguageTable.size()));
      // (What the program sent has come back over the bus once it answers a
      // later question.)
      toldStates(l, pathOf(chosen));
      QSet<QString> otherRows;
      for (int i = 0; i < available->count(); ++i) otherRows.insert(rowPath(available, i));
      bool emptiedListFocused = false;
      for (const BusEvent& e : l.events) {
        const bool focus =
            e.member == u("Focus") || (e.member == u("StateChanged") && e.kind == u("focused") && e.detail1 == 1);
        EXPECT_FALSE(focus && otherRows.contains(e.path)) << "a row of the other list is told focused:\n"
                                                          << describe(l.events);
        emptiedListFocused = emptiedListFocused || (focus && e.path == pathOf(chosen));
      }
      EXPECT_TRUE(emptiedListFocused) << "the emptied list, which has the keys, is told focused again:\n"
                                      << describe(l.events);

      // ---- Ten at most: ten by their Toggles, then an eleventh.
      for (int n = 0; n < 12 && chosen->count() < 10; ++n) {
        const QString next = rowsOf(available).value(0);
        toggle(available, next);
        EXPECT_TRUE(waitFor([&] { return rowsOf(chosen).contains(next); }, 10000)) << next.toStdString();
      }
      ASSERT_EQ(chosen->count(), 10);
      const QString eleventh = rowsOf(available).value(5);
      toggle(available, eleventh);
      EXPECT_TRUE(l.selectRow(pathOf(available), rowOf(available, u("German (ger)"))));
      letQueuedRun();
      EXPECT_EQ(chosen->count(), 10) << "no eleventh language";
      EXPECT_TRUE(rowsOf(available).contains(eleventh));
      EXPECT_TRUE(rowsOf(available).contains(u("German (ger)")));
      EXPECT_EQ(d.lbl_SelLanguages->caption(), u("Selected Languages  =  10"));

      // Done, pressed over the bus.
      EXPECT_TRUE(l.doAction(pathOf(up.widgetFor(d.btn_Done)), u("Press")));
    });
    program.window().activateWindow();
    EXPECT_TRUE(waitFor([&] { return program.window().isActiveWindow(); }, 20000));
    EXPECT_TRUE(l.doAction(menuItemPath(program.window().menuBar(), program.window().binder().actionFor(k.item)),
                           u("Press")));
    EXPECT_TRUE(waitFor([&] { return acted && !d.visible(); }, 60000));
    program.seams().modalHandlers.remove(d.name());
    EXPECT_EQ(k.record->Count, 10);
    EXPECT_TRUE(k.record->Languages.startsWith(u("Abkhazian (abk):Achinese (ace):"))) << k.record->Languages.toStdString();
    for (const char* givenBack : {"English (eng)", "Erzya (myv)", "French (fre)"})
      EXPECT_FALSE(k.record->Languages.contains(u(givenBack))) << givenBack;
  }
}

}  // namespace
