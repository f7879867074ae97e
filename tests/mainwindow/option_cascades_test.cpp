// The option frames' handlers on the models: for every cascade of the audio,
// subtitle and chapter frames, a start state and one user action (a left
// release, a right release, a Space on the focused box, or a value set by the
// program) give the enabled states, values, line and field colours, the delay
// flag and the filter modes. Then the ready test and the focus hand-back of
// every box, the right-click pop-ups (where they open, what their items run),
// the tag toggle of the two subtitle flag boxes and the chapter format label.
//
// States are written as tokens: "chk_AddAudio=1e" is a box ticked (1) and
// usable (e; d greyed); "linesA=black" the audio connector lines, "linesS"
// the subtitle ones; "field=on" the delay field's picture usable with both
// back colours normal ("off": greyed, colours grey), "txt=e" the field's own
// enabled state; "delayFlag=1" g_AudioDelayAdjust; "amode=2" and "smode=2"
// the filter modes; "label=e" the chapter format label's enabled state;
// "audioFilter=fre/1" the custom audio filter's languages ("-" none) and count
// ("fre/1/keep" in keep mode), "subsFilter" the same for subtitles.
#include <QSignalSpy>
#include <Qt>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/audio_options.h"
#include "mainwindow/chapter_options.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/subtitle_options.h"
#include "tests/support/layout_fakes.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

StartformModel& F() { return windows().Startform; }

QString u(const char* s) { return QString::fromUtf8(s); }

QString colourName(quint32 c) {
  return c == kConnectorOn ? u("black") : c == kConnectorOff ? u("grey") : QString::number(c, 16);
}

void setFilter(Custom_Filter_Record& r, const QString& spec) {
  const QStringList parts = spec.split(QLatin1Char('/'));
  r.Languages = parts.value(0) == QLatin1String("-") ? QString() : u("French (fre)");
  r.Count = parts.value(1).toInt();
  r.Keep_Only = parts.value(2) == QLatin1String("keep") ? 1 : 0;
}

// Puts one token's state into the models (the window is not ready while the
// start state is set, so no handler runs).
void apply(const QString& token) {
  const QString name = token.section(QLatin1Char('='), 0, 0);
  const QString v = token.section(QLatin1Char('='), 1);
  FoundationState& s = foundation();
  StartformModel& f = F();
  if (name == QLatin1String("audioFilter")) {
    setFilter(s.g_AudioFilter, v);
  } else if (name == QLatin1String("subsFilter")) {
    setFilter(s.g_SubsFilter, v);
  } else if (name == QLatin1String("field")) {
    const bool on = v == QLatin1String("on");
    f.pic_AudioDelayValue->setEnabled(on);
    f.pic_AudioDelayValue->setBackColor(on ? kDelayFieldOn : kDelayFieldOff);
    f.txt_AudioDelayValue->setBackColor(on ? kDelayFieldOn : kDelayFieldOff);
  } else if (name == QLatin1String("txt")) {
    f.txt_AudioDelayValue->setEnabled(v == QLatin1String("e"));
  } else if (name == QLatin1String("delayFlag")) {
    s.g_AudioDelayAdjust = v == QLatin1String("1");
  } else if (name == QLatin1String("label")) {
    f.lbl_ChapsFormat->setEnabled(v == QLatin1String("e"));
  } else if (name == QLatin1String("linesA") || name == QLatin1String("linesS")) {
    const quint32 c = v == QLatin1String("black") ? kConnectorOn : kConnectorOff;
    const Track_Frame t = name == QLatin1String("linesA") ? Audio_Frame() : Subtitle_Frame();
    t.lineV->setBorderColor(c);
    t.lineH->setBorderColor(c);
  } else {
    CheckBox* box = f.find<CheckBox>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setValue(v.left(1).toInt());
    box->setEnabled(v.mid(1) == QLatin1String("e"));
  }
}

