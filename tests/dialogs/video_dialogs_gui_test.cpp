// The frame-rate and video format options through the real windows
// (offscreen): a right-click on the option opens its pop-up, the pop-up's item
// opens the real dialog, the choice made there reaches the main window's box,
// and a real run of a generated video shows it in `mkvmerge -J`. Also Cancel,
// the window manager's close, the keys, a restart, and the split minutes typed
// into the real field before a real split run.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QWindow>
#include <functional>

#include "dialogs/view/dialog_views.h"
#include "engine/shared_state.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/combo_roads_gui.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The first video track's properties in mkvmerge's identification of a file.
QJsonObject videoTrack(const QString& path) {
  const QJsonArray videos = test::Media::tracksOf(test::Media::identify(path), "video");
  return videos.isEmpty() ? QJsonObject() : test::Media::properties(videos.first());
}

class VideoDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test video";
    ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
    videos = program.file(u("videos")) + QLatin1Char('/');
    target = program.file(u("target")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(target));
    // 30 frames a second (a default duration of 33.3 ms), 160 x 120 pixels.
    test::VideoSpec spec;
    spec.rate = 30;
    spec.seconds = 2;
    QString error;
    ASSERT_TRUE(test::Media::video(videos + u("Clip.mp4"), spec, &error)) << error.toStdString();
    ASSERT_TRUE(program.write(
        u("Ostrevin.ini"),
        {u("[Menu]"), u("Delete Processed File=False"), u("Delete Source Video Sundry Files=False"),
         u("[Other Options]"), u("Set Video Frame Rate=On"), u("[Video Format Options]"),
         u("Use Video Format Options=On"), u("[Most Recently Used Sources]"), u("MRU Sources=") + videos,
         u("[Most Recently Used Destinations]"), u("MRU Targets=") + target}));
    program.start();
    ASSERT_FALSE(HasFailure());
    dialogs::Install_Dialog_Views(&program.window());
    for (forms::Form* dialog : {static_cast<forms::Form*>(&w().frm_VideoFrameRate),
                                static_cast<forms::Form*>(&w().frm_VideoFormatOptions)}) {
      auto* view = program.window().findChild<platform::DialogView*>(dialog->name());
      ASSERT_NE(view, nullptr) << dialog->name().toStdString();
      views.insert(dialog->name(), view);
      // The seams show the real window; the test acts in it once it is up.
      test::Answer_Modal_With_View(program.seams(), view, nullptr, [this](platform::DialogView& shown) {
        ++opened;
        if (act) act(shown);
      });
    }
  }
  forms::Forms& w() { return forms::windows(); }
  forms::StartformModel& f() { return program.model(); }
  template <typename T>
  T* in(platform::DialogView& view, const forms::Control* c) {
    return qobject_cast<T*>(view.widgetFor(c));
  }

  // A right-click where the option lies on the main window, as the window
  // system delivers it (a disabled box lets it through to its picture); the
  // pop-up's item is chosen.
  void rightClickOption(const forms::CheckBox* box) {
    program.seams().popupAnswers.enqueue(0);
    QWidget* widget = program.widget(box);
    const QPoint at = widget->mapTo(&program.window(), QPoint(6, widget->height() / 2));
    QTest::mouseClick(program.window().windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  }
  // A pick from a combo box's open list, with the mouse.
  void pick(QComboBox* combo, int row) {
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QRect r = list->visualRect(combo->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  // A key pressed in a window, where its focus is.
  void press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = window.focusWidget();
    QTest::keyClick(focus ? focus : &window, static_cast<Qt::Key>(key), modifiers);
  }
  void clickRun() {
    QTest::mouseClick(program.widget(f().btn_RunOstrevin), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, widget->height() / 2)); }

  StartedProgram program;
  QString videos, target;
  QHash<QString, platform::DialogView*> views;
  std::function<void(platform::DialogView&)> act;
  int opened = 0;
};

