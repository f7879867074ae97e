// The merge and split argument builders against expected command lines
// written as Windows command-line strings: each scenario's string, split by
// the Windows rules, is the list the builder must give. Probe texts are written here; companion files are real
// files probed by the real ffprobe.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "engine/merge_args.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "mainwindow/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/media.h"
#include "tests/support/windows_command_line.h"

using namespace ostrevin;
using ostrevin::test::Media;
using ostrevin::test::Split_Windows_Command_Line;

namespace {

// Turns a UTF-8 C string into a QString, so the table's literals, the non-ASCII ones among them,
// reach the builder as written.
QString u(const char* text) { return QString::fromUtf8(text); }

// ---- Probe texts -------------------------------------------------------------

// ffprobe's escapes inside a compact value.
QString esc(const QString& value) {
  // The backslash is doubled before the bar is escaped. The other order would double the backslash
  // just put before each bar: "a|b\c" gives "a\|b\\c" here, but "a\\|b\\c" the other way.
  QString out = value;
  out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  out.replace(QLatin1String("|"), QLatin1String("\\|"));
  return out;
}

// A compact "format" section with fixed fields where only the container title varies. With no
// title, the line ends in "tag:title=" and no value.
QString fmt(const QString& title = {}) {
  return QStringLiteral("format|filename=/In/x.mkv|nb_streams=3|format_name=matroska,webm|duration=2.000000|"
                        "size=1000|bit_rate=4000|tag:title=") +
         esc(title);
}
// The two-argument arg() fills %2 and %3 in one pass. A "%3" inside the language is therefore not
// replaced again by the title. The language goes in unescaped, while the title passes through
// esc().
QString video(int index, const QString& language = QStringLiteral("eng"), const QString& title = {}) {
  return QStringLiteral("stream|index=%1|codec_name=h264|codec_type=video|width=1920|height=1080|r_frame_rate=25/1|"
                        "disposition:default=1|disposition:forced=0|disposition:attached_pic=0|tag:language=%2|"
                        "tag:title=%3")
      .arg(index)
      .arg(language, esc(title));
}
// The default and forced values are C strings, so a test can pass "" and get
// "disposition:default=" with no value. The "default flags" scenario does this. Defaults: default
// 1, forced 0.
QString audio(int index, const QString& language, const QString& title = {}, const char* def = "1",
              const char* forced = "0") {
  return QStringLiteral("stream|index=%1|codec_name=aac|codec_type=audio|disposition:default=%2|"
                        "disposition:forced=%3|disposition:attached_pic=0|tag:language=%4|tag:title=%5")
      .arg(index)
      .arg(u(def), u(forced), esc(language), esc(title));
}
// Subtitle streams default to not default and not forced. The width and height fields hold "N/A",
// as ffprobe gives for text subtitles.
QString sub(int index, const QString& language, const QString& title = {}, const char* def = "0",
            const char* forced = "0") {
  return QStringLiteral("stream|index=%1|codec_name=subrip|codec_type=subtitle|width=N/A|height=N/A|"
                        "disposition:default=%2|disposition:forced=%3|disposition:attached_pic=0|tag:language=%4|"
                        "tag:title=%5")
      .arg(index)
      .arg(u(def), u(forced), esc(language), esc(title));
}
// A stream with no language, title or disposition fields and type "data". It shows that such a
// stream takes no track number in mkvmerge's numbering.
QString dataStream(int index) {
  return QStringLiteral("stream|index=%1|codec_name=unknown|codec_type=data|tag:handler_name=Timecode").arg(index);
}
// Every section ends in CRLF, the last one too, so a parser that splits on CRLF sees no cut-off
// final line.
QString probe(const QStringList& sections) { return sections.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// ---- State ------------------------------------------------------------------

void freshState() {
  // Each scenario starts from reset foundation, engine and main-window state and fresh forms, so
  // no option or probe text carries over between cases.
  resetFoundationState();
  resetEngineState();
  resetMainWindowState();
  forms::resetWindows();
  // ASSERT in a void helper ends only this helper; the caller still goes on, and gtest records the
  // failure.
  ASSERT_TRUE(Load_Language_Table());
  // Uses whatever ffprobe is on PATH. findExecutable gives an empty path when none is found.
  foundation().g_FFProbePath = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

// Short handles for the start form and the two state objects that the setups below change.
forms::StartformModel& form() { return forms::windows().Startform; }
FoundationState& fs() { return foundation(); }
EngineState& es() { return engine(); }

// The arguments of an expected command line, with the one change every run needs:
// mkvmerge 74 knows no translation "en", so "--ui-language" takes "en_US".
QStringList argsOf(const QString& commandLine) {
  // The loop stops one short of the end so args[i + 1] always exists. Only a "--ui-language"
  // directly followed by "en" is changed.
  QStringList args = Split_Windows_Command_Line(commandLine);
  for (qsizetype i = 0; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--ui-language") && args[i + 1] == QLatin1String("en")) args[i + 1] = QStringLiteral("en_US");
  return args;
}

QStringList fileLines() {
  // A text ending in CRLF splits into a trailing empty element, and that element is dropped. An
  // empty log also splits into one empty string, so it becomes an empty list.
  QStringList lines = foundation().g_FileMessages.ToString().split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Brackets make blanks and empty arguments visible in failure output: {"a b", ""} shows as "[a b]
// []".
std::string show(const QStringList& list) {
  QStringList quoted;
  for (const QString& a : list) quoted << QLatin1Char('[') + a + QLatin1Char(']');
  return quoted.join(QLatin1Char(' ')).toStdString();
}

// ---- The scenario table (probe texts only, no companion files) ----------------

struct Scenario {
  // Shown by SCOPED_TRACE, so a failure names its scenario.
  const char* name;
  std::function<void()> setup;  // probe text and options
  const char* commandLine;      // the expected one; "{in}" and "{out}" stand for the folders
  // Arguments this program gives in place of one the string holds (a fault
  // mended), as (argument in the string, argument given), each applied to
  // its first match.
  std::vector<std::pair<const char*, const char*>> mended = {};
  // The video path handed to the builder. Its base name gives the output name and any title taken
  // from the name.
  const char* videoFile = "/In/My Film.mkv";
  std::vector<const char*> lines = {};  // the whole of g_FileMessages, when given
};

// For each scenario: fresh state, the scenario's setup, the expected list split from its string,
// then the mended swaps, and last one build into fixed "/Out/" and "/In/" folders.
void runScenarios(const std::vector<Scenario>& scenarios) {
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    freshState();
    sc.setup();
    QStringList expected = argsOf(u(sc.commandLine));
    for (const auto& [from, to] : sc.mended) {
      // indexOf finds only the first match, so each mended pair replaces one argument. A pair
      // whose argument is missing fails the scenario instead of being skipped.
      const qsizetype at = expected.indexOf(u(from));
      ASSERT_GE(at, 0) << from;
      expected[at] = u(to);
    }
    // A result of 1 means a command line was built; the empty-probe tests below show 0 otherwise.
    ASSERT_EQ(Build_Mkvmerge_CommandLine(QStringLiteral("/Out/"), QStringLiteral("/In/"), u(sc.videoFile)), 1);
    EXPECT_EQ(es().g_MkvmergeArgs, expected) << "\n got:      " << show(es().g_MkvmergeArgs)
                                             << "\n expected: " << show(expected);
    // An empty lines list means the messages are not checked at all, not that none may be written.
    if (!sc.lines.empty()) {
      QStringList lines;
      for (const char* l : sc.lines) lines << u(l);
      EXPECT_EQ(fileLines(), lines);
    }
  }
}

// Each fragment starts with a blank because cat() joins without a separator. The quotes keep
// "/Out/My Film.mkv" one argument under the Windows splitting rules.
const char* kHead = R"-( --ui-language en --output "/Out/My Film.mkv")-";
const char* kVideo0 = R"-( --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080)-";
// The video's file group as a parenthesised argument triple.
const char* kGroup = R"-( ( "/In/My Film.mkv" ))-";

// Joins fragments exactly as given; the blanks come from the fragments themselves.
std::string cat(std::initializer_list<const char*> parts) {
  std::string s;
  for (const char* p : parts) s += p;
  return s;
}

// Keeps the strings built with cat() alive for the table.
const char* keep(const std::string& s) {
  // Each string sits behind its own unique_ptr. Growing the vector moves the pointers, not the
  // strings, so each returned c_str() stays valid for as long as the table is used. A plain
  // vector<string> could move short strings and leave a pointer dangling.
  static std::vector<std::unique_ptr<std::string>> store;
  store.push_back(std::make_unique<std::string>(s));
  return store.back()->c_str();
}

// One builder call per scenario, each checked against a full expected command line. Most expected
// strings are built from the shared head, video and group fragments.
TEST(MergeArguments, ScenarioTable) {
  const std::vector<Scenario> scenarios = {
      {"a video, an English audio and a French subtitle stream",
       [] {
         // The base case: each track gets its language and flags from the probe, and --track-order
         // lists all three in stream order.
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), sub(2, u("fre"))});
       },
       R"-( --ui-language en --output "/Out/My Film.mkv" --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no --language 2:fre --default-track 2:no --forced-track 2:no ( "/In/My Film.mkv" ) --track-order 0:0,0:1,0:2)-"},
      {"English only drops the only audio stream",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("fre"))});
         // Mode 2 is "English only" in these cases. The only audio stream is French, so all audio
         // goes: --no-audio replaces any list, and no track order is written because only the
         // video remains.
         fs().g_AudioFilterMode = 2;
       },
       keep(cat({kHead, " --no-audio", kVideo0, kGroup}))},
      {"no audio stream: no audio switch in mode 1",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), sub(1, u("eng"))});
         // With no audio stream, filter mode 1 writes neither --no-audio nor --audio-tracks.
         fs().g_AudioFilterMode = 1;
       },
       keep(cat({kHead, kVideo0, " --language 1:eng --default-track 1:no --forced-track 1:no", kGroup,
                 " --track-order 0:0,0:1"}))},
      {"no audio stream: no audio switch in mode 4",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), sub(1, u("eng"))});
         // The same holds for a keep-list mode: with nothing to filter, the French list adds no
         // switch.
         fs().g_AudioFilterMode = 4;
         fs().g_AudioFilter.Languages = u("French (fre)");
       },
       keep(cat({kHead, kVideo0, " --language 1:eng --default-track 1:no --forced-track 1:no", kGroup,
                 " --track-order 0:0,0:1"}))},
      {"English only keeps eng and und, drops fre",
       [] {
         // The fourth argument "0" clears the default flag, so only track 1 is written default.
         // "und" passes the English-only filter with "eng", giving --audio-tracks 1,2.
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), audio(2, u("und"), {}, "0"),
                                     audio(3, u("fre"), {}, "0")});
         fs().g_AudioFilterMode = 2;
       },
       keep(cat({kHead, " --audio-tracks 1,2", kVideo0,
                 " --language 1:eng --default-track 1:yes --forced-track 1:no"
                 " --language 2:und --default-track 2:no --forced-track 2:no",
                 kGroup, " --track-order 0:0,0:1,0:2"}))},
      {"English only keeps an English-titled German track",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("ger"), u("English")),
                                     audio(2, u("ger"), u("Director's comments"), "0")});
         fs().g_AudioFilterMode = 2;
         // With this on, the German track titled "English" is kept under English only, and its
         // title is written. The German commentary is dropped.
         fs().g_KeepEnglishTitledAudio = true;
       },
       keep(cat({kHead, " --audio-tracks 1", kVideo0,
                 " --language 1:ger --track-name 1:English --default-track 1:yes --forced-track 1:no", kGroup,
                 " --track-order 0:0,0:1"}))},
      {"keep only English and French",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), audio(2, u("fre"), {}, "0"),
                                     audio(3, u("spa"), {}, "0")});
         fs().g_AudioFilterMode = 4;
         // Languages are listed as "Name (code)" joined by colons. Mode 4 keeps only these, so
         // Spanish track 3 is dropped.
         fs().g_AudioFilter.Languages = u("English (eng):French (fre)");
       },
       keep(cat({kHead, " --audio-tracks 1,2", kVideo0,
                 " --language 1:eng --default-track 1:yes --forced-track 1:no"
                 " --language 2:fre --default-track 2:no --forced-track 2:no",
                 kGroup, " --track-order 0:0,0:1,0:2"}))},
      {"keep only English and French, all kept: no switch; fra is French too",
       [] {
         // "fra" matches the listed "French (fre)". Since every audio track is kept, no
         // --audio-tracks switch is written.
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), audio(2, u("fra"), {}, "0")});
         fs().g_AudioFilterMode = 4;
         fs().g_AudioFilter.Languages = u("English (eng):French (fre)");
       },
       keep(cat({kHead, kVideo0,
                 " --language 1:eng --default-track 1:yes --forced-track 1:no"
                 " --language 2:fra --default-track 2:no --forced-track 2:no",
                 kGroup, " --track-order 0:0,0:1,0:2"}))},
      {"dropping the middle one of three audio tracks",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), audio(2, u("ger"), {}, "0"),
                                     audio(3, u("jpn"), {}, "0")});
         // Mode 3 drops the listed languages. German track 2 goes, and the kept tracks 1 and 3
         // appear in both --audio-tracks and the track order, which skips 0:2.
         fs().g_AudioFilterMode = 3;
         fs().g_AudioFilter.Languages = u("German (ger)");
       },
       keep(cat({kHead, " --audio-tracks 1,3", kVideo0,
                 " --language 1:eng --default-track 1:yes --forced-track 1:no"
                 " --language 3:jpn --default-track 3:no --forced-track 3:no",
                 kGroup, " --track-order 0:0,0:1,0:3"}))},
      {"subtitle filter: drop all",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), sub(2, u("eng"))});
         // Subtitle mode 1 drops every subtitle, giving --no-subtitles. The track order then lists
         // only the video and audio.
         fs().g_SubsFilterMode = 1;
       },
       keep(cat({kHead, " --no-subtitles", kVideo0, " --language 1:eng --default-track 1:yes --forced-track 1:no",
                 kGroup, " --track-order 0:0,0:1"}))},
      {"subtitle filter: English only",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), sub(1, u("eng")), sub(2, u("fre")), sub(3, u("eng"))});
         // English only for subtitles keeps tracks 1 and 3. The French track 2 is left out of the
         // list and of the track order.
         fs().g_SubsFilterMode = 2;
       },
       keep(cat({kHead, " --subtitle-tracks 1,3", kVideo0,
                 " --language 1:eng --default-track 1:no --forced-track 1:no"
                 " --language 3:eng --default-track 3:no --forced-track 3:no",
                 kGroup, " --track-order 0:0,0:1,0:3"}))},
      {"the language filters keep the tracks whose language they cannot read, and say so",
       [] {
         // "en-US" and "ENG" are languages the filter cannot read, so they are kept with a log
         // line each. Track 4's empty language is read and dropped under the French keep-list with
         // no line. Track 1 "eng" and subtitle 6 "fre" are dropped as usual.
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), audio(2, u("en-US"), {}, "0"),
                                     audio(3, u("fre"), {}, "0"), audio(4, u(""), {}, "0"), sub(5, u("ENG")),
                                     sub(6, u("fre"))});
         fs().g_AudioFilterMode = 4;
         fs().g_AudioFilter.Languages = u("French (fre)");
         fs().g_SubsFilterMode = 2;
       },
       keep(cat({kHead, " --audio-tracks 2,3 --subtitle-tracks 5", kVideo0,
                 " --language 2:en-US --default-track 2:no --forced-track 2:no"
                 " --language 3:fre --default-track 3:no --forced-track 3:no"
                 " --language 5:ENG --default-track 5:no --forced-track 5:no",
                 kGroup, " --track-order 0:0,0:2,0:3,0:5"})),
       {},
       "/In/My Film.mkv",
       {"-- Keeping audio track 2 - its language \"en-US\" cannot be read, so the language filter leaves it in.",
        "-- Keeping subtitle track 5 - its language \"ENG\" cannot be read, so the language filter leaves it in."}},
      {"English only keeps a track of an unreadable language, a cut list too",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("fre")), audio(2, u("english"), {}, "0"),
                                     sub(3, u("english")), sub(4, u("fre"))});
         // The audio filter and the subtitle cut-list both keep "english" tracks, since that text
         // is no language they can read. French audio 1 and French subtitle 4 are dropped.
         fs().g_AudioFilterMode = 2;
         fs().g_SubsFilterMode = 3;
         fs().g_SubsFilter.Languages = u("French (fre)");
       },
       keep(cat({kHead, " --audio-tracks 2 --subtitle-tracks 3", kVideo0,
                 " --language 2:english --default-track 2:no --forced-track 2:no"
                 " --language 3:english --default-track 3:no --forced-track 3:no",
                 kGroup, " --track-order 0:0,0:2,0:3"})),
       {},
       "/In/My Film.mkv",
       {"-- Keeping audio track 2 - its language \"english\" cannot be read, so the language filter leaves it in.",
        "-- Keeping subtitle track 3 - its language \"english\" cannot be read, so the language filter leaves it in."}},
      {"an audio language of ??? is written und",
       [] { es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("???"))}); },
       keep(cat({kHead, kVideo0, " --language 1:und --default-track 1:yes --forced-track 1:no", kGroup,
                 " --track-order 0:0,0:1"}))},
      {"set video title, always, base name with a blank",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0, u("eng"), u("Old"))});
         // Item 2 is "always": the stream's own "Old" is replaced. The expected string has two
         // blanks after --track-name, which the Windows splitting ignores. The value becomes 0:"My
         // Film" with the quotes inside the argument.
         form().chk_SetVideoTitle->setValue(1);
         form().opt_SetVideoTitle->item(2)->setValue(true);
       },
       keep(cat({kHead, kVideo0, R"-( --track-name  "0:\"My Film\"")-", kGroup}))},
      {"set video title, always, base name without a blank",
       [] {
         // Without a blank the name still carries literal quotes (0:"Film"), and the output and
         // group paths need no quoting.
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_SetVideoTitle->setValue(1);
         form().opt_SetVideoTitle->item(2)->setValue(true);
       },
       R"-( --ui-language en --output /Out/Film.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --track-name  0:\"Film\" ( /In/Film.mkv ))-",
       {},
       "/In/Film.mkv"},
      {"set video title if empty: the stream has none",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_SetVideoTitle->setValue(1);
         // Item 1 sets the title only where the stream has none; here it has none.
         form().opt_SetVideoTitle->item(1)->setValue(true);
       },
       keep(cat({kHead, kVideo0, R"-( --track-name "0:\"My Film\"")-", kGroup}))},
      {"set video title if empty: the stream has one",
       [] {
         // The stream already has "Old", so item 1 writes no --track-name.
         es().g_ProbeOutput = probe({fmt(), video(0, u("eng"), u("Old"))});
         form().chk_SetVideoTitle->setValue(1);
         form().opt_SetVideoTitle->item(1)->setValue(true);
       },
       keep(cat({kHead, kVideo0, kGroup}))},
      {"an empty custom video title",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         // A checked custom title box with no text set writes "(empty)" as the name.
         form().chk_CustomVideoTitle->setValue(1);
       },
       keep(cat({kHead, kVideo0, R"-( --track-name "0:(empty)")-", kGroup}))},
      {"a custom video title, unescaped",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_CustomVideoTitle->setValue(1);
         // In C++ this is "Main\sfeature"; the video title is unescaped, so "\s" becomes a blank
         // and the name gets literal quotes.
         fs().g_CustomVideoTitle = u("Main\\sfeature");
       },
       keep(cat({kHead, kVideo0, R"-( --track-name "0:\"Main feature\"")-", kGroup}))},
      {"remove video title wins over the custom one",
       [] {
         // Both boxes are checked, and the empty --track-name 0: of the remove box is what is
         // written.
         es().g_ProbeOutput = probe({fmt(), video(0, u("eng"), u("Old"))});
         form().chk_RemoveVideoTitle->setValue(1);
         form().chk_CustomVideoTitle->setValue(1);
         fs().g_CustomVideoTitle = u("New");
       },
       keep(cat({kHead, kVideo0, " --track-name 0:", kGroup}))},
      {"default flags: an empty subtitle default gives nothing, an empty audio default gives no",
       [] { es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng"), {}, "", ""), sub(2, u("eng"), {}, "", "")}); },
       keep(cat({kHead, kVideo0, " --language 1:eng --default-track 1:no --forced-track 1:no --language 2:eng",
                 kGroup, " --track-order 0:0,0:1,0:2"}))},
      {"subtitle defaults and forces from the tagged boxes",
       [] {
         // The probe says not default and forced. The checked boxes' tags ("yes", "no") are
         // written instead.
         es().g_ProbeOutput = probe({fmt(), video(0), sub(1, u("eng"), {}, "0", "1")});
         form().chk_SubDefaults->setTag(u("yes"));
         form().chk_SubDefaults->setValue(1);
         form().chk_SubForces->setTag(u("no"));
         form().chk_SubForces->setValue(1);
       },
       keep(cat({kHead, kVideo0, " --language 1:eng --default-track 1:yes --forced-track 1:no", kGroup,
                 " --track-order 0:0,0:1"}))},
      {"video format: aspect ratio",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_VideoFormatOptions->setValue(1);
         // Mode 1 writes --aspect-ratio with the given value, and the probe's --display-dimensions
         // is then left out.
         fs().g_VideoFormatMode = 1;
         fs().g_VideoFormatValue = u("16/9");
       },
       keep(cat({kHead, " --language 0:eng --default-track 0:yes --aspect-ratio 0:16/9", kGroup}))},
      {"video format: display size",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_VideoFormatOptions->setValue(1);
         // Mode 2 writes the given display size in place of the probe's 1920x1080.
         fs().g_VideoFormatMode = 2;
         fs().g_VideoFormatValue = u("1920x800");
       },
       keep(cat({kHead, " --language 0:eng --default-track 0:yes --display-dimensions 0:1920x800", kGroup}))},
      {"video format checked without a mode: nothing",
       [] {
         // The box is checked but no mode is set after the reset, so no size switch is written,
         // not even the probe's.
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_VideoFormatOptions->setValue(1);
       },
       keep(cat({kHead, " --language 0:eng --default-track 0:yes", kGroup}))},
      {"frame rate",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_VideoFrameRate->setValue(1);
         // Mode 2 writes the value as --default-duration, unchanged, suffix included.
         fs().g_FrameRateMode = 2;
         fs().g_FrameRateValue = u("24000/1001p");
       },
       keep(cat({kHead, kVideo0, " --default-duration 0:24000/1001p", kGroup}))},
      {"audio delay on every kept audio track",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng")), audio(2, u("fre"), {}, "0")});
         form().chk_AudioDelayAdjust->setValue(1);
         // The delay is written as --sync on each kept audio track, after its flags.
         fs().g_AudioDelay = u("-200");
       },
       keep(cat({kHead, kVideo0,
                 " --language 1:eng --default-track 1:yes --forced-track 1:no --sync 1:-200"
                 " --language 2:fre --default-track 2:no --forced-track 2:no --sync 2:-200",
                 kGroup, " --track-order 0:0,0:1,0:2"}))},
      {"titles: audio as it is, subtitles unescaped",
       [] {
         // In C++ these are "Main\smix" and "Full\ssubs". The audio title is handed over
         // unchanged, so the backslash stays. The subtitle title is unescaped to "Full subs" and
         // quoted for its blank.
         es().g_ProbeOutput =
             probe({fmt(), video(0), audio(1, u("eng"), u("Main\\smix")), sub(2, u("eng"), u("Full\\ssubs"))});
       },
       keep(cat({kHead, kVideo0, R"-( --language 1:eng --track-name 1:Main\smix --default-track 1:yes --forced-track 1:no)-",
                 R"-( --language 2:eng --track-name "2:Full subs" --default-track 2:no --forced-track 2:no)-", kGroup,
                 " --track-order 0:0,0:1,0:2"}))},
      {"strip existing titles",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng"), u("Main")), sub(2, u("eng"), u("Subs"))});
         // Stripping writes an empty name (1: and 2:) instead of leaving the switch out.
         fs().g_StripOrigAudioTitle = true;
         fs().g_StripOrigSubsTitle = true;
       },
       keep(cat({kHead, kVideo0, " --language 1:eng --track-name 1: --default-track 1:yes --forced-track 1:no",
                 " --language 2:eng --track-name 2: --default-track 2:no --forced-track 2:no", kGroup,
                 " --track-order 0:0,0:1,0:2"}))},
      {"tags, attachments and chapters of the video dropped",
       [] {
         // These three switches come right after --output, before any track option.
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_RemoveAllTags->setValue(1);
         form().chk_RemoveAllAttachments->setValue(1);
         form().chk_StripChaps->setValue(1);
       },
       keep(cat({kHead, " --no-track-tags --no-attachments --no-chapters", kVideo0, kGroup}))},
      {"remove file title",
       [] {
         es().g_ProbeOutput = probe({fmt(u("Old")), video(0)});
         // --title "" splits to one empty argument, written after the file group.
         form().chk_RemoveFileTitle->setValue(1);
       },
       keep(cat({kHead, kVideo0, kGroup, R"-( --title "")-"}))},
      {"an empty custom file title",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         // Unlike the track name, the file title "(empty)" gets no track prefix.
         form().chk_CustomFileTitle->setValue(1);
       },
       keep(cat({kHead, kVideo0, kGroup, R"-( --title "(empty)")-"}))},
      {"a custom file title, as it is",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_CustomFileTitle->setValue(1);
         // The custom file title is handed over as it is; "\s" stays, unlike the custom video
         // title above.
         fs().g_CustomFileTitle = u("My \\sTitle");
       },
       keep(cat({kHead, kVideo0, kGroup, R"-( --title "My \sTitle")-"}))},
      {"set file title, always",
       [] {
         es().g_ProbeOutput = probe({fmt(u("Old")), video(0)});
         form().chk_SetFileTitle->setValue(1);
         // "Always" writes the base name with literal quotes and replaces the container's "Old".
         form().opt_SetFileTitle->item(2)->setValue(true);
       },
       keep(cat({kHead, kVideo0, kGroup, R"-( --title "\"My Film\"")-"}))},
      {"set file title if empty: the container has one",
       [] {
         es().g_ProbeOutput = probe({fmt(u("Old")), video(0)});
         form().chk_SetFileTitle->setValue(1);
         // The container has a title, so "if empty" writes no --title.
         form().opt_SetFileTitle->item(1)->setValue(true);
       },
       keep(cat({kHead, kVideo0, kGroup}))},
      {"set file title if empty: the container has none",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_SetFileTitle->setValue(1);
         // Here there is no container title, so "if empty" writes the quoted base name.
         form().opt_SetFileTitle->item(1)->setValue(true);
       },
       keep(cat({kHead, kVideo0, kGroup, R"-( --title "\"My Film\"")-"}))},
      {"set file title with neither item: the container title, unescaped",
       [] {
         // With neither item chosen, the container's own title is used, unescaped ("\s" to a
         // blank) and quoted.
         es().g_ProbeOutput = probe({fmt(u("Old\\sTitle")), video(0)});
         form().chk_SetFileTitle->setValue(1);
       },
       keep(cat({kHead, kVideo0, kGroup, R"-( --title "\"Old Title\"")-"}))},
      {"one video stream only: no track order",
       [] { es().g_ProbeOutput = probe({fmt(), video(0)}); },
       keep(cat({kHead, kVideo0, kGroup}))},
      {"no video and one audio stream: no track order",
       [] { es().g_ProbeOutput = probe({fmt(), audio(0, u("eng"))}); },
       keep(cat({kHead, " --language 0:eng --default-track 0:yes --forced-track 0:no", kGroup}))},
      {"no video and two audio streams",
       [] { es().g_ProbeOutput = probe({fmt(), audio(0, u("eng")), audio(1, u("fre"), {}, "0")}); },
       keep(cat({kHead,
                 " --language 0:eng --default-track 0:yes --forced-track 0:no"
                 " --language 1:fre --default-track 1:no --forced-track 1:no",
                 kGroup, " --track-order 0:0,0:1"}))},
      {"audio before video (WebM): the video's own default flag",
       [] { es().g_ProbeOutput = probe({fmt(), audio(0, u("eng")), video(1)}); },
       keep(cat({kHead,
                 " --language 1:eng --default-track 0:yes --display-dimensions 1:1920x1080"
                 " --language 0:eng --default-track 0:yes --forced-track 0:no",
                 kGroup, " --track-order 0:1,0:0"})),
       {{"0:yes", "1:yes"}}},
      {"a data stream before the audio is no track: the audio is track 1",
       [] { es().g_ProbeOutput = probe({fmt(), video(0), dataStream(1), audio(2, u("eng"))}); },
       keep(cat({kHead, kVideo0, " --language 1:eng --default-track 1:yes --forced-track 1:no", kGroup,
                 " --track-order 0:0,0:1"}))},
      {"attachments wanted, none found",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         fs().g_AddAttachments = true;
         // One record built with no values counts as no valid attachment. No argument is written,
         // only the "***" line.
         es().g_Attachments = QVector<Text_Triple_Record>(1);
       },
       keep(cat({kHead, kVideo0, kGroup})),
       {},
       "/In/My Film.mkv",
       {"*** Add attachments is selected but no valid attachments were found"}},
      {"attachments",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         fs().g_AddAttachments = true;
         // Each record is (name, MIME type, path). The switches follow the file group in record
         // order, and the name with a blank is quoted.
         es().g_Attachments = {Text_Triple_Record{u("Font A.ttf"), u("font/ttf"), u("/Fonts/Font A.ttf")},
                               Text_Triple_Record{u("logo.png"), u("image/png"), u("/Fonts/logo.png")}};
       },
       keep(cat({kHead, kVideo0, kGroup,
                 R"-( --attachment-name "Font A.ttf" --attachment-mime-type font/ttf --attach-file "/Fonts/Font A.ttf")-",
                 " --attachment-name logo.png --attachment-mime-type image/png --attach-file /Fonts/logo.png"}))},
      {"attachments listed but not wanted",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         // Records are there but g_AddAttachments is off, so nothing is attached.
         es().g_Attachments = {Text_Triple_Record{u("logo.png"), u("image/png"), u("/Fonts/logo.png")}};
       },
       keep(cat({kHead, kVideo0, kGroup}))},
      {"replace chapters without converting: no chapter file looked for",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         // Without chk_ConvertTXT no chapter file is looked for, so replacing writes nothing.
         form().chk_ReplaceChapters->setValue(1);
       },
       keep(cat({kHead, kVideo0, kGroup}))},
      {"replace chapters without converting but stripping the old ones",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_ReplaceChapters->setValue(1);
         // Stripping still works alone: --no-chapters is written though no chapter file is added.
         form().chk_StripChaps->setValue(1);
       },
       keep(cat({kHead, " --no-chapters", kVideo0, kGroup}))},
      {"a chapter folder that does not exist",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_ReplaceChapters->setValue(1);
         form().chk_ConvertTXT->setValue(1);
         // With the path box checked, the missing folder is reported and no chapter argument is
         // written.
         form().chk_ChaptersPath->setValue(1);
         fs().g_ChaptersPath = u("/nonexistent/chapters/");
       },
       keep(cat({kHead, kVideo0, kGroup})),
       {},
       "/In/My Film.mkv",
       {"*** The selected path /nonexistent/chapters/ does not exist."}},
      {"a chapter folder that does not exist, verbosity 1",
       [] {
         es().g_ProbeOutput = probe({fmt(), video(0)});
         form().chk_ReplaceChapters->setValue(1);
         form().chk_ConvertTXT->setValue(1);
         form().chk_ChaptersPath->setValue(1);
         fs().g_ChaptersPath = u("/nonexistent/chapters/");
         // At verbosity 1 a second line says no chapter file was found.
         fs().g_LogVerbosity = 1;
       },
       keep(cat({kHead, kVideo0, kGroup})),
       {},
       "/In/My Film.mkv",
       {"*** The selected path /nonexistent/chapters/ does not exist.",
        "*** Attempted to add/replace chapters, but could not find any files to convert/add."}},
  };
  // All scenarios run in one test; SCOPED_TRACE names which one failed.
  runScenarios(scenarios);
}

