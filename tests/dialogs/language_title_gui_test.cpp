// The custom language filters and the custom titles through the real windows
// (offscreen): the Settings menu's items and the option boxes' pop-ups open
// the real dialogs, the user clicks languages and modes and types titles
// there, the main window's boxes follow, and real runs of a generated video
// (ffprobe and mkvmerge) show the result in `mkvmerge -J`. Also Cancel, the
// cap of ten, the title dialog's ways out as one table, its loss of focus to
// another window (but not to its own context menu), and a restart.
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QWindow>
#include <functional>
#include <memory>

#include "dialogs/view/dialog_views.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/media.h"
#include "tests/support/test_environment.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;
using ostrevin::test::Media;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QString kVideo = u("Four Tongues.mkv");

QStringList languagesOf(const QJsonArray& tracks) {
  QStringList out;
  for (const QJsonValue& t : tracks) out << Media::properties(t).value(u("language")).toString();
  return out;
}

// One program: started from its own folder over a video folder with one
// generated Matroska video that carries English, French, German and Spanish
// audio and subtitles; the dialogs' real windows made as main() makes them.
class Program {
 public:
  explicit Program(const QStringList& settings = {}) {
    videos = program.file(u("videos")) + QLatin1Char('/');
    target = program.file(u("target")) + QLatin1Char('/');
    QDir().mkpath(videos);
    QDir().mkpath(target);
    QStringList ini = {u("[Menu]"),
                       u("Delete Processed File=False"),
                       u("[Most Recently Used Sources]"),
                       u("MRU Sources=") + videos,
                       u("[Most Recently Used Destinations]"),
                       u("MRU Targets=") + target};
    ini << settings;
    EXPECT_TRUE(program.write(u("Ostrevin.ini"), ini));
  }
  // Makes the video (once per program folder).
  void makeVideo() {
    const QString work = program.file(u("work")) + QLatin1Char('/');
    QDir().mkpath(work);
    test::VideoSpec spec;
    spec.seconds = 1;
    const char* const tongues[] = {"eng", "fre", "ger", "spa"};
    spec.audio.clear();
    int frequency = 440;
    for (const char* t : tongues) {
      spec.audio << test::AudioSpec{u(t), QString(), spec.audio.isEmpty(), false, frequency, 0};
      frequency += 110;
      test::SubtitleSpec sub;
      sub.srtPath = work + u(t) + u(".srt");
      ASSERT_TRUE(Media::srt(sub.srtPath, {u("One")}));
      sub.language = u(t);
      spec.subtitles << sub;
    }
    QString error;
    ASSERT_TRUE(Media::video(videos + kVideo, spec, &error)) << error.toStdString();
  }
  void start() {
    program.start();
    dialogs::Install_Dialog_Views(&program.window());
    for (forms::Form* dialog : {static_cast<forms::Form*>(&forms::windows().frm_CustomFilter),
                                static_cast<forms::Form*>(&forms::windows().frm_CustomTitle)}) {
      auto* view = program.window().findChild<platform::DialogView*>(dialog->name());
      ASSERT_NE(view, nullptr) << dialog->name().toStdString();
      // The seams show the real window; the test acts in it once it is up.
      test::Answer_Modal_With_View(program.seams(), view, nullptr, [this](platform::DialogView& shown) {
        ++opened;
        if (act) act(shown);
      });
    }
  }
  forms::StartformModel& f() { return program.model(); }
  // A Settings menu item, as the user picks it: in the main window once it
  // has the keys (a dialog that closed gives them back a moment later).
  void menu(forms::MenuItem* item) {
    EXPECT_TRUE(test::Wait_Until_Active(&program.window()));
    program.window().binder().actionFor(item)->trigger();
  }
  // A right-click on an option; its pop-up's item is chosen.
  void popUp(const forms::Control* box) {
    program.seams().popupAnswers.enqueue(0);
    program.rightClick(box);
  }
  QJsonObject run() {
    QFile::remove(target + kVideo);
    program.clickRun();
    EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED"));
    return Media::identify(target + kVideo);
  }

  StartedProgram program;
  QString videos, target;
  std::function<void(platform::DialogView&)> act;
  int opened = 0;
};