TEST_F(VideoDialogs, A25pFrameRateChosenThroughThePopUpGivesA40msDefaultDuration) {
  // No rate stored: the box is ticked but disabled.
  ASSERT_EQ(f().chk_VideoFrameRate->value(), 1);
  ASSERT_FALSE(f().chk_VideoFrameRate->enabled());
  foundation().g_KeepTopmost = true;
  f().setKeepOnTop(true);
  act = [this](platform::DialogView& view) {
    forms::frm_VideoFrameRateModel& d = w().frm_VideoFrameRate;
    EXPECT_FALSE(f().keepOnTop()) << "the main window leaves the top while the dialog is open";
    EXPECT_TRUE(in<QRadioButton>(view, d.opt_FrameRate->item(2))->isChecked());
    auto* combo = in<QComboBox>(view, d.cbo_FrameRate);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEnabled());
    // Picked from the list: 25p is its fourth entry.
    pick(combo, 3);
    EXPECT_EQ(d.cbo_FrameRate->text(), u("25p"));
    click(in<QPushButton>(view, d.btn_Done));
  };
  rightClickOption(f().chk_VideoFrameRate);
  ASSERT_EQ(opened, 1);
  const auto popups = program.seams().callsOf(u("popupMenu"));
  ASSERT_EQ(popups.size(), 1);
  EXPECT_EQ(popups[0].title, u("mnu_PopupSFR"));
  EXPECT_FALSE(w().frm_VideoFrameRate.visible());
  EXPECT_TRUE(f().keepOnTop()) << "taken back when the dialog closed";
  EXPECT_EQ(foundation().g_FrameRateMode, 2);
  EXPECT_EQ(foundation().g_FrameRateValue, u("25p"));
  EXPECT_TRUE(f().chk_VideoFrameRate->enabled());
  EXPECT_EQ(f().chk_VideoFrameRate->value(), 1);

  clickRun();
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED"));
  const QJsonObject track = videoTrack(target + u("Clip.mkv"));
  ASSERT_FALSE(track.isEmpty());
  EXPECT_EQ(track.value(u("default_duration")).toInteger(), 40000000);
  EXPECT_TRUE(engine().g_MkvmergeArgs.contains(u("0:25p")));
}

TEST_F(VideoDialogs, AnAspectRatioAndThenADisplaySizeReachTheOutput) {
  forms::frm_VideoFormatOptionsModel& d = w().frm_VideoFormatOptions;
  ASSERT_FALSE(f().chk_VideoFormatOptions->enabled());
  // 16/9 from the list.
  act = [&](platform::DialogView& view) {
    EXPECT_TRUE(in<QRadioButton>(view, d.opt_AspectRatio->item(1))->isChecked());
    auto* combo = in<QComboBox>(view, d.cbo_AspectRatio);
    ASSERT_TRUE(combo->isEnabled());
    EXPECT_FALSE(in<QLineEdit>(view, d.txt_Width)->isEnabled());
    pick(combo, 3);
    EXPECT_EQ(d.cbo_AspectRatio->text(), u("16/9"));
    click(in<QPushButton>(view, d.btn_Done));
  };
  rightClickOption(f().chk_VideoFormatOptions);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(program.seams().callsOf(u("popupMenu")).value(0).title, u("mnu_PopupVFO"));
  EXPECT_TRUE(f().chk_VideoFormatOptions->enabled());
  EXPECT_TRUE(foundation().g_FormatOptionChosen);
  clickRun();
  EXPECT_EQ(videoTrack(target + u("Clip.mkv")).value(u("display_dimensions")).toString(), u("213x120"));

  // Then 1920 x 1080, typed into the size boxes (their filter drops the letters).
  ASSERT_TRUE(QFile::remove(target + u("Clip.mkv")));
  act = [&](platform::DialogView& view) {
    EXPECT_EQ(d.cbo_AspectRatio->text(), u("16/9"));
    click(in<QRadioButton>(view, d.opt_AspectRatio->item(2)));
    EXPECT_FALSE(in<QComboBox>(view, d.cbo_AspectRatio)->isEnabled());
    for (const auto& [box, typed] : {std::pair{d.txt_Width, "19a20"}, std::pair{d.txt_Height, "1o080"}}) {
      auto* edit = in<QLineEdit>(view, box);
      ASSERT_TRUE(edit->isEnabled());
      edit->setFocus();
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      QTest::keyClicks(edit, u(typed));
    }
    EXPECT_EQ(d.txt_Width->text(), u("1920"));
    EXPECT_EQ(d.txt_Height->text(), u("1080"));
    // Enter in a box is Done.
    QTest::keyClick(in<QLineEdit>(view, d.txt_Height), Qt::Key_Return);
  };
  f().mnu_PopupVFO1->doClick();
  ASSERT_EQ(opened, 2);
  EXPECT_EQ(foundation().g_VideoFormatMode, 2);
  EXPECT_EQ(foundation().g_VideoFormatValue, u("1920x1080"));
  clickRun();
  EXPECT_EQ(videoTrack(target + u("Clip.mkv")).value(u("display_dimensions")).toString(), u("1920x1080"));
}