// The same token as the models show it now.
QString render(const QString& name) {
  const FoundationState& s = foundation();
  StartformModel& f = F();
  QString v;
  if (name == QLatin1String("field")) {
    const bool on = f.pic_AudioDelayValue->enabled() && f.pic_AudioDelayValue->backColor() == kDelayFieldOn &&
                    f.txt_AudioDelayValue->backColor() == kDelayFieldOn;
    const bool off = !f.pic_AudioDelayValue->enabled() && f.pic_AudioDelayValue->backColor() == kDelayFieldOff &&
                     f.txt_AudioDelayValue->backColor() == kDelayFieldOff;
    v = on ? u("on") : off ? u("off") : u("mixed");
  } else if (name == QLatin1String("txt")) {
    v = f.txt_AudioDelayValue->enabled() ? u("e") : u("d");
  } else if (name == QLatin1String("delayFlag")) {
    v = s.g_AudioDelayAdjust ? u("1") : u("0");
  } else if (name == QLatin1String("amode")) {
    v = QString::number(s.g_AudioFilterMode);
  } else if (name == QLatin1String("smode")) {
    v = QString::number(s.g_SubsFilterMode);
  } else if (name == QLatin1String("label")) {
    v = f.lbl_ChapsFormat->enabled() ? u("e") : u("d");
  } else if (name == QLatin1String("linesA") || name == QLatin1String("linesS")) {
    const Track_Frame t = name == QLatin1String("linesA") ? Audio_Frame() : Subtitle_Frame();
    v = colourName(t.lineV->borderColor());
    if (t.lineH->borderColor() != t.lineV->borderColor()) v += u("/") + colourName(t.lineH->borderColor());
  } else if (const CheckBox* box = f.find<CheckBox>(name)) {
    v = QString::number(box->value()) + (box->enabled() ? u("e") : u("d"));
  } else {
    v = u("?");
  }
  return name + QLatin1Char('=') + v;
}

QString renderAll(const QString& expected) {
  QStringList out;
  for (const QString& token : expected.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    out << render(token.section(QLatin1Char('='), 0, 0));
  return out.join(QLatin1Char(' '));
}

// What the user does to a control.
enum class Act { Left, Right, Space, Set0, Set1 };

void perform(const QString& name, Act act) {
  Control* c = F().control(name);
  ASSERT_NE(c, nullptr) << name.toStdString();
  auto* box = qobject_cast<CheckBox*>(c);
  switch (act) {
    case Act::Left:
      // The view lets the box take the release (its value turns over) before it reports it.
      if (box) box->userToggle();
      Q_EMIT c->mouseUp(1, 0, 0, 0);
      if (!box) c->doClick();
      break;
    case Act::Right:
      Q_EMIT c->mouseUp(2, 0, 0, 0);
      break;
    case Act::Space:
      // The view turns Space on the focused box into the box's toggle and a
      // left release (the focus then stays with the box: the view's part).
      ASSERT_NE(box, nullptr);
      box->userToggle();
      Q_EMIT c->mouseUp(1, 0, c->width() / 2, c->height() / 2);
      Q_EMIT c->keyUp(Qt::Key_Space, 0);
      break;
    case Act::Set0:
    case Act::Set1:
      ASSERT_NE(box, nullptr);
      box->setValue(act == Act::Set1 ? 1 : 0);
      break;
  }
}

struct Case {
  const char* what;
  const char* start;
  const char* control;
  Act act;
  const char* expected;
};

class OptionCascades : public ::testing::Test {
 protected:
  void SetUp() override {
    Install_Audio_Option_Handlers();
    Install_Subtitle_Option_Handlers();
    Install_Chapter_Option_Handlers();
  }

  void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      resetWindows();
      resetFoundationState();
      Install_Audio_Option_Handlers();
      Install_Subtitle_Option_Handlers();
      Install_Chapter_Option_Handlers();
      foundation().g_FormReady = false;
      for (const QString& token : u(c.start).split(QLatin1Char(' '), Qt::SkipEmptyParts)) apply(token);
      foundation().g_FormReady = true;
      seams->calls.clear();
      perform(u(c.control), c.act);
      EXPECT_EQ(renderAll(u(c.expected)), u(c.expected));
    }
  }

  test::FakeSeamsScope seams;
};