TEST(MergeArguments, EmptyProbeTextBuildsNothing) {
  // The builder returns 0 here and leaves the earlier argument list and stream info as they stood,
  // writing no message. The preset values show that nothing was cleared.
  es().g_MkvmergeArgs = {u("old")};
  es().g_StreamInfo = QVector<Stream_Info_Record>(3);
  EXPECT_EQ(Build_Mkvmerge_CommandLine(u("/Out/"), u("/In/"), u("/In/Film.mkv")), 0);
  EXPECT_EQ(es().g_MkvmergeArgs, QStringList{u("old")});
  EXPECT_EQ(es().g_StreamInfo.size(), 3);
  EXPECT_TRUE(fs().g_FileMessages.ToString().isEmpty());
}

// The joined argument text must read back through a POSIX shell into the same list. The file title
// comes from the container title `it's "odd"`, since no item is set; the audio title holds $HOME,
// backticks and a backslash, and the file name a newline and an "é". Any of these, wrongly quoted,
// would expand, run or split.
TEST(MergeArguments, TheJoinedTextReadsBackThroughAShell) {
  freshState();
  es().g_ProbeOutput = probe({fmt(u("it's \"odd\"")), video(0), audio(1, u("eng"), u("$HOME `x` \\ 'q'"))});
  form().chk_SetFileTitle->setValue(1);
  fs().g_CustomFileTitle = u("unused");
  ASSERT_EQ(Build_Mkvmerge_CommandLine(u("/Out dir/"), u("/In/"), u("/In/new\nline é.mkv")), 1);
  QProcess sh;
  // printf '%s\0' prints each argument it gets followed by a NUL. Splitting on NUL therefore
  // rebuilds the list, and removeLast drops the empty piece after the last NUL.
  sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + es().g_MkvmergeArgsText});
  ASSERT_TRUE(sh.waitForFinished(10000));
  QStringList back = QString::fromUtf8(sh.readAllStandardOutput()).split(QLatin1Char('\0'));
  back.removeLast();
  EXPECT_EQ(back, es().g_MkvmergeArgs);
}

