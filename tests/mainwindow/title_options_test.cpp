// The file-title and video-title groups on the models: the cascades of the
// remove, custom and set boxes as one table, the refresh step as another, the
// hand-off to the custom title dialog from the pop-up items and the Settings
// menu, and the custom box's pop-up. Each case runs in both groups.
#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include "dialogs/custom_title_dialog.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/title_options.h"
#include "tests/support/fake_seams.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The enabled states of a group as four letters (e usable, d greyed): the
// custom box, the set box, "If Empty", "Always".
QString statesOf(const Title_Group& g) {
  QString out;
  for (const Control* c : {static_cast<const Control*>(g.custom), static_cast<const Control*>(g.set),
                           static_cast<const Control*>(g.options->item(1)),
                           static_cast<const Control*>(g.options->item(2))})
    out += c->enabled() ? QLatin1Char('e') : QLatin1Char('d');
  return out;
}

void setStates(const Title_Group& g, const char* states) {
  const QString s = u(states);
  g.custom->setEnabled(s[0] == QLatin1Char('e'));
  g.set->setEnabled(s[1] == QLatin1Char('e'));
  g.options->item(1)->setEnabled(s[2] == QLatin1Char('e'));
  g.options->item(2)->setEnabled(s[3] == QLatin1Char('e'));
}

class TitleOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    Install_Title_Option_Handlers();
    dialogs::Install_Custom_Title_Handlers();
    windows().Startform.chk_TestCheck->setWidth(24 * 15);
    foundation().g_FormReady = true;
  }
  // The start state, set while the window is not ready (no handler runs).
  void start(const Title_Group& g, int remove, int custom, int set, const char* states) {
    foundation().g_FormReady = false;
    g.remove->setValue(remove);
    g.custom->setValue(custom);
    g.set->setValue(set);
    g.options->item(2)->setValue(true);
    setStates(g, states);
    foundation().g_FormReady = true;
  }

  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
};

TEST_F(TitleOptions, TheCascades) {
  enum Action { ReleaseRemove, SetCustom, SetSet };
  struct Case {
    const char* name;
    int remove, custom, set;
    const char* before;
    Action action;
    int to;
    const char* after;
  };
  const Case cases[] = {
      // T1: the remove box released.
      {"remove ticked", 0, 0, 1, "eeee", ReleaseRemove, 1, "dddd"},
      {"remove unticked, set ticked", 1, 0, 1, "dddd", ReleaseRemove, 0, "eeee"},
      {"remove unticked, set unticked", 1, 0, 0, "dddd", ReleaseRemove, 0, "eedd"},
      {"remove unticked, custom ticked", 1, 1, 1, "dddd", ReleaseRemove, 0, "eddd"},
      {"remove released, value unchanged", 0, 0, 1, "eddd", ReleaseRemove, 0, "eeee"},
      // T2: the custom box changed.
      {"custom ticked", 0, 0, 1, "eeee", SetCustom, 1, "eddd"},
      {"custom unticked, set ticked", 0, 1, 1, "eddd", SetCustom, 0, "eeee"},
      {"custom unticked, set unticked", 0, 1, 0, "eddd", SetCustom, 0, "eedd"},
      // T3: the set box changed; its options follow it, the selected one stays.
      {"set unticked", 0, 0, 1, "eeee", SetSet, 0, "eedd"},
      {"set ticked", 0, 0, 0, "eedd", SetSet, 1, "eeee"},
  };
  for (const Title_Group& g : {File_Title_Group(), Video_Title_Group()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + g.custom->name().toStdString());
      start(g, c.remove, c.custom, c.set, c.before);
      windows().Startform.chk_RemoveFileTitle->setFocus();
      switch (c.action) {
        case ReleaseRemove:
          g.remove->setValue(c.to);
          Q_EMIT g.remove->mouseUp(1, 0, 0, 0);
          break;
        case SetCustom: g.custom->setValue(c.to); break;
        case SetSet: g.set->setValue(c.to); break;
      }
      EXPECT_EQ(statesOf(g), u(c.after));
      EXPECT_TRUE(g.options->item(2)->value()) << "the handlers never change the selected option";
      EXPECT_EQ(windows().Startform.activeControl(), windows().Startform.btn_NOP) << "the focus handed back";
    }
  }
}

TEST_F(TitleOptions, NoCascadeBeforeTheWindowIsReadyOrWhileItUnloads) {
  const Title_Group g = File_Title_Group();
  start(g, 0, 0, 1, "eeee");
  foundation().g_FormReady = false;
  g.remove->setValue(1);
  Q_EMIT g.remove->mouseUp(1, 0, 0, 0);
  g.custom->setValue(1);
  EXPECT_EQ(statesOf(g), u("eeee"));
  foundation().g_FormReady = true;
  foundation().g_Unloading = true;
  start(g, 0, 0, 1, "eeee");
  foundation().g_Unloading = true;
  g.set->setValue(0);
  EXPECT_EQ(statesOf(g), u("eeee"));
}

