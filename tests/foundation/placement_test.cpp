// The placement family of the dialogs and viewers: every member with every
// mode, the F12 keys with each modifier, the first show, and EnsureVisible at
// each edge of the work area. The main window's rectangle is read afresh at
// every call.
#include "foundation/placement.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/window_system.h"

using namespace ostrevin;
using forms::Form;

namespace {

struct Geometry {
  int left, top, width, height, state;
  bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(const Form& f) { return {f.left(), f.top(), f.width(), f.height(), f.windowState()}; }

void place(Form& f, const Geometry& g) {
  f.move(g.left, g.top, g.width, g.height);
  f.setWindowState(g.state);
}

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << "(" << g.left << ", " << g.top << ", " << g.width << " x " << g.height << ", state " << g.state << ")";
}

const char* nameOf(Placement_Member m) {
  switch (m) {
    case Placement_Member::ProcessLog: return "ProcessLog";
    case Placement_Member::OptionsFiles: return "OptionsFiles";
    case Placement_Member::ViewVFI: return "ViewVFI";
    case Placement_Member::CustomFilter: return "CustomFilter";
    case Placement_Member::VideoFormatOptions: return "VideoFormatOptions";
    case Placement_Member::VideoFrameRate: return "VideoFrameRate";
    case Placement_Member::Locations: return "Locations";
    case Placement_Member::Attachments: return "Attachments";
    case Placement_Member::CustomTitle: return "CustomTitle";
  }
  return "?";
}

// The main window: (3000, 2000), 9000 x 6000 twips. A window of 4003 x 2001
// twips centred over it lies 2498.5 and 1999.5 twips in: rounded (halves to
// even) that is (5498, 4000); unrounded the sums 5498.5 and 3999.5, which the
// whole-twip model holds as (5499, 4000).
constexpr Geometry kMain{3000, 2000, 9000, 6000, 0};
constexpr Geometry kStart{100, 150, 4003, 2001, 0};
constexpr Geometry kRounded{5498, 4000, 4003, 2001, 0};
constexpr Geometry kUnrounded{5499, 4000, 4003, 2001, 0};
constexpr Geometry kMainRect{3000, 2000, 9000, 6000, 0};

class Placement : public ::testing::Test {
 protected:
  void SetUp() override { place(forms::windows().Startform, kMain); }
  Form window{QStringLiteral("frm_Placed")};
};

struct ModeCase {
  Placement_Member member;
  int mode;
  int startState;    // the window's state before the call
  bool placedOnce;   // the window's placed-once flag before the call
  Geometry expected;
  bool placedAfter;  // the flag after the call
};

TEST_F(Placement, EveryMemberWithEveryMode) {
  using M = Placement_Member;
  const Geometry unchanged = kStart;
  const Geometry unchangedMaximized{kStart.left, kStart.top, kStart.width, kStart.height, 2};
  const ModeCase cases[] = {
      // The three viewers: F12 restores the normal state and centres, rounded;
      // Shift+F12 takes the main window's rectangle.
      {M::ProcessLog, 12, 2, false, kRounded, true},
      {M::ProcessLog, 13, 1, true, kMainRect, true},
      {M::ProcessLog, 0, 2, false, kMainRect, true},
      {M::ProcessLog, 0, 0, true, unchanged, true},
      {M::OptionsFiles, 12, 2, false, kRounded, false},
      {M::OptionsFiles, 13, 1, false, kMainRect, false},
      {M::OptionsFiles, 0, 2, false, unchangedMaximized, false},
      {M::ViewVFI, 12, 2, false, kRounded, false},
      {M::ViewVFI, 13, 2, false, kMainRect, false},
      {M::ViewVFI, 0, 2, false, kRounded, true},
      {M::ViewVFI, 0, 0, true, unchanged, true},
      // The fixed dialogs leave the window state alone.
      {M::CustomFilter, 12, 0, false, kUnrounded, false},
      {M::CustomFilter, 13, 0, false, unchanged, false},
      {M::CustomFilter, 0, 0, false, kUnrounded, false},
      {M::VideoFormatOptions, 12, 0, false, kUnrounded, false},
      {M::VideoFormatOptions, 0, 0, false, kUnrounded, false},
      {M::VideoFrameRate, 12, 0, false, kUnrounded, false},
      {M::VideoFrameRate, 13, 0, false, kUnrounded, false},
      {M::Locations, 12, 0, false, kRounded, false},
      {M::Attachments, 12, 0, false, kRounded, false},
      {M::CustomTitle, 12, 0, false, kRounded, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.member)) + " mode " + std::to_string(c.mode) + " state " +
                 std::to_string(c.startState));
    Form w(QStringLiteral("frm_Placed"));
    place(w, {kStart.left, kStart.top, kStart.width, kStart.height, c.startState});
    w.setPlacedOnce(c.placedOnce);
    Position_Form(c.member, w, c.mode);
    EXPECT_EQ(geometryOf(w), c.expected);
    EXPECT_EQ(w.placedOnce(), c.placedAfter);
  }
}