// ---- The split builder ----------------------------------------------------

TEST(SplitArguments, ScenarioTable) {
  // minutes is the split length. The expected --split value is minutes × 60 seconds: "30" gives
  // 1800s, "999" gives 59940s.
  struct Case {
    const char* name;
    QStringList sections;
    const char* minutes;
    const char* commandLine;
    const char* videoFile;
  };
  const Case cases[] = {
      {"a video and two audio streams",
       {fmt(), video(0), audio(1, u("eng")), audio(2, u("ger"))},
       "30",
       R"-( --ui-language en --output /Out/Film.mkv --language 0:eng --language 1:eng --language 2:ger ( /In/Film.mkv ) --split duration:1800s --track-order 0:0,0:1,0:2)-",
       "/In/Film.mkv"},
      {"a video stream only: the track order is still written",
       {fmt(), video(0)},
       "45",
       R"-( --ui-language en --output "/Out/My Film.mkv" --language 0:eng ( "/In/My Film.mkv" ) --split duration:2700s --track-order 0:0)-",
       "/In/My Film.mkv"},
      {"no video stream, subtitles are neither named nor ordered",
       {fmt(), sub(0, u("eng")), audio(1, u("eng"))},
       "10",
       R"-( --ui-language en --output /Out/Film.mkv --language 1:eng ( /In/Film.mkv ) --split duration:600s --track-order 0:1)-",
       "/In/Film.mkv"},
      {"??? is written und for audio",
       {fmt(), video(0, u("???")), audio(1, u("???"))},
       "999",
       R"-( --ui-language en --output /Out/Film.mkv --language 0:??? --language 1:und ( /In/Film.mkv ) --split duration:59940s --track-order 0:0,0:1)-",
       "/In/Film.mkv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshState();
    es().g_ProbeOutput = probe(c.sections);
    fs().g_SplitMinutes = u(c.minutes);
    // Both boxes are checked to show they change nothing: no companion or --title appears in the
    // split line.
    form().chk_AddAudio->setValue(1);  // the split run uses no option box
    form().chk_SetFileTitle->setValue(1);
    ASSERT_EQ(Build_Split_CommandLine(u("/Out/"), u("/In/"), u(c.videoFile)), 1);
    EXPECT_EQ(es().g_MkvmergeArgs, argsOf(u(c.commandLine))) << show(es().g_MkvmergeArgs);
    // The only message the split builder writes is the processing line.
    EXPECT_EQ(fileLines(), QStringList{u("-- Processing video file - \"") + u(c.videoFile) + u("\"")});
  }
}

// With no probe text the split builder returns 0, keeps the earlier arguments and writes not even
// the processing line.
TEST(SplitArguments, EmptyProbeTextBuildsNothingAndWritesNoLine) {
  es().g_MkvmergeArgs = {u("old")};
  EXPECT_EQ(Build_Split_CommandLine(u("/Out/"), u("/In/"), u("/In/Film.mkv")), 0);
  EXPECT_EQ(es().g_MkvmergeArgs, QStringList{u("old")});
  EXPECT_TRUE(fs().g_FileMessages.ToString().isEmpty());
}

// ---- Companion files (real files, real ffprobe) -------------------------------

class Companions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The blank in "In Folder" makes every companion path need quoting in the expected lines.
    ASSERT_TRUE(Media::available());
    in = dir.path() + QStringLiteral("/In Folder/");
    ASSERT_TRUE(QDir().mkpath(in));
  }
  // A fresh state with the probe text of a video with one video and one audio stream.
  void start() {
    freshState();
    // The video's own tracks for every companion test: video 0 and English audio 1.
    es().g_ProbeOutput = probe({fmt(), video(0), audio(1, u("eng"))});
  }
  void makeAudio(const QString& name) {
    QString error;
    // Half a second of audio; a failure shows the generator's error text.
    ASSERT_TRUE(Media::audio(in + name, 0.5, {}, {}, &error)) << error.toStdString();
  }
  void makeSrt(const QString& name) { ASSERT_TRUE(Media::srt(in + name, {u("one")})); }
  // Truncate so rewriting a file in a loop leaves no tail from a longer earlier text.
  void write(const QString& name, const QByteArray& bytes) {
    QFile f(in + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // EXPECT, not ASSERT, because a gtest ASSERT cannot be used in a function that returns a value.
  // On a failed build, the list is still returned and compared.
  QStringList build(const QString& videoName = QStringLiteral("Movie.mkv")) {
    EXPECT_EQ(Build_Mkvmerge_CommandLine(u("/Out/"), in, in + videoName), 1);
    return es().g_MkvmergeArgs;
  }
  QStringList expected(const char* commandLine) {
    // The folder is inserted without its trailing slash; the expected strings add the "/".
    return argsOf(u(commandLine).replace(QStringLiteral("{in}"), dir.path() + QStringLiteral("/In Folder")));
  }

  QTemporaryDir dir;
  QString in;
  test::FakeSeamsScope seams;
};

// Each companion is its own file group, numbered in the track order after the video (1:0, 2:0,
// 3:0). Companion audio is written not default; the subtitle only gets a language.
TEST_F(Companions, TwoAudioFilesAndASubtitleFileInTheTrackOrder) {
  makeAudio(u("Movie A.ac3"));
  makeAudio(u("Movie B.mp3"));
  makeSrt(u("Movie C.srt"));
  start();
  form().chk_AddAudio->setValue(1);
  form().chk_AddSubs->setValue(1);
  fs().g_LogVerbosity = 2;
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Movie.mkv" ) --language 0:und --default-track 0:no ( "{in}/Movie A.ac3" ) --language 0:und --default-track 0:no ( "{in}/Movie B.mp3" ) --language 0:und ( "{in}/Movie C.srt" ) --track-order 0:0,0:1,1:0,2:0,3:0)-"))
      << show(es().g_MkvmergeArgs);
  EXPECT_EQ(fileLines(), (QStringList{u("-- Adding audio track - \"Movie A.ac3\" ;Undetermined (und)"),
                                      u("-- Adding audio track - \"Movie B.mp3\" ;Undetermined (und)"),
                                      u("-- Adding subtitle track - \"Movie C.srt\" ;Undetermined (und)")}));
}