template <typename T>
T* in(platform::DialogView& view, const forms::Control* c) {
  return qobject_cast<T*>(view.widgetFor(c));
}
void click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, widget->height() / 2));
}
// A click on a list's entry, where it shows.
void clickEntry(platform::DialogView& view, const forms::ListControl* list, const QString& entry) {
  auto* widget = in<QListWidget>(view, list);
  ASSERT_NE(widget, nullptr);
  const QList<QListWidgetItem*> found = widget->findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << entry.toStdString();
  widget->scrollToItem(found[0]);
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, widget->visualItemRect(found[0]).center());
}
// Typing into a text box: keys for plain ASCII, an input method's commit for
// every other letter.
void typeText(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  for (const QChar c : text) {
    if (c.unicode() >= 32 && c.unicode() < 127) {
      QTest::keyClick(edit, c.toLatin1());
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(edit, &commit);
    }
  }
}
QStringList entries(platform::DialogView& view, const forms::ListControl* list) {
  QStringList out;
  auto* widget = in<QListWidget>(view, list);
  for (int i = 0; widget && i < widget->count(); ++i) out << widget->item(i)->text();
  return out;
}
// Lets run what the program has queued until now (what a key or a click
// leaves for once the events of the moment have been handled).
void letQueuedRun() {
  bool reached = false;
  QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(QTest::qWaitFor([&reached] { return reached; }, 20000));
}
// What a list shows highlighted: its current row's text and the texts of its
// selected rows, once what the moment queued has run.
QString highlighted(QListWidget* list) {
  letQueuedRun();
  QStringList selected;
  for (const QListWidgetItem* item : list->selectedItems()) selected << item->text();
  const QString current = list->currentItem() ? list->currentItem()->text() : QString();
  return selected == QStringList{current} ? current : u("current ") + current + u(", selected ") + selected.join(u("; "));
}
// Presses Tab (or Shift+Tab) in the dialog until the list has the focus (at
// most ten times), once the dialog is the window the keys go to (the main
// window, which the last opening gave the keys back to, may take them a
// moment after this opening has begun).
void tabTo(platform::DialogView& view, QWidget* list, bool back = false) {
  ASSERT_TRUE(test::Wait_Until_Active(&view));
  for (int i = 0; i < 10 && view.focusWidget() != list; ++i)
    QTest::keyClick(view.focusWidget() ? view.focusWidget() : &view, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
  ASSERT_EQ(view.focusWidget(), list);
}

class LanguagesAndTitles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Media::available()) << "ffmpeg makes the test video";
    ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
    p = std::make_unique<Program>();
    p->makeVideo();
    ASSERT_FALSE(HasFailure());
    p->start();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(foundation().g_FormReady);
  }
  forms::StartformModel& f() { return p->f(); }
  forms::frm_CustomFilterModel& filter() { return forms::windows().frm_CustomFilter; }
  forms::frm_CustomTitleModel& title() { return forms::windows().frm_CustomTitle; }

  std::unique_ptr<Program> p;
};

// Choose three languages, keep mode, through the Settings menu; then the cut
// mode through the pop-up; a real run after each. Audio, then subtitles.
TEST_F(LanguagesAndTitles, KeepAndCutFiltersDecideWhichTracksARunKeeps) {
  struct Kind {
    const char* name;
    forms::MenuItem* item;
    forms::CheckBox* box;
    const char* type;
    const char* keepCaption;
    const char* cutCaption;
    int* mode;
  };
  const Kind kinds[] = {
      {"audio", f().mnu_CustomAudioFilter, f().chk_CustomAudioFilter, "audio", "Apply custom Audio Filter (keep)",
       "Apply custom Audio Filter (cut)", &foundation().g_AudioFilterMode},
      {"subtitles", f().mnu_CustomSubtitleFilter, f().chk_CustomSubsFilter, "subtitles",
       "Apply custom Subtitle Filter (keep)", "Apply custom Subtitle Filter (cut)", &foundation().g_SubsFilterMode},
  };
  ASSERT_EQ(languagesOf(Media::tracksOf(p->run(), "audio")), (QStringList{u("eng"), u("fre"), u("ger"), u("spa")}));
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    ASSERT_FALSE(k.box->enabled()) << "no languages yet";
    p->act = [this](platform::DialogView& view) {
      click(in<QRadioButton>(view, filter().opt_CustomFilter->item(1)));
      for (const char* l : {"German (ger)", "English (eng)", "Spanish-Castilian (spa)"})
        clickEntry(view, filter().lst_LanguageList, u(l));
      EXPECT_EQ(entries(view, filter().lst_LanguageSelection),
                (QStringList{u("English (eng)"), u("German (ger)"), u("Spanish-Castilian (spa)")}));
      EXPECT_EQ(filter().lbl_SelLanguages->caption(), u("Selected Languages  =  3"));
      EXPECT_TRUE(in<QRadioButton>(view, filter().opt_CustomFilter->item(1))->font().bold());
      click(in<QPushButton>(view, filter().btn_Done));
    };
    p->menu(k.item);
    EXPECT_FALSE(filter().visible());
    EXPECT_EQ(k.box->caption(), u(k.keepCaption));
    ASSERT_TRUE(k.box->enabled());
    p->program.leftClick(k.box);
    ASSERT_EQ(k.box->value(), 1);
    EXPECT_EQ(*k.mode, 4);
    EXPECT_EQ(languagesOf(Media::tracksOf(p->run(), k.type)), (QStringList{u("eng"), u("ger"), u("spa")}));

    // The cut mode, chosen through the box's pop-up: the same three go.
    p->act = [this](platform::DialogView& view) {
      EXPECT_EQ(entries(view, filter().lst_LanguageSelection).size(), 3);
      click(in<QRadioButton>(view, filter().opt_CustomFilter->item(0)));
      click(in<QPushButton>(view, filter().btn_Done));
    };
    p->popUp(k.box);
    EXPECT_EQ(k.box->caption(), u(k.cutCaption));
    EXPECT_EQ(k.box->value(), 1);
    EXPECT_EQ(*k.mode, 3);
    EXPECT_EQ(languagesOf(Media::tracksOf(p->run(), k.type)), QStringList{u("fre")});
    p->program.leftClick(k.box);  // off again before the other kind
  }
  EXPECT_EQ(p->opened, 4);
}