TEST_F(OptionCascades, AudioFrame) {
  runTable({
      // A: "Add Audio Files".
      {"A ticked with .opt ticked", "chk_AddAudio=0e chk_UseAudioOpts=1d chk_ApplyDefaultAudioOpts=0d linesA=grey",
       "chk_AddAudio", Act::Left, "chk_AddAudio=1e chk_UseAudioOpts=1e chk_ApplyDefaultAudioOpts=0e linesA=black"},
      {"A ticked with .opt unticked leaves Apply Default as it was",
       "chk_AddAudio=0e chk_UseAudioOpts=0d chk_ApplyDefaultAudioOpts=0d linesA=grey", "chk_AddAudio", Act::Left,
       "chk_AddAudio=1e chk_UseAudioOpts=0e chk_ApplyDefaultAudioOpts=0d linesA=grey"},
      {"A unticked", "chk_AddAudio=1e chk_UseAudioOpts=1e chk_ApplyDefaultAudioOpts=1e linesA=black", "chk_AddAudio",
       Act::Left, "chk_AddAudio=0e chk_UseAudioOpts=1d chk_ApplyDefaultAudioOpts=1d linesA=grey"},
      {"A from the keyboard", "chk_AddAudio=1e chk_UseAudioOpts=1e chk_ApplyDefaultAudioOpts=1e linesA=black",
       "chk_AddAudio", Act::Space, "chk_AddAudio=0e chk_UseAudioOpts=1d chk_ApplyDefaultAudioOpts=1d linesA=grey"},
      // B: the ".opt" box.
      {"B ticked", "chk_AddAudio=1e chk_UseAudioOpts=0e chk_ApplyDefaultAudioOpts=0d linesA=grey", "chk_UseAudioOpts",
       Act::Left, "chk_UseAudioOpts=1e chk_ApplyDefaultAudioOpts=0e linesA=black"},
      {"B unticked", "chk_UseAudioOpts=1e chk_ApplyDefaultAudioOpts=1e linesA=black", "chk_UseAudioOpts", Act::Left,
       "chk_UseAudioOpts=0e chk_ApplyDefaultAudioOpts=1d linesA=grey"},
      {"B by Space", "chk_UseAudioOpts=1e chk_ApplyDefaultAudioOpts=1e linesA=black", "chk_UseAudioOpts", Act::Space,
       "chk_UseAudioOpts=0e chk_ApplyDefaultAudioOpts=1d linesA=grey"},
      {"B right release: no enabled state changes, the lines are recoloured",
       "chk_UseAudioOpts=0e chk_ApplyDefaultAudioOpts=0e linesA=grey", "chk_UseAudioOpts", Act::Right,
       "chk_UseAudioOpts=0e chk_ApplyDefaultAudioOpts=0e linesA=black"},
      // C: "Strip Existing Audio".
      {"C ticked greys title, filters, delay box and field",
       "chk_StripOrigAudio=0e chk_StripOrigAudioTitle=1e chk_EngAudioOnly=0e chk_CustomAudioFilter=1e "
       "chk_AudioDelayAdjust=1e field=on txt=e audioFilter=fre/1",
       "chk_StripOrigAudio", Act::Left,
       "chk_StripOrigAudio=1e chk_StripOrigAudioTitle=1d chk_EngAudioOnly=0d chk_CustomAudioFilter=1d "
       "chk_AudioDelayAdjust=1d field=off txt=e amode=1"},
      {"C unticked with the custom filter ticked",
       "chk_StripOrigAudio=1e chk_StripOrigAudioTitle=1d chk_EngAudioOnly=0d chk_CustomAudioFilter=1d "
       "chk_AudioDelayAdjust=1d field=off audioFilter=fre/1",
       "chk_StripOrigAudio", Act::Left,
       "chk_StripOrigAudio=0e chk_StripOrigAudioTitle=1e chk_EngAudioOnly=0d chk_CustomAudioFilter=1e "
       "chk_AudioDelayAdjust=1e field=on amode=3"},
      {"C unticked with the English filter ticked",
       "chk_StripOrigAudio=1e chk_EngAudioOnly=1d chk_CustomAudioFilter=0d audioFilter=fre/1", "chk_StripOrigAudio",
       Act::Left, "chk_StripOrigAudio=0e chk_EngAudioOnly=1e chk_CustomAudioFilter=0d amode=2"},
      {"C unticked without languages; the delay field stays greyed with its box unticked",
       "chk_StripOrigAudio=1e chk_EngAudioOnly=0d chk_CustomAudioFilter=0d chk_AudioDelayAdjust=0d field=off "
       "audioFilter=-/0",
       "chk_StripOrigAudio", Act::Left,
       "chk_StripOrigAudio=0e chk_EngAudioOnly=0e chk_CustomAudioFilter=0d chk_AudioDelayAdjust=0e field=off amode=0"},
      {"C tests the filter's count", "chk_StripOrigAudio=1e chk_CustomAudioFilter=0d audioFilter=fre/0",
       "chk_StripOrigAudio", Act::Left, "chk_StripOrigAudio=0e chk_CustomAudioFilter=0d"},
      // D: "Filter out NON-English Audio".
      {"D ticked", "chk_EngAudioOnly=0e chk_CustomAudioFilter=0e audioFilter=fre/1", "chk_EngAudioOnly", Act::Left,
       "chk_EngAudioOnly=1e chk_CustomAudioFilter=0d amode=2"},
      {"D ticked outranks a ticked custom filter", "chk_EngAudioOnly=0e chk_CustomAudioFilter=1e audioFilter=fre/1",
       "chk_EngAudioOnly", Act::Left, "chk_EngAudioOnly=1e chk_CustomAudioFilter=1d amode=2"},
      {"D unticked with languages", "chk_EngAudioOnly=1e chk_CustomAudioFilter=0d audioFilter=fre/1",
       "chk_EngAudioOnly", Act::Left, "chk_EngAudioOnly=0e chk_CustomAudioFilter=0e amode=0"},
      {"D unticked without languages", "chk_EngAudioOnly=1e chk_CustomAudioFilter=1d audioFilter=-/0",
       "chk_EngAudioOnly", Act::Left, "chk_EngAudioOnly=0e chk_CustomAudioFilter=0d amode=0"},
      // E: the custom filter.
      {"E ticked, cut", "chk_EngAudioOnly=0e chk_CustomAudioFilter=0e audioFilter=fre/1", "chk_CustomAudioFilter",
       Act::Left, "chk_EngAudioOnly=0d chk_CustomAudioFilter=1e amode=3"},
      {"E ticked, keep", "chk_EngAudioOnly=0e chk_CustomAudioFilter=0e audioFilter=fre/1/keep",
       "chk_CustomAudioFilter", Act::Left, "chk_EngAudioOnly=0d chk_CustomAudioFilter=1e amode=4"},
      {"E unticked", "chk_EngAudioOnly=0d chk_CustomAudioFilter=1e audioFilter=fre/1", "chk_CustomAudioFilter",
       Act::Left, "chk_EngAudioOnly=0e chk_CustomAudioFilter=0e amode=0"},
      {"E without languages stays unticked and greyed", "chk_EngAudioOnly=0e chk_CustomAudioFilter=0e audioFilter=-/0",
       "chk_CustomAudioFilter", Act::Left, "chk_EngAudioOnly=0e chk_CustomAudioFilter=0d amode=0"},
      // F: "Audio Delay Adjust".
      {"F ticked", "chk_AudioDelayAdjust=0e field=off txt=d delayFlag=0", "chk_AudioDelayAdjust", Act::Left,
       "chk_AudioDelayAdjust=1e field=on txt=e delayFlag=1"},
      {"F unticked", "chk_AudioDelayAdjust=1e field=on txt=e delayFlag=1", "chk_AudioDelayAdjust", Act::Left,
       "chk_AudioDelayAdjust=0e field=off txt=d delayFlag=0"},
      {"F by Space", "chk_AudioDelayAdjust=0e field=off txt=d delayFlag=0", "chk_AudioDelayAdjust", Act::Space,
       "chk_AudioDelayAdjust=1e field=on txt=e delayFlag=1"},
      {"F on a greyed box greys the field and leaves the rest", "chk_AudioDelayAdjust=0d field=on txt=e delayFlag=0",
       "chk_AudioDelayAdjust", Act::Set1, "chk_AudioDelayAdjust=1d field=off txt=d delayFlag=0"},
  });
}