TEST_F(Companions, WithoutCompanionAudioTheSubtitlesStartAtFileOne) {
  makeAudio(u("Movie A.ac3"));
  makeSrt(u("Movie C.srt"));
  start();
  // Only subtitles are added, so the audio file is ignored and the subtitle becomes file 1.
  form().chk_AddSubs->setValue(1);
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Movie.mkv" ) --language 0:und ( "{in}/Movie C.srt" ) --track-order 0:0,0:1,1:0)-"))
      << show(es().g_MkvmergeArgs);
}

TEST_F(Companions, TheFirstCompanionSetToDefaultLeadsAndTheSourceAudioKeepsItsFlags) {
  makeAudio(u("Movie A.ac3"));
  makeAudio(u("Movie B.mp3"));
  makeAudio(u("Movie C.mka"));
  // B's options give language German (written ger), title, default, forced and --sync 250.
  write(u("Movie B.mp3.opt"), "title=Commentary two\r\nlanguage=German\r\ndefault=yes\r\nforced=yes\r\ndelay=250\r\n");
  // C also asks for default but gets 0:no. In the track order B, the first companion set to
  // default, comes right after the video (2:0 before 0:1), and the source audio 1 is written with
  // only its language, no flags.
  write(u("Movie C.mka.opt"), "default=yes\r\n");
  start();
  form().chk_AddAudio->setValue(1);
  form().chk_UseAudioOpts->setValue(1);
  fs().g_LogVerbosity = 2;
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng ( "{in}/Movie.mkv" ) --language 0:und --default-track 0:no ( "{in}/Movie A.ac3" ) --language 0:ger --track-name "0:Commentary two" --default-track 0:yes --forced-track 0:yes --sync 0:250 ( "{in}/Movie B.mp3" ) --language 0:und --default-track 0:no ( "{in}/Movie C.mka" ) --track-order 0:0,2:0,0:1,1:0,3:0)-"))
      << show(es().g_MkvmergeArgs);
  EXPECT_EQ(fileLines(),
            (QStringList{u("-- Adding audio track - \"Movie A.ac3\" ;Undetermined (und)"),
                         u("  *** Audio Options file is NOT Found. Keeping original Audio settings."),
                         u("-- Adding audio track - \"Movie B.mp3\" ;German (ger)"),
                         u("  *** Audio Options file is used."),
                         u("-- Adding audio track - \"Movie C.mka\" ;Undetermined (und)"),
                         u("  *** Audio Options file is used.")}));
}

