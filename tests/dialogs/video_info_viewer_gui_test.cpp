// The video-information viewer through the real windows (offscreen), with a
// fake identification copy of mkvmerge in the program folder that answers the
// required version and prints verbose identification lines (codec private
// data and mkvmerge's "\s" and "\c" escapes included): the folder's video
// files listed, a click identifying one, the codec-data switch, Save writing
// the video information file, a dropped file and a dropped folder, a failing
// identification, the layout and the font buttons; and the main window's
// View Video File Info button and its picture with and without an accepted copy.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "dialogs/video_info_viewer.h"
#include "dialogs/view/dialog_views.h"
#include "engine/shared_state.h"
#include "foundation/window_helpers.h"
#include "platform/gui/dialog_view.h"
#include "platform/gui/form_binder.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/dialog_session_gui.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The fake identification copy: "-V" answers the version the program
// requires (nothing while a file "version-silent" lies beside it); an
// identification prints verbose lines naming the file. While a file
// "identify-fails" lies beside it, an identification prints nothing. Every
// identification's file is added to "identified.txt". The identification of
// a file whose name holds "slow" is a slow one: it leaves "slow-started"
// beside the copy and goes on only once a file "release" lies there.
bool writeFakeMkvmerge(const QString& path, const QString& version) {
  const QString script =
      u("#!/bin/sh\n"
        "dir=$(dirname \"$0\")\n"
        "if [ \"$1\" = \"-V\" ]; then [ -e \"$dir/version-silent\" ] || printf '%s\\n' \"") +
      version +
      u("\"; exit 0; fi\n"
        "printf '%s\\n' \"$4\" >> \"$dir/identified.txt\"\n"
        "case \"$4\" in *slow*) : > \"$dir/slow-started\"\n"
        "  while [ ! -e \"$dir/release\" ]; do sleep 0.01; done;; esac\n"
        "if [ -e \"$dir/identify-fails\" ]; then exit 2; fi\n"
        "printf '%s\\n' \"File '$4': container: Matroska [duration:2000000000 title:My\\\\sMovie\\\\c\\\\sPart\\\\s1]\"\n"
        "printf '%s\\n' \"Track ID 0: video (MPEG-4p10/AVC/H.264) [number:1 codec_id:V_MPEG4/ISO/AVC "
        "codec_private_length:41 codec_private_data:01640015ffe1 language:und pixel_dimensions:160x120]\"\n"
        "printf '\\n'\n"
        "printf '%s\\n' \"Track ID 1: audio (AAC) [number:2 codec_private_length:2 codec_private_data:1190 "
        "language:eng track_name:Director's\\\\sCut]\"\n"
        "printf '\\n\\n'\n");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write(script.toUtf8());
  f.close();
  return f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

const QString kAcceptedVersion = u("mkvmerge v19.0.0 ('Brave Captain') 64-bit");

// The shown text of the fake's identification of path: masked, or as mkvmerge wrote it.
QString masked(const QString& path) {
  return u("File '") + path + u("': container: Matroska [duration:2000000000 title:My Movie: Part 1]     \r\n") +
         u("Track ID 0: video (MPEG-4p10/AVC/H.264) [number:1 codec_id:V_MPEG4/ISO/AVC  codec_private_length:XX  "
           "codec_private_data:XX language:und pixel_dimensions:160x120]     \r\n") +
         u("Track ID 1: audio (AAC) [number:2  codec_private_length:XX  codec_private_data:XX language:eng "
           "track_name:Director's Cut]     ");
}
QString raw(const QString& path) {
  return u("File '") + path + u("': container: Matroska [duration:2000000000 title:My\\sMovie\\c\\sPart\\s1]     \r\n") +
         u("Track ID 0: video (MPEG-4p10/AVC/H.264) [number:1 codec_id:V_MPEG4/ISO/AVC codec_private_length:41 "
           "codec_private_data:01640015ffe1 language:und pixel_dimensions:160x120]     \r\n") +
         u("Track ID 1: audio (AAC) [number:2 codec_private_length:2 codec_private_data:1190 language:eng "
           "track_name:Director's\\sCut]     ");
}

using test::dropOn;
using test::filesOf;

class VideoInfoWindow : public ::testing::Test {
 protected:
  using Act = std::function<void(platform::DialogView&)>;

  // The program started with a video folder and, unless version is empty, a
  // fake identification copy in its program folder answering version.
  void SetUp() override {
    videos = program.file(u("videos")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(videos));
  }
  void start(const QString& version = kAcceptedVersion) {
    if (!version.isEmpty()) {
      ASSERT_TRUE(writeFakeMkvmerge(program.file(u("mkvmerge")), version));
    }
    ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Most Recently Used Sources]"), u("MRU Sources=") + videos}));
    program.start();
    ASSERT_FALSE(HasFailure());
    dialogs::Install_Dialog_Views(&program.window());
    view = program.window().findChild<platform::DialogView*>(u("frm_ViewVFI"));
    ASSERT_NE(view, nullptr);
    // The opening's set-up lets events run while it places the window and
    // lists the folder: the user acts once it has ended (the size hook is
    // taken last), not from inside it.
    test::Answer_Modal_With_View(
        program.seams(), view, [this] { return Is_FormSize_Hooked(m()); },
        [this](platform::DialogView& window) {
          ++opened;
          if (act) act(window);
        });
  }
  void touch(const QString& path) {
    ASSERT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Opens the viewer with a click on the main window's View Video File Info button.
  void open(Act body) {
    act = std::move(body);
    ASSERT_TRUE(program.widget(main().btn_ViewVidInfo)->isEnabled());
    program.leftClick(main().btn_ViewVidInfo);
  }

  forms::frm_ViewVFIModel& m() { return forms::windows().frm_ViewVFI; }
  forms::StartformModel& main() { return program.model(); }
  template <typename T>
  T* in(const forms::Control* c) {
    return qobject_cast<T*>(view->widgetFor(c));
  }
  QListWidget* list() { return in<QListWidget>(m().lst_VideoFiles); }
  QPlainTextEdit* textBox() { return in<QPlainTextEdit>(m().txt_VideoInfo); }
  QStringList rows() {
    QStringList r;
    for (int i = 0; i < list()->count(); ++i) r << list()->item(i)->text();
    return r;
  }
  // The shown text as the model holds it (CR LF between the lines), after
  // checking that the window shows the same lines.
  QString shown() {
    QString onScreen = textBox()->toPlainText();
    onScreen.replace(u("\n"), u("\r\n"));
    EXPECT_EQ(onScreen, m().txt_VideoInfo->text());
    return m().txt_VideoInfo->text();
  }
  // Waits (20 s at most) until the window has caught up with what was asked
  // of it: no identification runs, waits or is due (the codec-data switch
  // changed since the text shown was made). An identification runs once the
  // click that asked for it has been delivered.
  bool caughtUp() {
    const bool done = QTest::qWaitFor([this] {
      const forms::frm_ViewVFIModel& f = m();
      const bool switchDue = f.activated && !f.currentFile.isEmpty() &&
                             f.shownCodecPrivateData != engine().g_ShowCodecPrivateData;
      return !f.identifying && !f.waitingRequest && !switchDue;
    }, 20000);
    EXPECT_TRUE(done) << "the window caught up with the clicks";
    return done;
  }
  void clickRow(const QString& name) {
    const QList<QListWidgetItem*> found = list()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, list()->visualItemRect(found[0]).center());
  }
  void click(const forms::Control* c) {
    QWidget* w = view->widgetFor(c);
    ASSERT_TRUE(w->isVisible() && w->isEnabled()) << c->name().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  // A left click where the control lies on the main window, as the window
  // system delivers it (a disabled control lets it through to what lies beneath).
  void clickOnMainWindow(const forms::Control* c) {
    QWidget* widget = program.widget(c);
    const QPoint at = widget->mapTo(&program.window(), QPoint(6, widget->height() / 2));
    QTest::mouseClick(program.window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }
  bool enabled(const forms::Control* c) { return view->widgetFor(c)->isEnabled(); }
  QString caption(const forms::Control* c) { return in<QPushButton>(c)->text(); }
  QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = view->focusWidget();
    QTest::keyClick(focus ? focus : view, static_cast<Qt::Key>(key), modifiers);
  }

  // Arranges what the user does while the next slow identification runs:
  // once it has started, during() runs, and then the slow identification is
  // let go on. during() has run when ranDuring is set.
  void whileSlowRuns(std::function<void()> during) {
    QFile::remove(program.file(u("slow-started")));
    QFile::remove(program.file(u("release")));
    ranDuring = false;
    auto* poll = new QTimer(view);
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, view, [this, poll, during] {
      if (!QFile::exists(program.file(u("slow-started")))) return;
      poll->stop();
      poll->deleteLater();
      during();
      ranDuring = true;
      touch(program.file(u("release")));
    });
    poll->start();
  }
  // The files mkvmerge was asked to identify, in order.
  QStringList identifiedFiles() {
    if (!QFile::exists(program.file(u("identified.txt")))) return {};
    QStringList files = QString::fromUtf8(read(program.file(u("identified.txt")))).split(u("\n"));
    files.removeAll(QString());
    return files;
  }

  StartedProgram program;
  QString videos;
  bool ranDuring = false;
  platform::DialogView* view = nullptr;
  Act act;
  int opened = 0;
};