TEST_F(OptionCascades, SubtitleFrame) {
  runTable({
      // A: "Add Subtitles".
      {"A ticked with .opt ticked", "chk_AddSubs=0e chk_UseSubOpts=1d chk_ApplyDefaultSubOpts=0d linesS=grey",
       "chk_AddSubs", Act::Left, "chk_AddSubs=1e chk_UseSubOpts=1e chk_ApplyDefaultSubOpts=0e linesS=black"},
      {"A ticked with .opt unticked greys Apply Default",
       "chk_AddSubs=0e chk_UseSubOpts=0d chk_ApplyDefaultSubOpts=0e linesS=black", "chk_AddSubs", Act::Left,
       "chk_AddSubs=1e chk_UseSubOpts=0e chk_ApplyDefaultSubOpts=0d linesS=grey"},
      {"A unticked", "chk_AddSubs=1e chk_UseSubOpts=1e chk_ApplyDefaultSubOpts=0e linesS=black", "chk_AddSubs",
       Act::Left, "chk_AddSubs=0e chk_UseSubOpts=1d chk_ApplyDefaultSubOpts=0d linesS=grey"},
      {"A by Space", "chk_AddSubs=0e chk_UseSubOpts=0d chk_ApplyDefaultSubOpts=0d", "chk_AddSubs", Act::Space,
       "chk_AddSubs=1e chk_UseSubOpts=0e chk_ApplyDefaultSubOpts=0d linesS=grey"},
      // B: the ".opt" box.
      {"B ticked", "chk_AddSubs=1e chk_UseSubOpts=0e chk_ApplyDefaultSubOpts=0d linesS=grey", "chk_UseSubOpts",
       Act::Left, "chk_UseSubOpts=1e chk_ApplyDefaultSubOpts=0e linesS=black"},
      {"B right release", "chk_UseSubOpts=1e chk_ApplyDefaultSubOpts=0d linesS=black", "chk_UseSubOpts", Act::Right,
       "chk_UseSubOpts=1e chk_ApplyDefaultSubOpts=0d linesS=grey"},
      // C: "Strip Existing Subtitles".
      {"C ticked greys title, filters and the flag boxes",
       "chk_StripOrigSubs=0e chk_StripOrigSubsTitle=1e chk_EngSubsOnly=1e chk_CustomSubsFilter=0d "
       "chk_SubDefaults=1e chk_SubForces=0e subsFilter=fre/1",
       "chk_StripOrigSubs", Act::Left,
       "chk_StripOrigSubs=1e chk_StripOrigSubsTitle=1d chk_EngSubsOnly=1d chk_CustomSubsFilter=0d "
       "chk_SubDefaults=1d chk_SubForces=0d smode=1"},
      {"C unticked",
       "chk_StripOrigSubs=1e chk_StripOrigSubsTitle=0d chk_EngSubsOnly=0d chk_CustomSubsFilter=0d "
       "chk_SubDefaults=1d chk_SubForces=1d subsFilter=fre/1",
       "chk_StripOrigSubs", Act::Left,
       "chk_StripOrigSubs=0e chk_StripOrigSubsTitle=0e chk_EngSubsOnly=0e chk_CustomSubsFilter=0e "
       "chk_SubDefaults=1e chk_SubForces=1e smode=0"},
      {"C unticked with the custom filter ticked",
       "chk_StripOrigSubs=1e chk_EngSubsOnly=0d chk_CustomSubsFilter=1d subsFilter=fre/1/keep", "chk_StripOrigSubs",
       Act::Left, "chk_StripOrigSubs=0e chk_EngSubsOnly=0d chk_CustomSubsFilter=1e smode=4"},
      {"C unticked without languages", "chk_StripOrigSubs=1e chk_EngSubsOnly=0d chk_CustomSubsFilter=0d subsFilter=-/0",
       "chk_StripOrigSubs", Act::Left, "chk_StripOrigSubs=0e chk_EngSubsOnly=0e chk_CustomSubsFilter=0d smode=0"},
      // D: "Filter out NON-English Subtitles", on every release.
      {"D ticked", "chk_EngSubsOnly=0e chk_CustomSubsFilter=0e subsFilter=fre/1", "chk_EngSubsOnly", Act::Left,
       "chk_EngSubsOnly=1e chk_CustomSubsFilter=0d smode=2"},
      {"D ticked by Space", "chk_EngSubsOnly=0e chk_CustomSubsFilter=0e subsFilter=fre/1", "chk_EngSubsOnly",
       Act::Space, "chk_EngSubsOnly=1e chk_CustomSubsFilter=0d smode=2"},
      {"D reapplied by a right release", "chk_EngSubsOnly=1e chk_CustomSubsFilter=0e subsFilter=fre/1",
       "chk_EngSubsOnly", Act::Right, "chk_EngSubsOnly=1e chk_CustomSubsFilter=0d smode=2"},
      {"D unticked with languages", "chk_EngSubsOnly=1e chk_CustomSubsFilter=1d subsFilter=fre/1",
       "chk_EngSubsOnly", Act::Left, "chk_EngSubsOnly=0e chk_CustomSubsFilter=1e smode=3"},
      {"D unticked without languages", "chk_EngSubsOnly=1e chk_CustomSubsFilter=1d subsFilter=-/0",
       "chk_EngSubsOnly", Act::Left, "chk_EngSubsOnly=0e chk_CustomSubsFilter=0d smode=0"},
      // E: the custom filter.
      {"E ticked", "chk_EngSubsOnly=0e chk_CustomSubsFilter=0e subsFilter=fre/1/keep", "chk_CustomSubsFilter",
       Act::Left, "chk_EngSubsOnly=0d chk_CustomSubsFilter=1e smode=4"},
      {"E unticked", "chk_EngSubsOnly=0d chk_CustomSubsFilter=1e subsFilter=fre/1", "chk_CustomSubsFilter", Act::Left,
       "chk_EngSubsOnly=0e chk_CustomSubsFilter=0e smode=0"},
      {"E without languages", "chk_EngSubsOnly=0e chk_CustomSubsFilter=0e subsFilter=-/0", "chk_CustomSubsFilter",
       Act::Left, "chk_EngSubsOnly=0e chk_CustomSubsFilter=0d smode=0"},
      // The flag boxes: a left release changes the value only.
      {"flag box left release", "chk_SubDefaults=0e", "chk_SubDefaults", Act::Left, "chk_SubDefaults=1e"},
  });
}