TEST_F(Companions, AnOptionsFileDefaultInCapitalsMakesThatCompanionTheDefault) {
  // "Default=YES" takes the default flags away from the video's own audio, so
  // the companion it names must be the one that gets the default.
  makeAudio(u("Movie A.ac3"));
  makeAudio(u("Movie B.mka"));
  // Key and value are read whatever their case. "Default=YES" gives B the default and moves it
  // ahead in the order.
  write(u("Movie B.mka.opt"), "Default=YES\r\n");
  start();
  form().chk_AddAudio->setValue(1);
  form().chk_UseAudioOpts->setValue(1);
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng ( "{in}/Movie.mkv" ) --language 0:und --default-track 0:no ( "{in}/Movie A.ac3" ) --language 0:und --default-track 0:yes ( "{in}/Movie B.mka" ) --track-order 0:0,2:0,0:1,1:0)-"))
      << show(es().g_MkvmergeArgs);
}

TEST_F(Companions, NoneFoundLinesByVerbosityAndOptions) {
  struct Case {
    int verbosity;
    int useOpts;
    int applyDefaults;
    std::vector<const char*> lines;
  };
  // The folder holds no companions. Verbosity 0 writes nothing. Higher levels add a clause for
  // each checked options box, and one for the default boxes at 7. At 2 with defaults off the audio
  // line ends in "Original Audio settings unchanged".
  const Case cases[] = {
      {0, 1, 1, {}},
      {1, 0, 0, {"-- Adding audio track(s), but none were found.", "-- Adding subtitle track(s), but none were found."}},
      {2, 1, 0,
       {"-- Adding audio track(s), but none were found. Audio Options selection ignored. Original Audio settings "
        "unchanged.",
        "-- Adding subtitle track(s), but none were found. Subtitle Options selection ignored."}},
      {7, 1, 1,
       {"-- Adding audio track(s), but none were found. Audio Options selection ignored. Default Audio (sticky) "
        "settings ignored.",
        "-- Adding subtitle track(s), but none were found. Subtitle Options selection ignored. Default Subtitle "
        "(sticky) settings ignored."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verbosity);
    start();
    fs().g_LogVerbosity = c.verbosity;
    form().chk_AddAudio->setValue(1);
    form().chk_AddSubs->setValue(1);
    form().chk_UseAudioOpts->setValue(c.useOpts);
    form().chk_UseSubOpts->setValue(c.useOpts);
    form().chk_ApplyDefaultAudioOpts->setValue(c.applyDefaults);
    form().chk_ApplyDefaultSubOpts->setValue(c.applyDefaults);
    build();
    QStringList lines;
    for (const char* l : c.lines) lines << u(l);
    EXPECT_EQ(fileLines(), lines);
  }
}

TEST_F(Companions, AnIndexFileWithoutItsDataFileAddsNothingAndIsReportedByVerbosity) {
  // An index file with no matching ".sub" is not added; the ".srt" beside it still is.
  write(u("Movie.idx"), "# VobSub index file, v7\nid: en, index: 0\n");
  makeSrt(u("Movie.srt"));
  for (int verbosity : {1, 2}) {
    SCOPED_TRACE(verbosity);
    start();
    fs().g_LogVerbosity = verbosity;
    form().chk_AddSubs->setValue(1);
    form().chk_UseSubOpts->setValue(1);
    EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Movie.mkv" ) --language 0:und ( "{in}/Movie.srt" ) --track-order 0:0,0:1,1:0)-"))
        << show(es().g_MkvmergeArgs);
    // Verbosity 1 gives only the index line. Verbosity 2 also lists the added subtitle and the
    // missing options file, and words the index line differently.
    if (verbosity == 1)
      EXPECT_EQ(fileLines(), QStringList{u("   *** Cannot add subtitle; \"Movie.idx\". The '*.sub' file was not found.")});
    else
      EXPECT_EQ(fileLines(),
                (QStringList{u("-- Adding subtitle track - \"Movie.srt\" ;Undetermined (und)"),
                             u("   *** Subtitle option file NOT found. Subtitle Options selection ignored."),
                             u("   *** Cannot add subtitle; \"Movie.idx\". The acompanying '*.sub' file was not found.")}));
  }
}