TEST_F(Placement, TheMainWindowIsReadAtEveryCall) {
  place(window, kStart);
  Position_Form(Placement_Member::Locations, window, kPlaceCentre);
  EXPECT_EQ(geometryOf(window), kRounded);
  forms::windows().Startform.move(0, 0);
  Position_Form(Placement_Member::Locations, window, kPlaceCentre);
  EXPECT_EQ(window.left(), kRounded.left - kMain.left);
  EXPECT_EQ(window.top(), kRounded.top - kMain.top);
  // A window larger than the main window overlaps it on every side, off the
  // screen on the left; its top edge stays inside the work area.
  foundation().g_WorkAreaTwips = {0, 0, 28800, 15600};
  window.move(0, 0, 12000, 8000);
  Position_Form(Placement_Member::VideoFrameRate, window, kPlaceCentre);
  EXPECT_EQ(window.left(), -1500);
  EXPECT_EQ(window.top(), 60);
}

// Centring a window taller than the main window keeps its top edge (and so
// its title bar) inside the work area, 4 pixels (60 twips) below its top, as
// EnsureVisible does; nothing else of the centring changes. A work area of
// (0, 0) to (1920, 1040) pixels, or with a 36-pixel panel on top.
TEST_F(Placement, CentringKeepsTheTopEdgeInsideTheWorkArea) {
  using M = Placement_Member;
  struct Case {
    const char* name;
    int workTop;     // twips
    Geometry main;   // the main window
    Geometry start;  // the window before F12
    int left, top;   // where F12 puts it
  };
  const Case cases[] = {
      // A viewer as large as the screen over a main window at the top of the screen.
      {"larger viewer, main window at the top", 0, {9000, 0, 9000, 6000, 0}, {0, 3000, 27000, 14000, 0}, 0, 60},
      {"larger viewer, below a panel", 540, {9000, 540, 9000, 6000, 0}, {0, 3000, 27000, 14000, 0}, 0, 600},
      // Wider only, or low enough: centred as before.
      {"wider viewer", 0, {9000, 600, 9000, 6000, 0}, {0, 3000, 27000, 6000, 0}, 0, 600},
      {"larger viewer, main window low enough", 0, {9000, 5000, 9000, 6000, 0}, {0, 0, 27000, 14000, 0}, 0, 1000},
      {"top edge exactly at the margin", 0, {9000, 60, 9000, 6000, 0}, {0, 0, 9000, 6000, 0}, 9000, 60},
      // Left of the screen stays as it is: only the top edge is kept.
      {"larger than the screen", 0, {0, 0, 9000, 6000, 0}, {0, 0, 30000, 17000, 0}, -10500, 60},
  };
  const M members[] = {M::ProcessLog,     M::OptionsFiles, M::ViewVFI,     M::CustomFilter, M::VideoFormatOptions,
                       M::VideoFrameRate, M::Locations,    M::Attachments, M::CustomTitle};
  for (const Case& c : cases) {
    for (const M member : members) {
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(member));
      foundation().g_WorkAreaTwips = {0, c.workTop, 28800, 15600};
      place(forms::windows().Startform, c.main);
      Form w(QStringLiteral("frm_Placed"));
      w.setPlacedOnce(true);
      place(w, c.start);
      EXPECT_TRUE(Placement_Key(member, w, Qt::Key_F12, 0));
      EXPECT_EQ(geometryOf(w), (Geometry{c.left, c.top, c.start.width, c.start.height, 0}));
    }
  }
  // The first placement of the video-information viewer centres too.
  foundation().g_WorkAreaTwips = {0, 0, 28800, 15600};
  place(forms::windows().Startform, {9000, 0, 9000, 6000, 0});
  Form viewer(QStringLiteral("frm_ViewVFI"));
  place(viewer, {0, 3000, 27000, 14000, 0});
  Position_Form(M::ViewVFI, viewer, kPlaceFirst);
  EXPECT_EQ(geometryOf(viewer), (Geometry{0, 60, 27000, 14000, 0}));
}