// In either dialog's combo box every pick stands, whichever road takes it:
// a first pick, then a different second one, each by the mouse on the open
// list, the arrow keys on the closed box, Alt+Down or F4 with the arrows and
// Enter. The box shows it, Done takes it, Save Settings Now stores it, and
// the run sets it. Esc on the open list closes only the list.
TEST_F(VideoDialogs, EveryPickInEitherComboBoxIsWhatDoneTakes) {
  struct Case {
    forms::Form* dialog;
    forms::ListControl* combo;
    forms::Control* done;
    const QString* stored;
    const char* key;
  };
  forms::frm_VideoFrameRateModel& rate = w().frm_VideoFrameRate;
  forms::frm_VideoFormatOptionsModel& format = w().frm_VideoFormatOptions;
  const Case cases[] = {
      {&rate, rate.cbo_FrameRate, rate.btn_Done, &foundation().g_FrameRateValue, "Set Video Frame Rate Value"},
      {&format, format.cbo_AspectRatio, format.btn_Done, &foundation().g_VideoFormatValue, "Settings"},
  };
  // The two entries picked by each road, in turn; the last road ends on
  // 25p and 16/9, which the run shows.
  const std::pair<int, int> picks[] = {{1, 2}, {4, 5}, {6, 7}, {8, 3}};
  const QVector<test::Combo_Road> roads = test::Combo_Roads();
  ASSERT_EQ(roads.size(), 4);
  for (const Case& c : cases) {
    for (int k = 0; k < roads.size(); ++k) {
      const test::Combo_Road road = roads[k];
      const std::string where = c.dialog->name().toStdString() + ", " + test::Road_Name(road);
      QString picked;
      act = [&](platform::DialogView& view) {
        auto* combo = in<QComboBox>(view, c.combo);
        ASSERT_TRUE(combo && combo->isEnabled()) << where;
        for (const int row : {picks[k].first, picks[k].second}) {
          picked = combo->itemText(row);
          ASSERT_NE(combo->currentText(), picked) << where;
          ASSERT_TRUE(test::Take_Combo_Road(combo, road, row)) << where;
          EXPECT_EQ(combo->currentText(), picked) << where << ": the box shows the pick";
          EXPECT_EQ(combo->currentIndex(), row) << where;
          EXPECT_EQ(c.combo->text(), picked) << where << ": the pick is what the box holds";
        }
        // Esc on the open list closes the list alone, without a change.
        ASSERT_TRUE(test::Open_And_Escape(combo)) << where;
        EXPECT_TRUE(view.isVisible()) << where << ": Esc closed the list, not the dialog";
        EXPECT_EQ(c.combo->text(), picked) << where;
        click(in<QPushButton>(view, c.done));
      };
      const int before = opened;
      (c.dialog == &rate ? f().mnu_PopupSFR1 : f().mnu_PopupVFO1)->doClick();
      ASSERT_EQ(opened, before + 1) << where;
      ASSERT_FALSE(HasFatalFailure());
      EXPECT_FALSE(c.dialog->visible()) << where;
      EXPECT_EQ(*c.stored, picked) << where << ": Done took the last pick";
      f().mnu_SaveNow->doClick();
      const QString line = QString::fromLatin1(c.key) + u("=") + picked;
      EXPECT_TRUE(QString::fromUtf8(program.read(u("Ostrevin.ini"))).split(u("\r\n")).contains(line))
          << where << ": the settings file holds " << line.toStdString();
    }
  }
  ASSERT_EQ(foundation().g_FrameRateValue, u("25p"));
  ASSERT_EQ(foundation().g_VideoFormatValue, u("16/9"));
  EXPECT_TRUE(f().chk_VideoFrameRate->enabled());
  EXPECT_TRUE(f().chk_VideoFormatOptions->enabled());
  clickRun();
  const QJsonObject track = videoTrack(target + u("Clip.mkv"));
  EXPECT_EQ(track.value(u("default_duration")).toInteger(), 40000000) << "25p";
  EXPECT_EQ(track.value(u("display_dimensions")).toString(), u("213x120")) << "16/9";
}