TEST_F(Companions, AnIndexFileWithItsDataFileIsAdded) {
  // "id: de" gives the language as written (0:de), and "forced subs: ON" gives --forced-track
  // 0:yes. The group names the ".idx", not the ".sub".
  write(u("Movie.idx"), "# VobSub index file, v7\nforced subs: ON\nid: de, index: 0\n");
  write(u("Movie.sub"), QByteArray(16, '\0'));
  start();
  form().chk_AddSubs->setValue(1);
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Movie.mkv" ) --language 0:de --forced-track 0:yes ( "{in}/Movie.idx" ) --track-order 0:0,0:1,1:0)-"))
      << show(es().g_MkvmergeArgs);
}

TEST_F(Companions, ANameInsideAnotherNameIsStillAdded) {
  // "Film.srt" stands inside "B Film.srt"; both are files of their own.
  makeSrt(u("B Film.srt"));
  makeSrt(u("Film.srt"));
  start();
  form().chk_AddSubs->setValue(1);
  EXPECT_EQ(build(u("Film.mkv")), expected(R"-( --ui-language en --output /Out/Film.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Film.mkv" ) --language 0:und ( "{in}/B Film.srt" ) --language 0:und ( "{in}/Film.srt" ) --track-order 0:0,0:1,1:0,2:0)-"))
      << show(es().g_MkvmergeArgs);
}