TEST_F(Placement, TheFirstPlacementsOfTheTwoViewersHappenOnce) {
  // The process-log viewer takes the main window's rectangle the first time
  // only; the flag is set by every call.
  place(window, kStart);
  Position_Form(Placement_Member::ProcessLog, window, kPlaceFirst);
  EXPECT_EQ(geometryOf(window), kMainRect);
  place(window, kStart);
  Position_Form(Placement_Member::ProcessLog, window, kPlaceFirst);
  EXPECT_EQ(geometryOf(window), kStart);

  Form logViewer(QStringLiteral("frm_ProcessLog"));
  place(logViewer, kStart);
  Position_Form(Placement_Member::ProcessLog, logViewer, kPlaceCentre);
  EXPECT_TRUE(logViewer.placedOnce());
  Position_Form(Placement_Member::ProcessLog, logViewer, kPlaceFirst);
  EXPECT_EQ(geometryOf(logViewer), kRounded) << "an F12 before the first placement took its turn";

  // The video-information viewer: F12 and Shift+F12 leave its first placement due.
  Form viewer(QStringLiteral("frm_ViewVFI"));
  place(viewer, kStart);
  Position_Form(Placement_Member::ViewVFI, viewer, kPlaceMainRectangle);
  EXPECT_FALSE(viewer.placedOnce());
  place(viewer, kStart);
  Position_Form(Placement_Member::ViewVFI, viewer, kPlaceFirst);
  EXPECT_EQ(geometryOf(viewer), kRounded);
  place(viewer, kStart);
  Position_Form(Placement_Member::ViewVFI, viewer, kPlaceFirst);
  EXPECT_EQ(geometryOf(viewer), kStart);
}

// The custom language filter dialog's saved placement, on a 1920 x 1080 screen
// (28800 x 16200 twips).

// The custom filter dialog's working record with a stored place.
void setFilterRecord(int left, int top, int width, int height, bool saved) {
  Custom_Filter_Record& r = foundation().g_CustomFilterEdit;
  r = Custom_Filter_Record{};
  r.Left = left;
  r.Top = top;
  r.Width = width;
  r.Height = height;
  r.Placement_Saved = saved;
}