// Cancel (the button, then Esc) after changing the mode and the list leaves
// the filter exactly as it was; the keyboard's current row moves nothing.
TEST_F(LanguagesAndTitles, CancelAfterChangingTheModeAndTheListChangesNothing) {
  Custom_Filter_Record& audio = foundation().g_AudioFilter;
  p->act = [this](platform::DialogView& view) {
    clickEntry(view, filter().lst_LanguageList, u("French (fre)"));
    click(in<QPushButton>(view, filter().btn_Done));
  };
  p->menu(f().mnu_CustomAudioFilter);
  ASSERT_EQ(audio.Languages, u("French (fre)"));
  ASSERT_EQ(audio.Keep_Only, 0);
  const QString caption = f().chk_CustomAudioFilter->caption();

  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "Cancel");
    p->act = [this, escape](platform::DialogView& view) {
      click(in<QRadioButton>(view, filter().opt_CustomFilter->item(1)));
      clickEntry(view, filter().lst_LanguageList, u("German (ger)"));
      clickEntry(view, filter().lst_LanguageSelection, u("French (fre)"));
      // Moving through the available list with the keys chooses nothing.
      auto* list = in<QListWidget>(view, filter().lst_LanguageList);
      list->setFocus(Qt::TabFocusReason);
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Down);
      EXPECT_EQ(entries(view, filter().lst_LanguageSelection), QStringList{u("German (ger)")});
      if (escape)
        QTest::keyClick(list, Qt::Key_Escape);
      else
        click(in<QPushButton>(view, filter().btn_Cancel));
    };
    p->menu(f().mnu_CustomAudioFilter);
    EXPECT_FALSE(filter().visible());
    EXPECT_EQ(audio.Languages, u("French (fre)"));
    EXPECT_EQ(audio.Count, 1);
    EXPECT_EQ(audio.Keep_Only, 0);
    EXPECT_EQ(f().chk_CustomAudioFilter->caption(), caption);
  }
  // The next opening shows the list as stored.
  p->act = [this](platform::DialogView& view) {
    EXPECT_EQ(entries(view, filter().lst_LanguageSelection), QStringList{u("French (fre)")});
    EXPECT_TRUE(in<QRadioButton>(view, filter().opt_CustomFilter->item(0))->isChecked());
    // Space on the highlighted entry (the first, as the list takes the
    // focus) chooses it.
    auto* list = in<QListWidget>(view, filter().lst_LanguageList);
    tabTo(view, list);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(entries(view, filter().lst_LanguageSelection), (QStringList{u("Abkhazian (abk)"), u("French (fre)")}));
    QTest::keyClick(list, Qt::Key_Escape);
  };
  p->menu(f().mnu_CustomAudioFilter);
  EXPECT_EQ(audio.Languages, u("French (fre)"));
}

