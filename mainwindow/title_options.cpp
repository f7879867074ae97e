/*
 * Runs the file-title and video-title option groups of the Other Options frame. Each handler takes
 * a Title_Group, built afresh from windows().Startform, a pointer to the custom text in
 * foundation() and three caption strings, so one set of code serves both groups. The boxes gate
 * each other: a ticked Remove greys Custom, Set and Set's options. Otherwise a ticked Custom greys
 * Set and its options; otherwise Set is usable and its options follow its tick. The custom text
 * goes through the custom title dialog by way of foundation()'s g_CustomTitleCaption and
 * g_CustomTitleText. Every text update re-captions and re-sizes the Custom box and applies the
 * gating again.
 */
#include "mainwindow/title_options.h"

#include "dialogs/custom_title_dialog.h"
#include "foundation/layout_measure.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/startup.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

// Values of 1 and above count as ticked, unlike the subtitle frame's test for exactly 1.
bool ticked(const CheckBox* box) { return box->value() >= 1; }

void enableOptions(const Title_Group& g, bool on) {
  // Only items 1 and 2 of the option array are switched.
  g.options->item(1)->setEnabled(on);
  g.options->item(2)->setEnabled(on);
}

// The set box usable, and its options while it is ticked.
void enableSetBox(const Title_Group& g) {
  g.set->setEnabled(true);
  if (ticked(g.set)) enableOptions(g, true);
}

// The group's enabled states from its boxes as they stand.
void applyGroupStates(const Title_Group& g) {
  // Remove wins over Custom: with both ticked, all three are greyed, and Custom keeps its tick.
  if (ticked(g.remove)) {
    g.custom->setEnabled(false);
    g.set->setEnabled(false);
    enableOptions(g, false);
    return;
  }
  g.custom->setEnabled(true);
  if (ticked(g.custom)) {
    g.set->setEnabled(false);
    enableOptions(g, false);
  } else {
    enableSetBox(g);
  }
}

// A group's click handlers, as plain functions.
template <Title_Group (*Group)()>
void customChanged() {
  Custom_Title_Changed(Group());
}
template <Title_Group (*Group)()>
void setChanged() {
  Set_Title_Changed(Group());
}

}  // namespace

Title_Group File_Title_Group() {
  StartformModel& f = windows().Startform;
  return {f.chk_RemoveFileTitle, f.chk_CustomFileTitle, f.pic_CustomFileTitle, f.chk_SetFileTitle,
          f.opt_SetFileTitle,    f.mnu_PopupCFT,        f.mnu_PopupCFT1,       &foundation().g_CustomFileTitle,
          kFileTitleEmpty,       kFileTitleStored,      kFileTitleDialog};
}

Title_Group Video_Title_Group() {
  StartformModel& f = windows().Startform;
  return {f.chk_RemoveVideoTitle, f.chk_CustomVideoTitle, f.pic_CustomVideoTitle, f.chk_SetVideoTitle,
          f.opt_SetVideoTitle,    f.mnu_PopupCVT,         f.mnu_PopupCVT1,        &foundation().g_CustomVideoTitle,
          kVideoTitleEmpty,       kVideoTitleStored,      kVideoTitleDialog};
}

void Remove_Title_Released(const Title_Group& g) {
  if (!Window_Ready()) return;
  // When Remove is unticked while Custom is ticked, Set and its options stay greyed as Remove left
  // them.
  if (ticked(g.remove)) {
    g.custom->setEnabled(false);
    g.set->setEnabled(false);
    enableOptions(g, false);
  } else {
    g.custom->setEnabled(true);
    if (!ticked(g.custom)) enableSetBox(g);
  }
  Default_Run();
}

void Custom_Title_Changed(const Title_Group& g) {
  if (!Window_Ready()) return;
  if (ticked(g.custom)) {
    g.set->setEnabled(false);
    enableOptions(g, false);
  } else {
    enableSetBox(g);
  }
  Default_Run();
}

void Set_Title_Changed(const Title_Group& g) {
  // g_Unloading also stops the handler, so a click raised while the window unloads changes
  // nothing.
  if (!Window_Ready() || foundation().g_Unloading) return;
  // The options follow Set's value directly, and any nonzero value enables them.
  enableOptions(g, g.set->value() != 0);
  Default_Run();
}