// A choice list stands on the entry its text shows. Each dialog opens on
// the stored choice, also after a pick given up with Cancel: on the closed
// box Down shows the entry after the stored one and Up the one before,
// Alt+Down opens the list on the stored entry, and Done stores what shows.
TEST_F(VideoDialogs, TheKeysStepFromTheStoredChoiceAfterAPickGivenUp) {
  forms::frm_VideoFrameRateModel& rate = w().frm_VideoFrameRate;
  forms::frm_VideoFormatOptionsModel& format = w().frm_VideoFormatOptions;
  FoundationState& s = foundation();
  const struct Case {
    forms::Form* dialog;
    forms::ListControl* combo;
    forms::Control* cancel;
    forms::Control* done;
    forms::MenuItem* opener;
    QString* stored;
    std::function<void()> store;  // the stored choice, 25p or 16/9 (the fourth entry)
  } cases[] = {
      {&rate, rate.cbo_FrameRate, rate.btn_Cancel, rate.btn_Done, f().mnu_PopupSFR1, &s.g_FrameRateValue,
       [&s] {
         s.g_FrameRateMode = 2;
         s.g_FrameRateValue = u("25p");
         s.g_SetFrameRate = true;
       }},
      {&format, format.cbo_AspectRatio, format.btn_Cancel, format.btn_Done, f().mnu_PopupVFO1,
       &s.g_VideoFormatValue,
       [&s] {
         s.g_VideoFormatMode = 1;
         s.g_VideoFormatValue = u("16/9");
         s.g_FormatOptionChosen = true;
       }},
  };
  constexpr int kStored = 3;
  const struct Probe {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int step;  // from the stored entry to the one shown
  } probes[] = {{"Down", Qt::Key_Down, Qt::NoModifier, 1},
                {"Up", Qt::Key_Up, Qt::NoModifier, -1},
                {"Alt+Down and Enter", Qt::Key_Down, Qt::AltModifier, 0}};
  for (const Case& c : cases) {
    for (const Probe& p : probes) {
      const std::string where = c.dialog->name().toStdString() + ", " + p.what;
      c.store();
      // A pick given up: 2.21 or 50i, then Cancel.
      act = [&](platform::DialogView& view) {
        ASSERT_TRUE(test::Take_Combo_Road(in<QComboBox>(view, c.combo), test::Combo_Road::ArrowsOnClosedBox, 6))
            << where;
        click(in<QPushButton>(view, c.cancel));
      };
      c.opener->doClick();
      ASSERT_EQ(*c.stored, c.combo->item(kStored)) << where << ": Cancel kept the stored choice";
      QString expected;
      act = [&](platform::DialogView& view) {
        auto* combo = in<QComboBox>(view, c.combo);
        ASSERT_EQ(combo->currentText(), c.combo->item(kStored)) << where << ": the box shows the stored choice";
        expected = combo->itemText(kStored + p.step);
        test::Click_Into_Box(combo);
        test::Key_To_Box(combo, p.key, p.modifiers);
        if (p.step == 0) {
          ASSERT_TRUE(test::Wait_For_List(combo, true, p.what)) << where;
          const QModelIndex highlighted = combo->view()->currentIndex();
          EXPECT_EQ(highlighted.row(), kStored) << where << ": the open list stands on the stored entry";
          EXPECT_TRUE(combo->view()->selectionModel()->isSelected(highlighted)) << where;
          test::Key_To_Box(combo, Qt::Key_Return);
          ASSERT_TRUE(test::Wait_For_List(combo, false, "at Enter")) << where;
        }
        EXPECT_EQ(combo->currentText(), expected) << where << ": the box shows the entry";
        EXPECT_EQ(c.combo->text(), expected) << where << ": the box holds the entry";
        click(in<QPushButton>(view, c.done));
      };
      c.opener->doClick();
      EXPECT_FALSE(c.dialog->visible()) << where;
      EXPECT_EQ(*c.stored, expected) << where << ": Done stored what the box showed";
    }
  }
}