TEST_F(OptionCascades, ChapterFrame) {
  runTable({
      {"R ticked with conversion ticked", "chk_ReplaceChapters=0e chk_ConvertTXT=1d label=d", "chk_ReplaceChapters",
       Act::Left, "chk_ReplaceChapters=1e chk_ConvertTXT=1e label=e"},
      {"R ticked with conversion unticked", "chk_ReplaceChapters=0e chk_ConvertTXT=0d label=d", "chk_ReplaceChapters",
       Act::Left, "chk_ReplaceChapters=1e chk_ConvertTXT=0e label=d"},
      {"R unticked", "chk_ReplaceChapters=1e chk_ConvertTXT=1e label=e", "chk_ReplaceChapters", Act::Left,
       "chk_ReplaceChapters=0e chk_ConvertTXT=1d label=d"},
      {"R by Space", "chk_ReplaceChapters=0e chk_ConvertTXT=1d label=d", "chk_ReplaceChapters", Act::Space,
       "chk_ReplaceChapters=1e chk_ConvertTXT=1e label=e"},
      {"conversion unticked", "chk_ReplaceChapters=1e chk_ConvertTXT=1e label=e", "chk_ConvertTXT", Act::Left,
       "chk_ConvertTXT=0e label=d"},
      {"conversion ticked", "chk_ReplaceChapters=1e chk_ConvertTXT=0e label=d", "chk_ConvertTXT", Act::Left,
       "chk_ConvertTXT=1e label=e"},
      {"the removal boxes change only their value", "chk_RemoveAllTags=0e chk_RemoveAllAttachments=1e",
       "chk_RemoveAllTags", Act::Left, "chk_RemoveAllTags=1e chk_RemoveAllAttachments=1e"},
  });
}

