// The settings loader: one fixture file per case under tests/data/settings/loader/,
// with the values it leaves in the window models and the shared state and the
// enabled states and captions it derives; then files cut off in the middle,
// filled with garbage or holding sections the program does not know.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/ini_document.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "platform/text_measurer.h"
#include "tests/foundation/settings_fixtures.h"
#include "tests/support/fake_seams.h"
#include "tests/support/named_pipe.h"

using namespace ostrevin;
using ostrevin::test::SettingsTest;

namespace {

// Short accessors shared by every test: w() returns all window models, f() the start form's model,
// s() the shared foundation state, and u() turns a UTF-8 literal into a QString. They hand out
// references, so a test can seed the live models before a load and inspect them after it.
forms::Forms& w() { return forms::windows(); }
forms::StartformModel& f() { return forms::windows().Startform; }
FoundationState& s() { return foundation(); }
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The back colour the tests expect on both the picture box and the text box of a value field while
// that field is switched off. The audio delay and split-minutes tests compare against it.
constexpr quint32 kFieldOff = 0x80000004;

// Every character 6 pixels wide, lines 16 pixels high.
class FixedMeasurer final : public platform::TextMeasurer {
 public:
  // The width grows by 6 pixels per UTF-16 unit and ignores the font, so a caption of n characters
  // measures 6n. Expected widths can then be computed from the caption's size alone.
  int textWidth(const QString& text, const platform::FontSpec&) override { return static_cast<int>(text.size()) * 6; }
  int textHeight(const platform::FontSpec&) override { return 16; }
  // Returned for any font. The width checks in SubtitleDefaultAndForcedFlags add the 364 set on
  // chk_TestCheck, not this value.
  int checkBoxGlyphWidth(const platform::FontSpec&) override { return 20; }
};

// Adds a one-call fixture load to the per-test program folder of SettingsTest. Tests that loop
// over cases and need clean models reset the windows and the foundation state themselves.
class LoaderTest : public SettingsTest {
 protected:
  // Fixture names are relative to the loader/ folder. installFixture asserts its write, but a
  // failed ASSERT only returns from that helper, so Load_Settings still runs afterwards.
  void load(const char* fixture) {
    installFixture(QStringLiteral("loader/") + u(fixture));
    Load_Settings();
  }
};

// --- The save-on-exit switch -----------------------------------------------------

TEST_F(LoaderTest, SaveOnExitStoredAsFalse) {
  // SetUp left g_SaveOnExit true and the fixture stores false. The menu tick and the shared flag
  // must both follow the file, not the earlier state.
  load("save_on_exit_false.ini");
  EXPECT_FALSE(f().mnu_SaveOnQuit->checked());
  EXPECT_FALSE(s().g_SaveOnExit);
}

TEST_F(LoaderTest, SaveOnExitStaysOnOnlyForTrue) {
  // line is the whole key line, or nullptr for no key. on is the expected switch. Only "true", in
  // any case and with blanks around it, keeps the switch on, and a missing key also counts as on.
  // An empty value, "yes" or "-1" switch it off.
  struct Case {
    const char* line;  // nullptr: no such key
    bool on;
  };
  for (const Case& c : {Case{"Save Settings on Exit=true", true}, Case{"Save Settings on Exit=TRUE", true},
                        Case{"Save Settings on Exit= True ", true}, Case{nullptr, true},
                        Case{"Save Settings on Exit=false", false}, Case{"Save Settings on Exit=", false},
                        Case{"Save Settings on Exit=yes", false}, Case{"Save Settings on Exit=-1", false}}) {
    // Each round rewrites the whole file as one [MainWindow] section holding Left=1 and, unless
    // the case has no line, the switch line.
    installText(u("[MainWindow]\nLeft=1\n") + (c.line ? u(c.line) : QString()) + u("\n"));
    // The menu tick is preset to the opposite of the expected result, so a loader that left it
    // untouched would fail the check.
    f().mnu_SaveOnQuit->setChecked(!c.on);
    Load_Settings();
    EXPECT_EQ(s().g_SaveOnExit, c.on) << (c.line ? c.line : "(missing)");
    EXPECT_EQ(f().mnu_SaveOnQuit->checked(), c.on) << (c.line ? c.line : "(missing)");
  }
}

// --- Audio options ---------------------------------------------------------------

TEST_F(LoaderTest, CustomAudioFilterWithoutLanguages) {
  // With no stored languages, both the custom filter box and the English-only box end up disabled
  // and cleared. The filter count is 0, the kind 1 with a "cut" caption, and the filter mode 0.
  load("custom_audio_filter_without_languages.ini");
  EXPECT_FALSE(f().chk_CustomAudioFilter->enabled());
  EXPECT_EQ(f().chk_CustomAudioFilter->value(), 0);
  EXPECT_FALSE(f().chk_EngAudioOnly->enabled());
  EXPECT_EQ(f().chk_EngAudioOnly->value(), 0);
  EXPECT_EQ(s().g_AudioFilter.Languages, u(""));
  EXPECT_EQ(s().g_AudioFilter.Count, 0);
  EXPECT_EQ(s().g_AudioFilter.Kind, 1);
  EXPECT_EQ(f().chk_CustomAudioFilter->caption(), u("Apply custom Audio Filter (cut)"));
  EXPECT_EQ(s().g_AudioFilterMode, 0);
}

TEST_F(LoaderTest, EnglishOnlyAudioWithALanguageList) {
  // A list of three languages with Keep_Only set enables and ticks the English-only box. The
  // custom box stays disabled and cleared, but its caption reports "keep" and the audio filter
  // mode becomes 2.
  load("english_audio_with_languages.ini");
  EXPECT_FALSE(f().chk_CustomAudioFilter->enabled());
  EXPECT_EQ(f().chk_CustomAudioFilter->value(), 0);
  EXPECT_TRUE(f().chk_EngAudioOnly->enabled());
  EXPECT_EQ(f().chk_EngAudioOnly->value(), 1);
  EXPECT_EQ(s().g_AudioFilter.Count, 3);
  EXPECT_EQ(s().g_AudioFilter.Keep_Only, 1);
  EXPECT_EQ(f().chk_CustomAudioFilter->caption(), u("Apply custom Audio Filter (keep)"));
  EXPECT_EQ(s().g_AudioFilterMode, 2);
}

TEST_F(LoaderTest, AudioDelayAdjustStartsOff) {
  // The box is disabled first, so the enabled check below proves the loader enables it. The
  // adjustment itself always starts off, with both value fields disabled and coloured as off, yet
  // the stored delay 300 still reaches the state and the field.
  f().chk_AudioDelayAdjust->setEnabled(false);
  load("audio_delay_adjust_on.ini");
  EXPECT_EQ(f().chk_AudioDelayAdjust->value(), 0);
  EXPECT_TRUE(f().chk_AudioDelayAdjust->enabled());
  EXPECT_FALSE(s().g_AudioDelayAdjust);
  EXPECT_FALSE(f().pic_AudioDelayValue->enabled());
  EXPECT_EQ(f().pic_AudioDelayValue->backColor(), kFieldOff);
  EXPECT_EQ(f().txt_AudioDelayValue->backColor(), kFieldOff);
  EXPECT_EQ(s().g_AudioDelay, u("300"));
  EXPECT_EQ(f().txt_AudioDelayValue->text(), u("300"));
}

TEST_F(LoaderTest, AudioDelayAboveTheLimit) {
  // A delay beyond the limit is clamped to 99999, in the shared state and in the text field alike.
  load("audio_delay_too_large.ini");
  EXPECT_EQ(s().g_AudioDelay, u("99999"));
  EXPECT_EQ(f().txt_AudioDelayValue->text(), u("99999"));
}

TEST_F(LoaderTest, AudioDelayThatIsNotANumber) {
  // The field is preset to 777. A delay that is not a number sets the state to "0" but leaves the
  // field's text as it was.
  f().txt_AudioDelayValue->setText(u("777"));
  load("audio_delay_not_a_number.ini");
  EXPECT_EQ(s().g_AudioDelay, u("0"));
  EXPECT_EQ(f().txt_AudioDelayValue->text(), u("777"));
}

TEST_F(LoaderTest, AudioDelayValues) {
  // stored is the raw key value, delay the expected g_AudioDelay, field the text box afterwards.
  struct Case {
    const char* stored;
    const char* delay;
    const char* field;  // the field's text afterwards; it starts as "x"
  };
  // Traced cases: -100000 clamps to -99999, and a 23-digit number, too large for any integer type,
  // clamps to 99999. Leading zeros as in -0042 are kept verbatim. An empty value, a decimal, a
  // leading plus or a blank after the minus give "0" and leave the field at "x".
  for (const Case& c : {Case{"-100000", "-99999", "-99999"}, Case{"99999999999999999999999", "99999", "99999"},
                        Case{"-99999", "-99999", "-99999"}, Case{"-0042", "-0042", "-0042"}, Case{"0", "0", "0"},
                        Case{"", "0", "x"}, Case{"12.5", "0", "x"}, Case{"+5", "0", "x"}, Case{"- 5", "0", "x"}}) {
    installText(u("[Audio]\nAudio Delay=") + u(c.stored) + u("\n"));
    // The field is reset to "x" each round so rejected values, which leave the field alone, can be
    // told apart from accepted ones.
    f().txt_AudioDelayValue->setText(u("x"));
    Load_Settings();
    EXPECT_EQ(s().g_AudioDelay, u(c.delay)) << c.stored;
    EXPECT_EQ(f().txt_AudioDelayValue->text(), u(c.field)) << c.stored;
  }
}

TEST_F(LoaderTest, CheckTextsAndTheOptionsFilesBoxes) {
  // Check texts match in any case ("ON", "on" both tick). The apply-default audio box receives
  // value 2 for "yes", which is neither on nor off.
  load("check_texts.ini");
  EXPECT_EQ(f().chk_StripOrigAudioTitle->value(), 1);  // "ON"
  EXPECT_EQ(f().chk_AddAudio->value(), 1);
  EXPECT_EQ(f().chk_UseAudioOpts->value(), 1);  // "on"
  EXPECT_TRUE(f().chk_UseAudioOpts->enabled());
  EXPECT_EQ(f().chk_ApplyDefaultAudioOpts->value(), 2);  // "yes": the grey state
  EXPECT_TRUE(f().chk_ApplyDefaultAudioOpts->enabled());
  // Both audio option lines are drawn black while their options box is usable; the subtitle lines
  // below turn grey 0x808080 when theirs is not.
  EXPECT_EQ(f().lin_AV->borderColor(), 0x000000u);
  EXPECT_EQ(f().lin_AH->borderColor(), 0x000000u);
  EXPECT_EQ(f().chk_AudioPath->value(), 0);
  // Subtitles: the ".opt" box is ticked but not usable without Add Subtitles,
  // so the auto box is not usable either and its lines are grey.
  EXPECT_EQ(f().chk_UseSubOpts->value(), 1);
  EXPECT_FALSE(f().chk_UseSubOpts->enabled());
  EXPECT_EQ(f().chk_ApplyDefaultSubOpts->value(), 1);
  EXPECT_FALSE(f().chk_ApplyDefaultSubOpts->enabled());
  EXPECT_EQ(f().lin_SV->borderColor(), 0x808080u);
  EXPECT_EQ(f().lin_SH->borderColor(), 0x808080u);
  // An empty truth text means True; only "false" is False...
  EXPECT_TRUE(f().mnu_AppendLogs->checked());
  // ...except for the two deletion switches, which only an explicit "true"
  // switches on (empty here, and "TRUE" for the sundry files).
  EXPECT_FALSE(s().g_DeleteProcessedFile);
  // The processed-file deletion box mirrors g_DeleteProcessedFile, so both stay off when the value
  // is not exactly "true".
  EXPECT_EQ(f().chk_DeleteVideoAP->value(), 0);
  EXPECT_TRUE(s().g_DeleteSundryFiles);
  EXPECT_TRUE(f().mnu_DeleteAncillaryFiles->checked());
  EXPECT_FALSE(s().g_KeepEnglishTitledAudio);  // missing: "False"
  EXPECT_FALSE(f().mnu_KeepEnglishTitledAudio->checked());
}

TEST_F(LoaderTest, StripExistingTracksDisablesTheirOptions) {
  // With existing tracks stripped, each of the nine listed boxes that act on those tracks is
  // disabled. The boxes for stripping and for adding tracks stay usable.
  load("strip_existing_tracks.ini");
  for (forms::CheckBox* box : {f().chk_StripOrigAudioTitle, f().chk_CustomAudioFilter, f().chk_EngAudioOnly,
                               f().chk_AudioDelayAdjust, f().chk_StripOrigSubsTitle, f().chk_EngSubsOnly,
                               f().chk_CustomSubsFilter, f().chk_SubDefaults, f().chk_SubForces})
    EXPECT_FALSE(box->enabled()) << box->name().toStdString();
  // Their values stay as loaded.
  EXPECT_EQ(f().chk_StripOrigAudioTitle->value(), 1);
  EXPECT_EQ(f().chk_CustomAudioFilter->value(), 1);
  EXPECT_EQ(f().chk_EngSubsOnly->value(), 1);
  EXPECT_EQ(f().chk_SubDefaults->value(), 1);
  // Both filter modes are read as 1 even though their boxes are disabled.
  EXPECT_EQ(s().g_AudioFilterMode, 1);
  EXPECT_EQ(s().g_SubsFilterMode, 1);
  EXPECT_TRUE(f().chk_StripOrigAudio->enabled());
  EXPECT_TRUE(f().chk_AddAudio->enabled());
}

// --- Subtitle options -------------------------------------------------------------

TEST_F(LoaderTest, SubtitleDefaultAndForcedFlags) {
  FixedMeasurer measurer;
  // The fixed measurer is installed only around the load and the previous one is restored straight
  // after. Caption widths are therefore computed at 6 pixels per character, and later tests see
  // the usual measurer.
  platform::TextMeasurer* previous = platform::setMeasurer(&measurer);
  f().chk_TestCheck->setWidth(364);  // the glyph allowance as designed
  load("subtitle_flags_yes.ini");
  platform::setMeasurer(previous);

  const QString defaults = u("Set All Subtitles defaults to \"yes\"");
  EXPECT_EQ(f().chk_SubDefaults->value(), 1);
  EXPECT_EQ(f().chk_SubDefaults->caption(), defaults);
  EXPECT_EQ(f().chk_SubDefaults->tag(), u("yes"));
  // Expected width traced: the caption is 35 characters, so 35 * 6 * 15 + 364 = 3150 + 364 = 3514.
  EXPECT_EQ(f().chk_SubDefaults->width(), static_cast<int>(defaults.size()) * 6 * 15 + 364);

  const QString forces = u("Set All Subtitles forces to \"no\"");
  EXPECT_EQ(f().chk_SubForces->value(), 0);  // "yes" is not "on"
  EXPECT_EQ(f().chk_SubForces->caption(), forces);
  EXPECT_EQ(f().chk_SubForces->tag(), u("no"));
  // The 32-character caption gives 32 * 6 * 15 + 364 = 2880 + 364 = 3244.
  EXPECT_EQ(f().chk_SubForces->width(), static_cast<int>(forces.size()) * 6 * 15 + 364);
}

TEST_F(LoaderTest, MissingSubtitleFlagsAreOnAndYes) {
  // Only Add Subtitles is stored. Both flags default to on with the "yes" tag and caption, and the
  // subtitle filter kind defaults to 2 with a "cut" caption.
  installText(u("[Subtitles]\nAdd Subtitles=On\n"));
  Load_Settings();
  EXPECT_EQ(f().chk_SubDefaults->value(), 1);
  EXPECT_EQ(f().chk_SubDefaults->tag(), u("yes"));
  EXPECT_EQ(f().chk_SubForces->value(), 1);
  EXPECT_EQ(f().chk_SubForces->caption(), u("Set All Subtitles forces to \"yes\""));
  EXPECT_EQ(s().g_SubsFilter.Kind, 2);
  EXPECT_EQ(f().chk_CustomSubsFilter->caption(), u("Apply custom Subtitle Filter (cut)"));
}

// --- The recent-folder lists -----------------------------------------------------

TEST_F(LoaderTest, SourcesWithTheSecondFolderGone) {
  // Only the first and third folders are made, so the second stored entry names a folder that does
  // not exist.
  const QString one = folder(u("One")), three = folder(u("Three"));
  // Preset with a fault text so the check below shows the loader clears it once the current source
  // folder exists.
  f().lbl_VideoPathFault->setCaption(u("Video Path Not Set"));
  load("sources_second_missing.ini");
  EXPECT_EQ(s().g_VideosPath, one);
  EXPECT_EQ(f().ulbl_VideosPath->caption(), one);
  EXPECT_EQ(f().lbl_VideoPathFault->caption(), u(""));
  // The list never holds an empty entry: the missing folder is left out.
  EXPECT_EQ(w().frm_SourceMRU.cmbo_MRU->list(), QStringList{three});
}

TEST_F(LoaderTest, SourcesStoredAsNone) {
  // State, caption and recent list are seeded with other values. A stored NONE empties only
  // g_VideosPath and leaves the caption and the list as they were.
  s().g_VideosPath = u("/somewhere/");
  f().ulbl_VideosPath->setCaption(u("/somewhere/"));
  w().frm_SourceMRU.cmbo_MRU->addItem(u("/earlier/"));
  load("sources_none.ini");
  EXPECT_EQ(s().g_VideosPath, u(""));
  EXPECT_EQ(f().ulbl_VideosPath->caption(), u("/somewhere/"));
  EXPECT_EQ(w().frm_SourceMRU.cmbo_MRU->list(), QStringList{u("/earlier/")});
}

TEST_F(LoaderTest, SourcesOfTwentyFolders) {
  QStringList all;
  // Twenty folders F00 to F19 are made. The first becomes the current source folder and the list
  // keeps only the next fifteen, all.mid(1, 15), so F16 to F19 are dropped.
  for (int i = 0; i < 20; ++i) all << folder(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
  load("sources_twenty.ini");
  EXPECT_EQ(s().g_VideosPath, all[0]);
  EXPECT_EQ(w().frm_SourceMRU.cmbo_MRU->list(), all.mid(1, 15));
}

TEST_F(LoaderTest, PathsAndTheTargetList) {
  // The target list is expected to hold "Target: Old" and "target" but not "Target", which is
  // already the current target. "target" counts as a separate folder from "Target".
  const QString videos = folder(u("Videos")), target = folder(u("Target")), old = folder(u("Target: Old"));
  const QString lower = folder(u("target"));
  folder(u("Subs"));
  // Disabled first, so the final check proves that loading both a source and a target folder
  // enables the run button.
  f().btn_RunOstrevin->setEnabled(false);
  load("paths.ini");
  // No Audio or Chapters folder is made, so both paths come out empty with their fault captions.
  EXPECT_EQ(s().g_AudioPath, u(""));
  EXPECT_EQ(f().lbl_AudioPathFault->caption(), u("Audio Path Not Set"));
  EXPECT_EQ(s().g_SubsPath, root() + u("Subs/"));
  EXPECT_EQ(f().lbl_SubsPathFault->caption(), u("Subtitle Path Not Set"));  // as designed: the path is set
  EXPECT_EQ(s().g_ChaptersPath, u(""));
  EXPECT_EQ(f().lbl_ChapsPathFault->caption(), u("Chapters  Path Not Set"));
  // The mkvmerge path is taken as stored, and the locations dialog switches to its local-mkvmerge
  // caption.
  EXPECT_EQ(s().g_IniSystemMkvmergePath, u("/opt/mkvmerge"));
  EXPECT_EQ(w().frm_Locations.lbl_MKVMerge_Choose->caption(), u("Using Local mkvmerge"));

  EXPECT_EQ(s().g_VideosPath, videos);
  EXPECT_TRUE(w().frm_SourceMRU.cmbo_MRU->list().isEmpty());
  // Colons are ordinary; repeats, the current folder, empty items and relative
  // paths are left out; case makes two folders.
  EXPECT_EQ(s().g_TargetPath, target);
  EXPECT_EQ(f().ulbl_TargetPath->caption(), target);
  EXPECT_EQ(w().frm_TargetMRU.cmbo_MRU->list(), (QStringList{old, lower}));
  EXPECT_TRUE(f().btn_RunOstrevin->enabled());
}

TEST_F(LoaderTest, RunButtonNeedsBothFolders) {
  const QString videos = folder(u("Videos"));
  // Only a source folder is stored. Without a target folder the run button must stay disabled.
  installText(u("[Most Recently Used Sources]\nMRU Sources=") + videos + u("\n"));
  f().btn_RunOstrevin->setEnabled(false);
  Load_Settings();
  EXPECT_EQ(s().g_VideosPath, videos);
  EXPECT_FALSE(f().btn_RunOstrevin->enabled());
}

TEST_F(LoaderTest, FirstRecentFolderGoneKeepsTheList) {
  const QString b = folder(u("B"));
  // The first entry names folder A, which is never made. The current source folder then stays
  // empty, while B still reaches the recent list.
  installText(u("[Most Recently Used Sources]\nMRU Sources=") + root() + u("A/;") + b + u("\n"));
  Load_Settings();
  EXPECT_EQ(s().g_VideosPath, u(""));
  EXPECT_EQ(w().frm_SourceMRU.cmbo_MRU->list(), QStringList{b});
}

// --- Attachments --------------------------------------------------------------------

TEST_F(LoaderTest, AttachmentsFolderMissing) {
  // Add Attachments is stored on but its folder is missing. The main box is disabled, cleared and
  // captioned "path not set", and the dialog's subfolder box and label are cleared and disabled.
  load("attachments_folder_missing.ini");
  EXPECT_FALSE(f().chk_AddAttachments->enabled());
  EXPECT_EQ(f().chk_AddAttachments->value(), 0);
  EXPECT_TRUE(s().g_AddAttachments);  // as read, before the folder was found missing
  EXPECT_EQ(s().g_AttachmentsPath, u(""));
  EXPECT_EQ(w().frm_Attachments.chk_UseSubfolders->value(), 0);
  EXPECT_FALSE(w().frm_Attachments.chk_UseSubfolders->enabled());
  EXPECT_FALSE(w().frm_Attachments.lbl_UseSubfolders->enabled());
  EXPECT_FALSE(s().g_AttachTitledSubfolders);
  EXPECT_EQ(f().chk_AddAttachments->caption(), u("Add Attachments (path not set)"));
}

TEST_F(LoaderTest, AttachmentsFolderPresent) {
  // The folder, colon and all, must exist before the load, since only an existing folder is
  // accepted as the attachments path.
  const QString fonts = folder(u("Fonts: Main"));
  load("attachments_folder_present.ini");
  EXPECT_EQ(s().g_AttachmentsPath, fonts);
  EXPECT_TRUE(f().chk_AddAttachments->enabled());
  EXPECT_EQ(f().chk_AddAttachments->value(), 1);
  EXPECT_TRUE(s().g_AddAttachments);
  EXPECT_EQ(f().chk_AddAttachments->caption(), u("Add Attachments (path set)"));
  // Widths traced: 235 * 15 = 3525 for the picture box and 225 * 15 = 3375 for the check box.
  EXPECT_EQ(f().pic_AddAttachments->width(), 235 * 15);
  EXPECT_EQ(f().chk_AddAttachments->width(), 225 * 15);
  const forms::frm_AttachmentsModel& a = w().frm_Attachments;
  // The dialog hides its fault label and shows the path label carrying the folder.
  EXPECT_FALSE(a.lbl_AttachmentsPathFault->visible());
  EXPECT_TRUE(a.lbl_AttachmentsPath->visible());
  EXPECT_EQ(a.lbl_AttachmentsPath->caption(), fonts);
  EXPECT_EQ(a.chk_UseSubfolders->value(), 1);
  EXPECT_TRUE(a.chk_UseSubfolders->enabled());
  EXPECT_TRUE(a.lbl_UseSubfolders->enabled());
  EXPECT_TRUE(s().g_AttachTitledSubfolders);
}

TEST_F(LoaderTest, AttachmentsFolderPresentWithoutSubfolders) {
  folder(u("Fonts: Main"));
  // The folder exists but Add Attachments is stored off. The box is usable but unticked, and the
  // subfolder option follows it off in both the dialog and the state.
  load("attachments_subfolders_off.ini");
  EXPECT_TRUE(f().chk_AddAttachments->enabled());
  EXPECT_EQ(f().chk_AddAttachments->value(), 0);
  EXPECT_FALSE(s().g_AddAttachments);
  EXPECT_EQ(w().frm_Attachments.chk_UseSubfolders->value(), 0);
  EXPECT_FALSE(w().frm_Attachments.chk_UseSubfolders->enabled());
  EXPECT_FALSE(w().frm_Attachments.lbl_UseSubfolders->enabled());
  EXPECT_FALSE(s().g_AttachTitledSubfolders);
}

TEST_F(LoaderTest, AttachmentsPathEmpty) {
  // An empty stored path disables and clears the main box just as a missing folder does, while the
  // shared flag keeps its stored on.
  load("attachments_path_empty.ini");
  EXPECT_FALSE(f().chk_AddAttachments->enabled());
  EXPECT_EQ(f().chk_AddAttachments->value(), 0);
  EXPECT_TRUE(s().g_AddAttachments);
  // The dialog keeps its design: the fault text shows, no path.
  EXPECT_TRUE(w().frm_Attachments.lbl_AttachmentsPathFault->visible());
  EXPECT_EQ(w().frm_Attachments.lbl_AttachmentsPath->caption(), u(""));
}

// --- Other options -------------------------------------------------------------------

TEST_F(LoaderTest, FrameRateSetWithoutAValue) {
  // Mode 2 with no value: the box keeps its tick but is disabled, and g_SetFrameRate stays false.
  load("frame_rate_without_value.ini");
  EXPECT_EQ(s().g_FrameRateMode, 2);
  EXPECT_EQ(s().g_FrameRateValue, u(""));
  EXPECT_FALSE(s().g_SetFrameRate);
  EXPECT_FALSE(f().chk_VideoFrameRate->enabled());
  EXPECT_EQ(f().chk_VideoFrameRate->value(), 1);
}

TEST_F(LoaderTest, FrameRateModes) {
  // options is the stored mode text, value the stored rate, mode and loaded the expected state,
  // and set whether a rate applies and the box is enabled.
  struct Case {
    const char* options;  // nullptr: the key is missing ("set a frame rate")
    const char* value;
    int mode;
    const char* loaded;
    bool set;
  };
  // Traced: mode texts match in any case. "EMPTYVALUE" loads as an empty rate that mode 1 still
  // accepts. "24000/1001P" comes back lower-cased. An unknown mode text gives mode 0, keeping the
  // rate as read but not setting it.
  for (const Case& c : {Case{"Use MediaInfo discovered Frame Rate", "EMPTYVALUE", 1, "", true},
                        Case{"SET A FRAME RATE", "24000/1001P", 2, "24000/1001p", true},
                        Case{nullptr, "25p", 2, "25p", true}, Case{"INVALID SELECTION", "25p", 0, "25p", false},
                        Case{"whatever", "emptyvalue", 0, "", false}}) {
    // The value line always comes first; the options line is appended only when the case has one.
    QString text = u("[Other Options]\nSet Video Frame Rate Value=") + u(c.value) + u("\n");
    if (c.options) text += u("Set Video Frame Rate Options=") + u(c.options) + u("\n");
    installText(text);
    Load_Settings();
    const char* what = c.options ? c.options : "(missing)";
    EXPECT_EQ(s().g_FrameRateMode, c.mode) << what;
    EXPECT_EQ(s().g_FrameRateValue, u(c.loaded)) << what;
    EXPECT_EQ(s().g_SetFrameRate, c.set) << what;
    EXPECT_EQ(f().chk_VideoFrameRate->enabled(), c.set) << what;
  }
}

TEST_F(LoaderTest, VideoFormat) {
  // Three loads in one test, each overwriting the previous file: an aspect ratio, then dimensions,
  // then an EmptyValue setting that leaves mode 0 and a disabled box.
  load("video_format.ini");
  EXPECT_EQ(s().g_VideoFormatMode, 1);
  EXPECT_EQ(s().g_VideoFormatValue, u("16/9"));
  EXPECT_TRUE(f().chk_VideoFormatOptions->enabled());
  EXPECT_EQ(f().chk_VideoFormatOptions->value(), 0);  // "yes" is neither on nor off: 0 for this box

  installText(u("[Video Format Options]\nAspect Ratio or Video Dimensions=Video Dimensions\nSettings=1920X1080\n"
                "Use Video Format Options=ON\n"));
  Load_Settings();
  EXPECT_EQ(s().g_VideoFormatMode, 2);
  // Stored with a capital X, the dimensions come back lower-cased.
  EXPECT_EQ(s().g_VideoFormatValue, u("1920x1080"));
  EXPECT_EQ(f().chk_VideoFormatOptions->value(), 1);

  installText(u("[Video Format Options]\nSettings=EmptyValue\n"));
  Load_Settings();
  EXPECT_EQ(s().g_VideoFormatMode, 0);
  EXPECT_EQ(s().g_VideoFormatValue, u(""));
  EXPECT_FALSE(f().chk_VideoFormatOptions->enabled());
}

// A stored choice that mkvmerge could not use is no choice: the runs would
// hand it to mkvmerge for every video. A usable format choice counts as chosen,
// so that the box and the dialog agree with what the runs apply.
TEST_F(LoaderTest, StoredVideoChoicesThatMkvmergeCannotUseAreNone) {
  // mode is the stored mode text and value the stored setting. loadedMode and loaded are the
  // expected state, where 0 means the choice was rejected.
  struct FormatCase {
    const char* mode;
    const char* value;
    int loadedMode;
    const char* loaded;
  };
  // Traced: ratios such as 16/9 and decimals such as 2.35 are kept. A zero denominator, a word,
  // NONE or EmptyValue are rejected. Dimensions need two positive numbers, so 0x1080 and 1920x
  // fail.
  for (const FormatCase& c : {FormatCase{"Aspect Ratio", "16/9", 1, "16/9"}, FormatCase{"Aspect Ratio", "2.35", 1, "2.35"},
                              FormatCase{"Aspect Ratio", "EmptyValue", 0, ""}, FormatCase{"Aspect Ratio", "NONE", 0, ""},
                              FormatCase{"Aspect Ratio", "16/0", 0, ""}, FormatCase{"Aspect Ratio", "wide", 0, ""},
                              FormatCase{"Video Dimensions", "1920x1080", 2, "1920x1080"},
                              FormatCase{"Video Dimensions", "emptyvalue", 0, ""},
                              FormatCase{"Video Dimensions", "0x1080", 0, ""},
                              FormatCase{"Video Dimensions", "1920x", 0, ""}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.value);
    installText(u("[Video Format Options]\nAspect Ratio or Video Dimensions=") + u(c.mode) + u("\nSettings=") +
                u(c.value) + u("\nUse Video Format Options=On\n"));
    // Preset to the opposite of each case's outcome, so the check below shows the loader set
    // g_FormatOptionChosen.
    s().g_FormatOptionChosen = c.loadedMode == 0;
    Load_Settings();
    EXPECT_EQ(s().g_VideoFormatMode, c.loadedMode);
    EXPECT_EQ(s().g_VideoFormatValue, u(c.loaded));
    EXPECT_EQ(s().g_FormatOptionChosen, c.loadedMode != 0);
    EXPECT_EQ(f().chk_VideoFormatOptions->enabled(), c.loadedMode != 0);
    // The box keeps its stored tick either way; only its enabled state follows whether the choice
    // was accepted.
    EXPECT_EQ(f().chk_VideoFormatOptions->value(), 1);
  }
  struct RateCase {
    const char* value;
    const char* loaded;
    bool set;
  };
  // A rate needs a positive number followed by p, matched in any case. "25" without the suffix,
  // "0p", a word and NONE in either case are rejected, while the mode stays 2.
  for (const RateCase& c : {RateCase{"25P", "25p", true}, RateCase{"NONE", "", false}, RateCase{"none", "", false},
                            RateCase{"25", "", false}, RateCase{"0p", "", false}, RateCase{"fast", "", false}}) {
    SCOPED_TRACE(c.value);
    installText(u("[Other Options]\nSet Video Frame Rate Options=Set a Frame Rate\nSet Video Frame Rate Value=") +
                u(c.value) + u("\nSet Video Frame Rate=On\n"));
    Load_Settings();
    EXPECT_EQ(s().g_FrameRateMode, 2);
    EXPECT_EQ(s().g_FrameRateValue, u(c.loaded));
    EXPECT_EQ(s().g_SetFrameRate, c.set);
    EXPECT_EQ(f().chk_VideoFrameRate->enabled(), c.set);
  }
}

TEST_F(LoaderTest, FileAndVideoTitles) {
  // The fixture ticks remove, custom and set for the file title, and custom and set for the video
  // title.
  load("titles.ini");
  // File title: removing it disables the custom and set boxes and both options.
  EXPECT_EQ(f().chk_SetFileTitle->value(), 1);
  EXPECT_EQ(f().chk_RemoveFileTitle->value(), 1);
  EXPECT_EQ(f().chk_CustomFileTitle->value(), 1);
  EXPECT_FALSE(f().chk_CustomFileTitle->enabled());
  EXPECT_FALSE(f().chk_SetFileTitle->enabled());
  // Option items are addressed by index 1 and 2, and item 2 stays selected even while disabled.
  EXPECT_FALSE(f().opt_SetFileTitle->item(1)->enabled());
  EXPECT_FALSE(f().opt_SetFileTitle->item(2)->enabled());
  EXPECT_TRUE(f().opt_SetFileTitle->item(2)->value());
  EXPECT_EQ(s().g_CustomFileTitle, u("My Files"));
  // Video title: a custom title disables the set box and both options.
  EXPECT_EQ(f().chk_SetVideoTitle->value(), 1);
  EXPECT_TRUE(f().chk_CustomVideoTitle->enabled());
  EXPECT_FALSE(f().chk_SetVideoTitle->enabled());
  EXPECT_FALSE(f().opt_SetVideoTitle->item(1)->enabled());
  EXPECT_FALSE(f().opt_SetVideoTitle->item(2)->enabled());
  EXPECT_TRUE(f().opt_SetVideoTitle->item(1)->value());
  EXPECT_EQ(s().g_CustomVideoTitle, u("Main Feature"));  // blanks around a stored value do not count
}

TEST_F(LoaderTest, SetTitleOptionsFollowTheirBox) {
  // Set File Title off disables its options and selects item 1. Set Video Title on leaves its box
  // and both options usable.
  installText(u("[Other Options]\nSet File Title=Off\nSet Video Title=On\n"));
  Load_Settings();
  EXPECT_FALSE(f().opt_SetFileTitle->item(1)->enabled());
  EXPECT_FALSE(f().opt_SetFileTitle->item(2)->enabled());
  EXPECT_TRUE(f().opt_SetFileTitle->item(1)->value());
  EXPECT_TRUE(f().opt_SetVideoTitle->item(1)->enabled());
  EXPECT_TRUE(f().opt_SetVideoTitle->item(2)->enabled());
  EXPECT_TRUE(f().chk_SetVideoTitle->enabled());
  // Tags and attachments are removed unless the file says otherwise.
  EXPECT_EQ(f().chk_RemoveAllTags->value(), 1);
  EXPECT_EQ(f().chk_RemoveAllAttachments->value(), 1);
}

TEST_F(LoaderTest, Chapters) {
  // With chapters stripped, the format label keeps format 0's caption. The label and the convert
  // box are disabled, though the convert box keeps its tick.
  load("chapters.ini");
  EXPECT_EQ(f().chk_StripChaps->value(), 1);
  EXPECT_EQ(s().g_ChaptersFormat, 0);
  EXPECT_EQ(f().lbl_ChapsFormat->caption(), u("HH:MM:SS.ff"));
  EXPECT_EQ(f().chk_ConvertTXT->value(), 1);
  EXPECT_FALSE(f().chk_ConvertTXT->enabled());
  EXPECT_FALSE(f().lbl_ChapsFormat->enabled());
  EXPECT_EQ(f().chk_ChaptersPath->value(), 1);

  // A second file names format 1 by its caption text and replaces the chapters instead. The
  // convert box and format label become usable again.
  installText(u("[Chapters]\nChapters Format=HH:MM:SS.hh(h)\nReplace With New Chapter File=On\n"));
  Load_Settings();
  EXPECT_EQ(s().g_ChaptersFormat, 1);
  EXPECT_EQ(f().lbl_ChapsFormat->caption(), u("HH:MM:SS.hh(h)"));
  EXPECT_TRUE(f().chk_ConvertTXT->enabled());
  EXPECT_TRUE(f().lbl_ChapsFormat->enabled());
}

TEST_F(LoaderTest, SplitMinutes) {
  // The stored split value loads as text even when it is not a plain number, and its fields are
  // disabled with the off colour.
  load("split_minutes.ini");
  EXPECT_EQ(s().g_SplitMinutes, u("45abc"));
  EXPECT_EQ(f().txt_SplitVideosValue->text(), u("45abc"));
  EXPECT_FALSE(f().pic_SplitVideosValue->enabled());
  EXPECT_FALSE(f().txt_SplitVideosValue->enabled());
  EXPECT_EQ(f().pic_SplitVideosValue->backColor(), kFieldOff);
  EXPECT_EQ(f().txt_SplitVideosValue->backColor(), kFieldOff);

  struct Case {
    const char* stored;
    const char* minutes;
  };
  // Traced: 5, 9.9, 1000, a word or an empty value give the default "30". 10, 999 and 12.5 are
  // kept verbatim, so the accepted range runs from 10 up to below 1000.
  for (const Case& c : {Case{"5", "30"}, Case{"9.9", "30"}, Case{"10", "10"}, Case{"999", "999"}, Case{"1000", "30"},
                        Case{"abc", "30"}, Case{"", "30"}, Case{"12.5", "12.5"}}) {
    installText(u("[Other Options]\nSplit multiple video files (minutes)=") + u(c.stored) + u("\n"));
    Load_Settings();
    EXPECT_EQ(s().g_SplitMinutes, u(c.minutes)) << c.stored;
  }
}

// --- Menu -----------------------------------------------------------------------------

TEST_F(LoaderTest, VerbosityNineBehavesAsZero) {
  // Preset to 4 so the result shows the loader replaced it with 0.
  s().g_LogVerbosity = 4;
  load("verbosity_9.ini");
  EXPECT_EQ(s().g_LogVerbosity, 0);
  EXPECT_EQ(f().mnu_VerbosityStatus->caption(), u("Log Verbosity 0 - Log Process Overview Only"));
  EXPECT_EQ(f().mnu_Process_Log->caption(), u("&Process_Log v0"));
}

TEST_F(LoaderTest, VerbosityKeyWithItsTrailingBlank) {
  // This fixture writes the key with a trailing blank, and it is still read as level 3.
  load("verbosity_with_blank.ini");
  EXPECT_EQ(s().g_LogVerbosity, 3);
  EXPECT_EQ(f().mnu_VerbosityStatus->caption(), u("Log Verbosity 3 - Include All Active Checkboxes"));
  EXPECT_EQ(f().mnu_Process_Log->caption(), u("&Process_Log v3"));
}

TEST_F(LoaderTest, VerbosityCaptions) {
  // One status caption per level, indexed by the level itself for the loop below.
  const char* status[] = {"Log Verbosity 0 - Log Process Overview Only", "Log Verbosity 1 - Include Faults and Fails",
                          "Log Verbosity 2 - Include Added Files", "Log Verbosity 3 - Include All Active Checkboxes",
                          "Log Verbosity 4 - Include All Menu Settings", "Log Verbosity 5 - Include MKVMerge Reports",
                          "Log Verbosity 6 - Include ALL MKVMerge Reports",
                          "Log Verbosity 7 - Include MKVMerge Command Line"};
  for (int level = 0; level < 8; ++level) {
    installText(u("[Menu]\nLog Verbosity=") + QString::number(level) + u("\n"));
    Load_Settings();
    EXPECT_EQ(s().g_LogVerbosity, level);
    EXPECT_EQ(f().mnu_VerbosityStatus->caption(), u(status[level]));
    EXPECT_EQ(f().mnu_Process_Log->caption(), QStringLiteral("&Process_Log v%1").arg(level));
  }
  // Anything but a single digit from 0 to 7 falls back to 0: a negative, 8, a leading zero, a
  // decimal, a word or an empty value. The state is set to 5 before each load to expose the reset.
  for (const char* other : {"-1", "8", "03", "3.0", "three", ""}) {
    installText(u("[Menu]\nLog Verbosity=") + u(other) + u("\n"));
    s().g_LogVerbosity = 5;
    Load_Settings();
    EXPECT_EQ(s().g_LogVerbosity, 0) << other;
  }
}

// --- Placements, font sizes and the options editors' sticky values ------------------

// A sticky delay comes back as the editor saved it, negative ones included.
TEST_F(LoaderTest, StickyDelayValues) {
  // Traced: only the part before a comma counts, so "0010,20" gives 10. Leading zeros drop, "-0"
  // and "" give 0, and magnitudes above 99999 clamp to ±99999. A plus, a double or lone minus,
  // letters or a dot give an empty value.
  const struct {
    const char* stored;
    const char* value;
  } cases[] = {
      {"200", "200"},   {"-200", "-200"}, {"0010,20", "10"}, {"", "0"},         {"-0", "0"},
      {"-007", "-7"},   {"123456", "99999"}, {"-123456", "-99999"}, {"+5", ""}, {"--5", ""},
      {"-", ""},        {"5x", ""},       {"1.5", ""},      {"-1,2", ""},
  };
  for (const auto& c : cases) {
    // Both editors start each round at "x", so an empty result can be told apart from an untouched
    // one.
    s().g_AudioOptEditSettings.Delay_Value = u("x");
    s().g_SubsOptEditSettings.Delay_Value = u("x");
    // The same value is stored in both option-file sections, so the audio and subtitle editors
    // must parse it identically.
    installText(u("[Audio Option Files]\nSticky Delay=On\nDelay=") + u(c.stored) +
                u("\n[Subtitle Option Files]\nSticky Delay=On\nDelay=") + u(c.stored) + u("\n"));
    Load_Settings();
    EXPECT_EQ(s().g_AudioOptEditSettings.Delay_Value, u(c.value)) << c.stored;
    EXPECT_EQ(s().g_SubsOptEditSettings.Delay_Value, u(c.value)) << c.stored;
  }
}

TEST_F(LoaderTest, PlacementsFontSizesAndStickyValues) {
  // Seeded so the check below shows the language is not read while its sticky flag is off.
  s().g_AudioOptEditSettings.Language_Value = u("kept");
  load("option_editors.ini");
  const OptEdit_Settings_Record& a = s().g_AudioOptEditSettings;
  EXPECT_EQ(a.Sticky_Title, 1);
  EXPECT_EQ(a.Title_Value, u("Director's Commentary"));
  EXPECT_EQ(a.Sticky_Language, 0);
  EXPECT_EQ(a.Language_Value, u("kept"));  // not read while its flag is off
  EXPECT_EQ(a.Sticky_Default, 1);
  EXPECT_EQ(a.Default_Value, u("yes"));
  EXPECT_EQ(a.Sticky_Forced, 1);
  EXPECT_EQ(a.Forced_Value, u(""));
  EXPECT_EQ(a.Sticky_Delay, 1);
  EXPECT_EQ(a.Delay_Value, u("10"));
  // The options editor's placement: top and left as absolute values.
  EXPECT_EQ(a.Top, 120);
  EXPECT_EQ(a.Left, 60);
  EXPECT_EQ(a.Width, 9000);
  EXPECT_EQ(a.Height, 6000);
  EXPECT_TRUE(a.Opened);

  // The subtitle editor's stored placement is incomplete, so its placement falls back to the main
  // window's as a whole, with window state 0.
  const OptEdit_Settings_Record& sub = s().g_SubsOptEditSettings;
  EXPECT_EQ(sub.Forced_Value, u("no"));
  EXPECT_EQ(sub.Delay_Value, u("-5"));
  // Four parts: the main window's placement as a whole.
  EXPECT_EQ(sub.Top, f().top());
  EXPECT_EQ(sub.Left, f().left());
  EXPECT_EQ(sub.Width, f().width());
  EXPECT_EQ(sub.Height, f().height());
  EXPECT_EQ(sub.Window_State, 0);

  // The viewers keep negative positions.
  const Window_Placement_Record& log = s().g_ProcessLogWindow;
  EXPECT_EQ(log.Top, -120);
  EXPECT_EQ(log.Left, -60);
  EXPECT_EQ(log.Window_State, 2);
  // The process log viewer's stored font size 4 is kept, and its first-run flag reads as set.
  EXPECT_EQ(log.Font_Size, 4);
  EXPECT_TRUE(log.Not_First_Run);
  const Window_Placement_Record& vfi = s().g_VFIWindow;
  EXPECT_EQ(vfi.Top, f().top());  // six parts: the main window's placement
  EXPECT_EQ(vfi.Width, f().width());
  EXPECT_EQ(vfi.Font_Size, 12);  // 12.5: halves to even
  EXPECT_FALSE(vfi.Not_First_Run);
  // The viewers' text takes the stored size.
  EXPECT_EQ(w().frm_ProcessLog.lst_ProcessLog->fontSize(), 4);
  EXPECT_EQ(w().frm_ViewVFI.txt_VideoInfo->fontSize(), 12);

  // The filter dialogs keep negative positions too (a second screen on the
  // left or above).
  EXPECT_EQ(s().g_AudioFilter.Top, -300);
  EXPECT_EQ(s().g_AudioFilter.Left, -400);
  EXPECT_EQ(s().g_AudioFilter.Height, 1);
  EXPECT_FALSE(s().g_AudioFilter.Placement_Saved);
  EXPECT_EQ(s().g_SubsFilter.Height, 2);
  EXPECT_TRUE(s().g_SubsFilter.Placement_Saved);
}

TEST_F(LoaderTest, FontSizes) {
  struct Case {
    // stored is the raw font size, or nullptr for no key; size is the expected Font_Size.
    const char* stored;  // nullptr: missing
    int size;
  };
  // Traced: missing, "emptyvalue" in any case, or a word give 10. Sizes clamp to 4..41, so 42
  // gives 41 and -7 gives 4. Fractions round to the nearest size with halves to even, so 3.9 gives
  // 4 and 13.5 gives 14.
  for (const Case& c : {Case{nullptr, 10}, Case{"emptyvalue", 10}, Case{"EmptyValue", 10}, Case{"41", 41},
                        Case{"42", 41}, Case{"4", 4}, Case{"3.9", 4}, Case{"13.5", 14}, Case{"-7", 4},
                        Case{"huge", 10}}) {
    installText(u("[ProcessLog]\n") + (c.stored ? u("Set Font Size=") + u(c.stored) : QString()) + u("\n"));
    Load_Settings();
    EXPECT_EQ(s().g_ProcessLogWindow.Font_Size, c.size) << (c.stored ? c.stored : "(missing)");
    // Windows and shared state are reset and SetUp runs again between rounds, so a size left by
    // one round cannot pass for the default in the next.
    forms::resetWindows();
    resetFoundationState();
    SettingsTest::SetUp();
  }
}

TEST_F(LoaderTest, MainWindowGeometry) {
  // The width is taken before loading, because the fixture's width is not a number and must leave
  // the width unchanged.
  const int width = f().width();
  load("main_window.ini");
  EXPECT_EQ(f().top(), 1200);
  // A negative left is kept, as for a window on a screen to the left.
  EXPECT_EQ(f().left(), -30);
  EXPECT_EQ(f().height(), 7000);  // 7000.5: halves to even
  EXPECT_EQ(f().width(), width);  // not a number: as it was
}

TEST_F(LoaderTest, MissingFileGivesTheDefaults) {
  // Nothing is installed in this test, so the settings file must not exist yet.
  ASSERT_FALSE(QFile::exists(ini()));
  // Seeded so the check below shows the missing file still applies the default NONE.
  s().g_VideosPath = u("/kept/");
  Load_Settings();
  EXPECT_FALSE(QFile::exists(ini()));  // the loader writes nothing
  EXPECT_TRUE(s().g_SaveOnExit);
  EXPECT_TRUE(f().mnu_AppendLogs->checked());
  EXPECT_FALSE(s().g_DeleteProcessedFile);  // deletion is never on by default
  EXPECT_FALSE(s().g_DeleteSundryFiles);
  EXPECT_EQ(s().g_VideosPath, u(""));  // "NONE"
  EXPECT_EQ(s().g_FrameRateMode, 2);
  EXPECT_FALSE(s().g_SetFrameRate);
  EXPECT_EQ(s().g_SplitMinutes, u("30"));
  EXPECT_EQ(s().g_AudioDelay, u("0"));
  EXPECT_EQ(f().chk_SubDefaults->value(), 1);
  EXPECT_EQ(f().chk_RemoveAllTags->value(), 1);
  // With no stored mkvmerge path, the locations dialog shows the operator wording.
  EXPECT_EQ(w().frm_Locations.lbl_MKVMerge_Choose->caption(), u("Set by Operator"));
  // The placements fall back to the main window's.
  EXPECT_EQ(s().g_ProcessLogWindow.Width, f().width());
  EXPECT_TRUE(s().g_AudioOptEditSettings.Opened);
}

// What is not a file under the settings file's name (a named pipe, a folder)
// is never opened or waited on (the pipe's wait is bounded: one that waited
// fails the test): the defaults stand, one box says what stands there and
// that the settings were not read, and a save does not write over it but
// says why it could not save.
TEST_F(LoaderTest, WhatIsNotAFileUnderTheSettingsNameGivesTheDefaultsAndABox) {
  // Records calls made through the seams so the message boxes can be counted and read back by
  // name.
  test::FakeSeamsScope seams;
  // Two rounds under the settings file's name: a named pipe, then a folder.
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
    // Calls from the previous round are cleared so each round's box counts start at zero.
    seams->calls.clear();
    // Whatever the previous round left at the path is removed, the folder recursively and the pipe
    // as a file.
    QDir(ini()).removeRecursively();
    QFile::remove(ini());
    std::unique_ptr<test::NamedPipe> fifo;
    if (pipe) {
      // The pipe object owns the FIFO for this round; made() reports whether creating it worked.
      fifo = std::make_unique<test::NamedPipe>(ini());
      ASSERT_TRUE(fifo->made());
    } else {
      ASSERT_TRUE(QDir().mkpath(ini()));
    }
    // The reason the boxes must name, built from the path and the kind of entry found there.
    const QString reason = u("Cannot read ") + ini() + (pipe ? u(": it is a named pipe") : u(": it is a folder"));
    // Both values differ from the defaults, so the checks show the defaults were applied.
    f().mnu_AppendLogs->setChecked(false);
    s().g_VideosPath = u("/kept/");
    Load_Settings();
    EXPECT_TRUE(f().mnu_AppendLogs->checked());
    EXPECT_EQ(s().g_VideosPath, u(""));
    ASSERT_EQ(seams->count(u("messageBox")), 1);
    const test::SeamCall box = seams->callsOf(u("messageBox")).first();
    EXPECT_EQ(box.title, u("Settings Not Read"));
    // The text must equal what Settings_Not_Read_Text builds from the same path and reason.
    EXPECT_EQ(box.text, Settings_Not_Read_Text(ini(), reason));
    EXPECT_TRUE(box.text.contains(reason)) << box.text.toStdString();

    // The save must refuse and report with a second box instead of writing over the entry.
    EXPECT_FALSE(Save_Settings(false));
    ASSERT_EQ(seams->count(u("messageBox")), 2);
    const test::SeamCall notSaved = seams->callsOf(u("messageBox")).last();
    EXPECT_EQ(notSaved.title, u("Settings Not Saved"));
    EXPECT_EQ(notSaved.text, Settings_Not_Saved_Text(ini(), reason));
    if (pipe) {
      // opened() stays false only if nothing opened the pipe, which shows neither the load nor the
      // save waited on it; stands() shows it is still in place.
      EXPECT_FALSE(fifo->opened()) << "the settings were waited for";
      EXPECT_TRUE(fifo->stands());
    } else {
      EXPECT_TRUE(QFileInfo(ini()).isDir());
    }
    // The program folder must hold exactly one entry, the settings name itself, with no other file
    // written beside it.
    EXPECT_EQ(QDir(m_program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{u("Ostrevin.ini")});
  }
}

// --- Files cut off, garbage and unknown sections ------------------------------------

// Every key the loader asks for is one of the key table.
TEST_F(LoaderTest, EveryKeyReadIsInTheTable) {
  // Static because a Qt message handler is a plain function pointer, so the capture-less lambda
  // can reach only storage of static duration. It is cleared first because that storage outlives a
  // single run.
  static QStringList messages;
  messages.clear();
  // Every Qt message logged during the load is captured; the test passes only if none is logged.
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });
  installFixture(u("complete.ini"));
  Load_Settings();
  // The earlier handler is put back before the check, so messages after the load reach it again.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(LoaderTest, FileCutOffInTheMiddle) {
  // Every folder the complete fixture names is made, so only the cut decides which values survive.
  for (const char* name : {"Videos", "Videos Old", "Film: Archive", "Target", "Target Old", "Audio", "Subs",
                           "Chapters", "Attachments"})
    folder(u(name));
  const QByteArray complete = fixtureBytes(u("complete.ini"));
  // The cut falls 20 bytes into this key's line. Those 20 bytes are only part of the key name,
  // with no equals sign.
  const qsizetype line = complete.indexOf("Filter out NON-English Subtitles.Enabled");
  // A result of -1 would mean the key is absent, and 0 that it opens the file; either would leave
  // no earlier keys to check.
  ASSERT_GT(line, 0);
  const qsizetype cut = line + 20;
  ASSERT_TRUE(test::writeBytes(ini(), complete.left(cut)));
  Load_Settings();
  // Before the cut: as stored.
  EXPECT_EQ(s().g_LogVerbosity, 5);
  EXPECT_EQ(s().g_AudioFilter.Languages, u("English (eng):French (fre)"));
  EXPECT_EQ(s().g_VideoFormatValue, u("1920x800"));
  EXPECT_EQ(f().chk_EngSubsOnly->value(), 1);
  // After it: the defaults, key by key.
  EXPECT_TRUE(f().chk_EngSubsOnly->enabled());
  EXPECT_EQ(f().chk_AddSubs->value(), 0);
  EXPECT_EQ(f().chk_SubDefaults->value(), 1);
  EXPECT_EQ(f().chk_ReplaceChapters->value(), 0);
  EXPECT_EQ(s().g_FrameRateMode, 2);
  EXPECT_EQ(s().g_SplitMinutes, u("30"));
  EXPECT_EQ(s().g_VideosPath, u(""));
  EXPECT_EQ(s().g_TargetPath, u(""));

