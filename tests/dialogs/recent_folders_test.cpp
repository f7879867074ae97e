// The recent-folder lists: how a list changes when the main window records a
// folder set by browsing or dropping, when an entry is picked, and what Esc,
// typing, the arrow and the loss of focus do; where the drop-down lies.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "dialogs/recent_folders_dropdown.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "resources/images.h"

using namespace ostrevin;
using namespace ostrevin::dialogs;
using namespace ostrevin::forms;

namespace {

// Converts a UTF-8 literal, so the folder names in the tables below stay short.
QString u(const char* s) { return QString::fromUtf8(s); }

QStringList listOf(const ListControl& list) { return list.list(); }

// Clears first: every case reuses one shared list control, and entries left by an earlier case
// would otherwise leak into the next.
void fill(ListControl& list, const QStringList& entries) {
  list.clear();
  for (const QString& e : entries) list.addItem(e);
}

// "/f1/" ... "/fN/".
QStringList numbered(int count, int from = 1) {
  // For example, numbered(3) gives "/f1/", "/f2/", "/f3/", and numbered(2, 5) gives "/f5/",
  // "/f6/".
  QStringList out;
  for (int i = from; i < from + count; ++i) out << QStringLiteral("/f%1/").arg(i);
  return out;
}

// One row: the list before, the folder just set, the folder it replaced (empty when there was
// none), and the list expected after.
struct RecordCase {
  const char* what;
  QStringList before;
  QString newFolder;
  QString previous;
  QStringList after;
};

// The cases pin the cap: with 14 entries and a new previous folder "/p/", the result is "/p/" then
// /f1/../f13/, so /f14/ drops. A loaded list of 15 also loses just its last entry. When the
// previous folder is already listed (/f5/), it only moves to the top and nothing is cut.
TEST(RecentFolders, RecordingAFolderSetByBrowsingOrDropping) {
  const QStringList fourteen = numbered(14);
  const QStringList thirteen = numbered(13);
  const QStringList fifteen = numbered(15);
  const RecordCase cases[] = {
      {"the previous folder goes to the top; the new one does not enter", {u("/b/"), u("/c/")}, u("/new/"),
       u("/old/"), {u("/old/"), u("/b/"), u("/c/")}},
      {"no previous folder: nothing is inserted, no empty entry", {u("/b/")}, u("/new/"), QString(), {u("/b/")}},
      {"empty list, no previous folder", {}, u("/new/"), QString(), {}},
      {"the new folder leaves the list", {u("/new/"), u("/b/")}, u("/new/"), u("/old/"), {u("/old/"), u("/b/")}},
      {"two equal adjacent entries both go", {u("/x/"), u("/x/"), u("/y/")}, u("/x/"), u("/z/"), {u("/z/"), u("/y/")}},
      {"the previous folder stands once, at the top", {u("/p/"), u("/b/"), u("/p/")}, u("/a/"), u("/p/"),
       {u("/p/"), u("/b/")}},
      {"the folder that is already current goes to the top once", {u("/b/"), u("/a/")}, u("/a/"), u("/a/"),
       {u("/a/"), u("/b/")}},
      {"entries differing in case are other folders", {u("/v/A/")}, u("/v/a/"), u("/v/B/"), {u("/v/B/"), u("/v/A/")}},
      {"14 entries and a new previous folder: still 14, the oldest gone", fourteen, u("/new/"), u("/p/"),
       QStringList{u("/p/")} + fourteen.mid(0, 13)},
      {"13 entries become 14", thirteen, u("/new/"), u("/p/"), QStringList{u("/p/")} + thirteen},
      {"a loaded list of 15 keeps 15 (one entry per change)", fifteen, u("/new/"), u("/p/"),
       QStringList{u("/p/")} + fifteen.mid(0, 14)},
      {"14 entries, the previous folder among them: nothing is cut", fourteen, u("/new/"), u("/f5/"),
       QStringList{u("/f5/")} + fourteen.mid(0, 4) + fourteen.mid(5)},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All record cases use the source form's list; fill resets it before each one.
    ListControl& list = *windows().frm_SourceMRU.cmbo_MRU;
    fill(list, c.before);
    Record_Recent_Folder(list, c.newFolder, c.previous);
    EXPECT_EQ(listOf(list), c.after);
  }
}

// picked is the list index the user selects; currentAfter is the folder that must then be current.
struct PickCase {
  const char* what;
  QStringList before;
  QString current;
  int picked;
  QStringList after;
  QString currentAfter;
};

TEST(RecentFolders, PickingAnEntrySwapsItWithTheCurrentFolder) {
  const PickCase cases[] = {
      {"the current folder goes to the top, the pick leaves the list", {u("/a/"), u("/b/"), u("/c/")}, u("/cur/"), 1,
       {u("/cur/"), u("/a/"), u("/c/")}, u("/b/")},
      {"no current folder: nothing is inserted", {u("/a/"), u("/b/")}, QString(), 0, {u("/b/")}, u("/a/")},
      {"the last entry", {u("/a/"), u("/b/")}, u("/cur/"), 1, {u("/cur/"), u("/a/")}, u("/b/")},
      {"a vanished folder is taken as it stands", {u("/gone/")}, u("/cur/"), 0, {u("/cur/")}, u("/gone/")},
  };
  // Each case runs against both lists, so the source and target forms are held to the same swap
  // rule.
  for (const Recent_List which : {Recent_List::Source, Recent_List::Target}) {
    for (const PickCase& c : cases) {
      SCOPED_TRACE(c.what);
      // Reinstalling on every pass is harmless, since installing twice still runs each handler
      // once.
      Install_Recent_Folders_Handlers();
      Recent_Folders_Form& form = Recent_Folders_Window(which);
      fill(*form.cmbo_MRU, c.before);
      // Recent_Current_Folder returns a reference that the test assigns, setting the folder the
      // pick will swap out.
      Recent_Current_Folder(which) = c.current;
      form.setVisible(true);
      // The list's Click (a click or an arrow key moving the selection) picks.
      form.cmbo_MRU->setListIndex(c.picked);
      EXPECT_EQ(listOf(*form.cmbo_MRU), c.after);
      EXPECT_EQ(Recent_Current_Folder(which), c.currentAfter);
      EXPECT_FALSE(form.visible());
      EXPECT_EQ(form.cmbo_MRU->listIndex(), -1);
    }
  }
  // The twins keep to their own folders.
  EXPECT_EQ(foundation().g_VideosPath, u("/gone/"));
  // The last case of each pass makes "/gone/" current, so both globals end as "/gone/", each
  // written through its own list.
  EXPECT_EQ(foundation().g_TargetPath, u("/gone/"));
}

// Each way starts from the same list, text and target folder, then checks that only visibility may
// change. Esc, the two arrow clicks and focus loss hide the form; a typed character and Enter
// leave it shown.
TEST(RecentFolders, EscTypingTheArrowAndFocusLossChangeNothing) {
  Install_Recent_Folders_Handlers();
  Recent_Folders_Form& form = windows().frm_TargetMRU;
  const QStringList entries{u("/a/"), u("/b/")};
  struct Way {
    const char* what;
    std::function<void()> act;
    bool hides;
  };
  // 27 and 13 are the key codes passed for Esc and Enter; every key case expects KeyPress to
  // return 0.
  const Way ways[] = {
      {"Esc", [] { EXPECT_EQ(Recent_Folders_KeyPress(Recent_List::Target, 27), 0); }, true},
      {"a typed character", [] { EXPECT_EQ(Recent_Folders_KeyPress(Recent_List::Target, 'x'), 0); }, false},
      {"Enter", [] { EXPECT_EQ(Recent_Folders_KeyPress(Recent_List::Target, 13), 0); }, false},
      {"a click on the arrow picture", [&form] { form.pic_Combo->doClick(); }, true},
      {"a click on the arrow image", [&form] { form.img_Combo->doClick(); }, true},
      {"the combo box loses the focus", [&form] { Q_EMIT form.cmbo_MRU->lostFocus(); }, true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    fill(*form.cmbo_MRU, entries);
    form.cmbo_MRU->setText(u("/current/"));
    foundation().g_TargetPath = u("/current/");
    form.setVisible(true);
    way.act();
    EXPECT_EQ(form.visible(), !way.hides);
    EXPECT_EQ(listOf(*form.cmbo_MRU), entries);
    EXPECT_EQ(form.cmbo_MRU->text(), u("/current/"));
    EXPECT_EQ(foundation().g_TargetPath, u("/current/"));
  }
}

// With current /cur/ and a pick of index 0, a single run gives /cur/, /b/ and makes /a/ current.
TEST(RecentFolders, InstallingTwiceRunsEachHandlerOnce) {
  Install_Recent_Folders_Handlers();
  Install_Recent_Folders_Handlers();
  Recent_Folders_Form& form = windows().frm_SourceMRU;
  fill(*form.cmbo_MRU, {u("/a/"), u("/b/")});
  foundation().g_VideosPath = u("/cur/");
  form.cmbo_MRU->setListIndex(0);
  // Once: a second pick would have swapped /cur/ back in.
  EXPECT_EQ(listOf(*form.cmbo_MRU), (QStringList{u("/cur/"), u("/b/")}));
  EXPECT_EQ(foundation().g_VideosPath, u("/a/"));
}

TEST(RecentFolders, FirstUseTakesThePathLabelsFontAndShowsTheArrow) {
  StartformModel& f = windows().Startform;
  f.ulbl_VideosPath->setFontName(u("Arial"));
  f.ulbl_TargetPath->setFontName(u("Tahoma"));
  // Hidden first, so the check below shows that installing is what makes the arrow image visible.
  windows().frm_SourceMRU.img_Combo->setVisible(false);
  Install_Recent_Folders_Handlers();
  EXPECT_EQ(windows().frm_SourceMRU.cmbo_MRU->fontName(), u("Arial"));
  EXPECT_EQ(windows().frm_TargetMRU.cmbo_MRU->fontName(), u("Tahoma"));
  EXPECT_TRUE(windows().frm_SourceMRU.img_Combo->visible());
  EXPECT_EQ(windows().frm_TargetMRU.img_Combo->picture(), kRecentFoldersImage);
}

// Traced numbers: left = 3000 + 165 = 3165, and top = 1500 + box top + 300 menu-bar shift, since
// the caption and hide-menu offsets are zeroed. The combo is 6465 - 15 = 6450 wide and 6 × 300 =
// 1800 high. The arrow's left is 6450 - 360 - 15 = 6075.
TEST(RecentFolders, TheDropDownLiesOverItsFolderBox) {
  StartformModel& f = windows().Startform;
  f.move(3000, 1500);
  foundation().g_MenuBarShift = 300;
  foundation().g_CaptionShift = 0;
  foundation().g_HideMenuOffsetA = 0;
  foundation().g_HideMenuOffsetB = 0;
  f.fram_WholeForm->move(0, 0);
  f.pic_VideosPath->move(165, 4500, 6465, 330);
  f.pic_SourceMRU->move(6240, 4515, 360, 300);
  f.pic_TargetPath->move(165, 7000, 6465, 330);
  f.pic_TargetMRU->move(6240, 7015, 360, 300);
  // The loop expects size 12 on both forms' combo boxes after activation.
  f.ulbl_VideosPath->setFontSize(12);

  struct Expect {
    Recent_List which;
    int boxTop;
    int arrowTop;  // one pixel above the edit line over the video box, one below over the target box
  };
  for (const Expect& e : {Expect{Recent_List::Source, 4500, -15}, Expect{Recent_List::Target, 7000, 15}}) {
    Recent_Folders_Form& form = Recent_Folders_Window(e.which);
    // Counts focusRequested so that each activation is shown to ask for the focus exactly once.
    QSignalSpy focus(form.cmbo_MRU, &Control::focusRequested);
    Recent_Folders_Activate(e.which);
    EXPECT_EQ(form.left(), 3000 + 165);
    EXPECT_EQ(form.top(), 1500 + e.boxTop + 300);
    EXPECT_EQ(form.width(), 6465);
    EXPECT_EQ(form.cmbo_MRU->left(), 0);
    EXPECT_EQ(form.cmbo_MRU->top(), 0);
    EXPECT_EQ(form.cmbo_MRU->width(), 6465 - 15);
    EXPECT_EQ(form.cmbo_MRU->height(), 6 * 300);
    EXPECT_EQ(form.height(), form.cmbo_MRU->height());
    EXPECT_EQ(form.cmbo_MRU->fontSize(), 12);
    EXPECT_EQ(form.pic_Combo->width(), 360);
    EXPECT_EQ(form.pic_Combo->height(), 300);
    EXPECT_EQ(form.pic_Combo->left(), 6450 - 360 - 15);
    EXPECT_EQ(form.pic_Combo->top(), e.arrowTop);
    EXPECT_EQ(form.img_Combo->left(), 15);
    EXPECT_EQ(form.img_Combo->height(), 300);
    // The arrow lies in front of the combo box, which takes the focus.
    EXPECT_GT(form.pic_Combo->zOrder(), form.cmbo_MRU->zOrder());
    EXPECT_EQ(focus.count(), 1);
  }
}

}  // namespace