void Update_Custom_Title_Box(const Title_Group& g) {
  StartformModel& f = windows().Startform;
  QString caption;
  // An empty text also unticks the Custom box; a stored text keeps whatever tick the box had.
  if (g.text->isEmpty()) {
    caption = QString::fromLatin1(g.emptyCaption);
    g.custom->setCaption(caption);
    g.custom->setValue(0);
  } else {
    caption = QString::fromLatin1(g.storedCaption);
    g.custom->setCaption(caption);
  }
  // The width is the caption measured in lbl_TestLabel, plus chk_TestCheck's width, plus 4 px. The
  // picture takes the same width, so its right-click area matches the box.
  g.custom->setWidth(roundTwips(measureWidth(*f.lbl_TestLabel, caption) + f.chk_TestCheck->width() + pxX(4)));
  g.customPicture->setWidth(g.custom->width());
  // All enabled states are worked out again, because the tick may have just been cleared.
  applyGroupStates(g);
  Default_Run();
}

void Update_CustomFileTitle_Box() { Update_Custom_Title_Box(File_Title_Group()); }
void Update_CustomVideoTitle_Box() { Update_Custom_Title_Box(Video_Title_Group()); }

void Custom_Title_Hand_Off(const Title_Group& g) {
  FoundationState& s = foundation();
  s.g_CustomTitleCaption = QString::fromLatin1(g.dialogCaption);
  // The text is copied back as soon as the dialog call returns, so this order relies on the dialog
  // having finished with g_CustomTitleText by then.
  s.g_CustomTitleText = *g.text;
  dialogs::Show_Custom_Title_Dialog();
  *g.text = s.g_CustomTitleText;
  Update_Custom_Title_Box(g);
}

void mnu_PopupCFT1_Click() { Custom_Title_Hand_Off(File_Title_Group()); }
void mnu_PopupCVT1_Click() { Custom_Title_Hand_Off(Video_Title_Group()); }

void Custom_Title_Box_Released(const Title_Group& g, int button) {
  // Only a right release (button 2) opens the pop-up.
  if (button != 2) return;
  const StartformModel& f = windows().Startform;
  // The picture's place inside fram_OtherOptions plus the frame's origin gives its window
  // position, raised 3 px.
  Show_Popup_Menu(g.popup, g.popupItem, f.fram_OtherOptions->left() + g.customPicture->left(),
                  f.fram_OtherOptions->top() + g.customPicture->top() - pxY(3));
  // The box is refreshed after the pop-up, whether or not its item was chosen.
  Update_Custom_Title_Box(g);
}

void Install_Title_Option_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context("titleOptionHandlers");
  // The lambdas capture the group function, not a Title_Group, so each event reads the controls
  // afresh.
  const struct {
    Title_Group (*group)();
    void (*handOff)();
    void (*customClick)();
    void (*setClick)();
  } groups[] = {
      {&File_Title_Group, &mnu_PopupCFT1_Click, &customChanged<&File_Title_Group>, &setChanged<&File_Title_Group>},
      {&Video_Title_Group, &mnu_PopupCVT1_Click, &customChanged<&Video_Title_Group>, &setChanged<&Video_Title_Group>},
  };
  for (const auto& entry : groups) {
    // This copy only finds the controls to connect.
    const Title_Group g = entry.group();
    const auto group = entry.group;
    On_Release(g.remove, context, [group](int) { Remove_Title_Released(group()); });
    On_Click(g.custom, context, entry.customClick);
    On_Click(g.set, context, entry.setClick);
    On_Release(g.custom, context, [group](int button) { Custom_Title_Box_Released(group(), button); });
    QObject::connect(g.customPicture, &Control::mouseUp, context,
                     [group](int button, int, int, int) { Custom_Title_Box_Released(group(), button); });
    QObject::connect(g.popupItem, &Control::click, context, entry.handOff);
  }
  // The file title's "If Empty" and "Always" hand the focus back once the window is ready.
  QObject::connect(f.opt_SetFileTitle, &OptionButtonArray::itemClick, context, [] {
    if (Window_Ready()) Default_Run();
  });
  for (OptionButton* b : f.opt_SetFileTitle->items())
    QObject::connect(b, &Control::mouseUp, context, [](int, int, int, int) {
      if (Window_Ready()) Default_Run();
    });
  // The Settings menu's two commands run the hand-offs.
  QObject::connect(f.mnu_CustomFileTitle, &Control::click, context, &mnu_PopupCFT1_Click);
  QObject::connect(f.mnu_CustomVideoTitle, &Control::click, context, &mnu_PopupCVT1_Click);
}

}  // namespace ostrevin::mainwindow