  // Written back, the cut line stays and the missing keys join their sections.
  test::FakeSeamsScope seams;
  ASSERT_TRUE(Save_Settings(false));
  const QByteArray after = iniBytes();
  // The 20-byte fragment is written back unchanged on a line of its own, between CR LF pairs.
  EXPECT_TRUE(after.contains("\r\n" + complete.mid(line, 20) + "\r\n")) << after.toStdString();
  // A section and key outside the key table survive the rewrite byte for byte.
  EXPECT_TRUE(after.contains("[Experimental]\r\nTry This=1\r\n"));
  const IniDocument doc = IniDocument::fromBytes(after);
  // Keys lost to the cut are written with their defaults: Add Subtitles Off and 30 minutes.
  EXPECT_EQ(doc.read(u("Subtitles"), u("Add Subtitles"), {}), u("Off"));
  EXPECT_EQ(doc.read(u("Other Options"), u("Split multiple video files (minutes)"), {}), u("30"));
}

TEST_F(LoaderTest, FilesCutOffAnywhereLoad) {
  const QByteArray complete = fixtureBytes(u("complete.ini"));
  // Loads every third prefix of the complete fixture, from empty to nearly whole. Each must load
  // without failing and leave the verbosity within 0..7.
  for (qsizetype cut = 0; cut < complete.size(); cut += 3) {
    ASSERT_TRUE(test::writeBytes(ini(), complete.left(cut)));
    Load_Settings();
    ASSERT_GE(s().g_LogVerbosity, 0);
    ASSERT_LE(s().g_LogVerbosity, 7);
    // A full reset between prefixes, so one prefix's values cannot mask another's defaults.
    forms::resetWindows();
    resetFoundationState();
    SettingsTest::SetUp();
  }
}

