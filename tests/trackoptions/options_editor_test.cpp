// The options editor's handlers on its model, without widgets: the openers,
// the list click and the boxes, Apply on one and on several rows, the sticky
// values, Close and Esc, the font buttons and the layout.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "trackoptions/option_boxes.h"
#include "trackoptions/options_editor.h"
#include "trackoptions/options_file_list.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;
using namespace ostrevin::trackoptions;
using ostrevin::test::FakeSeamsScope;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
constexpr quint32 kWhite = forms::colors::WindowBackground;
constexpr quint32 kGrey = forms::frm_OptionsFilesModel::kNoValueColor;

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    foundation().g_VideosPath = folder();
    auto& main = forms::windows().Startform;
    main.move(1500, 1200, 9000, 6000);
    OptionsFiles_Load();
    seams->modalHandlers.insert(u("frm_OptionsFiles"), [this] {
      if (atShow) atShow();
      OptionsFiles_Activate();
      if (whileOpen) whileOpen();
      if (trackopts().activated) btn_Close_Click();  // a test that closed the window itself did so already
    });
  }
  QString folder() const { return dir.path() + QLatin1Char('/'); }
  void write(const char* name, const QByteArray& bytes = {}) {
    QFile f(folder() + u(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  QByteArray read(const char* name) {
    QFile f(folder() + u(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  bool exists(const char* name) { return QFile::exists(folder() + u(name)); }
  forms::frm_OptionsFilesModel& w() { return forms::windows().frm_OptionsFiles; }
  forms::ListControl& list() { return *w().lvw_Files; }
  // Opens the audio editor and runs body while it is open; Close afterwards.
  void open(std::function<void()> body) {
    whileOpen = std::move(body);
    ASSERT_TRUE(Edit_Audio_Options_Files());
  }
  int row(const char* text) {
    for (int i = 0; i < list().listCount(); ++i)
      if (list().item(i) == u(text) || (list().item(i).isEmpty() && list().subItem(i, 1) == u(text))) return i;
    ADD_FAILURE() << "no row " << text;
    return -1;
  }
  void select(std::initializer_list<const char*> rows) {
    list().setAllSelected(false);
    for (const char* r : rows) list().setSelected(row(r), true);
    lvw_Files_Click();
  }
  QStringList column2() {
    QStringList c;
    for (int i = 0; i < list().listCount(); ++i) c << list().subItem(i, 1);
    return c;
  }

  // The list's rows as shown: the media file's name and its options file's.
  QStringList shownRows() {
    QStringList rows;
    for (int i = 0; i < list().listCount(); ++i) rows << list().item(i) + QLatin1Char('|') + list().subItem(i, 1);
    return rows;
  }

  QTemporaryDir dir;
  FakeSeamsScope seams;
  std::function<void()> atShow;  // as the window shows, before its activation
  std::function<void()> whileOpen;
};

// ---- The openers ------------------------------------------------------------------

TEST_F(Editor, TheAudioOpenerListsTheVideoFolderOrTheAlternateOne) {
  write("video.ac3");
  auto& main = forms::windows().Startform;
  QStringList seen;
  whileOpen = [&] { seen << trackopts().g_OptEditFolder + QLatin1Char('|') + list().item(0); };
  EXPECT_TRUE(Edit_Audio_Options_Files(u("NOP")));

  // The alternate folder ticked but empty: nothing is shown.
  main.chk_AudioPath->setValue(1);
  foundation().g_AudioPath.clear();
  EXPECT_FALSE(Edit_Audio_Options_Files(u("NOP")));
  EXPECT_EQ(seams->count(u("showModal")), 1);

  QTemporaryDir other;
  QFile f(other.path() + QStringLiteral("/other.mp3"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  foundation().g_AudioPath = other.path() + QLatin1Char('/');
  EXPECT_TRUE(Edit_Audio_Options_Files(u("NOP")));
  EXPECT_EQ(seen, (QStringList{folder() + u("|video.ac3"), other.path() + u("/|other.mp3")}));
}

TEST_F(Editor, EachKindHasItsCaptionsMasksAndStickyValues) {
  write("track.ac3");
  write("track.srt");
  foundation().g_AudioOptEditSettings.Sticky_Title = 1;
  foundation().g_AudioOptEditSettings.Title_Value = u("Audio sticky");
  foundation().g_SubsOptEditSettings.Sticky_Language = 1;
  foundation().g_SubsOptEditSettings.Language_Value = u("French (fre)");
  QStringList seen;
  whileOpen = [&] {
    seen << w().caption() << w().lbl_PickFile->caption() << list().columnHeaders().join(u("|")) << list().item(0)
         << w().txt_Title->text() << w().cmbo_Language->text();
  };
  ASSERT_TRUE(Edit_Audio_Options_Files());
  ASSERT_TRUE(Edit_Subtitle_Options_Files());
  EXPECT_EQ(seen, (QStringList{u("Create and Edit Audio Options Files"),
                               u("Select an Audio File or Options File  (click here to Refresh the List)"),
                               u("Audio Files found|Audio Options Files found"), u("track.ac3"), u("Audio sticky"),
                               u(""), u("Create and Edit Subtitle Options Files"),
                               u("Select a Subtitle File or Options File  (click here to Refresh the List)"),
                               u("Subtitle Files found|Subtitle Options Files found"), u("track.srt"), u(""),
                               u("French (fre)")}));
}

// The window shows from its show on, and the listing at its activation lets
// events run (a paint among them): until this opening's listing is done the
// list shows no row, never one of the opening before it (another kind's).
TEST_F(Editor, AnOpeningShowsNoRowOfTheOpeningBefore) {
  write("a.ac3");
  write("a.ac3.opt", "Title=A\r\n");
  write("d.srt");
  write("d.srt.opt", "Language=English (eng)\r\n");
  QStringList seen;
  whileOpen = [&] { seen << u("open: ") + shownRows().join(u(",")); };
  ASSERT_TRUE(Edit_Audio_Options_Files());
  atShow = [&] {
    seen << u("shown: ") + shownRows().join(u(","));
    // Delivered by the first pass of events that the opening lets run.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] { seen << (trackopts().activated ? u("while listing: ") : u("before the activation: ")) + shownRows().join(u(",")); },
        Qt::QueuedConnection);
  };
  ASSERT_TRUE(Edit_Subtitle_Options_Files());
  EXPECT_EQ(seen, (QStringList{u("open: a.ac3|a.ac3.opt"), u("shown: "), u("while listing: "),
                               u("open: d.srt|d.srt.opt")}));
}

TEST_F(Editor, TheMenuItemsOpenTheirEditors) {
  Install_Options_Editor_Handlers();
  auto& main = forms::windows().Startform;
  QStringList captions;
  whileOpen = [&] { captions << w().caption(); };
  main.mnu_AudioOptionsFile->doClick();
  main.mnu_SubtitleOptionsFile->doClick();
  EXPECT_EQ(captions, (QStringList{u(kAudioCaption), u(kSubtitleCaption)}));
  EXPECT_EQ(seams->count(u("showModal")), 2);
}

TEST_F(Editor, NoFolderOpensAnEmptyList) {
  foundation().g_VideosPath.clear();
  int rows = -1;
  open([&] { rows = list().listCount(); });
  EXPECT_EQ(rows, 0);
}

// ---- The list click and the boxes -------------------------------------------------

TEST_F(Editor, TwoRowsShowTheirCommonValues) {
  write("a.ac3");
  write("a.ac3.opt", "Title=A\r\nDelay=500\r\nDefault=Yes\r\n");
  write("b.ac3");
  write("b.ac3.opt", "Title=A\r\nDelay=200\r\nDefault=yes\r\n");
  write("c.ac3");
  open([&] {
    select({"a.ac3", "b.ac3"});
    EXPECT_EQ(trackopts().capturedCount, 2);
    EXPECT_EQ(w().txt_Title->text(), u("A"));
    EXPECT_EQ(w().txt_Title->backColor(), kWhite);
    EXPECT_EQ(w().txt_Delay->text(), u(""));
    EXPECT_EQ(w().txt_Delay->backColor(), kGrey);
    EXPECT_EQ(w().cmbo_Default->text(), u(""));  // "Yes" and "yes" differ
    EXPECT_EQ(w().cmbo_Default->backColor(), kGrey);

    select({"a.ac3"});
    EXPECT_EQ(w().cmbo_Default->text(), u("yes"));  // lower-cased
    EXPECT_EQ(w().txt_Delay->text(), u("500"));

    // A row without options file among them: every box that is not sticky empties.
    select({"a.ac3", "c.ac3"});
    for (const Value_Box& b : Value_Boxes()) {
      EXPECT_EQ(Box_Text(b.box), u("")) << b.box->name().toStdString();
      EXPECT_EQ(b.box->backColor(), kGrey) << b.box->name().toStdString();
    }
    // Nothing selected: the same, and Apply does nothing.
    select({});
    EXPECT_EQ(trackopts().capturedCount, 0);
    w().txt_Title->setText(u("x"));
    w().txt_Title->setBackColor(kWhite);
    btn_Apply_Click();
  });
  EXPECT_EQ(read("a.ac3.opt"), QByteArray("Title=A\r\nDelay=500\r\nDefault=Yes\r\n"));
  EXPECT_FALSE(exists("c.ac3.opt"));
}

TEST_F(Editor, TheDefaultAndForcedBoxesTakeYesOrNoOnly) {
  write("a.ac3");
  write("a.ac3.opt", "Title=T\r\nDefault=maybe\r\nForced=NO\r\n");
  open([&] {
    select({"a.ac3"});
    EXPECT_EQ(w().cmbo_Default->text(), u(""));
    EXPECT_EQ(w().cmbo_Default->backColor(), kGrey);
    EXPECT_EQ(w().cmbo_Forced->text(), u("no"));

    // Typed text other than yes or no is emptied when the box is left; "Yes" keeps its case.
    Box_GotFocus(w().cmbo_Default);
    EXPECT_EQ(w().cmbo_Default->backColor(), kWhite);
    w().cmbo_Default->setText(u("Maybe"));
    Box_LostFocus(w().cmbo_Default);
    EXPECT_EQ(w().cmbo_Default->text(), u(""));
    EXPECT_EQ(w().cmbo_Default->backColor(), kGrey);
    Box_GotFocus(w().cmbo_Forced);
    w().cmbo_Forced->setText(u("Yes"));
    Box_LostFocus(w().cmbo_Forced);
    EXPECT_EQ(w().cmbo_Forced->text(), u("Yes"));
    EXPECT_EQ(w().cmbo_Forced->backColor(), kWhite);
    // A title box left empty greys; one got in focus counts even while empty.
    Box_GotFocus(w().txt_Title);
    w().txt_Title->setText(QString());
    EXPECT_TRUE(Box_Counts(w().txt_Title));
    Box_LostFocus(w().txt_Title);
    EXPECT_FALSE(Box_Counts(w().txt_Title));
    w().txt_Title->setText(u("T"));
    w().txt_Title->setBackColor(kWhite);

    // The replace-write writes no default line for the grey box.
    btn_Apply_Click();
  });
  EXPECT_EQ(read("a.ac3.opt"), QByteArray("Title=T\r\nForced=Yes\r\n"));
}

TEST_F(Editor, EnterInABoxMovesOnToTheNextBox) {
  open([&] {
    Box_KeyUp(w().txt_Title, Qt::Key_Return);
    EXPECT_EQ(w().activeControl(), w().cmbo_Language);
    Box_KeyUp(w().cmbo_Forced, Qt::Key_Enter);
    EXPECT_EQ(w().activeControl(), w().txt_Delay);
    Box_KeyUp(w().txt_Delay, Qt::Key_Return);
    EXPECT_EQ(w().activeControl(), w().txt_Delay);
    Box_KeyUp(w().txt_Title, Qt::Key_A);
    EXPECT_EQ(w().activeControl(), w().txt_Delay);
  });
}

TEST_F(Editor, CtrlASelectsEveryRow) {
  write("a.ac3");
  write("a.ac3.opt", "Title=Same\r\n");
  write("b.ac3");
  write("b.ac3.opt", "Title=Same\r\nDelay=1\r\n");
  open([&] {
    select({"a.ac3"});
    lvw_Files_KeyUp(Qt::Key_A, 3);  // Ctrl+Shift+A: only a reload
    EXPECT_EQ(trackopts().capturedCount, 1);
    lvw_Files_KeyUp(Qt::Key_A, 2);
    EXPECT_EQ(trackopts().capturedCount, 2);
    EXPECT_EQ(w().txt_Title->text(), u("Same"));
    EXPECT_EQ(w().txt_Delay->backColor(), kGrey);
  });
}

// ---- Apply ------------------------------------------------------------------------

TEST_F(Editor, ApplyOnOneRowReplacesItsFile) {
  write("a.ac3");
  write("a.ac3.opt", "Title=a\r\nDelay=500\r\n# note\r\n");
  write("b.ac3");
  open([&] {
    select({"a.ac3"});
    w().txt_Title->setText(u("x"));
    w().txt_Delay->setText(QString());
    Box_LostFocus(w().txt_Delay);
    btn_Apply_Click();
    EXPECT_EQ(w().activeControl(), w().btn_Close);
    // A new file for the row without one; the list is rebuilt with the row still selected.
    select({"b.ac3"});
    w().cmbo_Language->setText(u("German (ger)"));
    w().cmbo_Language->setBackColor(kWhite);
    btn_Apply_Click();
    EXPECT_EQ(list().subItem(row("b.ac3"), 1), u("b.ac3.opt"));
    EXPECT_TRUE(list().selected(row("b.ac3")));
    EXPECT_EQ(trackopts().capturedRows, (QVector<Opt_File_Row>{{u("b.ac3"), u("b.ac3.opt")}}));
  });
  EXPECT_EQ(read("a.ac3.opt"), QByteArray("Title=x\r\n"));
  EXPECT_EQ(read("b.ac3.opt"), QByteArray("Language=German (ger)\r\n"));
}

TEST_F(Editor, ApplyWithEveryBoxGreyTrashesTheFile) {
  write("a.ac3");
  write("a.ac3.opt", "Title=a\r\n");
  write("m.dts.opt", "Title=orphan\r\n");
  write("z.dts.opt", "Title=next\r\n");
  open([&] {
    select({"a.ac3"});
    w().txt_Title->setText(QString());
    Box_LostFocus(w().txt_Title);
    btn_Apply_Click();
    EXPECT_FALSE(exists("a.ac3.opt"));
    EXPECT_EQ(list().subItem(row("a.ac3"), 1), u(""));  // the media row stays, without options file
    EXPECT_EQ(trackopts().capturedRows, (QVector<Opt_File_Row>{{u("a.ac3"), u("")}}));

    // An options file without media file leaves the list; the row that moves
    // up into its place is what the list shows selected, and what is captured
    // now, with its own values in the boxes.
    select({"m.dts.opt"});
    w().txt_Title->setText(QString());
    Box_LostFocus(w().txt_Title);
    btn_Apply_Click();
    EXPECT_FALSE(exists("m.dts.opt"));
    EXPECT_EQ(list().listCount(), 2);
    EXPECT_TRUE(list().selected(row("z.dts.opt")));
    EXPECT_EQ(trackopts().capturedRows, (QVector<Opt_File_Row>{{u(""), u("z.dts.opt")}}));
    EXPECT_EQ(w().txt_Title->text(), u("next"));
    // So the next Apply cannot bring the removed file back.
    btn_Apply_Click();
    EXPECT_FALSE(exists("m.dts.opt"));
    EXPECT_EQ(read("z.dts.opt"), QByteArray("Title=next\r\n"));

    // The last row gone: nothing is selected, nothing captured.
    select({"z.dts.opt"});
    w().txt_Title->setText(QString());
    Box_LostFocus(w().txt_Title);
    btn_Apply_Click();
    EXPECT_EQ(list().listCount(), 1);
    EXPECT_EQ(trackopts().capturedCount, 0);
  });
  QStringList trash = QDir(Home_Trash_Folder() + QStringLiteral("/files")).entryList(QDir::Files);
  EXPECT_TRUE(trash.contains(u("a.ac3.opt")));
  EXPECT_TRUE(trash.contains(u("m.dts.opt")));
  EXPECT_TRUE(trash.contains(u("z.dts.opt")));
}

TEST_F(Editor, ApplyOnSeveralRowsMergesAndCreates) {
  write("a.ac3");
  write("a.ac3.opt", "Title=a\r\nDelay=500\r\n");
  write("b.ac3");
  write("b.ac3.opt", "Language=English (eng)\r\nForced=no\r\n");
  write("c.ac3");
  open([&] {
    select({"a.ac3", "b.ac3", "c.ac3"});
    w().cmbo_Default->setText(u("yes"));
    w().cmbo_Default->setBackColor(kWhite);
    w().txt_Delay->setText(u("120"));
    w().txt_Delay->setBackColor(kWhite);
    const quint64 before = list().itemsRevision();
    btn_Apply_Click();
    EXPECT_EQ(column2(), (QStringList{u("a.ac3.opt"), u("b.ac3.opt"), u("c.ac3.opt")}));
    EXPECT_EQ(list().itemsRevision(), before + 1);  // one column filled in; the list was not rebuilt
  });
  EXPECT_EQ(read("a.ac3.opt"), QByteArray("Title=a\r\nDefault=yes\r\nDelay=120\r\n"));
  EXPECT_EQ(read("b.ac3.opt"), QByteArray("Language=English (eng)\r\nDefault=yes\r\nForced=no\r\nDelay=120\r\n"));
  EXPECT_EQ(read("c.ac3.opt"), QByteArray("Default=yes\r\nDelay=120\r\n"));
}

// Options files written on Windows in Windows-1252: the boxes show their
// characters, and a merge Apply writes them back in UTF-8 unchanged.
TEST_F(Editor, Windows1252FilesShowTheirCharactersAndAMergeKeepsThem) {
  write("a.ac3");
  write("a.ac3.opt", "Title=\x93" "Director\x92s cut\x94 \x96 \x80" "5\r\nDelay=500\r\n");
  write("b.ac3");
  write("b.ac3.opt", "# \x84note\x93\r\nTitle=\x84Zwei\x93 \x97 \x99 \x8A\x9A\x8C\x9C\r\nLanguage=German (ger)\r\n");
  open([&] {
    select({"a.ac3"});
    EXPECT_EQ(w().txt_Title->text(), u("“Director’s cut” – €5"));
    select({"b.ac3"});
    EXPECT_EQ(w().txt_Title->text(), u("„Zwei“ — ™ ŠšŒœ"));
    select({"a.ac3", "b.ac3"});
    w().cmbo_Default->setText(u("yes"));
    w().cmbo_Default->setBackColor(kWhite);
    btn_Apply_Click();
  });
  EXPECT_EQ(read("a.ac3.opt"), u("Title=“Director’s cut” – €5\r\nDefault=yes\r\nDelay=500\r\n").toUtf8());
  EXPECT_EQ(read("b.ac3.opt"), u("Title=„Zwei“ — ™ ŠšŒœ\r\nLanguage=German (ger)\r\nDefault=yes\r\n").toUtf8());
}

TEST_F(Editor, ASeveralRowApplyThatWritesNothingNamesNoNewFile) {
  write("a.ac3");
  write("a.ac3.opt", "Title=a\r\n");
  write("c.ac3");
  open([&] {
    select({"a.ac3", "c.ac3"});
    btn_Apply_Click();  // every box grey
    EXPECT_EQ(column2(), (QStringList{u("a.ac3.opt"), u("")}));
    EXPECT_EQ(trackopts().capturedRows[1].Opt_Name, u(""));
  });
  EXPECT_FALSE(exists("c.ac3.opt"));
  EXPECT_EQ(read("a.ac3.opt"), QByteArray("Title=a\r\n"));
}

TEST_F(Editor, AFileApplyCannotWriteIsNamedAndLeft) {
  write("a.ac3");
  write("b.ac3");
  // A folder in the way of b's options file: it cannot be written.
  ASSERT_TRUE(QDir().mkdir(folder() + u("b.ac3.opt")));
  open([&] {
    select({"a.ac3", "b.ac3"});
    w().txt_Title->setText(u("t"));
    w().txt_Title->setBackColor(kWhite);
    btn_Apply_Click();
    EXPECT_EQ(column2(), (QStringList{u("a.ac3.opt"), u("")}));
  });
  EXPECT_EQ(read("a.ac3.opt"), QByteArray("Title=t\r\n"));
  ASSERT_EQ(seams->count(u("messageBox")), 1);
  const auto box = seams->callsOf(u("messageBox")).first();
  EXPECT_EQ(box.title, u("Options Files Not Changed"));
  EXPECT_TRUE(box.text.contains(folder() + u("b.ac3.opt"))) << box.text.toStdString();
}

// ---- Sticky values, Close and Esc ---------------------------------------------------

TEST_F(Editor, AStickyBoxKeepsItsValueAndIsApplied) {
  write("a.ac3");
  write("a.ac3.opt", "Title=a\r\n");
  write("b.ac3");
  write("b.ac3.opt", "Title=b\r\n");
  open([&] {
    w().chk_StickyTitle->setValue(1);
    w().txt_Title->setText(u("X"));
    w().txt_Title->setBackColor(kWhite);
    select({"a.ac3"});
    EXPECT_EQ(w().txt_Title->text(), u("X"));
    select({"b.ac3"});
    EXPECT_EQ(w().txt_Title->text(), u("X"));
    btn_Apply_Click();
  });
  EXPECT_EQ(read("b.ac3.opt"), QByteArray("Title=X\r\n"));
  EXPECT_EQ(foundation().g_AudioOptEditSettings.Sticky_Title, 1);
  EXPECT_EQ(foundation().g_AudioOptEditSettings.Title_Value, u("X"));
}

TEST_F(Editor, CloseStoresTheStickyBoxesAndEscDoesNot) {
  OptEdit_Settings_Record& stored = foundation().g_AudioOptEditSettings;
  stored.Sticky_Delay = 1;
  stored.Delay_Value = u("300");
  stored.Sticky_Title = 1;
  stored.Title_Value = u("T");
  // Esc after unticking: the record keeps its sticky fields.
  open([&] {
    EXPECT_EQ(w().txt_Delay->text(), u("300"));
    EXPECT_EQ(w().txt_Delay->backColor(), kWhite);
    w().chk_StickyDelay->setValue(0);
    int key = Qt::Key_Escape;
    OptionsFiles_KeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(trackopts().activated);
  });
  EXPECT_EQ(stored.Sticky_Delay, 1);
  EXPECT_EQ(stored.Delay_Value, u("300"));

  // Close after unticking the delay and emptying the title: neither stays sticky.
  open([&] {
    EXPECT_EQ(w().chk_StickyDelay->value(), 1);
    w().chk_StickyDelay->setValue(0);
    w().txt_Title->setText(u("  "));
    w().chk_StickyLanguage->setValue(1);
    w().cmbo_Language->setText(u("Dutch (dut)"));
  });
  EXPECT_EQ(stored.Sticky_Delay, 0);
  EXPECT_EQ(stored.Delay_Value, u(""));
  EXPECT_EQ(stored.Sticky_Title, 0);
  EXPECT_EQ(stored.Title_Value, u(""));
  EXPECT_EQ(stored.Sticky_Language, 1);
  EXPECT_EQ(stored.Language_Value, u("Dutch (dut)"));

  // Reopened: the sticky value in the window colour, the other boxes emptied.
  open([&] {
    EXPECT_EQ(w().cmbo_Language->text(), u("Dutch (dut)"));
    EXPECT_EQ(w().cmbo_Language->backColor(), kWhite);
    EXPECT_EQ(w().txt_Title->text(), u(""));
    EXPECT_EQ(w().txt_Delay->text(), u(""));
  });
}

TEST_F(Editor, StickyValuesKeptByCloseOutliveARestart) {
  foundation().g_IniPath = folder() + u("Ostrevin.ini");
  foundation().g_SaveOnExit = true;
  open([&] {
    w().chk_StickyTitle->setValue(1);
    w().txt_Title->setText(u("Part 1 = Intro «été»"));
    w().chk_StickyLanguage->setValue(1);
    w().cmbo_Language->setText(u("French (fre)"));
    w().chk_StickyDefault->setValue(1);
    w().cmbo_Default->setText(u("yes"));
    w().chk_StickyDelay->setValue(1);
    w().txt_Delay->setText(u("200"));
  });
  ASSERT_TRUE(Save_Settings(false));

  // The next start: fresh state and windows, the settings file read.
  resetFoundationState();
  resetTrackOptionsState();
  forms::resetWindows();
  foundation().g_IniPath = folder() + u("Ostrevin.ini");
  foundation().g_VideosPath = folder();
  Load_Settings();
  OptionsFiles_Load();
  QStringList shown;
  open([&] {
    for (const Value_Box& b : Value_Boxes())
      shown << QString::number(b.sticky->value()) + u(":") + Box_Text(b.box) +
                   (b.box->backColor() == kWhite ? u(":white") : u(":grey"));
  });
  EXPECT_EQ(shown, (QStringList{u("1:Part 1 = Intro «été»:white"), u("1:French (fre):white"), u("1:yes:white"),
                                u("0::grey"), u("1:200:white")}));
}

TEST_F(Editor, EnterClosesAndStoresTheStickyBoxes) {
  open([&] {
    w().chk_StickyForced->setValue(1);
    w().cmbo_Forced->setText(u("no"));
    int key = Qt::Key_Return;
    OptionsFiles_KeyDown(key, 0);
    EXPECT_EQ(key, 0);
  });
  EXPECT_EQ(foundation().g_AudioOptEditSettings.Sticky_Forced, 1);
  EXPECT_EQ(foundation().g_AudioOptEditSettings.Forced_Value, u("no"));
}

TEST_F(Editor, TheStickyMarkersFrameTheirCheckBoxes) {
  open([&] {
    for (const Value_Box& b : Value_Boxes()) {
      EXPECT_TRUE(b.marker->visible());
      EXPECT_FALSE(b.marker->filled());
      EXPECT_EQ(b.marker->left(), b.sticky->left() - 45);
      EXPECT_EQ(b.marker->top(), b.sticky->top() - 45);
      EXPECT_EQ(b.marker->left() + b.marker->width(), b.sticky->left() + b.sticky->width() + 30);
      EXPECT_EQ(b.marker->top() + b.marker->height(), b.sticky->top() + b.sticky->height() + 30);
      EXPECT_EQ(b.marker->container(), b.sticky->container());
    }
  });
}

// ---- Window placement, layout and the font buttons ------------------------------------

TEST_F(Editor, TheFirstOpeningTakesTheMainWindowsRectangle) {
  foundation().g_WorkAreaTwips = {0, 0, 28800, 16200};
  foundation().g_AudioOptEditSettings.Width = 0;
  open([&] {
    const auto& main = forms::windows().Startform;
    EXPECT_EQ(w().left(), main.left());
    EXPECT_EQ(w().top(), main.top());
    EXPECT_EQ(w().width(), main.width());
    EXPECT_EQ(w().height(), main.height());
    EXPECT_EQ(foundation().g_MinTrackWidth, 600);
    EXPECT_EQ(foundation().g_MinTrackHeight, 400);
    w().move(3000, 2000, 12000, 8000);
  });
  // Close stored the placement; a placement off the work area comes back
  // inside, 4 pixels from its edges.
  const OptEdit_Settings_Record& r = foundation().g_AudioOptEditSettings;
  EXPECT_EQ((std::array<int, 4>{r.Left, r.Top, r.Width, r.Height}), (std::array<int, 4>{3000, 2000, 12000, 8000}));
  foundation().g_AudioOptEditSettings.Left = 25000;
  foundation().g_AudioOptEditSettings.Top = -300;
  open([&] {
    EXPECT_EQ(w().left(), 28800 - 12000 - 60);
    EXPECT_EQ(w().top(), 60);
  });
}

TEST_F(Editor, F12CentresAndShiftF12TakesTheMainWindowsRectangle) {
  foundation().g_AudioOptEditSettings = {};
  foundation().g_AudioOptEditSettings.Width = 12000;
  foundation().g_AudioOptEditSettings.Height = 8000;
  foundation().g_AudioOptEditSettings.Left = 3000;
  foundation().g_AudioOptEditSettings.Top = 2000;
  foundation().g_WorkAreaTwips = {0, 0, 28800, 16200};
  open([&] {
    int key = Qt::Key_F12;
    OptionsFiles_KeyDown(key, 2);  // Ctrl+F12: nothing
    EXPECT_EQ((std::array<int, 4>{w().left(), w().top(), w().width(), w().height()}),
              (std::array<int, 4>{3000, 2000, 12000, 8000}));
    key = Qt::Key_F12;
    OptionsFiles_KeyDown(key, 0);  // the main window lies at 1500, 1200, 9000 x 6000
    EXPECT_EQ(key, 0);
    EXPECT_EQ((std::array<int, 4>{w().left(), w().top(), w().width(), w().height()}),
              (std::array<int, 4>{0, 200, 12000, 8000}));
    key = Qt::Key_F12;
    OptionsFiles_KeyDown(key, 1);
    EXPECT_EQ((std::array<int, 4>{w().left(), w().top(), w().width(), w().height()}),
              (std::array<int, 4>{1500, 1200, 9000, 6000}));
    EXPECT_TRUE(trackopts().activated);  // F12 does not close the window
  });
}

TEST_F(Editor, TheLayoutFollowsTheWindowsSize) {
  open([&] {
    w().setScaleSize(12000, 8000);
    OptionsFiles_Resize();
    const auto& frame = *w().fram_Controls;
    EXPECT_EQ(frame.top(), 8000 - frame.height());
    EXPECT_EQ(frame.left(), (12000 - 8225) / 2);
    EXPECT_EQ(list().width(), 12000 - 2 * 210);
    // The list starts at its designed top, or below its caption when a line
    // of the caption's font reaches further.
    const auto& caption = *w().lbl_PickFile;
    EXPECT_EQ(list().top(), std::max(301, caption.top() + caption.height()));
    EXPECT_EQ(list().height(), frame.top() - list().top());
    EXPECT_EQ(list().columnWidth(0), list().width() / 2 - 45);
    EXPECT_EQ(w().Shangle1->left() + w().Shangle1->width(), 12000);
    EXPECT_EQ(w().Shangle1->top() + w().Shangle1->height(), 8000);

    // Too low for the frame: the list gets no height, never a negative one.
    w().setScaleSize(12000, 1000);
    OptionsFiles_Resize();
    EXPECT_EQ(list().height(), 0);
    // Maximized: no size grip.
    w().setWindowState(2);
    OptionsFiles_Resize();
    EXPECT_FALSE(w().Shangle1->visible());
    w().setWindowState(0);
    OptionsFiles_Resize();
    EXPECT_TRUE(w().Shangle1->visible());
  });
}

TEST_F(Editor, TheFontButtonsStopAt4And41) {
  list().setFontSize(40);
  img_FontInc_MouseUp();
  img_FontInc_MouseUp();
  EXPECT_EQ(list().fontSize(), 41);
  list().setFontSize(5);
  img_FontDec_MouseUp();
  img_FontDec_MouseUp();
  EXPECT_EQ(list().fontSize(), 4);
  img_FontReset_MouseUp();
  EXPECT_EQ(list().fontSize(), 9);
}

TEST_F(Editor, TheLoadStepFitsTheFrameAndTheFontStrip) {
  const auto& f = w();
  EXPECT_GE(f.width(), forms::windows().Startform.width());
  EXPECT_GE(f.height(), forms::windows().Startform.height());
  EXPECT_EQ(f.fram_Controls->height(), 2072 + 396 + 0 + 150);
  EXPECT_EQ(f.pic_FontSizing->top(), 392 - 210 - 30);
  EXPECT_EQ(f.img_FontInc->width(), f.pic_FontInc->width());
  EXPECT_TRUE(f.img_FontInc->stretch());
}

TEST_F(Editor, TheRefreshClickListsTheFolderAfresh) {
  write("a.ac3");
  open([&] {
    select({"a.ac3"});
    write("b.ac3");
    lbl_PickFile_Click();
    EXPECT_EQ(list().listCount(), 2);
    EXPECT_EQ(trackopts().capturedCount, 0);
  });
}

}  // namespace