TEST(VideoInfoText, LinesAndFileNames) {
  EXPECT_EQ(dialogs::Video_Info_Text({u("a"), u(""), u("b")}), u("a     \r\nb     "));
  EXPECT_EQ(dialogs::Video_Info_Text({u("only")}), u("only     "));
  EXPECT_EQ(dialogs::Video_Info_Text({}), u(""));
  const struct {
    const char* video;
    const char* saved;
  } names[] = {
      {"/films/Movie.mkv", "/films/Movie Video Info.txt"},
      {"/films/My.Movie.mkv", "/films/My.Movie Video Info.txt"},
      {"/clips/Intro", "/clips/Intro Video Info.txt"},
      {"/clips.2020/Intro", "/clips.2020/Intro Video Info.txt"},
  };
  for (const auto& n : names) EXPECT_EQ(dialogs::Video_Info_File_Name(u(n.video)), u(n.saved)) << n.video;
}

TEST_F(VideoInfoWindow, ListsTheVideosAndAClickShowsTheIdentification) {
  for (const char* name : {"b Movie.mkv", "A.mp4", "c.avi", "notes.txt", "A.srt"}) touch(videos + u(name));
  ASSERT_TRUE(QDir().mkpath(videos + u("folder.mkv")));
  start();
  ASSERT_FALSE(HasFailure());
  open([&](platform::DialogView& window) {
    EXPECT_EQ(window.windowTitle(), u("View Video File Information"));
    EXPECT_EQ(rows(), (QStringList{u("A.mp4"), u("b Movie.mkv"), u("c.avi")}));
    EXPECT_EQ(list()->currentRow(), -1);
    EXPECT_EQ(shown(), u(""));
    EXPECT_FALSE(enabled(m().btn_SaveToFile));
    EXPECT_FALSE(enabled(m().btn_ShowCodecData));
    EXPECT_EQ(caption(m().btn_ShowCodecData), u("Show Codec Private Data"));
    EXPECT_TRUE(view->widgetFor(m().btn_Done)->hasFocus());

    clickRow(u("b Movie.mkv"));
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(shown(), masked(videos + u("b Movie.mkv")));
    QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/frm_ViewVFI.png")));
    EXPECT_TRUE(enabled(m().btn_SaveToFile));
    EXPECT_TRUE(enabled(m().btn_ShowCodecData));
    EXPECT_FALSE(m().shp_VideoInfo->visible());
    EXPECT_EQ(in<QLabel>(m().lbl_FileName)->text(), u(""));
    click(m().btn_Done);
  });
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(view->isVisible());
  // Done empties the text; the next opening lists the folder afresh.
  EXPECT_EQ(m().txt_VideoInfo->text(), u(""));
  touch(videos + u("d.webm"));
  open([&](platform::DialogView&) {
    EXPECT_EQ(rows(), (QStringList{u("A.mp4"), u("b Movie.mkv"), u("c.avi"), u("d.webm")}));
    EXPECT_EQ(shown(), u(""));
    EXPECT_FALSE(enabled(m().btn_SaveToFile));
    press(Qt::Key_Escape);
  });
  EXPECT_EQ(opened, 2);
}