// Text typed into a picked entry stays as typed, the caret where the typing
// left it, and Enter takes it (Done) as it stands.
TEST_F(VideoDialogs, TextTypedIntoAPickedEntryIsWhatEnterTakes) {
  forms::frm_VideoFrameRateModel& rate = w().frm_VideoFrameRate;
  act = [&](platform::DialogView& view) {
    auto* combo = in<QComboBox>(view, rate.cbo_FrameRate);
    ASSERT_TRUE(test::Take_Combo_Road(combo, test::Combo_Road::ClickOnOpenList, 10));
    ASSERT_EQ(rate.cbo_FrameRate->text(), u("24000/1001p"));
    combo->setFocus(Qt::MouseFocusReason);
    press(view, Qt::Key_Home);
    QTest::keyClicks(combo, u("12"));
    EXPECT_EQ(combo->currentText(), u("1224000/1001p"));
    EXPECT_EQ(rate.cbo_FrameRate->text(), u("1224000/1001p"));
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 2);
    press(view, Qt::Key_Delete);
    press(view, Qt::Key_Delete);
    EXPECT_EQ(rate.cbo_FrameRate->text(), u("12000/1001p"));
    press(view, Qt::Key_Return);
  };
  f().mnu_PopupSFR1->doClick();
  ASSERT_EQ(opened, 1);
  EXPECT_FALSE(rate.visible());
  EXPECT_EQ(foundation().g_FrameRateValue, u("12000/1001p"));
}