TEST_F(TitleOptions, TheRefreshStep) {
  struct Case {
    const char* name;
    const char* text;
    int remove, custom, set;
    const char* before;
    bool stored;  // the caption for a stored text
    int customAfter;
    const char* after;
  };
  const Case cases[] = {
      {"no text: unticked, the set box usable", "", 0, 1, 1, "eddd", false, 0, "eeee"},
      {"a text, box unticked", "x", 0, 0, 0, "dddd", true, 0, "eedd"},
      {"a text, box ticked", "x", 0, 1, 1, "eeee", true, 1, "eddd"},
      {"a text, remove ticked", " ", 1, 1, 1, "eeee", true, 1, "dddd"},
      {"no text, remove ticked", "", 1, 0, 1, "eeee", false, 0, "dddd"},
  };
  for (const Title_Group& g : {File_Title_Group(), Video_Title_Group()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + g.custom->name().toStdString());
      start(g, c.remove, c.custom, c.set, c.before);
      *g.text = u(c.text);
      Update_Custom_Title_Box(g);
      const QString caption = u(c.stored ? g.storedCaption : g.emptyCaption);
      EXPECT_EQ(g.custom->caption(), caption);
      EXPECT_EQ(g.custom->value(), c.customAfter);
      EXPECT_EQ(statesOf(g), u(c.after));
      // Fitted: the caption, the check glyph and 4 pixels; the picture as wide.
      const int width = measurer.textWidth(caption, {QString(), windows().Startform.lbl_TestLabel->fontSize(), false});
      EXPECT_EQ(g.custom->width(), width * 15 + 24 * 15 + 60);
      EXPECT_EQ(g.customPicture->width(), g.custom->width());
    }
  }
}

// The hand-off, from each of its four roads: the pop-up items and the
// Settings menu's items, for the file and the video title.
TEST_F(TitleOptions, TheHandOffFromThePopUpItemsAndTheMenu) {
  StartformModel& f = windows().Startform;
  struct Road {
    const char* name;
    MenuItem* item;
    QString* text;
    const char* caption;
    CheckBox* custom;
  };
  const Road roads[] = {
      {"file pop-up", f.mnu_PopupCFT1, &foundation().g_CustomFileTitle, "Set Custom File Title", f.chk_CustomFileTitle},
      {"file menu", f.mnu_CustomFileTitle, &foundation().g_CustomFileTitle, "Set Custom File Title",
       f.chk_CustomFileTitle},
      {"video pop-up", f.mnu_PopupCVT1, &foundation().g_CustomVideoTitle, "Set Custom Video Title",
       f.chk_CustomVideoTitle},
      {"video menu", f.mnu_CustomVideoTitle, &foundation().g_CustomVideoTitle, "Set Custom Video Title",
       f.chk_CustomVideoTitle},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    *r.text = u("Before");
    r.custom->setValue(1);
    QString shownCaption, shownText;
    seams->modalHandlers[u("frm_CustomTitle")] = [&] {
      frm_CustomTitleModel& d = windows().frm_CustomTitle;
      Q_EMIT d.activate();
      shownCaption = d.caption();
      shownText = d.txt_CustomTitle->text();
      d.txt_CustomTitle->userEdit(u(" After \"it\" "), 3);
      d.btn_Done->doClick();
    };
    r.item->doClick();
    EXPECT_EQ(shownCaption, u(r.caption));
    EXPECT_EQ(shownText, u("Before"));
    EXPECT_EQ(*r.text, u(" After \"it\" "));
    EXPECT_TRUE(r.custom->caption().endsWith(u("(NOT empty)")));
    EXPECT_EQ(r.custom->value(), 1) << "storing a text does not change the box";

    // Cleared in the dialog: the box unticks and shows the empty caption.
    seams->modalHandlers[u("frm_CustomTitle")] = [] {
      frm_CustomTitleModel& d = windows().frm_CustomTitle;
      Q_EMIT d.activate();
      d.btn_Clear->doClick();
      d.btn_Done->doClick();
    };
    r.item->doClick();
    EXPECT_EQ(*r.text, QString());
    EXPECT_TRUE(r.custom->caption().endsWith(u("(empty)")));
    EXPECT_EQ(r.custom->value(), 0);
  }
  EXPECT_EQ(seams->count(u("showModal")), 8);
}

// A right release over the custom box or its picture opens the group's
// pop-up over the picture, 3 pixels higher; the refresh step runs afterwards,
// chosen or not. Other buttons open nothing.
TEST_F(TitleOptions, TheCustomBoxPopUp) {
  StartformModel& f = windows().Startform;
  f.fram_OtherOptions->move(6000, 900, 5000, 3000);
  for (const Title_Group& g : {File_Title_Group(), Video_Title_Group()}) {
    for (Control* released : {static_cast<Control*>(g.custom), static_cast<Control*>(g.customPicture)}) {
      SCOPED_TRACE(released->name().toStdString());
      seams->popupPlaces.clear();
      seams->calls.clear();
      g.customPicture->move(60, 1320, 3000, 240);
      g.custom->setCaption(u("stale"));
      *g.text = QString();
      Q_EMIT released->mouseUp(1, 0, 0, 0);
      EXPECT_EQ(seams->count(u("popupMenu")), 0);
      EXPECT_EQ(g.custom->caption(), u("stale"));
      Q_EMIT released->mouseUp(2, 0, 0, 0);  // dismissed
      ASSERT_EQ(seams->popupPlaces.size(), 1);
      EXPECT_EQ(seams->callsOf(u("popupMenu"))[0].title, g.popup->name());
      EXPECT_EQ(QList<int>({seams->popupPlaces[0].x, seams->popupPlaces[0].y}), QList<int>({6060, 900 + 1320 - 45}));
      EXPECT_EQ(g.custom->caption(), u(g.emptyCaption)) << "refreshed although nothing was chosen";
      EXPECT_EQ(seams->count(u("showModal")), 0);
      // Chosen: the item runs the hand-off.
      seams->popupAnswers.enqueue(0);
      Q_EMIT released->mouseUp(2, 0, 0, 0);
      EXPECT_EQ(seams->count(u("showModal")), 1);
    }
  }
}

}  // namespace