// In both filter dialogs the two lists answer the keys as an ordinary list
// does. The arrows, Home, End, the page keys and a first letter move a
// highlight (the current row, selected) and choose nothing; Space chooses the
// highlighted language and the highlight goes on to the next one, so that
// Space can go on; in "Selected Languages" Space and Delete give the
// highlighted one back; Enter is Done. Reached with Tab, as a user reaches
// them.
TEST_F(LanguagesAndTitles, TheListsAnswerTheKeys) {
  struct Kind {
    const char* name;
    forms::MenuItem* item;
    Custom_Filter_Record* record;
  };
  const Kind kinds[] = {{"audio", f().mnu_CustomAudioFilter, &foundation().g_AudioFilter},
                        {"subtitles", f().mnu_CustomSubtitleFilter, &foundation().g_SubsFilter}};
  struct Move {
    Qt::Key key;
    const char* highlight;  // nullptr: any row but the first two
  };
  const Move moves[] = {{Qt::Key_Down, "Achinese (ace)"}, {Qt::Key_Down, "Acoli (ach)"},
                        {Qt::Key_End, "Zuni (zun)"},      {Qt::Key_Home, "Abkhazian (abk)"},
                        {Qt::Key_PageDown, nullptr},      {Qt::Key_PageUp, "Abkhazian (abk)"},
                        {Qt::Key_G, "Ga (gaa)"}};
  QElapsedTimer lastLetter;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    p->act = [&](platform::DialogView& view) {
      auto* available = in<QListWidget>(view, filter().lst_LanguageList);
      auto* chosen = in<QListWidget>(view, filter().lst_LanguageSelection);
      ASSERT_TRUE(available && chosen);
      tabTo(view, available);
      EXPECT_EQ(highlighted(available), u("Abkhazian (abk)")) << "the first row, as the list takes the focus";
      for (const Move& m : moves) {
        SCOPED_TRACE(QKeySequence(m.key).toString().toStdString());
        // A letter typed within the keyboard's input interval of the one
        // before (the other dialog's) would lengthen its search.
        if (m.key == Qt::Key_G) {
          EXPECT_TRUE(QTest::qWaitFor(
              [&] { return !lastLetter.isValid() || lastLetter.hasExpired(QApplication::keyboardInputInterval()); },
              5000));
        }
        QTest::keyClick(available, m.key);
        if (m.key == Qt::Key_G) lastLetter.start();
        const QString now = highlighted(available);
        if (m.highlight) {
          EXPECT_EQ(now, u(m.highlight));
        } else {
          EXPECT_GT(available->currentRow(), 1);
          EXPECT_EQ(now, available->currentItem() ? available->currentItem()->text() : u("none"));
        }
        EXPECT_EQ(chosen->count(), 0) << "a move chooses nothing";
      }
      // Space chooses Ga, the highlight goes on to Gaelic; Down and Space
      // choose a second, different language.
      QTest::keyClick(available, Qt::Key_Space);
      EXPECT_EQ(entries(view, filter().lst_LanguageSelection), QStringList{u("Ga (gaa)")});
      EXPECT_EQ(highlighted(available), u("Gaelic (gla)"));
      EXPECT_EQ(filter().lbl_SelLanguages->caption(), u("Selected Languages  =  1"));
      QTest::keyClick(available, Qt::Key_Down);
      QTest::keyClick(available, Qt::Key_Space);
      EXPECT_EQ(entries(view, filter().lst_LanguageSelection), (QStringList{u("Ga (gaa)"), u("Galibi Carib (car)")}));
      EXPECT_EQ(highlighted(available), u("Galician (glg)"));
      EXPECT_FALSE(entries(view, filter().lst_LanguageList).contains(u("Galibi Carib (car)")));
      EXPECT_EQ(view.focusWidget(), available);

      // "Selected Languages", reached with Shift+Tab: Down, Space gives
      // Galibi Carib back; Delete gives Ga back.
      tabTo(view, chosen, true);
      EXPECT_EQ(highlighted(chosen), u("Ga (gaa)"));
      QTest::keyClick(chosen, Qt::Key_Down);
      EXPECT_EQ(highlighted(chosen), u("Galibi Carib (car)"));
      QTest::keyClick(chosen, Qt::Key_Space);
      EXPECT_EQ(entries(view, filter().lst_LanguageSelection), QStringList{u("Ga (gaa)")});
      EXPECT_EQ(highlighted(chosen), u("Ga (gaa)"));
      EXPECT_TRUE(entries(view, filter().lst_LanguageList).contains(u("Galibi Carib (car)")));
      QTest::keyClick(chosen, Qt::Key_Delete);
      EXPECT_EQ(chosen->count(), 0);
      EXPECT_EQ(entries(view, filter().lst_LanguageList).size(), static_cast<int>(foundation().g_LanguageTable.size()));
      EXPECT_EQ(filter().lbl_SelLanguages->caption(), u("Selected Languages  =  0"));

      // Back in "Languages", where the highlight stayed: Ctrl+Space chooses
      // it, and Enter is Done.
      tabTo(view, available);
      EXPECT_EQ(highlighted(available), u("Galician (glg)"));
      QTest::keyClick(available, Qt::Key_Space, Qt::ControlModifier);
      EXPECT_EQ(entries(view, filter().lst_LanguageSelection), QStringList{u("Galician (glg)")});
      QTest::keyClick(available, Qt::Key_Return);
    };
    p->menu(k.item);
    EXPECT_FALSE(filter().visible());
    EXPECT_EQ(k.record->Languages, u("Galician (glg)"));
    EXPECT_EQ(k.record->Count, 1);
  }
  EXPECT_EQ(p->opened, 2);
}