TEST_F(VideoInfoWindow, AFolderWithoutVideosListsOneEmptyRow) {
  touch(videos + u("notes.txt"));
  start();
  ASSERT_FALSE(HasFailure());
  open([&](platform::DialogView&) {
    EXPECT_EQ(rows(), QStringList{u("")});
    clickRow(u(""));
    ASSERT_TRUE(caughtUp());
    EXPECT_FALSE(enabled(m().btn_SaveToFile));
    EXPECT_FALSE(enabled(m().btn_ShowCodecData));
    EXPECT_EQ(shown(), u(""));
    click(m().btn_Done);
  });
  // Nothing was identified; the version question alone ran.
  EXPECT_FALSE(QFile::exists(program.file(u("identified.txt"))));
}

TEST_F(VideoInfoWindow, TheCodecDataSwitchAndAFailureOfItsIdentification) {
  touch(videos + u("Movie.mkv"));
  start();
  ASSERT_FALSE(HasFailure());
  const QString movie = videos + u("Movie.mkv");
  open([&](platform::DialogView&) {
    clickRow(u("Movie.mkv"));
    ASSERT_TRUE(caughtUp());
    click(m().btn_ShowCodecData);
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(caption(m().btn_ShowCodecData), u("Hide Codec Private Data"));
    EXPECT_EQ(shown(), raw(movie));
    EXPECT_TRUE(view->widgetFor(m().btn_Done)->hasFocus());
    click(m().btn_ShowCodecData);
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(caption(m().btn_ShowCodecData), u("Show Codec Private Data"));
    EXPECT_EQ(shown(), masked(movie));
    click(m().btn_ShowCodecData);
    ASSERT_TRUE(caughtUp());
    click(m().btn_Done);
  });
  // The switch keeps its value and caption between openings.
  open([&](platform::DialogView&) {
    EXPECT_EQ(engine().g_ShowCodecPrivateData, 1);
    EXPECT_EQ(caption(m().btn_ShowCodecData), u("Hide Codec Private Data"));
    clickRow(u("Movie.mkv"));
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(shown(), raw(movie));
    // The identification fails: its message, and the switch and caption
    // stay with the text shown.
    touch(program.file(u("identify-fails")));
    const int boxes = program.seams().count(u("messageBox"));
    click(m().btn_ShowCodecData);
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(program.seams().count(u("messageBox")), boxes + 1);
    EXPECT_EQ(engine().g_ShowCodecPrivateData, 1);
    EXPECT_EQ(caption(m().btn_ShowCodecData), u("Hide Codec Private Data"));
    EXPECT_EQ(shown(), raw(movie));
    click(m().btn_Done);
  });
}