// Before the window is ready (while the settings loader sets the values) no
// handler runs; once it is, every box's handler ends with the focus on the
// hidden button (from where the view gives it back to the box after a key).
TEST_F(OptionCascades, ReadyTestAndFocus) {
  StartformModel& f = F();
  foundation().g_AudioFilter.Languages = u("French (fre)");
  foundation().g_AudioFilter.Count = 1;
  f.chk_UseAudioOpts->setEnabled(false);
  f.chk_ConvertTXT->setEnabled(false);
  foundation().g_FormReady = false;
  perform(u("chk_AddAudio"), Act::Left);
  perform(u("chk_ReplaceChapters"), Act::Left);
  perform(u("chk_AudioDelayAdjust"), Act::Left);
  EXPECT_FALSE(f.chk_UseAudioOpts->enabled());
  EXPECT_FALSE(f.chk_ConvertTXT->enabled());
  EXPECT_FALSE(foundation().g_AudioDelayAdjust);
  EXPECT_EQ(f.activeControl(), nullptr);

  foundation().g_FormReady = true;
  const char* const boxes[] = {
      "chk_AddAudio",        "chk_UseAudioOpts",     "chk_ApplyDefaultAudioOpts", "chk_StripOrigAudio",
      "chk_StripOrigAudioTitle", "chk_EngAudioOnly", "chk_CustomAudioFilter",     "chk_AudioDelayAdjust",
      "chk_AddSubs",         "chk_UseSubOpts",       "chk_ApplyDefaultSubOpts",   "chk_StripOrigSubs",
      "chk_StripOrigSubsTitle", "chk_EngSubsOnly",   "chk_CustomSubsFilter",      "chk_SubDefaults",
      "chk_SubForces",       "chk_ConvertTXT",       "chk_ReplaceChapters",       "chk_StripChaps",
      "chk_RemoveAllTags",   "chk_RemoveAllAttachments",
  };
  for (const char* name : boxes) {
    SCOPED_TRACE(name);
    f.control(u(name))->setEnabled(true);
    f.chk_DeleteVideoAP->setFocus();
    perform(u(name), Act::Left);
    EXPECT_EQ(f.activeControl(), f.btn_NOP);
  }
}