// The load step made the filter dialog ready without showing it; the title
// dialog waits for its first use.
TEST_F(LanguagesAndTitles, TheLoadStepLoadsTheFilterDialogHidden) {
  EXPECT_TRUE(filter().loaded());
  EXPECT_FALSE(filter().visible());
  EXPECT_GT(filter().width(), 0);
  EXPECT_FALSE(p->program.window().findChild<platform::DialogView*>(filter().name())->isVisible());
  EXPECT_FALSE(title().loaded());
  EXPECT_EQ(p->program.seams().count(u("showModal")), 0);
}

TEST_F(LanguagesAndTitles, TenLanguagesAtMost) {
  p->act = [this](platform::DialogView& view) {
    const QStringList first = entries(view, filter().lst_LanguageList).mid(0, 11);
    for (const QString& l : first) clickEntry(view, filter().lst_LanguageList, l);
    EXPECT_EQ(entries(view, filter().lst_LanguageSelection), first.mid(0, 10));
    EXPECT_TRUE(entries(view, filter().lst_LanguageList).contains(first[10])) << "the eleventh stays available";
    EXPECT_EQ(filter().lbl_SelLanguages->caption(), u("Selected Languages  =  10"));
    click(in<QPushButton>(view, filter().btn_Done));
  };
  p->menu(f().mnu_CustomSubtitleFilter);
  EXPECT_EQ(foundation().g_SubsFilter.Count, 10);
  EXPECT_EQ(foundation().g_SubsFilter.Languages.count(u(":")), 9);

  // By the keys: Space eleven times on the highlighted language chooses ten;
  // the eleventh stays, highlighted.
  p->act = [this](platform::DialogView& view) {
    click(in<QPushButton>(view, filter().btn_CustomClear));
    auto* available = in<QListWidget>(view, filter().lst_LanguageList);
    tabTo(view, available);
    const QStringList first = entries(view, filter().lst_LanguageList).mid(0, 11);
    for (int i = 0; i < 11; ++i) QTest::keyClick(available, Qt::Key_Space);
    EXPECT_EQ(entries(view, filter().lst_LanguageSelection), first.mid(0, 10));
    EXPECT_EQ(highlighted(available), first[10]);
    QTest::keyClick(available, Qt::Key_Return);
  };
  p->menu(f().mnu_CustomAudioFilter);
  EXPECT_EQ(foundation().g_AudioFilter.Count, 10);
}

