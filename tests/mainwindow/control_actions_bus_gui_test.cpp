// What assistive technology does to the program's controls, through the
// real accessibility bus (tests/support/accessibility_bus.h: the program on a
// virtual X server in a D-Bus session of its own, a listener registered as a
// screen reader): a check box's or option button's Toggle action, a text
// field's text set whole, a folder box's ShowMenu, the Run button's Press and
// a list's row selected each take the road of a click or a key. The model
// holds what the widget shows, the dependent boxes follow as after a click,
// Save Settings Now stores it, and real runs (ffprobe and mkvmerge on a
// generated video, read back with `mkvmerge -J`) do it: the source stays once
// Delete Source is unticked, the companion audio goes in with Add Audio, the
// audio starts late by the delay set in its field, the frame rate typed into
// the frame-rate dialog's combo box is set, and Split cuts. A field that takes
// no input keeps its model's text. In the video information viewer, a row
// selected over the bus is chosen once, as a clicked one is, and its
// read-only text set over the bus shows its model's text again.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/window_helpers.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::Media;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "ControlActionsBus.DISABLED_OnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

// The parent: the child below on a virtual X server in a D-Bus session.
TEST(ControlActionsBus, EveryKindOfControlTakesTheUsersRoad) {
  ASSERT_TRUE(Media::available()) << "ffmpeg makes the test video";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  runChildOnTheBus(kChildTest);
}