TEST_F(VideoDialogs, CancelEscAndTheWindowManagersCloseLeaveTheChoiceAsItWas) {
  forms::frm_VideoFormatOptionsModel& format = w().frm_VideoFormatOptions;
  forms::frm_VideoFrameRateModel& rate = w().frm_VideoFrameRate;
  foundation().g_VideoFormatMode = 1;
  foundation().g_VideoFormatValue = u("4/3");
  foundation().g_FormatOptionChosen = true;
  f().chk_VideoFormatOptions->setEnabled(true);
  foundation().g_FrameRateMode = 1;
  foundation().g_FrameRateValue = u("24p");
  foundation().g_SetFrameRate = true;
  f().chk_VideoFrameRate->setEnabled(true);
  const std::function<void(platform::DialogView&)> ways[] = {
      [&](platform::DialogView& view) { click(in<QPushButton>(view, format.btn_Cancel)); },
      [&](platform::DialogView& view) { press(view, Qt::Key_Escape); },
      [&](platform::DialogView& view) { view.windowHandle()->close(); },
  };
  for (const auto& way : ways) {
    act = [&](platform::DialogView& view) {
      click(in<QRadioButton>(view, format.opt_AspectRatio->item(2)));
      EXPECT_EQ(foundation().g_VideoFormatMode, 2);
      way(view);
    };
    f().mnu_PopupVFO1->doClick();
    EXPECT_FALSE(format.visible());
    EXPECT_EQ(foundation().g_VideoFormatMode, 1);
    EXPECT_EQ(foundation().g_VideoFormatValue, u("4/3"));
    EXPECT_TRUE(foundation().g_FormatOptionChosen);
    EXPECT_TRUE(f().chk_VideoFormatOptions->enabled());
  }
  // The frame-rate dialog has no close button of its own; the window
  // manager's close is its Cancel all the same.
  act = [&](platform::DialogView& view) {
    EXPECT_FALSE(view.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    click(in<QRadioButton>(view, rate.opt_FrameRate->item(2)));
    in<QComboBox>(view, rate.cbo_FrameRate)->setEditText(u("NONE"));
    rate.cbo_FrameRate->setText(u("NONE"));
    view.windowHandle()->close();
  };
  f().mnu_PopupSFR1->doClick();
  EXPECT_FALSE(rate.visible());
  EXPECT_EQ(foundation().g_FrameRateMode, 1);
  EXPECT_EQ(foundation().g_FrameRateValue, u("24p"));
  EXPECT_TRUE(f().chk_VideoFrameRate->enabled());
  EXPECT_EQ(opened, 4);
}

TEST_F(VideoDialogs, ARateMkvmergeCannotReadIsRefusedInTheDialog) {
  forms::frm_VideoFrameRateModel& rate = w().frm_VideoFrameRate;
  act = [&](platform::DialogView& view) {
    auto* combo = in<QComboBox>(view, rate.cbo_FrameRate);
    combo->setFocus();
    QTest::keyClicks(combo, u("25"));
    EXPECT_EQ(rate.cbo_FrameRate->text(), u("25"));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(view.isVisible()) << "refused: the dialog stays open";
    EXPECT_EQ(program.boxTitles(), QStringList{u("Set Video Frame Rate")});
    QTest::keyClicks(combo, u("p"));
    QTest::keyClick(combo, Qt::Key_Return);
  };
  f().mnu_PopupSFR1->doClick();
  EXPECT_EQ(foundation().g_FrameRateValue, u("25p"));
  EXPECT_TRUE(f().chk_VideoFrameRate->enabled());
}

TEST_F(VideoDialogs, TheChoicesSurviveARestart) {
  forms::frm_VideoFrameRateModel& rate = w().frm_VideoFrameRate;
  forms::frm_VideoFormatOptionsModel& format = w().frm_VideoFormatOptions;
  act = [&](platform::DialogView& view) {
    auto* combo = in<QComboBox>(view, rate.cbo_FrameRate);
    combo->setFocus();
    QTest::keyClicks(combo, u("24000/1001p"));
    click(in<QPushButton>(view, rate.btn_Done));
  };
  f().mnu_PopupSFR1->doClick();
  act = [&](platform::DialogView& view) {
    auto* combo = in<QComboBox>(view, format.cbo_AspectRatio);
    combo->setFocus();
    QTest::keyClicks(combo, u("2.55"));
    click(in<QPushButton>(view, format.btn_Done));
  };
  f().mnu_PopupVFO1->doClick();
  ASSERT_EQ(opened, 2);

  // Saved at the exit, then read back by the next start's loader.
  Save_Settings(false);
  FoundationState& fresh = foundation();
  fresh.g_FrameRateMode = 0;
  fresh.g_FrameRateValue.clear();
  fresh.g_SetFrameRate = false;
  fresh.g_VideoFormatMode = 0;
  fresh.g_VideoFormatValue.clear();
  fresh.g_FormatOptionChosen = false;
  for (forms::CheckBox* box : {f().chk_VideoFrameRate, f().chk_VideoFormatOptions}) {
    box->setValue(0);
    box->setEnabled(false);
  }
  Load_Settings();
  const FoundationState& s = foundation();
  EXPECT_EQ(s.g_FrameRateMode, 2);
  EXPECT_EQ(s.g_FrameRateValue, u("24000/1001p"));
  EXPECT_TRUE(s.g_SetFrameRate);
  EXPECT_TRUE(w().Startform.chk_VideoFrameRate->enabled());
  EXPECT_EQ(w().Startform.chk_VideoFrameRate->value(), 1);
  EXPECT_EQ(s.g_VideoFormatMode, 1);
  EXPECT_EQ(s.g_VideoFormatValue, u("2.55"));
  EXPECT_TRUE(s.g_FormatOptionChosen);
  EXPECT_TRUE(w().Startform.chk_VideoFormatOptions->enabled());
  EXPECT_EQ(w().Startform.chk_VideoFormatOptions->value(), 1);
}

TEST_F(VideoDialogs, F12CentresTheDialogOverTheMainWindow) {
  act = [&](platform::DialogView& view) {
    view.move(0, 0);
    QApplication::processEvents();
    press(view, Qt::Key_F12, Qt::ShiftModifier);
    const QRect main = program.window().geometry();
    EXPECT_LE(std::abs(view.geometry().center().x() - main.center().x()), 1);
    EXPECT_LE(std::abs(view.geometry().center().y() - main.center().y()), 1);
    press(view, Qt::Key_Escape);
  };
  f().mnu_PopupSFR1->doClick();
  EXPECT_EQ(opened, 1);
}

// Laid out with the real fonts, each dialog shows every control whole, inside
// its window. A picture of each goes to the test artifacts.
TEST_F(VideoDialogs, EachDialogShowsEveryControlWhole) {
  for (forms::Form* dialog : {static_cast<forms::Form*>(&w().frm_VideoFrameRate),
                              static_cast<forms::Form*>(&w().frm_VideoFormatOptions)}) {
    SCOPED_TRACE(dialog->name().toStdString());
    act = [&](platform::DialogView& view) {
      const QRect client = view.clientArea()->rect();
      for (const forms::Control* c : dialog->controls()) {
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
          if (qobject_cast<QRadioButton*>(widget)) {
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << one->name().toStdString() << " cut";
          }
          if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
                << one->name().toStdString() << " cut";
          }
        }
      }
      QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
      EXPECT_TRUE(view.grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/") + dialog->name() + u(".png")));
      press(view, Qt::Key_Escape);
    };
    if (dialog == &w().frm_VideoFrameRate)
      f().mnu_PopupSFR1->doClick();
    else
      f().mnu_PopupVFO1->doClick();
  }
  EXPECT_EQ(opened, 2);
}