// The title dialog's ways out, through its real window, opened from the
// custom file title's pop-up with a title stored.
TEST_F(LanguagesAndTitles, TheTitleDialogsWaysOut) {
  const QString stored = u("Stored title");
  const QString typed = u("  Typed «title» ");
  struct Case {
    const char* name;
    bool clear;
    std::function<void(platform::DialogView&)> leave;
    QString result;
  };
  const auto button = [this](forms::CommandButton* forms::frm_CustomTitleModel::*which) {
    return [this, which](platform::DialogView& view) { click(in<QPushButton>(view, title().*which)); };
  };
  const auto pressKey = [](Qt::Key key) {
    return [key](platform::DialogView& view) { QTest::keyClick(view.focusWidget(), key); };
  };
  const Case cases[] = {
      {"Done", false, button(&forms::frm_CustomTitleModel::btn_Done), typed},
      {"Enter", false, pressKey(Qt::Key_Return), typed},
      {"Cancel", false, button(&forms::frm_CustomTitleModel::btn_Cancel), stored},
      {"Esc", false, pressKey(Qt::Key_Escape), stored},
      {"Clear then Cancel", true, button(&forms::frm_CustomTitleModel::btn_Cancel), stored},
      {"Clear then Esc", true, pressKey(Qt::Key_Escape), stored},
      {"Clear then Done", true, button(&forms::frm_CustomTitleModel::btn_Done), QString()},
      {"Clear then Enter", true, pressKey(Qt::Key_Return), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    foundation().g_CustomFileTitle = stored;
    p->act = [&](platform::DialogView& view) {
      EXPECT_EQ(view.windowTitle(), u("Set Custom File Title"));
      auto* edit = in<QLineEdit>(view, title().txt_CustomTitle);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(view.focusWidget(), edit) << "ready to type";
      EXPECT_EQ(edit->text(), stored);
      if (c.clear) {
        click(in<QPushButton>(view, title().btn_Clear));
        EXPECT_EQ(edit->text(), QString());
      } else {
        edit->selectAll();
        typeText(edit, typed);
      }
      c.leave(view);
    };
    p->popUp(f().chk_CustomFileTitle);
    EXPECT_FALSE(title().visible());
    EXPECT_EQ(foundation().g_CustomFileTitle, c.result);
    EXPECT_EQ(f().chk_CustomFileTitle->caption(),
              c.result.isEmpty() ? u("Set Custom File Title (empty)") : u("Set Custom File Title (NOT empty)"));
  }
}

// Titles with blanks, quotes, a leading "@" and non-Latin letters, set
// through the menu and the pop-up; the boxes' captions and the cascades
// follow; a real run writes them.
TEST_F(LanguagesAndTitles, CustomTitlesReachTheOutput) {
  const QString fileTitle = u("@  Le \"grand\" film — 映画 ");
  const QString videoTitle = u(" Видео 'one' \"two\" @x");
  const auto typeIn = [this](const QString& text) {
    return [this, text](platform::DialogView& view) {
      auto* edit = in<QLineEdit>(view, title().txt_CustomTitle);
      edit->selectAll();
      typeText(edit, text);
      click(in<QPushButton>(view, title().btn_Done));
    };
  };
  ASSERT_EQ(f().chk_CustomFileTitle->caption(), u("Set Custom File Title (empty)"));
  ASSERT_EQ(f().chk_CustomVideoTitle->caption(), u("Set Custom Video Title (empty)"));
  p->act = typeIn(fileTitle);
  p->menu(f().mnu_CustomFileTitle);
  p->act = typeIn(videoTitle);
  p->popUp(f().chk_CustomVideoTitle);
  ASSERT_EQ(p->opened, 2);
  EXPECT_EQ(foundation().g_CustomFileTitle, fileTitle);
  EXPECT_EQ(foundation().g_CustomVideoTitle, videoTitle);
  EXPECT_EQ(f().chk_CustomFileTitle->caption(), u("Set Custom File Title (NOT empty)"));
  EXPECT_EQ(f().chk_CustomVideoTitle->caption(), u("Set Custom Video Title (NOT empty)"));
  EXPECT_EQ(f().chk_CustomFileTitle->value(), 0) << "storing a title does not tick the box";
  // The box fitted to its caption in the window.
  EXPECT_GE(p->program.widget(f().chk_CustomFileTitle)->width(),
            p->program.widget(f().chk_CustomFileTitle)->sizeHint().width() - 2);

  // Ticked, the custom box greys the set box and its options.
  p->program.leftClick(f().chk_SetFileTitle);
  ASSERT_EQ(f().chk_SetFileTitle->value(), 1);
  EXPECT_TRUE(f().opt_SetFileTitle->item(1)->enabled());
  for (forms::CheckBox* box : {f().chk_CustomFileTitle, f().chk_CustomVideoTitle}) p->program.leftClick(box);
  EXPECT_FALSE(f().chk_SetFileTitle->enabled());
  EXPECT_FALSE(f().opt_SetFileTitle->item(1)->enabled());
  EXPECT_FALSE(f().chk_SetVideoTitle->enabled());

  const QJsonObject out = p->run();
  EXPECT_EQ(out.value(u("container")).toObject().value(u("properties")).toObject().value(u("title")).toString(),
            fileTitle);
  // The video track's name carries the typed text between the double quotes
  // that the run puts around every video track name it sets.
  EXPECT_EQ(Media::properties(Media::tracksOf(out, "video").at(0)).value(u("track_name")).toString(),
            u("\"") + videoTitle + u("\""));

  // The remove box outranks them: the custom box and the set box grey.
  p->program.leftClick(f().chk_RemoveVideoTitle);
  EXPECT_FALSE(f().chk_CustomVideoTitle->enabled());
  EXPECT_FALSE(f().chk_SetVideoTitle->enabled());
  // Cleared through the menu while it is greyed: the box unticks and stays
  // greyed, as does the set box.
  p->act = [this](platform::DialogView& view) {
    click(in<QPushButton>(view, title().btn_Clear));
    click(in<QPushButton>(view, title().btn_Done));
  };
  p->menu(f().mnu_CustomVideoTitle);
  EXPECT_EQ(f().chk_CustomVideoTitle->caption(), u("Set Custom Video Title (empty)"));
  EXPECT_EQ(f().chk_CustomVideoTitle->value(), 0);
  EXPECT_FALSE(f().chk_CustomVideoTitle->enabled());
  p->program.leftClick(f().chk_RemoveVideoTitle);
  EXPECT_TRUE(f().chk_CustomVideoTitle->enabled());
  EXPECT_TRUE(f().chk_SetVideoTitle->enabled());
}

// The title dialog hides, keeping the title, when another window becomes the
// active one; its own context menu does not count, and F12 keeps the text.
TEST_F(LanguagesAndTitles, TheTitleDialogHidesWhenAnotherWindowIsActivated) {
  foundation().g_CustomVideoTitle = u("Kept");
  p->act = [this](platform::DialogView& view) {
    auto* edit = in<QLineEdit>(view, title().txt_CustomTitle);
    edit->selectAll();
    typeText(edit, u("Half typed"));
    // Its context menu opens and closes: the dialog stays, the text too.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &menuEvent);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(qobject_cast<QMenu*>(popup), nullptr);
    // What the menu's opening queued has run (a call queued behind it has).
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&reached] { return reached; }, 20000));
    EXPECT_TRUE(title().visible());
    popup->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(title().visible());
    EXPECT_EQ(edit->text(), u("Half typed"));
    // F12: centred, the text kept, the focus in the text box.
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(edit->text(), u("Half typed"));
    EXPECT_EQ(view.focusWidget(), edit);
    // Another window becomes the active one.
    auto* other = new QWidget(nullptr, Qt::Window);
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->setWindowModality(Qt::ApplicationModal);
    other->show();
    other->activateWindow();
    QApplication::setActiveWindow(other);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !title().visible(); }, 5000));
    other->close();
  };
  p->menu(f().mnu_CustomVideoTitle);
  EXPECT_EQ(p->opened, 1);
  EXPECT_FALSE(title().visible());
  EXPECT_EQ(foundation().g_CustomVideoTitle, u("Kept"));
  EXPECT_EQ(f().chk_CustomVideoTitle->caption(), u("Set Custom Video Title (NOT empty)"));
}