TEST_F(LoaderTest, GarbageValuesFallBackKeyByKey) {
  installFixture(u("garbage.ini"));
  // Geometry is taken before loading, since numbers that do not convert must leave these design
  // values in place.
  const int left = f().left(), top = f().top(), width = f().width(), height = f().height();
  Load_Settings();
  // Numbers that do not convert leave the design values.
  EXPECT_EQ(f().left(), left);
  EXPECT_EQ(f().top(), top);
  EXPECT_EQ(f().width(), width);
  EXPECT_EQ(f().height(), height);
  EXPECT_EQ(s().g_ProcessLogWindow.Font_Size, 10);
  EXPECT_FALSE(s().g_ProcessLogWindow.Not_First_Run);
  // A placement part that does not convert takes the main window's part.
  EXPECT_EQ(s().g_ProcessLogWindow.Top, 1500);
  EXPECT_EQ(s().g_ProcessLogWindow.Left, left);
  EXPECT_EQ(s().g_ProcessLogWindow.Width, width);
  EXPECT_EQ(s().g_ProcessLogWindow.Height, height);
  EXPECT_EQ(s().g_ProcessLogWindow.Window_State, 0);
  EXPECT_EQ(s().g_VFIWindow.Top, top);  // beyond a 32-bit number
  EXPECT_EQ(s().g_VFIWindow.Left, left);
  EXPECT_EQ(s().g_AudioOptEditSettings.Top, INT_MAX);  // the most negative number, made absolute
  EXPECT_EQ(s().g_LogVerbosity, 0);
  EXPECT_EQ(s().g_AudioDelay, u("0"));
  EXPECT_EQ(s().g_SplitMinutes, u("30"));
  // An unknown frame-rate mode text gives mode 0 here, unlike the default 2 when the key is
  // missing.
  EXPECT_EQ(s().g_FrameRateMode, 0);
  EXPECT_EQ(s().g_VideoFormatMode, 0);
  EXPECT_EQ(s().g_ChaptersFormat, 1);
  EXPECT_EQ(f().chk_AddAudio->value(), 2);  // a check text that is neither on nor off: the grey state
  EXPECT_EQ(s().g_AudioOptEditSettings.Sticky_Delay, 1);
  // The sticky delay flag reads as on while its garbage value gives an empty delay.
  EXPECT_EQ(s().g_AudioOptEditSettings.Delay_Value, u(""));
  EXPECT_EQ(s().g_AudioOptEditSettings.Default_Value, u(""));
  EXPECT_EQ(s().g_AudioFilter.Count, 3);
  EXPECT_EQ(s().g_VideosPath, u(""));
  EXPECT_TRUE(w().frm_SourceMRU.cmbo_MRU->list().isEmpty());

  // Written back: the unknown sections and keys are kept, the garbage is replaced.
  test::FakeSeamsScope seams;
  ASSERT_TRUE(Save_Settings(false));
  const QByteArray after = iniBytes();
  // Unknown sections, a comment line, a line without an equals sign and an unknown key in a known
  // section are all kept with CR LF endings.
  EXPECT_TRUE(after.contains("[Unknown Before]\r\nsomething=else\r\n"));
  EXPECT_TRUE(after.contains("[Unknown After]\r\n; a comment\r\nx=y\r\n"));
  EXPECT_TRUE(after.contains("\r\nNot A Key Line\r\n"));
  EXPECT_TRUE(after.contains("\r\nExtra Key=kept\r\n"));
  const IniDocument doc = IniDocument::fromBytes(after);
  // Replaced values: verbosity 0, the grey audio box written as On, and the main window's width as
  // the number in use.
  EXPECT_EQ(doc.read(u("Menu"), u("Log Verbosity"), {}), u("0"));
  EXPECT_EQ(doc.read(u("Audio"), u("Add Audio Files"), {}), u("On"));
  EXPECT_EQ(doc.read(u("MainWindow"), u("Width"), {}), QString::number(width));
  // And the file it left loads as it stands.
  Load_Settings();
  EXPECT_EQ(f().chk_AddAudio->value(), 1);
}

}  // namespace