// The minutes typed into the real field, then a real split run with them.
TEST_F(VideoDialogs, TheSplitMinutesTypedIntoTheFieldAreWhatTheSplitRunUses) {
  click(program.widget(f().chk_SplitVideos));
  ASSERT_EQ(f().chk_SplitVideos->value(), 1);
  auto* field = qobject_cast<QLineEdit*>(program.widget(f().txt_SplitVideosValue));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isEnabled());
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  struct Key {
    const char* typed;
    const char* shown;
  };
  for (const Key& k : {Key{"1", "1"}, Key{"2", "12"}, Key{"3", "123"}, Key{"4", "123"}, Key{"x", "123"}}) {
    QTest::keyClicks(field, u(k.typed));
    EXPECT_EQ(field->text(), u(k.shown)) << k.typed;
    EXPECT_EQ(f().txt_SplitVideosValue->text(), u(k.shown)) << k.typed;
  }
  // Backspace three times, then "5": too short for a run.
  for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_EQ(foundation().g_SplitMinutes, u(""));
  QTest::keyClicks(field, u("-0"));
  EXPECT_EQ(field->text(), u("10"));
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, u("5"));
  EXPECT_EQ(field->text(), u("5"));
  // Enter settles it to 10 and leaves the focus in the field.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(field->text(), u("10"));
  EXPECT_EQ(foundation().g_SplitMinutes, u("10"));
  EXPECT_EQ(f().activeControl(), f().txt_SplitVideosValue);
  EXPECT_EQ(QApplication::focusWidget(), field);

  clickRun();
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED"));
  EXPECT_TRUE(engine().g_MkvmergeArgs.contains(u("duration:600s"))) << engine().g_MkvmergeArgsText.toStdString();
  // The video is shorter than a part: one output.
  EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{u("Clip-001.mkv")});
}

}  // namespace