// The window system's answers can come late: after Esc typed ahead closed the
// title dialog, its activation arrives for the hidden dialog and the main
// window takes the focus back from it. The next opening stays open for the
// user, who types a title and keeps it with Enter.
TEST_F(LanguagesAndTitles, ALateActivationOfAClosedTitleDialogClosesNoLaterOpening) {
  auto* view = p->program.window().findChild<platform::DialogView*>(title().name());
  ASSERT_NE(view, nullptr);
  p->act = [](platform::DialogView& shown) {
    QWidget* focus = shown.focusWidget();
    QTest::keyClick(focus ? focus : &shown, Qt::Key_Escape);
  };
  p->menu(f().mnu_CustomVideoTitle);
  ASSERT_EQ(p->opened, 1);
  ASSERT_FALSE(title().visible());
  ASSERT_TRUE(test::Wait_Until_Active(&p->program.window()));
  for (const QEvent::Type late : {QEvent::WindowActivate, QEvent::WindowDeactivate}) {
    QEvent event(late);
    QApplication::sendEvent(view, &event);
  }

  bool openWhenActive = false;
  p->act = [&](platform::DialogView& shown) {
    openWhenActive = title().visible() && shown.isVisible();
    auto* edit = in<QLineEdit>(shown, title().txt_CustomTitle);
    edit->selectAll();
    typeText(edit, u("Typed in time"));
    QTest::keyClick(edit, Qt::Key_Return);
  };
  p->menu(f().mnu_CustomVideoTitle);
  EXPECT_EQ(p->opened, 2);
  EXPECT_TRUE(openWhenActive);
  EXPECT_FALSE(title().visible());
  EXPECT_EQ(foundation().g_CustomVideoTitle, u("Typed in time"));
}

// Laid out with the real fonts, each dialog shows every control whole, inside
// its window. A picture of each goes to the test artifacts.
TEST_F(LanguagesAndTitles, EachDialogShowsEveryControlWhole) {
  struct Opening {
    forms::Form* dialog;
    forms::MenuItem* item;
  };
  const Opening openings[] = {{&filter(), f().mnu_CustomSubtitleFilter}, {&title(), f().mnu_CustomFileTitle}};
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.dialog->name().toStdString());
    p->act = [&](platform::DialogView& view) {
      const QRect client = view.clientArea()->rect();
      for (const forms::Control* c : o.dialog->controls()) {
        QList<const forms::Control*> shown{c};
        if (const auto* array = qobject_cast<const forms::OptionButtonArray*>(c)) {
          shown.clear();
          for (const forms::OptionButton* item : array->items()) shown << item;
        }
        for (const forms::Control* one : shown) {
          QWidget* widget = view.widgetFor(one);
          if (!widget || one->left() < 0 || !one->visible()) continue;
          const QRect r(widget->mapTo(view.clientArea(), QPoint(0, 0)), widget->size());
          EXPECT_TRUE(client.contains(r)) << one->name().toStdString();
          if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QLabel*>(widget)) {
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << one->name().toStdString() << " cut";
          }
          if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
                << one->name().toStdString() << " cut";
          }
          if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_GE(edit->height(), edit->fontMetrics().height() + 2) << one->name().toStdString() << " cut";
          }
        }
      }
      // The widest language shows whole in both lists.
      for (const forms::ListControl* list : {filter().lst_LanguageList, filter().lst_LanguageSelection}) {
        auto* widget = in<QListWidget>(view, list);
        if (!widget || !widget->isVisible()) continue;
        EXPECT_GE(widget->viewport()->width(),
                  widget->fontMetrics().horizontalAdvance(u("Rarotongan-Cook Islands Maori (rar)")))
            << list->name().toStdString();
      }
      QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
      EXPECT_TRUE(view.grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/") + o.dialog->name() + u(".png")));
      QTest::keyClick(view.focusWidget() ? view.focusWidget() : &view, Qt::Key_Escape);
    };
    p->menu(o.item);
  }
  EXPECT_EQ(p->opened, 2);
}