TEST_F(VideoInfoWindow, AFailingIdentificationChangesNothingShown) {
  touch(videos + u("One.mkv"));
  touch(videos + u("Two.mkv"));
  start();
  ASSERT_FALSE(HasFailure());
  open([&](platform::DialogView&) {
    clickRow(u("One.mkv"));
    ASSERT_TRUE(caughtUp());
    const QString before = shown();
    touch(program.file(u("identify-fails")));
    clickRow(u("Two.mkv"));
    ASSERT_TRUE(caughtUp());
    ASSERT_GE(program.boxTitles().size(), 1);
    EXPECT_EQ(program.boxTitles().last(), u("There is a functional error with mkvmerge."));
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(enabled(m().btn_SaveToFile));
    // A failing drop changes nothing either.
    touch(videos + u("Three.mkv"));
    EXPECT_TRUE(dropOn(textBox()->viewport(), *filesOf(videos + u("Three.mkv"))));
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(m().shp_VideoInfo->visible());
    // Save still belongs to the file shown.
    QFile::remove(program.file(u("identify-fails")));
    click(m().btn_SaveToFile);
    click(m().btn_Done);
  });
  EXPECT_EQ(read(videos + u("One Video Info.txt")), (masked(videos + u("One.mkv")) + u("\r\n")).toUtf8());
  EXPECT_FALSE(QFile::exists(videos + u("Two Video Info.txt")));
}

