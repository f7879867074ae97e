// The Settings menu's custom language filter commands on the models: what the
// dialog leaves comes back into the frame's record (Kind set, whatever way it
// was left), the custom box's caption names the mode, the filter mode follows,
// and the custom and English-only boxes end usable or greyed as the frame's
// cascades keep them. The pop-up items run the same commands.
#include <QtCore/qnamespace.h>
#include <functional>
#include <gtest/gtest.h>

#include "dialogs/custom_filter_dialog.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "mainwindow/audio_options.h"
#include "mainwindow/language_filters.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/subtitle_options.h"
#include "tests/support/fake_seams.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class LanguageFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    Install_Audio_Option_Handlers();
    Install_Subtitle_Option_Handlers();
    Install_Language_Filter_Handlers();
    dialogs::Install_Custom_Filter_Handlers();
    ASSERT_TRUE(Load_Language_Table());
    foundation().g_LanguagesLoaded = true;
    foundation().g_FormReady = true;
  }
  // The dialog, shown: the user's steps, then the way out.
  void answer(const std::function<void(frm_CustomFilterModel&)>& act) {
    seams->modalHandlers[u("frm_CustomFilter")] = [act] {
      frm_CustomFilterModel& d = windows().frm_CustomFilter;
      Q_EMIT d.activate();
      act(d);
    };
  }
  static void choose(frm_CustomFilterModel& d, const char* entry) {
    d.lst_LanguageList->setListIndex(static_cast<int>(d.lst_LanguageList->list().indexOf(u(entry))));
  }

  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
};

TEST_F(LanguageFilters, TheDialogsResultReachesTheFrame) {
  struct Case {
    const char* name;
    bool subtitles;
    int strip, englishOnly;          // the frame's boxes before
    const char* before;              // the record's list before
    std::function<void(frm_CustomFilterModel&)> act;
    const char* languages;           // the record after
    int keepOnly;
    const char* caption;
    bool customEnabled, englishEnabled;
    int customValue;
    int mode;                        // the filter mode after, with the custom box ticked where it is usable
  };
  const auto keepTwo = [](frm_CustomFilterModel& d) {
    d.opt_CustomFilter->item(1)->setValue(true);
    choose(d, "French (fre)");
    choose(d, "English (eng)");
    d.btn_Done->doClick();
  };
  const auto clearAll = [](frm_CustomFilterModel& d) {
    d.btn_CustomClear->doClick();
    d.btn_Done->doClick();
  };
  const Case cases[] = {
      {"audio keep", false, 0, 0, "", keepTwo, "English (eng):French (fre)", 1, "Apply custom Audio Filter (keep)",
       true, true, 1, 4},
      {"subtitle keep", true, 0, 0, "", keepTwo, "English (eng):French (fre)", 1,
       "Apply custom Subtitle Filter (keep)", true, true, 1, 4},
      {"audio cut", false, 0, 0, "", [](frm_CustomFilterModel& d) {
         choose(d, "German (ger)");
         d.btn_Done->doClick();
       },
       "German (ger)", 0, "Apply custom Audio Filter (cut)", true, true, 1, 3},
      {"cancelled: nothing changes", false, 0, 0, "German (ger)", [](frm_CustomFilterModel& d) {
         d.opt_CustomFilter->item(1)->setValue(true);
         choose(d, "French (fre)");
         d.btn_Cancel->doClick();
       },
       "German (ger)", 0, "Apply custom Audio Filter (cut)", true, true, 1, 3},
      {"emptied", false, 0, 0, "German (ger)", clearAll, "", 0, "Apply custom Audio Filter (cut)", false, true, 0, 0},
      {"emptied beside a ticked strip box", true, 1, 0, "German (ger)", clearAll, "", 0,
       "Apply custom Subtitle Filter (cut)", false, false, 0, 1},
      // The English-only box outranks the custom filter in a run: the custom
      // box stays greyed beside it.
      {"beside a ticked English-only box", false, 0, 1, "", keepTwo, "English (eng):French (fre)", 1,
       "Apply custom Audio Filter (keep)", false, true, 0, 2},
      {"beside a ticked strip box", false, 1, 0, "", keepTwo, "English (eng):French (fre)", 1,
       "Apply custom Audio Filter (keep)", false, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Track_Frame t = c.subtitles ? Subtitle_Frame() : Audio_Frame();
    foundation().g_FormReady = false;
    *t.filter = Custom_Filter_Record{};
    t.filter->Languages = u(c.before);
    t.filter->Count = Language_List_Count(t.filter->Languages);
    t.strip->setValue(c.strip);
    t.englishOnly->setValue(c.englishOnly);
    t.englishOnly->setEnabled(c.strip == 0);
    t.custom->setValue(0);
    t.custom->setEnabled(false);
    foundation().g_FormReady = true;
    answer(c.act);
    (c.subtitles ? windows().Startform.mnu_CustomSubtitleFilter : windows().Startform.mnu_CustomAudioFilter)->doClick();
    EXPECT_EQ(t.filter->Kind, c.subtitles ? 2 : 1);
    EXPECT_EQ(t.filter->Languages, u(c.languages));
    EXPECT_EQ(t.filter->Count, Language_List_Count(t.filter->Languages));
    EXPECT_EQ(t.filter->Keep_Only, c.keepOnly);
    EXPECT_EQ(t.custom->caption(), u(c.caption));
    EXPECT_EQ(t.custom->enabled(), c.customEnabled);
    EXPECT_EQ(t.englishOnly->enabled(), c.englishEnabled);
    if (t.custom->enabled()) t.custom->setValue(1);
    EXPECT_EQ(t.custom->value(), c.customValue);
    EXPECT_EQ(c.subtitles ? foundation().g_SubsFilterMode : foundation().g_AudioFilterMode, c.mode);
  }
}

TEST_F(LanguageFilters, ThePopUpItemsRunTheMenuCommands) {
  int shown = 0;
  answer([&shown](frm_CustomFilterModel& d) {
    ++shown;
    d.btn_Cancel->doClick();
  });
  windows().Startform.mnu_PopupCAF1->doClick();
  EXPECT_EQ(foundation().g_AudioFilter.Kind, 1);
  windows().Startform.mnu_PopupCSF1->doClick();
  EXPECT_EQ(foundation().g_SubsFilter.Kind, 2);
  EXPECT_EQ(shown, 2);
}

}  // namespace