TEST_F(Placement, TheCustomFilterDialogTakesItsSavedPlacementWhenItFits) {
  struct Case {
    const char* name;
    int left, top, width, height;
    bool saved;
    int mode;
    Geometry expected;
  };
  const Case cases[] = {
      {"fits", 600, 900, 5000, 4000, true, 0, {600, 900, 5000, 4000, 0}},
      {"negative left and top", -300, -45, 5000, 4000, true, 0, {0, 0, 5000, 4000, 0}},
      {"over the right and bottom edges", 26000, 14000, 5000, 4000, true, 0, {23800, 12200, 5000, 4000, 0}},
      {"as wide as the screen", 0, 0, 28800, 4000, true, 0, kUnrounded},
      {"as high as the screen", 0, 0, 5000, 16200, true, 0, kUnrounded},
      {"nothing saved", 600, 900, 5000, 4000, false, 0, kUnrounded},
      {"F12", 600, 900, 5000, 4000, true, 12, kUnrounded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setFilterRecord(c.left, c.top, c.width, c.height, c.saved);
    Form w(QStringLiteral("frm_CustomFilter"));
    place(w, kStart);
    Position_Form(Placement_Member::CustomFilter, w, c.mode);
    EXPECT_EQ(geometryOf(w), c.expected);
  }
}

// The custom filter dialog's saved placement on two screens: the primary one
// at (0, 0), 1920 x 1080 pixels (28800 x 16200 twips), and a second one of
// the same size left of it (the virtual desktop from -28800 to 28800 twips
// across) or above it (from -16200 to 16200 twips down).
TEST_F(Placement, TheCustomFilterDialogKeepsItsPlaceOnASecondScreen) {
  struct Desktop {
    const char* name;
    platform::PixelRect virtualScreen;
  };
  struct Case {
    const char* name;
    int left, top, width, height;
    Geometry expected;
  };
  const Desktop left{"a second screen on the left", {-1920, 0, 1920, 1080}};
  const Desktop above{"a second screen above", {0, -1080, 1920, 1080}};
  const struct {
    Desktop desktop;
    Case c;
  } cases[] = {
      {left, {"on the second screen", -20000, 900, 5000, 4000, {-20000, 900, 5000, 4000, 0}}},
      {left, {"across both screens", -2000, 900, 5000, 4000, {-2000, 900, 5000, 4000, 0}}},
      {left, {"left of the second screen", -30000, 900, 5000, 4000, {-28800, 900, 5000, 4000, 0}}},
      {left, {"over the primary screen's right edge", 26000, 900, 5000, 4000, {23800, 900, 5000, 4000, 0}}},
      {left, {"above the screens", -20000, -300, 5000, 4000, {-20000, 0, 5000, 4000, 0}}},
      // Wider than one screen, narrower than both: it fits.
      {left, {"wider than one screen", -20000, 900, 30000, 4000, {-20000, 900, 30000, 4000, 0}}},
      {left, {"as wide as both screens", 0, 0, 57600, 4000, kUnrounded}},
      {above, {"on the upper screen", 600, -12000, 5000, 4000, {600, -12000, 5000, 4000, 0}}},
      {above, {"above the upper screen", 600, -17000, 5000, 4000, {600, -16200, 5000, 4000, 0}}},
      {above, {"under the primary screen's bottom edge", 600, 14000, 5000, 4000, {600, 12200, 5000, 4000, 0}}},
  };
  platform::setDesktopScreenSource([] { return platform::PixelRect{0, 0, 1920, 1080}; });
  for (const auto& [desktop, c] : cases) {
    SCOPED_TRACE(std::string(desktop.name) + ": " + c.name);
    const platform::PixelRect virtualScreen = desktop.virtualScreen;
    platform::setDesktopVirtualScreenSource([virtualScreen] { return virtualScreen; });
    setFilterRecord(c.left, c.top, c.width, c.height, true);
    // The first placement (the saved size taken) and each opening's (the
    // dialog's own size kept) pull it onto the desktop alike.
    Form w(QStringLiteral("frm_CustomFilter"));
    place(w, kStart);
    Position_Form(Placement_Member::CustomFilter, w, kPlaceFirst);
    EXPECT_EQ(geometryOf(w), c.expected);
    if (c.expected == kUnrounded) continue;
    place(w, {0, 0, c.width, c.height, 0});
    Place_Custom_Filter_From_Record(w);
    EXPECT_EQ(geometryOf(w), c.expected);
  }
  platform::setDesktopVirtualScreenSource({});
  platform::setDesktopScreenSource({});
}

// F12 with each modifier in each member's window: the three viewers take F12
// alone and Shift+F12; every other member centres whatever is held.
TEST_F(Placement, F12WithEachModifierInEachWindow) {
  using M = Placement_Member;
  struct Shift {
    const char* name;
    int shift;
  };
  const Shift shifts[] = {{"none", 0}, {"Shift", 1}, {"Ctrl", 2}, {"Alt", 4}, {"Shift+Ctrl", 3}, {"Ctrl+Alt", 6}};
  const M members[] = {M::ProcessLog, M::OptionsFiles, M::ViewVFI,     M::CustomFilter, M::VideoFormatOptions,
                       M::VideoFrameRate, M::Locations, M::Attachments, M::CustomTitle};
  for (const M member : members) {
    const bool viewer = member == M::ProcessLog || member == M::OptionsFiles || member == M::ViewVFI;
    const Geometry centred = member == M::CustomFilter || member == M::VideoFormatOptions || member == M::VideoFrameRate
                                 ? kUnrounded
                                 : kRounded;
    for (const Shift& s : shifts) {
      SCOPED_TRACE(std::string(nameOf(member)) + " F12 with " + s.name);
      Form w(QStringLiteral("frm_Placed"));
      // Placed once already, so that no first placement plays a part.
      w.setPlacedOnce(true);
      place(w, {kStart.left, kStart.top, kStart.width, kStart.height, viewer ? 2 : 0});
      const Geometry before = geometryOf(w);
      Geometry expected = centred;
      bool acts = true;
      if (viewer && s.shift == 1) expected = kMainRect;
      if (viewer && s.shift != 0 && s.shift != 1) {
        expected = before;
        acts = false;
      }
      EXPECT_EQ(Placement_Key(member, w, Qt::Key_F12, s.shift), acts);
      EXPECT_EQ(geometryOf(w), expected);
      EXPECT_EQ(F12_Placement_Mode(member, s.shift), acts ? (expected == kMainRect ? 13 : 12) : -1);
    }
    // Other keys place nothing.
    Form w(QStringLiteral("frm_Placed"));
    place(w, kStart);
    for (const int key : {int(Qt::Key_F11), int(Qt::Key_Escape), int(Qt::Key_Return)})
      EXPECT_FALSE(Placement_Key(member, w, key, 0)) << nameOf(member) << " key " << key;
    EXPECT_EQ(geometryOf(w), kStart);
  }
}

TEST_F(Placement, TheDialogsThatStartCentredOverTheirOwnerAreCentredOnce) {
  using M = Placement_Member;
  for (const M member : {M::VideoFormatOptions, M::VideoFrameRate, M::Attachments}) {
    SCOPED_TRACE(nameOf(member));
    Form w(QStringLiteral("frm_Placed"));
    place(w, kStart);
    Place_At_First_Show(member, w);
    EXPECT_EQ(geometryOf(w), member == M::Attachments ? kRounded : kUnrounded);
    EXPECT_TRUE(w.placedOnce());
    // Moved by the user, it reopens where it was left.
    place(w, kStart);
    Place_At_First_Show(member, w);
    EXPECT_EQ(geometryOf(w), kStart);
  }
  for (const M member : {M::ProcessLog, M::OptionsFiles, M::ViewVFI, M::CustomFilter, M::Locations, M::CustomTitle}) {
    SCOPED_TRACE(nameOf(member));
    Form w(QStringLiteral("frm_Placed"));
    place(w, kStart);
    Place_At_First_Show(member, w);
    EXPECT_EQ(geometryOf(w), kStart);
    EXPECT_FALSE(w.placedOnce());
  }
}

// EnsureVisible on a work area of (0, 0) to (1920, 1040) pixels, a 4-pixel
// (60-twip) margin.
TEST_F(Placement, EnsureVisiblePullsTheTopLeftCornerBackInsideTheWorkArea) {
  foundation().g_WorkAreaTwips = {0, 0, 28800, 15600};
  struct Case {
    const char* name;
    Geometry start;
    Geometry expected;
  };
  const Case cases[] = {
      {"inside", {3000, 2000, 9000, 6000, 0}, {3000, 2000, 9000, 6000, 0}},
      {"over the left edge", {-4000, 2000, 9000, 6000, 0}, {60, 2000, 9000, 6000, 0}},
      {"on the left margin", {60, 2000, 9000, 6000, 0}, {60, 2000, 9000, 6000, 0}},
      {"just inside the left margin", {59, 2000, 9000, 6000, 0}, {60, 2000, 9000, 6000, 0}},
      {"over the right edge", {25000, 2000, 9000, 6000, 0}, {19740, 2000, 9000, 6000, 0}},
      {"over the top edge", {3000, -500, 9000, 6000, 0}, {3000, 60, 9000, 6000, 0}},
      {"over the bottom edge", {3000, 12000, 9000, 6000, 0}, {3000, 9540, 9000, 6000, 0}},
      {"over two edges", {-100, 15000, 9000, 6000, 0}, {60, 9540, 9000, 6000, 0}},
      // Wider or taller than the work area: its left or top edge stays at the
      // margin, so that the title bar can be reached.
      {"wider than the work area", {300, 2000, 30000, 6000, 0}, {60, 2000, 30000, 6000, 0}},
      {"taller than the work area", {3000, 400, 9000, 16000, 0}, {3000, 60, 9000, 16000, 0}},
      {"minimized", {-4000, -4000, 9000, 6000, 1}, {-4000, -4000, 9000, 6000, 1}},
      {"maximized", {-60, -60, 30000, 16000, 2}, {-60, -60, 30000, 16000, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(window, c.start);
    EnsureVisible(window);
    EXPECT_EQ(geometryOf(window), c.expected);
  }
  // A work area that does not start at the screen's corner (a panel on the left and on top).
  foundation().g_WorkAreaTwips = {900, 450, 28800, 15600};
  place(window, {0, 0, 9000, 6000, 0});
  EnsureVisible(window);
  EXPECT_EQ(geometryOf(window), (Geometry{960, 510, 9000, 6000, 0}));
}

}  // namespace