// Run by the test above only.
TEST(ControlActionsBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  // The program over a video folder of one video with an English audio track
  // and a companion audio file; deleting the sources is on, every option that
  // changes the output is off.
  StartedProgram program;
  const test::ScopedEnv ownTrash("XDG_DATA_HOME", program.file(u("data")).toUtf8());
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  ASSERT_TRUE(QDir().mkpath(target));
  test::VideoSpec spec;
  spec.seconds = 2;
  spec.width = 64;
  spec.height = 48;
  spec.title = u("Source Title");
  QString error;
  ASSERT_TRUE(Media::video(videos + u("Movie.mkv"), spec, &error)) << error.toStdString();
  ASSERT_TRUE(Media::audio(videos + u("Movie.commentary.mka"), 2, u("eng")));
  ASSERT_TRUE(program.write(
      u("Ostrevin.ini"),
      {u("[Menu]"), u("Delete Processed File=True"), u("[Other Options]"), u("Remove All Original Tags=Off"),
       u("Remove All Original Attachments=Off"), u("[Most Recently Used Sources]"), u("MRU Sources=") + videos,
       u("[Most Recently Used Destinations]"), u("MRU Targets=") + target}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  forms::StartformModel& f = program.model();
  ASSERT_TRUE(foundation().g_FormReady);
  ASSERT_EQ(f.chk_DeleteVideoAP->value(), 1);
  ASSERT_TRUE(foundation().g_DeleteProcessedFile);
  const auto path = [&](const forms::Control* c) { return pathOf(program.widget(c)); };

  // Each kind of control, driven as assistive technology drives it, in turn:
  // what the model then holds, what follows from it in the window as after a
  // click, and what Save Settings Now stores.
  struct Case {
    const char* what;
    forms::Control* control;
    const char* action;  // an action's name, or "text" to set the text whole (the field given the focus first)
    const char* text;
    std::function<bool()> modelHolds;
    const char* key;  // in Ostrevin.ini (nullptr: not stored yet)
    const char* saved;
  };
  const QVector<Case> cases = {
      {"check box: Delete Source unticked", f.chk_DeleteVideoAP, "Toggle", "",
       [&] { return f.chk_DeleteVideoAP->value() == 0 && !foundation().g_DeleteProcessedFile; },
       "Delete Processed File", "False"},
      {"check box: Add Audio ticked, its options box usable as after a click", f.chk_AddAudio, "Toggle", "",
       [&] { return f.chk_AddAudio->value() == 1 && f.chk_UseAudioOpts->enabled(); }, "Add Audio Files", "On"},
      {"check box: Set File Title ticked", f.chk_SetFileTitle, "Toggle", "",
       [&] { return f.chk_SetFileTitle->value() == 1; }, "Set File Title", "On"},
      {"option button: Always chosen", f.opt_SetFileTitle->item(2), "Toggle", "",
       [&] { return f.opt_SetFileTitle->item(2)->value() && !f.opt_SetFileTitle->item(1)->value(); },
       "Set File Title Option", "Force"},
      {"check box: Audio Delay ticked, its field usable as after a click", f.chk_AudioDelayAdjust, "Toggle", "",
       [&] { return f.chk_AudioDelayAdjust->value() == 1 && f.txt_AudioDelayValue->enabled(); },
       "Audio Delay Adjust", "On"},
      {"text field: the audio delay set whole", f.txt_AudioDelayValue, "text", "700",
       [&] { return f.txt_AudioDelayValue->text() == u("700"); }, "Audio Delay", "700"},
  };
  const QVector<Case> splitCases = {
      {"check box: Split ticked, its minutes field usable as after a click", f.chk_SplitVideos, "Toggle", "",
       [&] { return f.chk_SplitVideos->value() == 1 && f.txt_SplitVideosValue->enabled(); },
       "Split multiple video files (minutes)", "30"},
  };
  const QVector<Case> minutesCases = {
      {"text field: the split minutes set whole", f.txt_SplitVideosValue, "text", "12",
       [&] { return f.txt_SplitVideosValue->text() == u("12"); }, "Split multiple video files (minutes)", "12"},
  };
  // goOn: the user then goes on to the Run button and saves; else the focus
  // stays where the table left it.
  const auto drive = [&](const QVector<Case>& table, bool goOn = true) {
    for (const Case& c : table) {
      SCOPED_TRACE(c.what);
      const QString at = path(c.control);
      ASSERT_FALSE(at.isEmpty());
      if (QString(u(c.action)) == u("text")) {
        EXPECT_TRUE(l.doAction(at, u("SetFocus")));
        EXPECT_TRUE(waitFor([&] { return f.activeControl() == c.control; }, 20000)) << "the field has the focus";
        EXPECT_TRUE(l.setTextContents(at, u(c.text)));
      } else {
        EXPECT_TRUE(l.doAction(at, u(c.action))) << l.actionNames(at).join(u(", ")).toStdString();
      }
      EXPECT_TRUE(waitFor(c.modelHolds, 20000)) << "the model holds what was done";
      // The widget shows what the model holds.
      if (auto* box = qobject_cast<QCheckBox*>(program.widget(c.control))) {
        EXPECT_EQ(box->checkState() == Qt::Checked, static_cast<forms::CheckBox*>(c.control)->value() == 1);
      }
      if (auto* edit = qobject_cast<QLineEdit*>(program.widget(c.control))) {
        EXPECT_EQ(edit->text(), static_cast<forms::TextBox*>(c.control)->text());
      }
    }
    if (!goOn) return;
    // The user goes on to the Run button: a field left commits its text.
    EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("SetFocus")));
    EXPECT_TRUE(waitFor([&] { return f.activeControl() == f.btn_RunOstrevin; }, 20000));
    f.mnu_SaveNow->doClick();
    const QByteArray ini = program.read(u("Ostrevin.ini"));
    for (const Case& c : table) {
      if (c.key) {
        EXPECT_EQ(savedValue(ini, u(c.key)), u(c.saved)) << c.what;
      }
    }
  };
  // The Run button pressed by assistive technology: the run goes to its end.
  const auto pressRun = [&] {
    f.lbl_ProgressFinished->setCaption(QString());
    EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("Press")));
    EXPECT_TRUE(waitFor([&] { return f.lbl_ProgressFinished->caption() == u("FINISHED"); }, 60000))
        << "the Run button's press ran the batch";
  };
  const auto trashed = [&] {
    QStringList names;
    for (QDirIterator it(program.file(u("data")), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      names << QFileInfo(it.next()).fileName();
    return names;
  };

  drive(cases);
  ASSERT_FALSE(HasFatalFailure());
  // A folder box as a menu button: its menu request opens its pop-up.
  EXPECT_TRUE(l.doAction(path(f.pic_TargetPath), u("ShowMenu")));
  EXPECT_TRUE(waitFor([&] { return program.seams().count(u("popupMenu")) > 0; }, 20000));
  const QVector<test::SeamCall> popups = program.seams().callsOf(u("popupMenu"));
  ASSERT_FALSE(popups.isEmpty());
  EXPECT_EQ(popups.front().title, u("mnu_PopupTargetBrowse"));

  // A dialog's editable combo box: the frame-rate dialog, opened from the
  // frame-rate box's menu requested over the bus. Its rate typed in over the
  // bus is its model's, Done pressed over the bus takes it, and the box
  // ticked over the bus sets it in the run.
  dialogs::Install_Dialog_Views(&program.window());
  forms::frm_VideoFrameRateModel& r = forms::windows().frm_VideoFrameRate;
  auto* rateView = program.window().findChild<platform::DialogView*>(u("frm_VideoFrameRate"));
  ASSERT_NE(rateView, nullptr);
  bool rateShown = false;
  test::Answer_Modal_With_View(program.seams(), rateView, [&] { return r.activated; }, [&](platform::DialogView&) {
    rateShown = true;
    auto* combo = qobject_cast<QComboBox*>(rateView->widgetFor(r.cbo_FrameRate));
    ASSERT_TRUE(combo && combo->lineEdit() && combo->isEnabled());
    // Entries of its list toggled over the bus are picks, as clicks on them
    // are: a first one, then another, each shown in the box and held by it.
    QAccessibleInterface* entries = QAccessible::queryAccessibleInterface(combo->view());
    ASSERT_NE(entries, nullptr);
    for (const int row : {2, 3}) {
      QAccessibleInterface* entry = entries->child(row);
      ASSERT_NE(entry, nullptr);
      ASSERT_EQ(entry->text(QAccessible::Name), combo->itemText(row));
      EXPECT_TRUE(l.doAction(pathOf(entry), u("Toggle")));
      EXPECT_TRUE(waitFor([&] { return r.cbo_FrameRate->text() == combo->itemText(row); }, 20000))
          << "the toggled entry " << combo->itemText(row).toStdString() << " is picked, not "
          << r.cbo_FrameRate->text().toStdString();
      EXPECT_EQ(combo->currentText(), combo->itemText(row));
    }
    EXPECT_TRUE(l.setTextContents(pathOf(combo->lineEdit()), u("20p")));
    EXPECT_TRUE(waitFor([&] { return r.cbo_FrameRate->text() == u("20p"); }, 20000)) << "the model holds the rate";
    // With the discovered rate chosen the box is disabled: an entry toggled
    // over the bus is no pick, and the box still holds the rate once it is
    // usable again.
    EXPECT_TRUE(l.doAction(pathOf(rateView->widgetFor(r.opt_FrameRate->item(1))), u("Toggle")));
    EXPECT_TRUE(waitFor([&] { return !combo->isEnabled(); }, 20000)) << "the discovered rate disables the box";
    l.doAction(pathOf(entries->child(5)), u("Toggle"));
    letQueuedRun();
    EXPECT_EQ(r.cbo_FrameRate->text(), u("20p")) << "a disabled box took a pick";
    EXPECT_EQ(combo->currentText(), u("20p"));
    EXPECT_TRUE(l.doAction(pathOf(rateView->widgetFor(r.opt_FrameRate->item(2))), u("Toggle")));
    EXPECT_TRUE(waitFor([&] { return combo->isEnabled(); }, 20000)) << "a chosen rate makes the box usable";
    EXPECT_EQ(r.cbo_FrameRate->text(), u("20p"));
    EXPECT_TRUE(l.doAction(pathOf(rateView->widgetFor(r.btn_Done)), u("Press")));
    EXPECT_TRUE(waitFor([&] { return !rateView->isVisible(); }, 20000)) << "Done took the rate";
  });
  program.seams().popupAnswers.enqueue(0);
  EXPECT_TRUE(l.doAction(path(f.pic_VideoFrameRate), u("ShowMenu")));
  EXPECT_TRUE(waitFor([&] { return rateShown && !rateView->isVisible(); }, 20000));
  EXPECT_EQ(foundation().g_FrameRateValue, u("20p"));
  // The main window active again, as a window manager makes it once the
  // dialog has gone (the virtual X server has none).
  program.window().activateWindow();
  EXPECT_TRUE(waitFor([&] { return program.window().isActiveWindow(); }, 20000));
  const QVector<Case> rateCases = {
      {"check box: Set Video Frame Rate ticked once the dialog set a rate", f.chk_VideoFrameRate, "Toggle", "",
       [&] { return f.chk_VideoFrameRate->value() == 1; }, "Set Video Frame Rate Value", "20p"},
  };
  drive(rateCases);
  ASSERT_FALSE(HasFatalFailure());

  // The merge run: the companion audio went in, the title was set, the frame
  // rate set, and the source stayed where it was.
  pressRun();
  const QJsonObject merged = Media::identify(target + u("Movie.mkv"));
  EXPECT_EQ(Media::tracksOf(merged, "audio").size(), 2) << "Add Audio took the companion";
  const QString title =
      merged.value(u("container")).toObject().value(u("properties")).toObject().value(u("title")).toString();
  EXPECT_TRUE(title.contains(u("Movie")) && !title.contains(u("Source"))) << "Set File Title, Always: " << title.toStdString();
  EXPECT_TRUE(QFile::exists(videos + u("Movie.mkv"))) << "Delete Source was unticked";
  EXPECT_FALSE(trashed().contains(u("Movie.mkv")));
  const QJsonArray video = Media::tracksOf(merged, "video");
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(video.first().toObject().value(u("properties")).toObject().value(u("default_duration")).toInteger(),
            50'000'000)
      << "20 frames a second";
  // The source's audio starts by the delay set in its field later than it did.
  const QJsonArray audio = Media::tracksOf(merged, "audio");
  ASSERT_FALSE(audio.isEmpty());
  const qint64 start = audio.first().toObject().value(u("properties")).toObject().value(u("minimum_timestamp")).toInteger();
  EXPECT_GE(start, 700'000'000) << "the audio delay of 700 ms";
  EXPECT_LT(start, 800'000'000);

  // A field that takes no input (Split unticked) keeps its model's text.
  auto* minutesEdit = qobject_cast<QLineEdit*>(program.widget(f.txt_SplitVideosValue));
  ASSERT_TRUE(minutesEdit && !minutesEdit->isEnabled());
  const QString minutes = f.txt_SplitVideosValue->text();
  l.setTextContents(path(f.txt_SplitVideosValue), u("45"));
  letQueuedRun();
  EXPECT_EQ(f.txt_SplitVideosValue->text(), minutes);
  EXPECT_EQ(minutesEdit->text(), minutes) << "the field shows what its model holds";

  // The split run: its minutes set by assistive technology, the video cut.
  // Run is pressed with the focus still in the minutes field: the press
  // takes the focus as a click does, so the field commits its text first.
  drive(splitCases);
  drive(minutesCases, false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(f.activeControl(), f.txt_SplitVideosValue);
  pressRun();
  const QJsonObject part = Media::identify(target + u("Movie-001.mkv"));
  EXPECT_EQ(Media::tracksOf(part, "video").size(), 1) << "Split cut the video into parts";
  EXPECT_TRUE(QFile::exists(videos + u("Movie.mkv")));
  // The run took the minutes the field held, which are saved from then on.
  f.mnu_SaveNow->doClick();
  EXPECT_EQ(savedValue(program.read(u("Ostrevin.ini")), u("Split multiple video files (minutes)")), u("12"));

  // A dialog's list and read-only text: the video information viewer,
  // opened with its button.
  auto* viewer = program.window().findChild<platform::DialogView*>(u("frm_ViewVFI"));
  ASSERT_NE(viewer, nullptr);
  forms::frm_ViewVFIModel& v = forms::windows().frm_ViewVFI;
  bool viewed = false;
  test::Answer_Modal_With_View(
      program.seams(), viewer, [&] { return Is_FormSize_Hooked(v); },
      [&](platform::DialogView&) {
        viewed = true;
        // A row selected by assistive technology is chosen as a click
        // chooses it, once: the row is current and its file's identification
        // asked for (which wants the program's own copy of mkvmerge, missing
        // here, and says so).
        auto* list = qobject_cast<QListWidget*>(viewer->widgetFor(v.lst_VideoFiles));
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(u("Movie.mkv"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const int row = list->row(found.front());
        const int boxes = program.seams().count(u("messageBox"));
        EXPECT_TRUE(l.selectRow(pathOf(list), row));
        EXPECT_TRUE(waitFor([&] { return program.seams().count(u("messageBox")) > boxes; }, 10000))
            << "the selected row's file was asked for";
        letQueuedRun();
        const QVector<test::SeamCall> told = program.seams().callsOf(u("messageBox"));
        ASSERT_EQ(told.size(), boxes + 1) << "the choice was taken once";
        EXPECT_EQ(told.back().title, u("The 'local' mkvmerge copy was not found!"));
        EXPECT_EQ(v.lst_VideoFiles->listIndex(), row);
        EXPECT_EQ(list->currentRow(), row);
        EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{found.front()});
        // Its read-only text set over the bus shows what its model holds.
        auto* text = qobject_cast<QPlainTextEdit*>(viewer->widgetFor(v.txt_VideoInfo));
        ASSERT_NE(text, nullptr);
        const QString held = v.txt_VideoInfo->text();
        QString shown = held;
        shown.replace(u("\r\n"), u("\n"));
        l.setTextContents(pathOf(text), u("Nothing"));
        EXPECT_TRUE(waitFor([&] { return text->toPlainText() == shown && v.txt_VideoInfo->text() == held; }, 20000))
            << text->toPlainText().toStdString();
        // Done, pressed over the bus, closes the window.
        EXPECT_TRUE(l.doAction(pathOf(viewer->widgetFor(v.btn_Done)), u("Press")));
        EXPECT_TRUE(waitFor([&] { return !viewer->isVisible(); }, 20000));
      });
  program.leftClick(f.btn_ViewVidInfo);
  EXPECT_TRUE(viewed);
  EXPECT_FALSE(viewer->isVisible());
}

}  // namespace