TEST_F(VideoInfoWindow, DropsAndSavesBesideTheVideo) {
  touch(videos + u("My.Movie.mkv"));
  const QString intro = program.file(u("clips/Intro"));
  const QString dotted = program.file(u("clips.2020/Intro"));
  const QString film = program.file(u("films/Film.mkv"));
  for (const QString& f : {intro, dotted, film}) touch(f);
  start();
  ASSERT_FALSE(HasFailure());
  // An earlier file of the name is replaced.
  ASSERT_TRUE(program.write(u("films/Film Video Info.txt"), {u("old")}));
  const struct {
    QString video;
    QString saved;
  } cases[] = {
      {intro, program.file(u("clips/Intro Video Info.txt"))},
      {dotted, program.file(u("clips.2020/Intro Video Info.txt"))},
      {film, program.file(u("films/Film Video Info.txt"))},
  };
  open([&](platform::DialogView&) {
    clickRow(u("My.Movie.mkv"));
    ASSERT_TRUE(caughtUp());
    click(m().btn_SaveToFile);
    EXPECT_TRUE(view->widgetFor(m().btn_Done)->hasFocus());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.video.toStdString());
      EXPECT_TRUE(dropOn(textBox()->viewport(), *filesOf(c.video)));
      EXPECT_EQ(shown(), masked(c.video));
      EXPECT_TRUE(m().shp_VideoInfo->visible());
      EXPECT_EQ(in<QLabel>(m().lbl_FileName)->text(), c.video);
      EXPECT_EQ(list()->currentRow(), -1);
      EXPECT_TRUE(list()->selectedItems().isEmpty());
      EXPECT_TRUE(enabled(m().btn_SaveToFile));
      click(m().btn_SaveToFile);
    }
    // A dropped folder, or a drop without files: box 440 and nothing changed.
    const QString last = shown();
    const int boxes = program.seams().count(u("messageBox"));
    auto text = std::make_unique<QMimeData>();
    text->setText(u("not a file"));
    const std::unique_ptr<QMimeData> folder = filesOf(videos);
    for (const QMimeData* data : {folder.get(), text.get()}) {
      EXPECT_TRUE(dropOn(textBox()->viewport(), *data));
      EXPECT_EQ(shown(), last);
      EXPECT_EQ(in<QLabel>(m().lbl_FileName)->text(), film);
    }
    EXPECT_EQ(program.seams().count(u("messageBox")), boxes + 2);
    EXPECT_EQ(program.boxTitles().last(), u("Error #440 - Invalid File Name."));
    click(m().btn_Done);
  });
  EXPECT_EQ(read(videos + u("My.Movie Video Info.txt")), (masked(videos + u("My.Movie.mkv")) + u("\r\n")).toUtf8());
  for (const auto& c : cases) EXPECT_EQ(read(c.saved), (masked(c.video) + u("\r\n")).toUtf8()) << c.saved.toStdString();
  // Every identification had the file's full path.
  const QByteArray identified = read(program.file(u("identified.txt")));
  EXPECT_EQ(identified, (videos + u("My.Movie.mkv\n") + intro + u("\n") + dotted + u("\n") + film + u("\n")).toUtf8());
}

