// The custom language filter dialog on its model: the layout at load, what an
// opening shows for each stored list, moving languages between the sorted
// lists, the cap of ten, Clear, every way out as one table (the record's Count
// always the number of its languages), the missing language table, the
// placement pulled onto the screen and F12. The dialog is "shown" through the
// seam double, which raises its activation as the real window does and then
// acts as the user.
#include "dialogs/custom_filter_dialog.h"

#include <QtCore/qnamespace.h>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// A key pressed in the dialog.
void key(int code, int shift = 0) { Q_EMIT windows().frm_CustomFilter.keyDown(&code, shift); }
QStringList list(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* i : items) out << u(i);
  return out;
}

class CustomFilterDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs::Install_Custom_Filter_Handlers();
    ASSERT_TRUE(Load_Language_Table());
    foundation().g_LanguagesLoaded = true;
    tableSize = static_cast<int>(foundation().g_LanguageTable.size());
    // The main window: (3000, 2000), 9000 x 6000 twips.
    windows().Startform.move(3000, 2000, 9000, 6000);
  }
  frm_CustomFilterModel& f() { return windows().frm_CustomFilter; }
  Custom_Filter_Record& edit() { return foundation().g_CustomFilterEdit; }
  void store(int kind, const char* languages, int keepOnly) {
    edit() = Custom_Filter_Record{};
    edit().Kind = kind;
    edit().Languages = u(languages);
    edit().Count = Language_List_Count(edit().Languages);
    edit().Keep_Only = keepOnly;
  }
  void open(const std::function<void()>& act) {
    seams->modalHandlers[f().name()] = [this, act] {
      Q_EMIT f().activate();
      if (act) act();
      if (f().visible()) {
        ADD_FAILURE() << "the dialog stayed open";
        f().setVisible(false);
      }
    };
    dialogs::Show_Custom_Filter_Dialog();
  }
  // A click on an entry of a list: the entry is highlighted and clicked
  // (also when the highlight stood on it already).
  void click(ListControl& l, const char* entry) {
    const int i = static_cast<int>(l.list().indexOf(u(entry)));
    ASSERT_GE(i, 0) << entry;
    l.highlightRow(i);
    l.doClick();
  }
  ListControl& selection() { return *f().lst_LanguageSelection; }
  ListControl& available() { return *f().lst_LanguageList; }

  test::FakeMeasurer measurer;
  test::FakeSeamsScope seams;
  int tableSize = 0;
};

TEST_F(CustomFilterDialog, TheLoadStepLaysItOutAroundTheWidestEntry) {
  f().ensureLoaded();
  const ListControl& S = selection();
  const ListControl& A = available();
  const Shape& frame = *f().shp_SelLangBox;
  // The widest entry in the lists' font (Tahoma 9), and its line.
  const platform::FontSpec listFont{u("Tahoma"), 9, false};
  const int T = measurer.textWidth(u("Rarotongan-Cook Islands Maori\\rar\\   "), listFont) * 15;
  const int R = measurer.textHeight(listFont) * 15;
  EXPECT_EQ(QList<int>({S.width(), S.height()}), QList<int>({T + 60, 12 * R}));
  // Two pixels of green left, above and below the list, four on its right.
  EXPECT_EQ(QList<int>({frame.left(), frame.top(), frame.width(), frame.height()}),
            QList<int>({S.left() - 30, S.top() - 30, S.width() + 90, S.height() + 60}));
  // The available list: 22 pixels wider, as far right of the frame as the
  // selection list is from the dialog's edge, 16 rows high.
  EXPECT_EQ(QList<int>({A.left(), A.top(), A.width(), A.height()}),
            QList<int>({frame.left() + frame.width() + S.left(), frame.top() + 30, S.width() + 330, 16 * R}));
  EXPECT_EQ(S.left(), 150);
  EXPECT_EQ(f().opt_CustomFilter->item(1)->top(),
            f().opt_CustomFilter->item(0)->top() + f().opt_CustomFilter->item(0)->height() + 30);
  // "(10  max)" ends where the selection list ends; Done 12 pixels inside
  // the available list's right edge, Cancel at its left edge.
  EXPECT_EQ(f().lbl_MaxLanguages->left() + f().lbl_MaxLanguages->width(), S.left() + S.width());
  EXPECT_EQ(f().btn_Cancel->left(), A.left());
  EXPECT_EQ(f().btn_Done->left() + f().btn_Done->width(), A.left() + A.width() - 180);
  EXPECT_EQ(f().width(), A.left() + A.width() + S.left());
  EXPECT_EQ(f().height(), f().btn_Done->top() + f().btn_Done->height() + 7 * 15);
  // Nothing saved: centred over the main window.
  EXPECT_EQ(f().left(), static_cast<int>(std::lround(3000 + (9000 - f().width()) / 2.0)));
}

