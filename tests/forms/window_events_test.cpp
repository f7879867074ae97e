// The events every window model and control model carries, headless: the
// focus moving between controls, the load step running once, close requests,
// the caret of a text box and typed characters offered to an editable combo box.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "forms/forms.h"

using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(WindowEvents, TheFocusMovesOnceFromOneControlToTheNext) {
  Form form(u("frm_Test"));
  TextBox* first = form.addTextBox(u("txt_First"), nullptr);
  CommandButton* second = form.addButton(u("btn_Second"), nullptr, u("Go"));
  QSignalSpy firstGot(first, &Control::gotFocus);
  QSignalSpy firstLost(first, &Control::lostFocus);
  QSignalSpy secondGot(second, &Control::gotFocus);
  QSignalSpy requested(second, &Control::focusRequested);

  first->setFocus();
  EXPECT_EQ(form.activeControl(), first);
  EXPECT_EQ(firstGot.count(), 1);
  // Asking again changes nothing, but the view is asked to follow again.
  first->setFocus();
  EXPECT_EQ(firstGot.count(), 1);
  EXPECT_EQ(firstLost.count(), 0);

  second->setFocus();
  EXPECT_EQ(firstLost.count(), 1);
  EXPECT_EQ(secondGot.count(), 1);
  EXPECT_EQ(requested.count(), 1);
  // The view reports the same move (its widget took the focus): nothing more.
  form.focusTo(second);
  EXPECT_EQ(secondGot.count(), 1);
  EXPECT_EQ(firstLost.count(), 1);
  // The focus leaving the window's controls altogether.
  form.focusTo(nullptr);
  EXPECT_EQ(form.activeControl(), nullptr);
  EXPECT_EQ(secondGot.count(), 1);
}

TEST(WindowEvents, TheLoadStepRunsOnceAndCloseRequestsCanBeRefused) {
  Form form(u("frm_Test"));
  QSignalSpy loads(&form, &Form::load);
  EXPECT_FALSE(form.loaded());
  form.ensureLoaded();
  form.ensureLoaded();
  EXPECT_EQ(loads.count(), 1);
  EXPECT_TRUE(form.loaded());

  // Nobody refuses: the request passes.
  EXPECT_TRUE(form.requestClose(unload::WindowManager));
  // A handler that keeps the window for the window manager's request only.
  QVector<int> modes;
  QObject::connect(&form, &Form::queryUnload, [&modes](bool* cancel, int mode) {
    modes << mode;
    if (mode == unload::WindowManager) *cancel = true;
  });
  EXPECT_FALSE(form.requestClose(unload::WindowManager));
  EXPECT_TRUE(form.requestClose(unload::Code));
  EXPECT_EQ(modes, (QVector<int>{unload::WindowManager, unload::Code}));
}

TEST(WindowEvents, ATextBoxCaretStaysWithinItsText) {
  Form form(u("frm_Test"));
  TextBox* box = form.addTextBox(u("txt_Value"), nullptr, u("12345"));
  QSignalSpy changed(box, &Control::changed);
  box->setSelStart(3);
  EXPECT_EQ(box->selStart(), 3);
  EXPECT_EQ(changed.count(), 1);
  box->setSelStart(99);
  EXPECT_EQ(box->selStart(), 5);
  box->setSelStart(-2);
  EXPECT_EQ(box->selStart(), 0);
  // The text changing keeps the caret where it is, within the new text.
  box->setSelStart(4);
  box->setText(u("12"));
  EXPECT_EQ(box->selStart(), 2);
  box->setText(u("123456"));
  EXPECT_EQ(box->selStart(), 2);
  // A user's edit: the change handlers see the caret where the typing left it.
  int caretSeen = -1;
  QObject::connect(box, &TextBox::change, [box, &caretSeen] { caretSeen = box->selStart(); });
  box->userEdit(u("1234567"), 7);
  EXPECT_EQ(caretSeen, 7);
  box->userEdit(u("1234567"), 40);
  EXPECT_EQ(box->selStart(), 7);
}

TEST(WindowEvents, AnEditableComboBoxTakesTypedCharactersThroughItsFilter) {
  Form form(u("frm_Test"));
  ListControl* combo = form.addComboBox(u("cbo_Value"), nullptr);
  EXPECT_FALSE(combo->editable());
  combo->setEditable(true);
  EXPECT_TRUE(combo->editable());
  QObject::connect(combo, &Control::keyPress, [](int* key) {
    if (*key == 'x') *key = 0;
    if (*key == 'a') *key = 'A';
  });
  EXPECT_EQ(combo->offerKey('x'), 0);
  EXPECT_EQ(combo->offerKey('a'), 'A');
  EXPECT_EQ(combo->offerKey('5'), '5');
  // A pick from the list puts the entry into the edit line; typed text replaces it.
  QSignalSpy changes(combo, &ListControl::change);
  combo->addItem(u("25p"));
  combo->setListIndex(0);
  EXPECT_EQ(combo->text(), u("25p"));
  combo->setText(u("50i"));
  EXPECT_EQ(combo->text(), u("50i"));
  EXPECT_EQ(changes.count(), 1);
}

}  // namespace
