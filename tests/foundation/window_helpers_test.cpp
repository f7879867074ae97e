/*
 * Tests the window helpers against the form models that forms::windows() holds, and the fields of
 * the shared foundation() state that the tests read and write in place. The helpers cover keeping
 * the start form on top, a timed wait that pumps events until the start form's Timer1 ticks, and a
 * failure indicator that slides using those waits. They also cover converting the desktop work
 * area to twips and fitting forms inside it, per-window size limits kept in
 * platform::sizeLimits(), and a list box wrapper that tracks its widest line. The list box test
 * swaps in a fixed text measurer and puts the previous one back at its end.
 */
#include "foundation/window_helpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/text_measurer.h"
#include "platform/window_system.h"

using namespace ostrevin;

namespace {

// Keep on top ----------------------------------------------------------------

TEST(SetMainTopmost, ChangesOnlyTheStateNeverThePlacement) {
  // The test relies on keep-on-top being off at this point, so the first call below, which asks
  // for off, must emit no change.
  auto& form = forms::windows().Startform;
  // An unusual placement, so that any move or resize done by the topmost calls would show in the
  // four checks at the end.
  form.move(1200, 900, 14000, 9500);
  QSignalSpy changed(&form, &forms::Form::changed);
  EXPECT_TRUE(Set_Main_Topmost(false));
  EXPECT_EQ(changed.count(), 0);  // already off: nothing changes
  EXPECT_TRUE(Set_Main_Topmost(true));
  EXPECT_TRUE(form.keepOnTop());
  // Every call returns true whether or not it changed anything, but only a real change emits
  // changed: off to on counts 1, on to on stays at 1, and on to off makes 2.
  EXPECT_TRUE(Set_Main_Topmost(true));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(Set_Main_Topmost(false));
  EXPECT_FALSE(form.keepOnTop());
  EXPECT_EQ(changed.count(), 2);
  // The placement set above survives every state change.
  EXPECT_EQ(form.left(), 1200);
  EXPECT_EQ(form.top(), 900);
  EXPECT_EQ(form.width(), 14000);
  EXPECT_EQ(form.height(), 9500);
}

// Timed wait -----------------------------------------------------------------

TEST(WaitTimer, ZeroOrLessReturnsAtOnce) {
  auto& form = forms::windows().Startform;
  // Zero and negative waits alike must return before pumping any event.
  for (int ms : {0, -1, -150}) {
    SCOPED_TRACE(ms);
    bool ran = false;
    // A zero-delay callback that runs only when events are processed, so it shows whether
    // Wait_Timer pumped the queue.
    QTimer::singleShot(0, [&ran] { ran = true; });
    // The tick flag is raised beforehand, so the checks below rest only on whether events ran and
    // whether Timer1 was armed.
    foundation().g_TimerFired = true;
    Wait_Timer(ms);
    // No event ran and the timer was never armed.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(form.Timer1->timerEnabled());
    // The posted callback was still queued and runs once events are processed here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
  }
}

TEST(WaitTimer, KeepsEventsFlowingUntilTheTick) {
  auto& form = forms::windows().Startform;
  // Counts Timer1's ticks; the wait must end on exactly one.
  QSignalSpy ticks(form.Timer1, &forms::Timer::timer);
  int posted = 0;
  // Two callbacks, due at 0 ms and 5 ms, both well before the 60 ms tick; both must run during the
  // wait.
  QTimer::singleShot(0, [&posted] { ++posted; });
  QTimer::singleShot(5, [&posted] { ++posted; });
  QElapsedTimer clock;
  clock.start();
  Wait_Timer(60);
  EXPECT_EQ(posted, 2);
  EXPECT_EQ(ticks.count(), 1);
  // After the wait the tick flag stays set, and Timer1 is disarmed but keeps the interval it was
  // armed with.
  EXPECT_TRUE(foundation().g_TimerFired);
  EXPECT_FALSE(form.Timer1->timerEnabled());
  EXPECT_EQ(form.Timer1->interval(), 60);
  // A coarse timer may fire up to 5% early, never much earlier.
  EXPECT_GE(clock.elapsed(), 55);
}

TEST(WaitTimer, AWaitInsideAWaitEndsBothAtTheNextTick) {
  auto& form = forms::windows().Startform;
  QSignalSpy ticks(form.Timer1, &forms::Timer::timer);
  QStringList order;
  // The inner wait starts from inside an event processed by the outer wait, so Timer1 is rearmed
  // with 20 ms while the outer 5000 ms wait is still pumping.
  QTimer::singleShot(0, [&order] {
    order << QStringLiteral("inner starts");
    Wait_Timer(20);
    order << QStringLiteral("inner ends");
  });
  // The outer wait returns on the inner wait's tick rather than after 5000 ms, since both end on
  // Timer1's single tick.
  Wait_Timer(5000);
  order << QStringLiteral("outer ends");
  EXPECT_EQ(order, (QStringList{QStringLiteral("inner starts"), QStringLiteral("inner ends"),
                                QStringLiteral("outer ends")}));
  // One tick, of the inner wait's interval, ended both.
  EXPECT_EQ(ticks.count(), 1);
  EXPECT_EQ(form.Timer1->interval(), 20);
  EXPECT_FALSE(form.Timer1->timerEnabled());
}

TEST(WaitTimer, WaitsCanFollowOneAnother) {
  QSignalSpy ticks(forms::windows().Startform.Timer1, &forms::Timer::timer);
  // Each wait rearms Timer1 after the previous one disarmed it, so three waits give three ticks.
  for (int i = 0; i < 3; ++i) Wait_Timer(10);
  EXPECT_EQ(ticks.count(), 3);
}

// Failure indicator -------------------------------------------------------------

struct FlashRecorder {
  // Records through signals each left position the indicator image takes and each Timer1 tick, one
  // tick per finished wait.
  explicit FlashRecorder(forms::StartformModel& f) {
    QObject::connect(f.img_ProcessFailed, &forms::Control::changed, &context,
                     [this, &f] { lefts << f.img_ProcessFailed->left(); });
    QObject::connect(f.Timer1, &forms::Timer::timer, &context, [this] { ++waits; });
  }
  // Receiver for both connections: destroying the recorder at the end of its block disconnects
  // them, so each later block counts afresh.
  QObject context;
  QVector<int> lefts;
  int waits = 0;
};

TEST(FlashFailedIndicator, FlashesOncePerFile) {
  auto& f = forms::windows().Startform;
  // A hidden picture and a clear failure flag are the conditions under which the indicator
  // flashes; the flag is expected to be clear here.
  f.pic_ProcessFailed->setVisible(false);
  // The slide distance is the picture's width, so it must be positive for the recorded positions
  // to differ.
  const int w = f.pic_ProcessFailed->width();
  ASSERT_GT(w, 0);
  {
    FlashRecorder rec(f);
    Flash_Failed_Indicator(150);
    // Three cycles of moving the image left by the picture's width and back to 0, with one wait of
    // the given 150 ms per move.
    EXPECT_EQ(rec.lefts, (QVector<int>{-w, 0, -w, 0, -w, 0}));
    EXPECT_EQ(rec.waits, 6);  // six waits of 150 ms
  }
  // After flashing, the picture stays shown, the image rests at 0, and the flag marks the current
  // file as flagged.
  EXPECT_TRUE(f.pic_ProcessFailed->visible());
  EXPECT_EQ(f.img_ProcessFailed->left(), 0);
  EXPECT_TRUE(foundation().g_FailIndicatorShown);

  // The same file again: nothing.
  {
    // With the flag set and the picture shown, a second call moves nothing and waits nothing.
    FlashRecorder rec(f);
    Flash_Failed_Indicator(150);
    EXPECT_TRUE(rec.lefts.isEmpty());
    EXPECT_EQ(rec.waits, 0);
  }
  // The picture hidden but the flag still set: nothing either.
  f.pic_ProcessFailed->setVisible(false);
  {
    // A set flag alone suppresses the flash, and the call does not show the picture again.
    FlashRecorder rec(f);
    Flash_Failed_Indicator(150);
    EXPECT_EQ(rec.waits, 0);
    EXPECT_FALSE(f.pic_ProcessFailed->visible());
  }
  // The next file clears the flag: it flashes again.
  foundation().g_FailIndicatorShown = false;
  {
    // With the flag cleared and the picture still hidden, the full six moves and six waits come
    // back.
    FlashRecorder rec(f);
    Flash_Failed_Indicator(150);
    EXPECT_EQ(rec.waits, 6);
    EXPECT_EQ(rec.lefts.size(), 6);
  }
}

TEST(FlashFailedIndicator, NothingWhileThePictureIsShown) {
  auto& f = forms::windows().Startform;
  // A shown picture alone blocks the flash: no wait runs and the flag is not set.
  f.pic_ProcessFailed->setVisible(true);
  FlashRecorder rec(f);
  Flash_Failed_Indicator(150);
  EXPECT_EQ(rec.waits, 0);
  EXPECT_FALSE(foundation().g_FailIndicatorShown);
}

// Work area ----------------------------------------------------------------------

TEST(WorkArea, PixelsToTwips) {
  // Each case holds a pixel rectangle, the twips per pixel on each axis and the expected twips
  // rectangle.
  struct Case {
    platform::PixelRect px;
    double tx, ty;
    Work_Area_Twips twips;
  };
  // 1920 x 15 = 28800 and 1080 x 15 = 16200; 64 x 15 = 960 and 27 x 15 = 405. In the third case
  // every product ends in .5: 12.5 gives 12, 37.5 gives 38, 62.5 gives 62 and 87.5 gives 88.
  const Case cases[] = {
      {{0, 0, 1920, 1080}, 15, 15, {0, 0, 28800, 16200}},
      {{64, 27, 2560, 1440}, 15, 15, {960, 405, 38400, 21600}},
      // Halves go to the even neighbour.
      {{1, 3, 5, 7}, 12.5, 12.5, {12, 38, 62, 88}},
  };
  for (const Case& c : cases) EXPECT_EQ(Work_Area_To_Twips(c.px, c.tx, c.ty), c.twips);
}

TEST(WorkArea, ReadFromTheDesktop) {
  // A fixed desktop source of 72, 0, 1920, 1048 pixels converts at 15 twips a pixel to 1080, 0,
  // 28800, 15720.
  platform::setDesktopWorkAreaSource([] { return platform::PixelRect{72, 0, 1920, 1048}; });
  Get_Work_Area();
  // Clearing the source restores the default, which the second call reads as 0, 0, 1920, 1080
  // pixels.
  platform::setDesktopWorkAreaSource({});
  EXPECT_EQ(foundation().g_WorkAreaTwips, (Work_Area_Twips{1080, 0, 28800, 15720}));
  Get_Work_Area();  // the plain default desktop
  EXPECT_EQ(foundation().g_WorkAreaTwips, (Work_Area_Twips{0, 0, 28800, 16200}));
}

TEST(WorkArea, FitTable) {
  const Work_Area_Twips work{0, 0, 28800, 16200};     // 1920 x 1080 pixels
  const Work_Area_Twips panel{960, 405, 28800, 16200};  // a panel on the left and one on top
  struct Case {
    const char* name;
    Work_Area_Twips area;
    int left, top, width, height;
    Form_Position expected;
  };
  // Margins are 60 twips on each axis. A form out on the left or top lands at the margin. One past
  // the right or bottom lands with its far edge 60 inside: 28800 - 9000 - 60 = 19740 and 16200 -
  // 6000 - 60 = 10140. A form wider or taller than the area takes the near margin. With panels,
  // the margin counts from the area's origin: 960 + 60 = 1020 and 405 + 60 = 465.
  const Case cases[] = {
      {"inside stays", work, 3000, 2000, 9000, 6000, {3000, 2000}},
      {"on the margins stays", work, 60, 60, 9000, 6000, {60, 60}},
      {"2 pixels left of the area", work, -30, 2000, 9000, 6000, {60, 2000}},
      {"right edge 1 pixel beyond", work, 28800 - 9000 + 15, 2000, 9000, 6000, {28800 - 9000 - 60, 2000}},
      {"right edge far beyond", work, 40000, 2000, 9000, 6000, {28800 - 9000 - 60, 2000}},
      {"above the top", work, 3000, -4000, 9000, 6000, {3000, 60}},
      {"below the bottom", work, 3000, 15000, 9000, 6000, {3000, 16200 - 6000 - 60}},
      {"both corners out", work, -500, 20000, 9000, 6000, {60, 16200 - 6000 - 60}},
      {"wider than the area, starting inside", work, 100, 2000, 30000, 6000, {60, 2000}},
      {"wider than the area, starting left", work, -900, 2000, 30000, 6000, {60, 2000}},
      {"taller than the area", work, 3000, 500, 9000, 17000, {3000, 60}},
      {"inside the panels' margin", panel, 0, 0, 9000, 6000, {1020, 465}},
      {"just inside the panels", panel, 1020, 465, 9000, 6000, {1020, 465}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fit_In_Work_Area(c.left, c.top, c.width, c.height, c.area, 60, 60), c.expected);
  }
}

TEST(WorkArea, KeepFormInWorkAreaMovesTheModel) {
  // Keep_Form_In_Work_Area reads the stored work area, so it is set first. The form then moves to
  // the fitted place, -30 to 60 and 20000 to 10140, with its size unchanged.
  foundation().g_WorkAreaTwips = {0, 0, 28800, 16200};
  auto& form = forms::windows().Startform;
  form.move(-30, 20000, 9000, 6000);
  Keep_Form_In_Work_Area(form);
  EXPECT_EQ(form.left(), 60);
  EXPECT_EQ(form.top(), 16200 - 6000 - 60);
  EXPECT_EQ(form.width(), 9000);
  EXPECT_EQ(form.height(), 6000);
}

// Size limits ----------------------------------------------------------------------

void setTrack(int minW, int minH, int maxW, int maxH) {
  // Sets the four track limits in the shared state, which Hook_FormSize copies at the moment it is
  // called.
  FoundationState& s = foundation();
  s.g_MinTrackWidth = minW;
  s.g_MinTrackHeight = minH;
  s.g_MaxTrackWidth = maxW;
  s.g_MaxTrackHeight = maxH;
}

TEST(SizeHook, EachHookedWindowKeepsItsOwnLimits) {
  // Two local forms; each hooked one gets its own entry in the shared size-limit table, looked up
  // by form pointer.
  forms::Form vfi(QStringLiteral("frm_ViewVFI"));
  forms::Form log(QStringLiteral("frm_ProcessLog"));
  auto& table = platform::sizeLimits();

  setTrack(640, 480, 1920, 1080);
  Hook_FormSize(vfi);
  EXPECT_TRUE(Is_FormSize_Hooked(vfi));
  vfi.setVisible(false);  // hidden, still hooked

  // Changing the globals after the first hook does not alter the limits already stored for the
  // first form.
  setTrack(700, 500, 1600, 900);
  Hook_FormSize(log);
  EXPECT_EQ(table.limitsOf(&log), (platform::SizeLimits{700, 500, 1600, 900}));
  EXPECT_EQ(table.limitsOf(&vfi), (platform::SizeLimits{640, 480, 1920, 1080}));
  Unhook_FormSize(log);
  EXPECT_FALSE(Is_FormSize_Hooked(log));
  // Unhooking the other window leaves this one as it was.
  EXPECT_TRUE(Is_FormSize_Hooked(vfi));
  EXPECT_EQ(table.limitsOf(&vfi), (platform::SizeLimits{640, 480, 1920, 1080}));

  // Unhooking a window that is not hooked does nothing.
  QSignalSpy spy(&table, &platform::SizeLimitTable::limitsChanged);
  Unhook_FormSize(log);
  EXPECT_EQ(spy.count(), 0);

  // Hooking again takes the limits as they stand now.
  setTrack(800, 600, 1920, 1080);
  Hook_FormSize(vfi);
  EXPECT_EQ(table.limitsOf(&vfi), (platform::SizeLimits{800, 600, 1920, 1080}));
  Unhook_FormSize(vfi);
  EXPECT_FALSE(Is_FormSize_Hooked(vfi));
}

TEST(SizeHook, AWindowThatGoesAwayLeavesNoEntry) {
  auto& table = platform::sizeLimits();
  // The table is process-wide, so the count is compared with its value before the block rather
  // than with zero.
  const int before = table.count();
  {
    forms::Form temp(QStringLiteral("frm_OptionsFiles"));
    setTrack(10, 10, 100, 100);
    Hook_FormSize(temp);
    EXPECT_EQ(table.count(), before + 1);
  }
  // Destroying the hooked form removed its entry without an explicit unhook.
  EXPECT_EQ(table.count(), before);
}

// List box with a horizontal range ----------------------------------------------------

// Eight pixels a character at size 10, scaled with the size.
class FixedMeasurer : public platform::TextMeasurer {
 public:
  // Width is characters x 8 x point size / 10 in integer arithmetic; the font is recorded so the
  // test can check which font the list box passes.
  int textWidth(const QString& text, const platform::FontSpec& font) override {
    lastFont = font;
    return static_cast<int>(text.size() * 8 * font.pointSize / 10);
  }
  int textHeight(const platform::FontSpec&) override { return 16; }
  int checkBoxGlyphWidth(const platform::FontSpec&) override { return 20; }
  platform::FontSpec lastFont;
};

TEST(CLBHScroll, WidestLineAndScrollToTheEnd) {
  FixedMeasurer fixed;
  platform::TextMeasurer* previous = platform::setMeasurer(&fixed);
  forms::Form viewer(QStringLiteral("frm_ProcessLog"));
  // The list box measures with the form's font; at size 12, ten characters measure 10 x 8 x 12 /
  // 10 = 96 pixels.
  viewer.setFontSize(12);
  viewer.setFontName(QStringLiteral("DejaVu Sans"));
  forms::ListControl* list = viewer.addListBox(QStringLiteral("lst_ProcessLog"), nullptr);
  // A leftover line that Init must clear.
  list->addItem(QStringLiteral("left over"));
  QSignalSpy scrolled(list, &forms::ListControl::scrollRequested);

  CLBHScroll scroll;
  // Binding empties the list and resets the widest width to 0.
  scroll.Init(list);
  EXPECT_EQ(list->listCount(), 0);
  EXPECT_EQ(scroll.widest(), 0);

  scroll.AddItem(QStringLiteral("0123456789"));  // 10 chars x 9.6 px = 96 px
  // Widths are kept at 15 per pixel: 96 x 15 = 1440, and the twenty-character line gives 192 x 15
  // = 2880.
  EXPECT_EQ(scroll.widest(), 96 * 15);
  EXPECT_EQ(fixed.lastFont.family, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(fixed.lastFont.pointSize, 12);
  scroll.AddItem(QStringLiteral("short"));       // narrower: the widest stays
  EXPECT_EQ(scroll.widest(), 96 * 15);
  scroll.AddItem(QStringLiteral("01234567890123456789"));
  EXPECT_EQ(scroll.widest(), 192 * 15);

  EXPECT_EQ(list->list(), (QStringList{QStringLiteral("0123456789"), QStringLiteral("short"),
                                       QStringLiteral("01234567890123456789")}));
  // Every line scrolls the list to its last row.
  ASSERT_EQ(scrolled.count(), 3);
  // Each scroll request carries the index of the row just added: 0, 1, 2.
  EXPECT_EQ(scrolled[0][0].toInt(), 0);
  EXPECT_EQ(scrolled[1][0].toInt(), 1);
  EXPECT_EQ(scrolled[2][0].toInt(), 2);

  // Binding again starts afresh.
  scroll.Init(list);
  EXPECT_EQ(list->listCount(), 0);
  EXPECT_EQ(scroll.widest(), 0);
  // The previous measurer is put back so that later tests measure with it.
  platform::setMeasurer(previous);
}

}  // namespace