TEST_F(CustomFilterDialog, AnOpeningShowsTheStoredListAndTheRestOfTheTable) {
  struct Case {
    const char* name;
    int kind;
    const char* stored;
    QStringList shown;      // the selection list
    QStringList notOffered; // entries the available list lacks
    const char* title;
    const char* cutCaption;
  };
  const Case cases[] = {
      {"nothing chosen", 1, "", {}, {}, "Choose Audio Language(s) to Filter", "Filter Out these Audio languages"},
      {"subtitles", 2, "German (ger)", list({"German (ger)"}), list({"German (ger)"}),
       "Choose Subtitle Language(s) to Filter", "Filter Out these Subtitle languages"},
      // Sorted without regard to case; an entry of another case hides the
      // table's own, one the table lacks stays, one held twice shows twice.
      {"as stored",
       1,
       "Spanish-Castilian (spa):english (eng):Elvish (qya):Spanish-Castilian (spa):French (fre)",
       list({"Elvish (qya)", "english (eng)", "French (fre)", "Spanish-Castilian (spa)", "Spanish-Castilian (spa)"}),
       list({"English (eng)", "French (fre)", "Spanish-Castilian (spa)"}),
       "Choose Audio Language(s) to Filter",
       "Filter Out these Audio languages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.kind, c.stored, 0);
    QStringList shown, offered;
    QString label, title, cutCaption;
    open([&] {
      shown = selection().list();
      offered = available().list();
      label = f().lbl_SelLanguages->caption();
      title = f().caption();
      cutCaption = f().opt_CustomFilter->item(0)->caption();
      dialogs::Custom_Filter_Done();
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(label, u("Selected Languages  =  ") + QString::number(c.shown.size()));
    EXPECT_EQ(title, u(c.title));
    EXPECT_EQ(cutCaption, u(c.cutCaption));
    for (const QString& missing : c.notOffered) EXPECT_FALSE(offered.contains(missing)) << missing.toStdString();
    const int hidden = static_cast<int>(c.notOffered.size());
    EXPECT_EQ(offered.size(), tableSize - hidden);
    // Sorted without regard to case, every entry a table language.
    for (int i = 1; i < offered.size(); ++i) EXPECT_LE(offered[i - 1].compare(offered[i], Qt::CaseInsensitive), 0);
    // Done writes the list back as shown.
    EXPECT_EQ(edit().Languages, c.shown.join(u(":")));
    EXPECT_EQ(edit().Count, c.shown.size());
  }
}

TEST_F(CustomFilterDialog, ChosenLanguagesMoveToTheirSortedPlaces) {
  store(1, "", 0);
  open([&] {
    click(available(), "Spanish-Castilian (spa)");
    click(available(), "German (ger)");
    click(available(), "English (eng)");
    EXPECT_EQ(selection().list(), list({"English (eng)", "German (ger)", "Spanish-Castilian (spa)"}));
    EXPECT_EQ(available().listCount(), tableSize - 3);
    EXPECT_FALSE(available().list().contains(u("German (ger)")));
    // The highlight stands on the language that took the last one's row.
    EXPECT_EQ(available().item(available().listIndex()), u("Erzya (myv)"));
    EXPECT_EQ(f().lbl_SelLanguages->caption(), u("Selected Languages  =  3"));
    // Given back: it returns to its place among the available ones.
    click(selection(), "German (ger)");
    EXPECT_EQ(selection().list(), list({"English (eng)", "Spanish-Castilian (spa)"}));
    const QStringList& a = available().list();
    const int at = static_cast<int>(a.indexOf(u("German (ger)")));
    ASSERT_GT(at, 0);
    EXPECT_LT(a[at - 1].compare(u("German (ger)"), Qt::CaseInsensitive), 0);
    EXPECT_GT(a[at + 1].compare(u("German (ger)"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(f().lbl_SelLanguages->caption(), u("Selected Languages  =  2"));
    dialogs::Custom_Filter_Done();
  });
  EXPECT_EQ(edit().Languages, u("English (eng):Spanish-Castilian (spa)"));
  EXPECT_EQ(edit().Count, 2);
}

// In the list that has the focus, Space (also with Ctrl) takes the
// highlighted language and Delete gives a chosen one back; the highlight goes
// to the language that takes its row. Enter stays Done.
TEST_F(CustomFilterDialog, KeysTakeTheHighlightedLanguage) {
  struct Step {
    const char* what;
    bool inSelection;      // the selection list has the focus, else the available list
    const char* highlight; // highlighted first ("": as it stands; nullptr: none)
    int key, shift;
    bool usedUp;
    QStringList chosen;    // the selection list afterwards
    const char* highlightAfter;  // the focused list's highlighted entry afterwards ("" for none)
  };
  const Step steps[] = {
      {"Space chooses", false, "English (eng)", Qt::Key_Space, 0, true,
       list({"English (eng)", "French (fre)", "German (ger)"}), "Erzya (myv)"},
      {"Ctrl+Space chooses the next one", false, "", Qt::Key_Space, 2, true,
       list({"English (eng)", "Erzya (myv)", "French (fre)", "German (ger)"}), "Esperanto (epo)"},
      {"Delete in the available list does nothing", false, "Dutch (dut)", Qt::Key_Delete, 0, false,
       list({"English (eng)", "Erzya (myv)", "French (fre)", "German (ger)"}), "Dutch (dut)"},
      {"Space gives back", true, "French (fre)", Qt::Key_Space, 0, true,
       list({"English (eng)", "Erzya (myv)", "German (ger)"}), "German (ger)"},
      {"Delete gives back the last one", true, "", Qt::Key_Delete, 0, true,
       list({"English (eng)", "Erzya (myv)"}), "Erzya (myv)"},
      {"Space without a highlight", true, nullptr, Qt::Key_Space, 0, true,
       list({"English (eng)", "Erzya (myv)"}), ""},
  };
  store(1, "French (fre):German (ger)", 0);
  open([&] {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      ListControl& l = s.inSelection ? selection() : available();
      if (!s.highlight)
        l.highlightRow(-1);
      else if (*s.highlight)
        l.highlightRow(static_cast<int>(l.list().indexOf(u(s.highlight))));
      l.setFocus();
      int code = s.key;
      Q_EMIT f().keyDown(&code, s.shift);
      EXPECT_EQ(code == 0, s.usedUp);
      EXPECT_EQ(selection().list(), s.chosen);
      EXPECT_EQ(available().listCount(), tableSize - s.chosen.size());
      EXPECT_EQ(l.item(l.listIndex()), u(s.highlightAfter));
      EXPECT_EQ(f().lbl_SelLanguages->caption(), u("Selected Languages  =  ") + QString::number(s.chosen.size()));
    }
    key(Qt::Key_Return);
  });
  EXPECT_FALSE(f().visible());
  EXPECT_EQ(edit().Languages, u("English (eng):Erzya (myv)"));
}

TEST_F(CustomFilterDialog, TenAtMost) {
  const QStringList ten = list({"Danish (dan)", "Dutch (dut)", "English (eng)", "Finnish (fin)",
                                "French (fre)", "German (ger)", "Italian (ita)", "Japanese (jpn)",
                                "Norwegian (nor)", "Polish (pol)"});
  store(1, "", 1);
  open([&] {
    for (const QString& l : ten) click(available(), l.toUtf8().constData());
    ASSERT_EQ(selection().listCount(), 10);
    // The eleventh: both lists stay as they are, and so does the highlight.
    const QStringList before = available().list();
    click(available(), "Swedish (swe)");
    EXPECT_EQ(selection().list(), ten);
    EXPECT_EQ(available().list(), before);
    EXPECT_EQ(available().item(available().listIndex()), u("Swedish (swe)"));
    // Space on it does no more.
    available().setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(selection().list(), ten);
    EXPECT_EQ(available().list(), before);
    dialogs::Custom_Filter_Done();
  });
  EXPECT_EQ(edit().Count, 10);
  EXPECT_EQ(edit().Languages, ten.join(u(":")));

  // Twelve from a hand-edited settings file: all shown, none can be added
  // until fewer than ten remain, and Done writes what remains.
  const QString twelve = (ten + list({"Russian (rus)", "Swedish (swe)"})).join(u(":"));
  store(1, twelve.toUtf8().constData(), 1);
  open([&] {
    EXPECT_EQ(selection().listCount(), 12);
    click(selection(), "Danish (dan)");
    click(available(), "Korean (kor)");
    EXPECT_EQ(selection().listCount(), 11);
    EXPECT_FALSE(selection().list().contains(u("Korean (kor)")));
    click(selection(), "Dutch (dut)");
    click(selection(), "English (eng)");
    click(available(), "Korean (kor)");
    EXPECT_TRUE(selection().list().contains(u("Korean (kor)")));
    dialogs::Custom_Filter_Done();
  });
  EXPECT_EQ(edit().Count, 10);
  EXPECT_TRUE(edit().Languages.startsWith(u("Finnish (fin):French (fre):German (ger):Italian (ita):Japanese (jpn):Korean (kor)")));
}

TEST_F(CustomFilterDialog, ClearGivesEveryLanguageBack) {
  store(2, "French (fre):German (ger):Elvish (qya)", 1);
  open([&] {
    dialogs::btn_CustomClear_Click();
    EXPECT_TRUE(selection().list().isEmpty());
    EXPECT_EQ(f().lbl_SelLanguages->caption(), u("Selected Languages  =  0"));
    // Every one back in the available list, the one the table lacks too.
    EXPECT_EQ(available().listCount(), tableSize + 1);
    EXPECT_TRUE(available().list().contains(u("Elvish (qya)")));
    dialogs::Custom_Filter_Done();
  });
  EXPECT_EQ(edit().Languages, QString());
  EXPECT_EQ(edit().Count, 0);
}

// Every way out after the mode and the list changed. Cancel, Esc and the close
// box leave the languages and the mode as they came in; Done takes both. Only
// the close box leaves the placement as it came in.
TEST_F(CustomFilterDialog, EveryWayOut) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    const char* languages;
    int keepOnly;
    bool placementStored;
  };
  const Case cases[] = {
      {"Done", [] { windows().frm_CustomFilter.btn_Done->doClick(); },
       "English (eng):French (fre):German (ger)", 1, true},
      {"Enter", [] { key(Qt::Key_Return); }, "English (eng):French (fre):German (ger)", 1,
       true},
      {"Cancel", [] { windows().frm_CustomFilter.btn_Cancel->doClick(); },
       "French (fre):German (ger)", 0, true},
      {"Esc", [] { key(Qt::Key_Escape); }, "French (fre):German (ger)", 0, true},
      {"the close box",
       [] {
         EXPECT_FALSE(windows().frm_CustomFilter.requestClose(unload::WindowManager));
       },
       "French (fre):German (ger)", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(1, "French (fre):German (ger)", 0);
    edit().Count = 7;  // a count that disagrees with the list is put right too
    f().move(4500, 3300, f().width(), f().height());
    open([&] {
      f().opt_CustomFilter->item(1)->setValue(true);
      EXPECT_EQ(edit().Keep_Only, 1);
      EXPECT_TRUE(f().opt_CustomFilter->item(1)->fontBold());
      EXPECT_FALSE(f().opt_CustomFilter->item(0)->fontBold());
      click(available(), "English (eng)");
      f().move(4515, 3345, f().width(), f().height());  // moved by the user
      c.leave();
    });
    EXPECT_FALSE(f().visible());
    EXPECT_EQ(edit().Languages, u(c.languages));
    EXPECT_EQ(edit().Count, Language_List_Count(edit().Languages));
    EXPECT_EQ(edit().Keep_Only, c.keepOnly);
    EXPECT_EQ(edit().Kind, 1);
    EXPECT_EQ(edit().Placement_Saved, c.placementStored);
    if (c.placementStored)
      EXPECT_EQ(QList<int>({edit().Left, edit().Top, edit().Width, edit().Height}),
                QList<int>({4515, 3345, f().width(), f().height()}));
    else
      EXPECT_EQ(QList<int>({edit().Left, edit().Top, edit().Width, edit().Height}), QList<int>({0, 0, 0, 0}));
  }
}

TEST_F(CustomFilterDialog, WithoutTheLanguageTableTheStoredListStands) {
  foundation().g_LanguageTable.clear();
  foundation().g_LanguagesLoaded = false;
  store(1, "German (ger):French (fre)", 1);
  open([&] {
    EXPECT_EQ(selection().list(), list({"French (fre)", "German (ger)"}));
    EXPECT_TRUE(available().list().isEmpty());
    dialogs::Custom_Filter_Done();
  });
  EXPECT_EQ(edit().Languages, u("French (fre):German (ger)"));
  EXPECT_EQ(edit().Count, 2);
  EXPECT_EQ(edit().Keep_Only, 1);
}

// A saved place is pulled onto the 1920 x 1080 screen (28800 x 16200 twips)
// at an opening, the dialog keeping its own size; F12 centres it over the main
// window whatever is saved and gives Done the focus.
TEST_F(CustomFilterDialog, TheSavedPlaceIsPulledOntoTheScreen) {
  f().ensureLoaded();
  const int w = f().width();
  const int h = f().height();
  struct Case {
    const char* name;
    int left, top;
    bool saved;
    int expectedLeft, expectedTop;
  };
  const int centredLeft = static_cast<int>(std::lround(3000 + (9000 - w) / 2.0));
  const int centredTop = static_cast<int>(std::lround(2000 + (6000 - h) / 2.0));
  const Case cases[] = {
      {"on the screen", 600, 900, true, 600, 900},
      {"negative left and top", -300, -45, true, 0, 0},
      {"over the right and bottom edges", 28000, 16000, true, 28800 - w, 16200 - h},
      {"nothing saved", 600, 900, false, centredLeft, centredTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store(1, "", 0);
    edit().Left = c.left;
    edit().Top = c.top;
    edit().Width = 99999;  // a size that is never applied
    edit().Height = c.saved ? 99999 : 0;
    edit().Placement_Saved = c.saved;
    f().move(10, 10, w, h);
    QList<int> place;
    open([&] {
      place = {f().left(), f().top(), f().width(), f().height()};
      f().btn_Cancel->setFocus();
      key(Qt::Key_F12, 1);
      EXPECT_EQ(QList<int>({f().left(), f().top()}), QList<int>({centredLeft, centredTop}));
      EXPECT_EQ(f().activeControl(), f().btn_Done);
      dialogs::Custom_Filter_Cancel();
    });
    EXPECT_EQ(place, QList<int>({c.expectedLeft, c.expectedTop, w, h}));
  }
}

}  // namespace