TEST_F(Companions, SubtitleOptionsFileValues) {
  makeSrt(u("Movie.fr.srt"));
  // "Delay" with a capital is read too. The title keeps "\s" as written.
  write(u("Movie.fr.srt.opt"), "title=Fr \\s forced\r\nlanguage=fre\r\ndefault=no\r\nforced=yes\r\nDelay=-500\r\n");
  start();
  form().chk_AddSubs->setValue(1);
  form().chk_UseSubOpts->setValue(1);
  // The companion's title is handed over as it is (not unescaped); its delay
  // comes last before its path, as for companion audio.
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Movie.mkv" ) --language 0:fre --track-name "0:Fr \s forced" --default-track 0:no --forced-track 0:yes --sync 0:-500 ( "{in}/Movie.fr.srt" ) --track-order 0:0,0:1,1:0)-"))
      << show(es().g_MkvmergeArgs);
}

TEST_F(Companions, TheStickySubtitleDelayIsAppliedToo) {
  makeSrt(u("Movie.srt"));
  start();
  form().chk_AddSubs->setValue(1);
  form().chk_UseSubOpts->setValue(1);
  form().chk_ApplyDefaultSubOpts->setValue(1);
  // With the default options applied, the sticky delay is written as --sync for a companion that
  // has no options file.
  fs().g_SubsOptEditSettings.Sticky_Delay = 1;
  fs().g_SubsOptEditSettings.Delay_Value = u("250");
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Movie.mkv" ) --language 0:und --sync 0:250 ( "{in}/Movie.srt" ) --track-order 0:0,0:1,1:0)-"))
      << show(es().g_MkvmergeArgs);
}

// ---- Chapters in the builder ------------------------------------------------

TEST_F(Companions, AnOgmChapterFileIsConvertedAndAdded) {
  // An Ogg-style chapter text is converted to an XML file beside it, and that XML is added.
  // --no-chapters goes right after --output; --chapter-language and --chapters go after the file
  // groups.
  ASSERT_TRUE(Media::chaptersText(in + u("Movie_Chapters.txt"), {{u("00:00:00.000"), u("Opening")},
                                                                  {u("00:00:01.000"), u("Middle")}}));
  start();
  fs().g_VideosPath = in;
  fs().g_LogVerbosity = 1;
  form().chk_ReplaceChapters->setValue(1);
  form().chk_ConvertTXT->setValue(1);
  EXPECT_EQ(build(), expected(R"-( --ui-language en --output /Out/Movie.mkv --no-chapters --language 0:eng --default-track 0:yes --display-dimensions 0:1920x1080 --language 1:eng --default-track 1:yes --forced-track 1:no ( "{in}/Movie.mkv" ) --chapter-language eng --chapters "{in}/Movie_Chapters.xml" --track-order 0:0,0:1)-"))
      << show(es().g_MkvmergeArgs);
  EXPECT_EQ(fileLines(),
            QStringList{u("*** The given Chapters text file was 'Ogg' style format. It was converted to an XML format.")});
}

TEST_F(Companions, TheVideosOwnChapterFileWinsOverOneThatContainsItsName) {
  // Both names end in "Movie_Chapters.xml". The video's own file is chosen while it exists, and
  // the other only once it is gone.
  write(u("Another Movie_Chapters.xml"), "<Chapters/>");
  write(u("Movie_Chapters.xml"), "<Chapters/>");
  start();
  fs().g_VideosPath = in;
  fs().g_LogVerbosity = 1;
  form().chk_ReplaceChapters->setValue(1);
  form().chk_ConvertTXT->setValue(1);
  build();
  EXPECT_EQ(es().g_ChaptersFile, in + u("Movie_Chapters.xml"));
  EXPECT_EQ(fileLines(), QStringList{u("*** Adding/replacing chapters. A Chapters XML file was found so we'll use it.")});

  // Without the video's own file the other one is taken, as a chapter file that names the video.
  QFile::remove(in + u("Movie_Chapters.xml"));
  start();
  fs().g_VideosPath = in;
  fs().g_LogVerbosity = 1;
  form().chk_ReplaceChapters->setValue(1);
  form().chk_ConvertTXT->setValue(1);
  build();
  EXPECT_EQ(es().g_ChaptersFile, in + u("Another Movie_Chapters.xml"));
  EXPECT_EQ(fileLines(), QStringList{u("*** Adding/replacing chapters. A Chapters XML file was found so we'll use it.")});
}

TEST_F(Companions, AChapterFileWithoutChaptersCountsAsNothingFound) {
  // Only blank lines: no XML is written and no chapter switch of either kind; two lines report it.
  write(u("Movie_Chapters.txt"), "\r\n   \r\n");
  start();
  fs().g_VideosPath = in;
  fs().g_LogVerbosity = 1;
  form().chk_ReplaceChapters->setValue(1);
  form().chk_ConvertTXT->setValue(1);
  build();
  EXPECT_TRUE(es().g_ChaptersFile.isEmpty());
  EXPECT_FALSE(es().g_MkvmergeArgs.contains(u("--chapters")));
  EXPECT_FALSE(es().g_MkvmergeArgs.contains(u("--no-chapters")));
  EXPECT_FALSE(QFile::exists(in + u("Movie_Chapters.xml")));
  EXPECT_EQ(fileLines(),
            (QStringList{u("*** There was an unspecified error in processing the assigned chapter file."),
                         u("*** Attempted to add/replace chapters, but cannot find the Chapters XML file.")}));
}

TEST_F(Companions, NoChapterFolderMeansNoLookupInTheCurrentFolder) {
  // A chapter file in the current folder must not be found when the folders are not set.
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(in));
  write(u("Movie_Chapters.xml"), "<Chapters/>");
  start();
  form().chk_ReplaceChapters->setValue(1);
  form().chk_ConvertTXT->setValue(1);
  const int built = Build_Mkvmerge_CommandLine(u("/Out/"), QString(), u("Movie.mkv"));
  // The folder is restored before any check, so a failing check cannot leave later tests in this
  // folder.
  QDir::setCurrent(cwd);
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(es().g_ChaptersFile.isEmpty());
}

// ---- Outside text adds no argument and changes no other one ------------------

const QStringList& nastyTexts() {
  // Each text tries to become an argument or change one: doubled blanks and a tab, quotes,
  // backslashes before quotes, a leading "@" that mkvmerge reads as an option file, option-like
  // words, line breaks, non-ASCII, a file group and shell characters.
  static const QStringList texts = {
      u("two  blanks and a tab\there"),
      u("q\"uo\"te \" --title x \""),
      u("back\\slash\\ \\\" end\\"),
      u("@options.json"),
      u("--split size:1M"),
      u("--title"),
      u("line\nbreak\r\nand CR"),
      u("Ünïcödé ⊕ 日本語 🎬"),
      u("( /etc/passwd )"),
      u("'single' $HOME `cmd`"),
  };
  return texts;
}

// Builds with the plain text and with each other text in one place, and checks
// that only the expected arguments change, to exactly the expected values.
void checkPlace(const char* place, const std::function<void(const QString&)>& setup,
                const std::function<QString(const QString&)>& value, const std::function<QString()>& videoFile,
                const QStringList& texts = nastyTexts()) {
  // First a build with "Plain" marks each argument that holds it. Then each text must give a list
  // of the same length in which only those arguments differ.
  SCOPED_TRACE(place);
  const QString plain = u("Plain");
  freshState();
  setup(plain);
  ASSERT_EQ(Build_Mkvmerge_CommandLine(u("/Out/"), u("/In/"), videoFile()), 1);
  const QStringList base = es().g_MkvmergeArgs;
  QVector<qsizetype> positions;
  for (qsizetype i = 0; i < base.size(); ++i)
    if (base[i].contains(plain)) positions << i;
  ASSERT_FALSE(positions.isEmpty()) << show(base);

  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    freshState();
    setup(text);
    ASSERT_EQ(Build_Mkvmerge_CommandLine(u("/Out/"), u("/In/"), videoFile()), 1);
    const QStringList& got = es().g_MkvmergeArgs;
    ASSERT_EQ(got.size(), base.size()) << show(got);
    for (qsizetype i = 0; i < base.size(); ++i) {
      if (positions.contains(i)) {
        // A path holds the text as it is; a title as the place hands it over.
        QString want = base[i];
        // Arguments that start with "/" are paths and hold the text raw. Any other argument gets
        // it through value(), so "Plain" becomes value(text): unchanged, or unescaped for a title
        // the builder unescapes.
        if (want.startsWith(QLatin1Char('/')))
          want.replace(plain, text);
        else
          want.replace(value(plain), value(text));
        EXPECT_EQ(got[i], want) << i;
      } else {
        EXPECT_EQ(got[i], base[i]) << i;
      }
    }
  }
}