// Where each right-click pop-up opens (twips of the window) and what its item
// runs. Left releases open nothing.
TEST_F(OptionCascades, PopupsOpenAtTheirPlaceAndRunTheMenuCommand) {
  StartformModel& f = F();
  foundation().g_FormReady = true;
  f.fram_Audio->move(300, 2000, 4000, 3000);
  f.fram_Subs->move(4500, 2100, 4000, 3000);
  f.pic_CustomAudioFilter->move(60, 900, 240, 240);
  f.pic_AudioOptionFiles->move(60, 300, 240, 240);
  f.chk_UseAudioOpts->move(400, 600, 2000, 240);
  f.pic_CustomSubsFilter->move(75, 1200, 240, 240);
  f.pic_UseSubOpts->move(75, 450, 240, 240);
  f.chk_UseSubOpts->move(420, 700, 2000, 240);
  struct Popup {
    const char* what;
    Control* control;
    const char* menu;
    int x, y;
    MenuItem* command;  // the Settings menu item the pop-up's item runs
  };
  const Popup cases[] = {
      {"audio filter box", f.chk_CustomAudioFilter, "mnu_PopupCAF", 360, 2855, f.mnu_CustomAudioFilter},
      {"audio filter picture", f.pic_CustomAudioFilter, "mnu_PopupCAF", 360, 2855, f.mnu_CustomAudioFilter},
      {"audio .opt box", f.chk_UseAudioOpts, "mnu_PopupAudioOptions", 700, 2510, f.mnu_AudioOptionsFile},
      {"audio options picture", f.pic_AudioOptionFiles, "mnu_PopupAudioOptions", 120, 2255, f.mnu_AudioOptionsFile},
      {"subtitle filter box", f.chk_CustomSubsFilter, "mnu_PopupCSF", 4575, 3255, f.mnu_CustomSubtitleFilter},
      {"subtitle filter picture", f.pic_CustomSubsFilter, "mnu_PopupCSF", 4575, 3255, f.mnu_CustomSubtitleFilter},
      {"subtitle .opt box", f.chk_UseSubOpts, "mnu_PopupSubsOptions", 4920, 2710, f.mnu_SubtitleOptionsFile},
      {"subtitle options picture", f.pic_UseSubOpts, "mnu_PopupSubsOptions", 4320, 2505, f.mnu_SubtitleOptionsFile},
  };
  for (const Popup& c : cases) {
    SCOPED_TRACE(c.what);
    seams->calls.clear();
    seams->popupPlaces.clear();
    QSignalSpy ran(c.command, &Control::click);
    Q_EMIT c.control->mouseUp(1, 0, 0, 0);
    EXPECT_EQ(seams->count(u("popupMenu")), 0);
    seams->popupAnswers.enqueue(0);
    Q_EMIT c.control->mouseUp(2, 0, 10, 10);
    ASSERT_EQ(seams->count(u("popupMenu")), 1);
    EXPECT_EQ(seams->callsOf(u("popupMenu"))[0].title, u(c.menu));
    ASSERT_EQ(seams->popupPlaces.size(), 1);
    EXPECT_EQ(seams->popupPlaces[0].formName, u("Startform"));
    EXPECT_EQ(seams->popupPlaces[0].x, c.x);
    EXPECT_EQ(seams->popupPlaces[0].y, c.y);
    EXPECT_EQ(ran.count(), 1);
  }
  // A dismissed pop-up runs nothing.
  QSignalSpy ran(f.mnu_CustomAudioFilter, &Control::click);
  Q_EMIT f.pic_CustomAudioFilter->mouseUp(2, 0, 0, 0);
  EXPECT_EQ(ran.count(), 0);
  // The pop-ups of the filter boxes open before the window is ready too.
  foundation().g_FormReady = false;
  seams->calls.clear();
  Q_EMIT f.chk_CustomSubsFilter->mouseUp(2, 0, 0, 0);
  EXPECT_EQ(seams->count(u("popupMenu")), 1);
}