// Both filters and both titles are saved and read back by the next start.
TEST(LanguagesAndTitlesRestart, BothFiltersAndBothTitlesSurviveARestart) {
  QByteArray saved;
  {
    test::resetProgramState();
    Program first;
    first.start();
    ASSERT_FALSE(::testing::Test::HasFailure());
    forms::frm_CustomFilterModel& d = forms::windows().frm_CustomFilter;
    first.act = [&d](platform::DialogView& view) {
      click(in<QRadioButton>(view, d.opt_CustomFilter->item(1)));
      for (const char* l : {"French (fre)", "English (eng)"}) clickEntry(view, d.lst_LanguageList, u(l));
      click(in<QPushButton>(view, d.btn_Done));
    };
    first.menu(first.f().mnu_CustomAudioFilter);
    first.act = [&d](platform::DialogView& view) {
      clickEntry(view, d.lst_LanguageList, u("German (ger)"));
      click(in<QPushButton>(view, d.btn_Done));
    };
    first.menu(first.f().mnu_CustomSubtitleFilter);
    first.program.leftClick(first.f().chk_CustomSubsFilter);
    foundation().g_CustomFileTitle = u(" \"Quoted\" ");
    foundation().g_CustomVideoTitle = u("@Video");
    first.menu(first.f().mnu_SaveNow);
    saved = first.program.read(u("Ostrevin.ini"));
    ASSERT_FALSE(saved.isEmpty());
  }
  test::resetProgramState();
  Program second;
  {
    QFile ini(second.program.file(u("Ostrevin.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(saved);
  }
  second.start();
  ASSERT_FALSE(::testing::Test::HasFailure());
  const FoundationState& s = foundation();
  EXPECT_EQ(s.g_AudioFilter.Languages, u("English (eng):French (fre)"));
  EXPECT_EQ(s.g_AudioFilter.Count, 2);
  EXPECT_EQ(s.g_AudioFilter.Keep_Only, 1);
  EXPECT_EQ(s.g_SubsFilter.Languages, u("German (ger)"));
  EXPECT_EQ(s.g_SubsFilter.Keep_Only, 0);
  EXPECT_EQ(s.g_SubsFilterMode, 3);
  EXPECT_EQ(s.g_CustomFileTitle, u(" \"Quoted\" "));
  EXPECT_EQ(s.g_CustomVideoTitle, u("@Video"));
  forms::StartformModel& f = second.f();
  EXPECT_EQ(f.chk_CustomAudioFilter->caption(), u("Apply custom Audio Filter (keep)"));
  EXPECT_TRUE(f.chk_CustomAudioFilter->enabled());
  EXPECT_EQ(f.chk_CustomSubsFilter->caption(), u("Apply custom Subtitle Filter (cut)"));
  EXPECT_EQ(f.chk_CustomSubsFilter->value(), 1);
  EXPECT_EQ(f.chk_CustomFileTitle->caption(), u("Set Custom File Title (NOT empty)"));
  // The dialog opens on the stored list, where it was left.
  second.act = [](platform::DialogView& view) {
    forms::frm_CustomFilterModel& d = forms::windows().frm_CustomFilter;
    EXPECT_EQ(entries(view, d.lst_LanguageSelection), (QStringList{u("English (eng)"), u("French (fre)")}));
    EXPECT_TRUE(in<QRadioButton>(view, d.opt_CustomFilter->item(1))->isChecked());
    QTest::keyClick(view.focusWidget(), Qt::Key_Escape);
  };
  second.menu(f.mnu_CustomAudioFilter);
  EXPECT_EQ(second.opened, 1);
}

}  // namespace