TEST(MergeArguments, OutsideTextAddsNoArgumentAndChangesNoOther) {
  QString name;
  // The lambda reads name by reference, so each setup's assignment picks the video path for the
  // build that follows.
  auto file = [&name] { return u("/In/") + name + u(".mkv"); };
  auto same = [](const QString& t) { return t; };
  auto unescaped = [](const QString& t) { return Unescape_Mkv_Text(t); };
  const QString plainName = u("Movie");
  auto fixedFile = [] { return u("/In/Movie.mkv"); };
  auto fullProbe = [](const QString& containerTitle, const QString& audioTitle, const QString& subTitle,
                      const QString& audioLanguage) {
    es().g_ProbeOutput = probe({fmt(containerTitle), video(0), audio(1, audioLanguage, audioTitle),
                                sub(2, u("eng"), subTitle)});
  };

  // File names cannot hold "/".
  QStringList names;
  // Only texts without "/" can be a file name.
  for (const QString& t : nastyTexts())
    if (!t.contains(QLatin1Char('/'))) names << t;
  // The video's file name: the output name and the file group.
  checkPlace(
      "video file name",
      [&name, &fullProbe](const QString& t) {
        name = t;
        fullProbe(u("C"), u("A"), u("S"), u("eng"));
      },
      same, file, names);
  // The video's file name as the file title and the video track name.
  checkPlace(
      "video file name as titles",
      [&name, &fullProbe](const QString& t) {
        name = t;
        fullProbe(u("C"), u("A"), u("S"), u("eng"));
        form().chk_SetFileTitle->setValue(1);
        form().opt_SetFileTitle->item(2)->setValue(true);
        form().chk_SetVideoTitle->setValue(1);
        form().opt_SetVideoTitle->item(2)->setValue(true);
      },
      unescaped, file, names);
  // Later places use the fixed path, not name.
  name = plainName;
  // The target folder.
  {
    SCOPED_TRACE("target folder");
    // The target folder holds the text raw. Only --output, at index 3 after --ui-language, its
    // value and --output itself, may differ from the plain build.
    for (const QString& t : nastyTexts()) {
      freshState();
      fullProbe(u("C"), u("A"), u("S"), u("eng"));
      ASSERT_EQ(Build_Mkvmerge_CommandLine(u("/Out/") + t + u("/"), u("/In/"), u("/In/Movie.mkv")), 1);
      const QStringList got = es().g_MkvmergeArgs;
      freshState();
      fullProbe(u("C"), u("A"), u("S"), u("eng"));
      ASSERT_EQ(Build_Mkvmerge_CommandLine(u("/Out/"), u("/In/"), u("/In/Movie.mkv")), 1);
      QStringList want = es().g_MkvmergeArgs;
      want[3] = u("/Out/") + t + u("/Movie.mkv");
      EXPECT_EQ(got, want) << show(got);
    }
  }
  // Texts from the probe cannot hold a line break (ffprobe writes one line per stream).
  QStringList oneLine;
  // Only single-line texts are used for probe places.
  for (const QString& t : nastyTexts())
    if (!t.contains(QLatin1Char('\n')) && !t.contains(QLatin1Char('\r'))) oneLine << t;
  checkPlace(
      "container title",
      [&fullProbe](const QString& t) {
        fullProbe(t, u("A"), u("S"), u("eng"));
        form().chk_SetFileTitle->setValue(1);
      },
      unescaped, fixedFile, oneLine);
  checkPlace(
      "source audio title", [&fullProbe](const QString& t) { fullProbe(u("C"), t, u("S"), u("eng")); }, same,
      fixedFile, oneLine);
  checkPlace(
      "source subtitle title", [&fullProbe](const QString& t) { fullProbe(u("C"), u("A"), t, u("eng")); }, unescaped,
      fixedFile, oneLine);
  // Only texts with no outer blanks and no "[" can stand as a probed language.
  QStringList languages;  // ffprobe's language values are trimmed and lose a bracketed form
  for (const QString& t : oneLine)
    if (t.trimmed() == t && !t.contains(QLatin1Char('['))) languages << t;
  checkPlace(
      "source audio language", [&fullProbe](const QString& t) { fullProbe(u("C"), u("A"), u("S"), t); }, same,
      fixedFile, languages);
  checkPlace(
      "custom file title",
      [&fullProbe](const QString& t) {
        fullProbe(u("C"), u("A"), u("S"), u("eng"));
        form().chk_CustomFileTitle->setValue(1);
        fs().g_CustomFileTitle = t;
      },
      same, fixedFile);
  checkPlace(
      "custom video title",
      [&fullProbe](const QString& t) {
        fullProbe(u("C"), u("A"), u("S"), u("eng"));
        form().chk_CustomVideoTitle->setValue(1);
        fs().g_CustomVideoTitle = t;
      },
      unescaped, fixedFile);
  checkPlace(
      "audio delay",
      [&fullProbe](const QString& t) {
        fullProbe(u("C"), u("A"), u("S"), u("eng"));
        form().chk_AudioDelayAdjust->setValue(1);
        fs().g_AudioDelay = t;
      },
      same, fixedFile);
  checkPlace(
      "attachments",
      [&fullProbe](const QString& t) {
        fullProbe(u("C"), u("A"), u("S"), u("eng"));
        fs().g_AddAttachments = true;
        // Name and path both carry the text. Each place is checked at its own position, the path
        // raw.
        es().g_Attachments = {Text_Triple_Record{t + u(".ttf"), u("font/ttf"), u("/F/") + t + u(".ttf")}};
      },
      same, fixedFile);
}

TEST_F(Companions, OutsideTextInCompanionFilesAddsNoArgument) {
  // Companion names and options-file values (one line each).
  int n = 0;
  // Each text gets its own numbered folder, with "/" turned into "_". Every run thus sees only its
  // own companion and options file, whose every value is the text.
  for (const QString& text : nastyTexts()) {
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) continue;
    SCOPED_TRACE(text.toStdString());
    const QString folderName = QStringLiteral("case%1 %2/").arg(n++).arg(QString(text).replace(QLatin1Char('/'), QLatin1Char('_')));
    in = dir.path() + QLatin1Char('/') + folderName;
    ASSERT_TRUE(QDir().mkpath(in));
    const QString audioName = u("Movie ") + QString(text).replace(QLatin1Char('/'), QLatin1Char('_')) + u(".ac3");
    makeAudio(audioName);
    write(audioName + u(".opt"), (u("title=") + text + u("\r\nlanguage=") + text + u("\r\ndelay=") + text +
                                  u("\r\ndefault=") + text + u("\r\nforced=") + text + u("\r\n"))
                                     .toUtf8());
    start();
    form().chk_AddAudio->setValue(1);
    form().chk_UseAudioOpts->setValue(1);
    const QStringList got = build();
    // An unreadable language gives an empty code, and "und" is expected then.
    const QString languageCode = Get_Language_Code3(text);
    // Title and delay are handed over unchanged. The default value reads as not default, and no
    // --forced-track is written for the forced value.
    const QStringList want = {u("--ui-language"), u("en_US"), u("--output"), u("/Out/Movie.mkv"),
                              u("--language"), u("0:eng"), u("--default-track"), u("0:yes"),
                              u("--display-dimensions"), u("0:1920x1080"), u("--language"), u("1:eng"),
                              u("--default-track"), u("1:yes"), u("--forced-track"), u("1:no"),
                              u("("), in + u("Movie.mkv"), u(")"),
                              u("--language"), u("0:") + (languageCode.isEmpty() ? u("und") : languageCode),
                              u("--track-name"), u("0:") + text, u("--default-track"), u("0:no"),
                              u("--sync"), u("0:") + text, u("("), in + audioName, u(")"),
                              u("--track-order"), u("0:0,0:1,1:0")};
    EXPECT_EQ(got, want) << show(got);
  }
}

}  // namespace