TEST_F(VideoInfoWindow, TheLayoutFollowsTheSizeAndTheFontButtonsSizeBoth) {
  touch(videos + u("Movie.mkv"));
  start();
  ASSERT_FALSE(HasFailure());
  open([&](platform::DialogView& window) {
    EXPECT_TRUE(Is_FormSize_Hooked(m()));
    EXPECT_GE(window.width(), program.window().width());
    const int listHeight = list()->height();
    window.resize(window.width() + 160, window.height() + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(list()->height(), listHeight);
    EXPECT_EQ(list()->x() + list()->width(), window.width() - 15);
    EXPECT_EQ(textBox()->width(), list()->width());
    QWidget* save = view->widgetFor(m().btn_SaveToFile);
    EXPECT_EQ(textBox()->y() + textBox()->height(), save->y() - 6);
    QWidget* grip = view->widgetFor(m().Shangle1);
    EXPECT_EQ(grip->x() + grip->width(), window.width());
    EXPECT_EQ(grip->y() + grip->height(), window.height());
    EXPECT_EQ(m().shp_VideoInfo->left(), m().txt_VideoInfo->left());
    EXPECT_EQ(m().shp_VideoInfo->width(), m().txt_VideoInfo->width());
    EXPECT_EQ(m().shp_VideoInfo->height(), m().txt_VideoInfo->height());
    // Never smaller than the main window.
    window.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(window.width(), program.window().width());
    EXPECT_GE(window.height(), program.window().height());

    QTest::mouseClick(view->widgetFor(m().img_FontInc), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(list()->font().pointSizeF(), 11);
    EXPECT_EQ(textBox()->font().pointSizeF(), 11);
    EXPECT_EQ(in<QLabel>(m().lbl_FontSize)->text(), u("Current Font Size 11"));
    QTest::mouseClick(view->widgetFor(m().img_FontReset), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(textBox()->font().pointSizeF(), 10);
    window.close();  // the close box is Done
  });
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(Is_FormSize_Hooked(m()));
  EXPECT_TRUE(foundation().g_VFIWindow.Not_First_Run);
  EXPECT_EQ(foundation().g_VFIWindow.Width, m().width());
}

// One identification at a time: a click, a drop or the codec-data switch
// while a slow identification runs waits for it, and the latest request
// replaces the earlier one; the box then shows one file's text, and Save
// names that file and writes that text.
TEST_F(VideoInfoWindow, WhatComesDuringASlowIdentificationWaitsForIt) {
  for (const char* name : {"One slow.mkv", "Two.mkv", "Four.mkv"}) touch(videos + u(name));
  const QString dropped = program.file(u("clips/Three.mkv"));
  touch(dropped);
  start();
  ASSERT_FALSE(HasFailure());
  const QString one = videos + u("One slow.mkv");
  const QString two = videos + u("Two.mkv");
  const QString four = videos + u("Four.mkv");
  const struct Case {
    const char* what;
    std::function<void()> during;  // while "One slow.mkv" is identified
    QString shownFile;             // the file shown and saved afterwards
    bool showsRaw;                 // with the codec private data shown
    QStringList identified;        // what mkvmerge was asked, in order
  } cases[] = {
      {"a second click", [&] { clickRow(u("Two.mkv")); }, two, false, {one, two}},
      {"a drop", [&] { EXPECT_TRUE(dropOn(textBox()->viewport(), *filesOf(dropped))); }, dropped, false, {one, dropped}},
      {"two clicks and a drop: the last one counts",
       [&] {
         clickRow(u("Two.mkv"));
         clickRow(u("Four.mkv"));
         EXPECT_TRUE(dropOn(textBox()->viewport(), *filesOf(dropped)));
       },
       dropped, false, {one, dropped}},
      {"the codec-data switch", [&] { click(m().btn_ShowCodecData); }, one, true, {one}},
      {"the switch and a click",
       [&] {
         click(m().btn_ShowCodecData);
         clickRow(u("Four.mkv"));
       },
       four, true, {one, four}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(program.file(u("identified.txt")));
    open([&](platform::DialogView&) {
      // A file is shown first, so that the switch and Save are usable.
      clickRow(u("Two.mkv"));
      ASSERT_TRUE(caughtUp());
      ASSERT_EQ(shown(), masked(two));
      QFile::remove(program.file(u("identified.txt")));
      whileSlowRuns(c.during);
      clickRow(u("One slow.mkv"));
      ASSERT_TRUE(caughtUp());
      EXPECT_TRUE(ranDuring);
      EXPECT_EQ(identifiedFiles(), c.identified);
      EXPECT_EQ(shown(), c.showsRaw ? raw(c.shownFile) : masked(c.shownFile));
      EXPECT_EQ(caption(m().btn_ShowCodecData), c.showsRaw ? u("Hide Codec Private Data") : u("Show Codec Private Data"));
      const bool wasDropped = c.shownFile == dropped;
      EXPECT_EQ(m().shp_VideoInfo->visible(), wasDropped);
      EXPECT_EQ(in<QLabel>(m().lbl_FileName)->text(), wasDropped ? dropped : QString());
      if (!wasDropped) {
        EXPECT_EQ(list()->currentItem()->text(), QFileInfo(c.shownFile).fileName());
      }
      click(m().btn_SaveToFile);
      click(m().btn_Done);
    });
    const QString saved = dialogs::Video_Info_File_Name(c.shownFile);
    EXPECT_EQ(read(saved), ((c.showsRaw ? raw(c.shownFile) : masked(c.shownFile)) + u("\r\n")).toUtf8());
    for (const QString& other : {one, two, four, dropped})
      if (other != c.shownFile) {
        EXPECT_FALSE(QFile::exists(dialogs::Video_Info_File_Name(other))) << other.toStdString();
      }
    QFile::remove(saved);
    // The switch back to masked for the next case.
    engine().g_ShowCodecPrivateData = 0;
  }
}

// Done while an identification runs: its answer is not shown, then or at
// the next opening.
TEST_F(VideoInfoWindow, DoneDuringASlowIdentificationDropsItsAnswer) {
  touch(videos + u("One slow.mkv"));
  start();
  ASSERT_FALSE(HasFailure());
  open([&](platform::DialogView&) {
    whileSlowRuns([&] { press(Qt::Key_Escape); });
    clickRow(u("One slow.mkv"));
    ASSERT_TRUE(caughtUp());
    EXPECT_TRUE(ranDuring);
  });
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(m().txt_VideoInfo->text(), u(""));
  open([&](platform::DialogView&) {
    EXPECT_EQ(shown(), u(""));
    EXPECT_FALSE(enabled(m().btn_SaveToFile));
    EXPECT_FALSE(enabled(m().btn_ShowCodecData));
    EXPECT_EQ(list()->currentRow(), -1);
    click(m().btn_Done);
  });
  EXPECT_EQ(identifiedFiles(), QStringList{videos + u("One slow.mkv")});
}

// After a run the View Video File Info button is enabled whatever the
// program-folder copy; a click on a video that cannot be identified then
// says why, with the message the button's picture gives.
struct Uncertain_Copy {
  const char* what;
  const char* version;  // of the copy at start ("" none)
  void (*after)(ostrevin::test::StartedProgram&);  // after the start
  const char* clickBox;  // the title of the one box a click shows
  const char* dropBox;   // the title of the one box a drop shows ("": it is identified)
};

const char* const kNotFound = "The 'local' mkvmerge copy was not found!";
const Uncertain_Copy kUncertainCopies[] = {
    {"NoCopy", "", nullptr, kNotFound, kNotFound},
    {"AnotherVersion", "mkvmerge v80.0 ('Roundabout') 64-bit", nullptr, kNotFound, kNotFound},
    {"GoneSinceTheStart", "mkvmerge v19.0.0 ('Brave Captain') 64-bit",
     [](ostrevin::test::StartedProgram& p) { QFile::remove(p.file(u("mkvmerge"))); }, kNotFound,
     "The 'CreateProcess' function has failed."},
    {"CannotRunOnThisSystem", "mkvmerge v19.0.0 ('Brave Captain') 64-bit",
     [](ostrevin::test::StartedProgram&) { foundation().g_OSBitness = 32; },
     "There is an incompatibility with mkvmerge and your System OS.", ""},
    // The version question names this failure itself, once.
    {"NoLongerAnswers", "mkvmerge v19.0.0 ('Brave Captain') 64-bit",
     [](ostrevin::test::StartedProgram& p) { p.write(u("version-silent"), {}); },
     "There is a functional error with mkvmerge.", ""},
};

class VideoInfoUncertainCopy : public VideoInfoWindow, public ::testing::WithParamInterface<Uncertain_Copy> {};

TEST_P(VideoInfoUncertainCopy, AClickSaysWhyItIdentifiesNothing) {
  const Uncertain_Copy& c = GetParam();
  touch(videos + u("Movie.mkv"));
  start(u(c.version));
  ASSERT_FALSE(HasFailure());
  if (c.after) c.after(program);
  main().btn_ViewVidInfo->setEnabled(true);  // as a run leaves it
  const QString movie = videos + u("Movie.mkv");
  open([&](platform::DialogView&) {
    qsizetype boxes = program.boxTitles().size();
    clickRow(u("Movie.mkv"));
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(program.boxTitles().mid(boxes), QStringList{u(c.clickBox)});
    EXPECT_EQ(shown(), u(""));
    EXPECT_FALSE(enabled(m().btn_SaveToFile));
    // A drop asks no version question: only a copy that is not there is
    // named as the picture names it.
    boxes = program.boxTitles().size();
    EXPECT_TRUE(dropOn(textBox()->viewport(), *filesOf(movie)));
    if (*c.dropBox) {
      EXPECT_EQ(program.boxTitles().mid(boxes), QStringList{u(c.dropBox)});
      EXPECT_EQ(shown(), u(""));
    } else {
      EXPECT_EQ(program.boxTitles().size(), boxes);
      EXPECT_EQ(shown(), masked(movie));
    }
    click(m().btn_Done);
  });
  EXPECT_EQ(opened, 1);
  // The click identified nothing.
  EXPECT_EQ(identifiedFiles(), *c.dropBox ? QStringList() : QStringList{movie});
}

INSTANTIATE_TEST_SUITE_P(Copies, VideoInfoUncertainCopy, ::testing::ValuesIn(kUncertainCopies),
                         [](const ::testing::TestParamInfo<Uncertain_Copy>& param) { return std::string(param.param.what); });

// The main window's button and picture with each kind of program-folder copy.
TEST_F(VideoInfoWindow, TheButtonNeedsAnAcceptedCopyAndThePictureSaysWhy) {
  start(u("mkvmerge v80.0 ('Roundabout') 64-bit"));
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(main().btn_ViewVidInfo->enabled());
  EXPECT_FALSE(program.widget(main().btn_ViewVidInfo)->isEnabled());
  // The disabled button lets the click through to its picture.
  clickOnMainWindow(main().btn_ViewVidInfo);
  EXPECT_EQ(program.boxTitles(), QStringList{u("The 'local' mkvmerge copy was not found!")});
  EXPECT_EQ(opened, 0);
}

TEST_F(VideoInfoWindow, WithoutACopyTheButtonIsDisabled) {
  start(QString());
  ASSERT_FALSE(HasFailure());
  EXPECT_FALSE(program.widget(main().btn_ViewVidInfo)->isEnabled());
  clickOnMainWindow(main().btn_ViewVidInfo);
  EXPECT_EQ(program.boxTitles(), QStringList{u("The 'local' mkvmerge copy was not found!")});
  EXPECT_EQ(opened, 0);
}

TEST_F(VideoInfoWindow, WithTheAcceptedCopyTheButtonOpensTheViewer) {
  start();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(program.widget(main().btn_ViewVidInfo)->isEnabled());
  open([&](platform::DialogView& window) {
    EXPECT_TRUE(window.isVisible());
    press(Qt::Key_Return);
  });
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(program.boxTitles().isEmpty());
  // The focus went back to the hidden button.
  EXPECT_FALSE(program.widget(main().btn_ViewVidInfo)->hasFocus());
}

}  // namespace