// The right release on a flag box: the caption's word and the tag turn over
// between "no" and "yes", the width follows the caption, the value stays.
TEST_F(OptionCascades, FlagBoxTagToggle) {
  test::FakeMeasurer measurer;
  measurer.perChar = 7;
  StartformModel& f = F();
  foundation().g_FormReady = true;
  f.chk_TestCheck->setWidth(300);
  for (CheckBox* box : {f.chk_SubDefaults, f.chk_SubForces}) {
    const QString start = box == f.chk_SubDefaults ? u(kSubDefaultsPrefix) : u(kSubForcesPrefix);
    SCOPED_TRACE(start.toStdString());
    const QString no = start + u("\"no\"");
    const QString yes = start + u("\"yes\"");
    box->setValue(1);
    ASSERT_EQ(box->caption(), no);
    Q_EMIT box->mouseUp(2, 0, 0, 0);
    EXPECT_EQ(box->caption(), yes);
    EXPECT_EQ(box->tag(), u("yes"));
    EXPECT_EQ(box->width(), 7 * 15 * yes.size() + 300);
    EXPECT_EQ(box->value(), 1);
    EXPECT_EQ(f.activeControl(), f.btn_NOP);
    Q_EMIT box->mouseUp(2, 0, 0, 0);
    EXPECT_EQ(box->caption(), no);
    EXPECT_EQ(box->tag(), u("no"));
    EXPECT_EQ(box->width(), 7 * 15 * no.size() + 300);
    // A left release changes the value and nothing else.
    box->userToggle();
    Q_EMIT box->mouseUp(1, 0, 0, 0);
    EXPECT_EQ(box->value(), 0);
    EXPECT_EQ(box->caption(), no);
    EXPECT_EQ(box->tag(), u("no"));
    // Any other caption becomes the "no" one.
    box->setCaption(start + u("\"maybe\""));
    Q_EMIT box->mouseUp(2, 0, 0, 0);
    EXPECT_EQ(box->caption(), no);
    Q_EMIT box->mouseUp(2, 0, 0, 0);
    EXPECT_EQ(box->tag(), u("yes"));
    // Not before the window is ready.
    foundation().g_FormReady = false;
    Q_EMIT box->mouseUp(2, 0, 0, 0);
    EXPECT_EQ(box->tag(), u("yes"));
    foundation().g_FormReady = true;
  }
}

// The chapter format label: each click switches the format and refits the
// width to the caption plus 12 pixels; a greyed label takes no click.
TEST_F(OptionCascades, ChapterFormatLabel) {
  test::FakeMeasurer measurer;
  StartformModel& f = F();
  FoundationState& s = foundation();
  f.lbl_ChapsFormat->setCaption(u(kChaptersFormatFrames));
  f.lbl_ChapsFormat->setEnabled(true);
  s.g_ChaptersFormat = 0;
  lbl_ChapsFormat_Click();
  EXPECT_EQ(f.lbl_ChapsFormat->caption(), u("HH:MM:SS.hh(h)"));
  EXPECT_EQ(s.g_ChaptersFormat, 1);
  EXPECT_EQ(f.lbl_ChapsFormat->width(), 6 * 15 * 14 + 12 * 15);
  f.lbl_ChapsFormat->doClick();
  EXPECT_EQ(f.lbl_ChapsFormat->caption(), u("HH:MM:SS.ff"));
  EXPECT_EQ(s.g_ChaptersFormat, 0);
  EXPECT_EQ(f.lbl_ChapsFormat->width(), 6 * 15 * 11 + 12 * 15);
  // Any other caption becomes "HH:MM:SS.ff".
  f.lbl_ChapsFormat->setCaption(u("odd"));
  s.g_ChaptersFormat = 1;
  lbl_ChapsFormat_Click();
  EXPECT_EQ(f.lbl_ChapsFormat->caption(), u("HH:MM:SS.ff"));
  EXPECT_EQ(s.g_ChaptersFormat, 0);
  f.lbl_ChapsFormat->setEnabled(false);
  lbl_ChapsFormat_Click();
  EXPECT_EQ(f.lbl_ChapsFormat->caption(), u("HH:MM:SS.ff"));
  EXPECT_EQ(s.g_ChaptersFormat, 0);
}

}  // namespace
