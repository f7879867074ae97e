/*
 * Loads every setting once at start-up and pushes the values into the windows' controls and the
 * shared foundation state. Load_Settings opens one IniBatch that is never committed, so all reads
 * come from one loading of the file and nothing is written. Each value goes through read(), which
 * looks the key up in the key table and passes the row's missing default to INI_Read. The steps
 * run in a fixed order: the main window comes first because every placement default is built from
 * its current place. Later steps set enabled states from boxes that earlier steps loaded.
 */
#include "foundation/settings_loader.h"

#include <QtDebug>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/recent_folders.h"
#include "foundation/settings_file.h"
#include "foundation/settings_keys.h"
#include "foundation/settings_values.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "foundation/video_choices.h"
#include "platform/seams.h"
#include "platform/text_measurer.h"

namespace ostrevin {
namespace {

using forms::CheckBox;
using forms::Control;

constexpr quint32 kFieldOffColour = 0x80000004;  // a value field that cannot be typed into
constexpr quint32 kFieldOnColour = 0x80000005;   // the window background: the field is usable
constexpr quint32 kLineOn = 0x000000;            // connector lines of a usable option
constexpr quint32 kLineOff = 0x808080;           // and of one that is not

// Must match the key table's shared placement key after trimming and ignoring case, or read()
// finds no row and answers "".
const char* const kWindowKey = "Window Size and Position (T,L,W,H,MM)";

// Converts the loader's literal section and key names for the table lookup.
QString text(const char* s) { return QString::fromUtf8(s); }

// The main window's current placement text: the fallback of every placement key.
QString currentPlacement() {
  const forms::StartformModel& f = forms::windows().Startform;
  // The fallback always carries state 0 as its fifth number, whatever the main window's state is.
  return Placement_Text(f.top(), f.left(), f.width(), f.height(), 0);
}

// The stored text of a key, or the table's missing default for it.
QString read(const char* section, const char* key) {
  // The loose matching of Find_Settings_Key lets callers drop the trailing blank of "Log Verbosity
  // ".
  const Settings_Key* k = Find_Settings_Key(text(section), text(key));
  if (!k) {
    // A key missing from the table is a programming slip. It is logged and read as "", without
    // touching the file.
    qCritical().noquote() << "Settings loader: the key" << key << "of" << section << "is not in the key table";
    return {};
  }
  // The table's own spelling goes to INI_Read, not the caller's. The placement text is built on
  // every call, even for keys whose default does not use it.
  return INI_Read(k->sectionName(), k->keyName(), Missing_Default_Of(*k, currentPlacement()));
}

// Lower-cases the stored text or, for a missing key, the table's default, so a default such as
// "Off" compares as "off".
QString readLower(const char* section, const char* key) { return read(section, key).toLower(); }

// A check text into a box: "on" 1, "off" 0, anything else the grey 2.
int readCheck(const char* section, const char* key) { return OnOff_To_Check_Value(read(section, key)); }
// The box is set even when it is disabled; later steps decide enabled states.
void loadCheck(CheckBox* box, const char* section, const char* key) { box->setValue(readCheck(section, key)); }

// A placement text as five numbers; the parts of the current placement stand
// in for a text that does not split into five, and `current` for a part that
// converts in neither.
Placement_Values readPlacement(const char* section, const char* key, const Placement_Values& current) {
  // The current placement text replaces a stored text that does not split into five parts.
  // `current` covers the single parts that still fail to convert.
  return Placement_Text_To_Values(read(section, key), currentPlacement(), current);
}

// The absolute value, safe for the most negative number.
int absolute(int v) { return v == INT_MIN ? INT_MAX : std::abs(v); }

// The check box's width for a caption: the glyph allowance of the measuring
// box chk_TestCheck plus the width of the measuring label showing the caption.
int checkBoxWidthFor(const QString& caption) {
  forms::StartformModel& f = forms::windows().Startform;
  forms::Label& label = *f.lbl_TestLabel;
  // This changes the shared measuring label's caption and size as a side effect.
  label.setCaption(caption);
  const platform::FontSpec font{label.fontName(), label.fontSize(), label.fontBold()};
  platform::TextMeasurer& m = platform::measurer();
  // The measured pixels are scaled by twips per pixel and rounded with lrint. For example, 100 px
  // at 15 twips/px gives 1500, and the measuring check box's width is then added.
  label.setWidth(static_cast<int>(std::lrint(m.textWidth(caption, font) * foundation().g_TwipsPerPixelX)));
  label.setHeight(static_cast<int>(std::lrint(m.textHeight(font) * foundation().g_TwipsPerPixelY)));
  return label.width() + f.chk_TestCheck->width();
}

// The decimal text of the number formed by the leading digits ("10,20" gives
// "10", "" gives "0"), without any limit on its length.
QString leadingNumberText(const QString& digits) {
  qsizetype end = 0;
  while (end < digits.size() && digits[end] >= u'0' && digits[end] <= u'9') ++end;
  qsizetype start = 0;
  while (start < end && digits[start] == u'0') ++start;
  return start < end ? digits.mid(start, end - start) : QStringLiteral("0");
}

// An integer text limited to -99999 .. 99999: the limit it passes, or the text itself.
QString limitedDelay(const QString& integerText) {
  const bool negative = integerText.startsWith(QLatin1Char('-'));
  const QString magnitude = leadingNumberText(negative ? integerText.mid(1) : integerText);
  // The size test catches magnitudes too long for toInt, which would fail and give 0. For example,
  // "-1234567" gives "-99999".
  if (magnitude.size() > 5 || magnitude.toInt() > 99999)
    return negative ? QStringLiteral("-99999") : QStringLiteral("99999");
  // A text within the limits comes back untouched, leading zeros included: "-0042" stays "-0042".
  return integerText;
}

// A stored sticky delay: the number formed by the leading digits of a digit list,
// or a whole number with its sign (the editor takes negative delays, so "-200"
// must come back as it was saved), limited to -99999 .. 99999; else "".
QString stickyDelay(const QString& stored) {
  // A digit list keeps only its first number: "10,20" gives "10", then it is limited.
  if (Is_Numeric_List(stored)) return limitedDelay(leadingNumberText(stored));
  if (!Is_Integer_Text(stored)) return QString();
  // Here the first character is taken as the minus sign and dropped. "-200" gives magnitude "200"
  // and comes back as "-200".
  const QString magnitude = leadingNumberText(stored.mid(1));
  // A zero magnitude comes back as "0", without a sign: "-000" gives "0".
  return magnitude == QLatin1String("0") ? magnitude : limitedDelay(QLatin1Char('-') + magnitude);
}

// --- Steps ------------------------------------------------------------------

void loadMainWindow() {
  forms::StartformModel& f = forms::windows().Startform;
  // Each dimension is read, then applied on its own, with the window's present value as the
  // fallback for a missing or non-numeric key. Each move uses the values the earlier moves left.
  const int top = Whole_Number_Or(read("MainWindow", "Top"), f.top());
  f.move(f.left(), top, f.width(), f.height());
  const int left = Whole_Number_Or(read("MainWindow", "Left"), f.left());
  f.move(left, f.top(), f.width(), f.height());
  const int height = Whole_Number_Or(read("MainWindow", "Height"), f.height());
  f.move(f.left(), f.top(), f.width(), height);
  const int width = Whole_Number_Or(read("MainWindow", "Width"), f.width());
  f.move(f.left(), f.top(), width, f.height());
}

void loadViewer(Window_Placement_Record& rec, const char* section, Control& textControl) {
  // The font size is read first so that the text control gets it at the end of the step.
  rec.Font_Size = Font_Size_Or(read(section, "Set Font Size"), rec.Font_Size);
  const Placement_Values v =
      readPlacement(section, kWindowKey, {rec.Top, rec.Left, rec.Width, rec.Height, rec.Window_State});
  rec.Top = v[0];
  rec.Left = v[1];
  rec.Width = v[2];
  rec.Height = v[3];
  rec.Window_State = v[4];
  // Reads "true", "false" or a number, keeping the record's value when the text is none of these.
  rec.Not_First_Run = Truth_Value_Or(read(section, "Not First Run"), rec.Not_First_Run);
  // The viewer's text takes the stored size now, as it does at every opening:
  // the writer stores the text's live size, so a viewer that is not opened
  // keeps the stored size instead of falling back to its designed 10.
  textControl.setFontSize(rec.Font_Size);
}

void loadSaveOnExit() {
  forms::StartformModel& f = forms::windows().Startform;
  // The item is ticked first and the flag copied from it. Only a text that True_Text_To_Bool
  // rejects turns both off. The table's default "True" keeps saving on exit when the key is
  // missing.
  f.mnu_SaveOnQuit->setChecked(true);
  foundation().g_SaveOnExit = f.mnu_SaveOnQuit->checked();
  if (!True_Text_To_Bool(read("MainWindow", "Save Settings on Exit"))) {
    f.mnu_SaveOnQuit->setChecked(false);
    foundation().g_SaveOnExit = false;
  }
}

void loadEditorPlacement(OptEdit_Settings_Record& rec, const char* section) {
  const Placement_Values v =
      readPlacement(section, kWindowKey, {rec.Top, rec.Left, rec.Width, rec.Height, rec.Window_State});
  // Editor positions are made non-negative: a stored top of -1200 becomes 1200. Width, height and
  // state keep their sign.
  rec.Top = absolute(v[0]);
  rec.Left = absolute(v[1]);
  rec.Width = v[2];
  rec.Height = v[3];
  rec.Window_State = v[4];
  // A stored height of 0 or 1 counts as an editor never opened.
  rec.Opened = rec.Height > 1;
}

// The custom filter dialog's place keeps its sign: a screen left of or above
// the primary one lies at negative positions, and each opening pulls the
// place onto the desktop of the day.
void loadFilterPlacement(Custom_Filter_Record& rec, const char* section, const char* key) {
  // The fifth fallback is 0, and the fifth value read is ignored.
  const Placement_Values v = readPlacement(section, key, {rec.Top, rec.Left, rec.Width, rec.Height, 0});
  rec.Top = v[0];
  rec.Left = v[1];
  rec.Width = v[2];
  rec.Height = v[3];
  // As with the editors, a height above 1 marks the place as saved.
  rec.Placement_Saved = rec.Height > 1;
}

void loadPaths() {
  FoundationState& s = foundation();
  forms::Forms& w = forms::windows();
  // "Last Videos Path" and "Last Target Path" are not read here; those paths come from the
  // recent-folder lists at the end of Load_Settings.
  s.g_IniSystemMkvmergePath = read("Paths", "System mkvmerge.exe Path");
  w.frm_Locations.lbl_MKVMerge_Choose->setCaption(read("Paths", "Set or read"));
  // The table's default for "Set or read" is "", so a missing key shows "Set by Operator".
  if (w.frm_Locations.lbl_MKVMerge_Choose->caption().isEmpty())
    w.frm_Locations.lbl_MKVMerge_Choose->setCaption(QStringLiteral("Set by Operator"));
  s.g_AudioPath = read("Paths", "Last Audios Path");
  // A fault label is set only for an empty path. A path that is set leaves the label's designed
  // caption as it is.
  if (s.g_AudioPath.isEmpty()) w.Startform.lbl_AudioPathFault->setCaption(QStringLiteral("Audio Path Not Set"));
  s.g_SubsPath = read("Paths", "Last Subtitles Path");
  if (s.g_SubsPath.isEmpty()) w.Startform.lbl_SubsPathFault->setCaption(QStringLiteral("Subtitle  Path Not Set"));
  s.g_ChaptersPath = read("Paths", "Last Chapters Path");
  if (s.g_ChaptersPath.isEmpty())
    w.Startform.lbl_ChapsPathFault->setCaption(QStringLiteral("Chapters  Path Not Set"));
  s.g_AttachmentsPath = read("Paths", "Attachments Path");
}

// "emptyvalue" (any case) gives "", any other text its lower-case form.
QString markerText(const char* section, const char* key) {
  const QString t = readLower(section, key);
  // Only the whole text "emptyvalue" counts as the marker, checked after lower-casing.
  return t == QLatin1String("emptyvalue") ? QString() : t;
}

void loadVideoFormat() {
  FoundationState& s = foundation();
  forms::StartformModel& f = forms::windows().Startform;
  const QString mode = readLower("Video Format Options", "Aspect Ratio or Video Dimensions");
  // The mode text must equal one of the two phrases once lower-cased. Anything else, including the
  // missing default "emptyvalue", gives mode 0.
  s.g_VideoFormatMode = mode == QLatin1String("aspect ratio") ? 1 : mode == QLatin1String("video dimensions") ? 2 : 0;
  s.g_VideoFormatValue = markerText("Video Format Options", "Settings");
  // A stored choice that mkvmerge could not use is no choice; a usable one is
  // chosen as it stands, so that the format box and the dialog agree with
  // what the runs apply.
  Settle_Video_Format(s.g_VideoFormatMode, s.g_VideoFormatValue);
  // The chosen flag and the box's enabled state use the mode after Settle_Video_Format, not the
  // stored text.
  s.g_FormatOptionChosen = s.g_VideoFormatMode != 0;
  f.chk_VideoFormatOptions->setEnabled(s.g_VideoFormatMode != 0);
  // The box's tick is loaded even when the box was just disabled.
  f.chk_VideoFormatOptions->setValue(On_Text_To_Check_Value(read("Video Format Options", "Use Video Format Options")));
}

struct Verbosity_Captions {
  const char* status;
  const char* menu;
};
// Indexed by the verbosity level 0 to 7, which loadMenu guarantees.
constexpr Verbosity_Captions kVerbosity[8] = {
    {"Log Verbosity 0 - Log Process Overview Only", "&Process_Log v0"},
    {"Log Verbosity 1 - Include Faults and Fails", "&Process_Log v1"},
    {"Log Verbosity 2 - Include Added Files", "&Process_Log v2"},
    {"Log Verbosity 3 - Include All Active Checkboxes", "&Process_Log v3"},
    {"Log Verbosity 4 - Include All Menu Settings", "&Process_Log v4"},
    {"Log Verbosity 5 - Include MKVMerge Reports", "&Process_Log v5"},
    {"Log Verbosity 6 - Include ALL MKVMerge Reports", "&Process_Log v6"},
    {"Log Verbosity 7 - Include MKVMerge Command Line", "&Process_Log v7"},
};

void loadMenu() {
  FoundationState& s = foundation();
  forms::StartformModel& f = forms::windows().Startform;
  // The two deletion switches move the user's files to the trash after a run:
  // only an explicit "true" switches one on, so a missing, empty or damaged
  // value never does.
  s.g_DeleteProcessedFile = True_Text_To_Bool(read("Menu", "Delete Processed File"));
  // The checkbox takes -1 or 0 as the boolean form expected by Bool_To_Check_Value.
  f.chk_DeleteVideoAP->setValue(Bool_To_Check_Value(s.g_DeleteProcessedFile ? -1 : 0));
  // Append Logs is on for any text but "false". A missing key reads the table's "True".
  f.mnu_AppendLogs->setChecked(False_Text_To_Bool(read("Menu", "Append Logs")));
  // This finds the table row "Log Verbosity " through trimmed matching, and INI_Read then reads
  // the key with its trailing blank.
  const QString level = read("Menu", "Log Verbosity");
  int verbosity = 0;
  // Only one character from '0' to '7' counts: '5' gives 5, while "07", "8" and "" give 0.
  if (level.size() == 1 && level[0] >= u'0' && level[0] <= u'7') verbosity = level[0].unicode() - u'0';
  s.g_LogVerbosity = verbosity;
  f.mnu_VerbosityStatus->setCaption(text(kVerbosity[verbosity].status));
  f.mnu_Process_Log->setCaption(text(kVerbosity[verbosity].menu));
  s.g_DeleteSundryFiles = True_Text_To_Bool(read("Menu", "Delete Source Video Sundry Files"));
  f.mnu_DeleteAncillaryFiles->setChecked(s.g_DeleteSundryFiles);
}

void loadAudioDelayField() {
  forms::StartformModel& f = forms::windows().Startform;
  // This runs before loadAudioOptions, which later sets the delay box to 0. So the field's state
  // here follows the box's value at this moment.
  foundation().g_AudioDelayAdjust = false;
  f.chk_AudioDelayAdjust->setEnabled(true);
  const bool on = f.chk_AudioDelayAdjust->value() >= 1;
  f.pic_AudioDelayValue->setEnabled(on);
  // The pad and the text field share one colour: the usable one when the box is ticked or grey,
  // the typed-into-nothing one otherwise.
  f.pic_AudioDelayValue->setBackColor(on ? kFieldOnColour : kFieldOffColour);
  f.txt_AudioDelayValue->setBackColor(on ? kFieldOnColour : kFieldOffColour);
}

// The sticky flags and values of one options editor.
void loadStickies(OptEdit_Settings_Record& rec, const char* section, bool forcedFallsBackToNo) {
  const auto sticky = [section](int& flag, const char* key) {
    // The flag takes 1 only for "on" in any case. The lambda reports whether the flag is on, and
    // only then is the matching value read.
    flag = On_Text_To_Check_Value(read(section, key));
    return flag == 1;
  };
  const auto yesNo = [section](const char* key, const QString& otherwise) {
    // Compared lower-cased, so "Yes" is kept as "yes"; any other text gives `otherwise`.
    const QString t = readLower(section, key);
    return t == QLatin1String("yes") || t == QLatin1String("no") ? t : otherwise;
  };
  // When a sticky flag is off, its value field keeps whatever the record already held.
  if (sticky(rec.Sticky_Title, "Sticky Titles")) rec.Title_Value = read(section, "Title");
  if (sticky(rec.Sticky_Language, "Sticky Languages")) rec.Language_Value = read(section, "Language");
  if (sticky(rec.Sticky_Default, "Sticky Default")) rec.Default_Value = yesNo("Default", QString());
  if (sticky(rec.Sticky_Forced, "Sticky Forced"))
    rec.Forced_Value = yesNo("Forced", forcedFallsBackToNo ? QStringLiteral("no") : QString());
  if (sticky(rec.Sticky_Delay, "Sticky Delay")) {
    rec.Delay_Value = stickyDelay(read(section, "Delay"));
  }
}

// The language filter boxes of one frame, steps 2 to 7 of the audio and subtitle options.
struct Filter_Keys {
  // Set to 1 by the audio options and 2 by the subtitle options.
  int kind;
  const char* section;
  const char* languages;
  const char* cutOrKeep;
  const char* keepCaption;
  const char* cutCaption;
  const char* apply;
  const char* applyEnabled;
  const char* englishOnlyEnabled;
  const char* englishOnly;
  const char* keepEnglishTitled;
};

void loadFilters(const Filter_Keys& k, Custom_Filter_Record& rec, CheckBox* custom, CheckBox* englishOnly,
                 bool& keepEnglishTitled, forms::MenuItem* keepEnglishTitledItem) {
  rec.Kind = k.kind;
  const QString languages = read(k.section, k.languages);
  // "none" in any case means no languages. The table's default "None" makes a missing key empty.
  rec.Languages = languages.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 ? QString() : languages;
  if (rec.Languages.isEmpty()) {
    custom->setEnabled(false);
    rec.Count = 0;
  } else {
    custom->setEnabled(true);
    // The count is the number of ':'-separated parts, empty ones included: "eng:fre" gives 2, and
    // so does "eng:".
    rec.Count = static_cast<int>(rec.Languages.split(QLatin1Char(':')).size());
  }

  rec.Keep_Only = Keep_To_Value(read(k.section, k.cutOrKeep));
  // Only a Keep_To_Value of 1 shows the keep caption; every other value shows the cut caption.
  custom->setCaption(text(rec.Keep_Only == 1 ? k.keepCaption : k.cutCaption));

  const QString applyText = readLower(k.section, k.apply);
  custom->setValue(OnOff_To_Check_Value(applyText));
  // The stored enabled text replaces the enabled state set above. The empty-language check below
  // then overrides it again.
  custom->setEnabled(Enabled_Text_To_Bool(read(k.section, k.applyEnabled)));
  if (rec.Languages.isEmpty()) {
    custom->setEnabled(false);
    custom->setValue(0);
  }

  englishOnly->setEnabled(Enabled_Text_To_Bool(read(k.section, k.englishOnlyEnabled)));
  const QString englishText = readLower(k.section, k.englishOnly);
  englishOnly->setValue(OnOff_To_Check_Value(englishText));

  // Any text but "false" turns it on. A missing key reads the table's "False".
  keepEnglishTitled = False_Text_To_Bool(read(k.section, k.keepEnglishTitled));
  keepEnglishTitledItem->setChecked(keepEnglishTitled);

  // The two language filters exclude each other.
  if (applyText == QLatin1String("on")) {
    englishOnly->setEnabled(false);
    englishOnly->setValue(0);
  }
  if (englishText == QLatin1String("on")) {
    custom->setEnabled(false);
    custom->setValue(0);
  }
}

// The "Auto Create ... Options" box is usable while the ".opt" box is ticked
// and usable itself; its connector lines show it.
void deriveAutoOptions(CheckBox* useOpts, CheckBox* autoOpts, forms::Line* vertical, forms::Line* horizontal) {
  // The mask keeps the value only while the box is enabled. A tick of 1 or a grey 2 enables the
  // auto box; a disabled or unticked box does not.
  autoOpts->setEnabled((useOpts->value() & (useOpts->enabled() ? -1 : 0)) != 0);
  const quint32 colour = autoOpts->enabled() ? kLineOn : kLineOff;
  vertical->setBorderColor(colour);
  horizontal->setBorderColor(colour);
}

void loadAudioOptions() {
  FoundationState& s = foundation();
  forms::StartformModel& f = forms::windows().Startform;
  // The title box is loaded before the strip box so that the strip box's disabling below is the
  // last word.
  loadCheck(f.chk_StripOrigAudioTitle, "Audio", "Strip Existing Audio Title");
  const Filter_Keys keys{1,
                         "Audio",
                         "Custom Audio Filter Language(s)",
                         "Cut or Keep Audio Languages",
                         "Apply custom Audio Filter (keep)",
                         "Apply custom Audio Filter (cut)",
                         "Apply custom Audio Filter",
                         "Apply custom Audio Filter.Enabled",
                         "Filter out NON-English Audio.Enabled",
                         "Filter out NON-English Audio",
                         "Keep English Titled Audio"};
  loadFilters(keys, s.g_AudioFilter, f.chk_CustomAudioFilter, f.chk_EngAudioOnly, s.g_KeepEnglishTitledAudio,
              f.mnu_KeepEnglishTitledAudio);

  // Read and not applied: the delay option starts off at every start.
  read("Audio", "Audio Delay Adjust");
  f.chk_AudioDelayAdjust->setValue(0);

  loadCheck(f.chk_StripOrigAudio, "Audio", "Strip Existing Audio");
  // Only a full tick disables the audio boxes; a grey 2 leaves them as they are.
  if (f.chk_StripOrigAudio->value() == 1) {
    for (CheckBox* box : {f.chk_StripOrigAudioTitle, f.chk_CustomAudioFilter, f.chk_EngAudioOnly, f.chk_AudioDelayAdjust})
      box->setEnabled(false);
  }

  const QString delay = read("Audio", "Audio Delay");
  // A text that is not an integer sets the delay to "0" and leaves the text field's content
  // unchanged.
  if (!Is_Integer_Text(delay)) {  // also an empty text
    s.g_AudioDelay = QStringLiteral("0");
  } else {
    // For example, "150000" is stored and shown as "99999".
    s.g_AudioDelay = limitedDelay(delay);
    f.txt_AudioDelayValue->setText(s.g_AudioDelay);
  }

  loadCheck(f.chk_AddAudio, "Audio", "Add Audio Files");
  loadCheck(f.chk_UseAudioOpts, "Audio", "Use Audio .opt files");
  // Any nonzero value, grey included, makes the .opt box usable. deriveAutoOptions must follow
  // both loads because it reads this enabled state.
  f.chk_UseAudioOpts->setEnabled(f.chk_AddAudio->value() != 0);
  loadCheck(f.chk_ApplyDefaultAudioOpts, "Audio", "Auto Create Audio Options");
  deriveAutoOptions(f.chk_UseAudioOpts, f.chk_ApplyDefaultAudioOpts, f.lin_AV, f.lin_AH);
  loadCheck(f.chk_AudioPath, "Audio", "Alternate Audio File Path");
}

// "Set All Subtitles defaults to "yes"" or "... "no"", with its tag and width.
void loadSubtitleFlagBox(CheckBox* box, const char* valueKey, const char* yesNoKey, const char* captionStart) {
  box->setValue(On_Text_To_Check_Value(read("Subtitles", valueKey)));
  // Only "yes" in any case gives the "yes" tag; the table's default "yes" covers a missing key.
  const QString tag = readLower("Subtitles", yesNoKey) == QLatin1String("yes") ? QStringLiteral("yes") : QStringLiteral("no");
  const QString caption = text(captionStart) + QLatin1Char('"') + tag + QLatin1Char('"');
  box->setCaption(caption);
  box->setTag(tag);
  // The width is sized to the caption, for example Set All Subtitles defaults to "yes", measured
  // through the shared test label.
  box->setWidth(checkBoxWidthFor(caption));
}

void loadSubtitleOptions() {
  FoundationState& s = foundation();
  forms::StartformModel& f = forms::windows().Startform;
  loadCheck(f.chk_StripOrigSubsTitle, "Subtitles", "Strip Existing Subtitles Title");
  const Filter_Keys keys{2,
                         "Subtitles",
                         "Custom Subtitle Filter Language(s)",
                         "Cut or Keep Subtitle Languages",
                         "Apply custom Subtitle Filter (keep)",
                         "Apply custom Subtitle Filter (cut)",
                         "Apply custom Subtitle Filter",
                         "Apply custom Subtitle Filter.Enabled",
                         "Filter out NON-English Subtitles.Enabled",
                         "Filter out NON-English Subtitles",
                         "Keep English Titled Subtitles"};
  loadFilters(keys, s.g_SubsFilter, f.chk_CustomSubsFilter, f.chk_EngSubsOnly, s.g_KeepEnglishTitledSubs,
              f.mnu_KeepEnglishTitledSubs);

  loadCheck(f.chk_StripOrigSubs, "Subtitles", "Strip Existing Subtitles");
  loadSubtitleFlagBox(f.chk_SubDefaults, "Set All Subtitle defaults", "Set All Subtitle defaults to no/yes",
                      "Set All Subtitles defaults to ");
  loadSubtitleFlagBox(f.chk_SubForces, "Set All Subtitle forces", "Set All Subtitle forces to no/yes",
                      "Set All Subtitles forces to ");
  // This runs after the flag boxes are loaded, because loadSubtitleFlagBox sets values and
  // captions but no enabled state.
  if (f.chk_StripOrigSubs->value() == 1) {
    for (CheckBox* box :
         {f.chk_StripOrigSubsTitle, f.chk_EngSubsOnly, f.chk_CustomSubsFilter, f.chk_SubDefaults, f.chk_SubForces})
      box->setEnabled(false);
  }

  loadCheck(f.chk_AddSubs, "Subtitles", "Add Subtitles");
  loadCheck(f.chk_UseSubOpts, "Subtitles", "Use Subtitle .opt files");
  // This must precede deriveAutoOptions, which reads the .opt box's enabled state.
  f.chk_UseSubOpts->setEnabled(f.chk_AddSubs->value() != 0);
  loadCheck(f.chk_ApplyDefaultSubOpts, "Subtitles", "Auto Create Sub Options");
  deriveAutoOptions(f.chk_UseSubOpts, f.chk_ApplyDefaultSubOpts, f.lin_SV, f.lin_SH);
  loadCheck(f.chk_SubsPath, "Subtitles", "Alternate Subtitle File Path");
}

void loadChapters() {
  forms::StartformModel& f = forms::windows().Startform;
  loadCheck(f.chk_StripChaps, "Chapters", "Strip Existing Chapters");
  // Any text other than the ff format, once lower-cased, selects the hundredths format 1. A
  // missing key reads the ff default and gives 0.
  const bool hundredths = readLower("Chapters", "Chapters Format") != QLatin1String("hh:mm:ss.ff");
  foundation().g_ChaptersFormat = hundredths ? 1 : 0;
  f.lbl_ChapsFormat->setCaption(hundredths ? QStringLiteral("HH:MM:SS.hh(h)") : QStringLiteral("HH:MM:SS.ff"));
  loadCheck(f.chk_ConvertTXT, "Chapters", "Convert TXT to XML Chapters");
  loadCheck(f.chk_ReplaceChapters, "Chapters", "Replace With New Chapter File");
  f.chk_ConvertTXT->setEnabled(f.chk_ReplaceChapters->value() != 0);
  // The format label follows the Convert box's enabled state, not its tick.
  f.lbl_ChapsFormat->setEnabled(f.chk_ConvertTXT->enabled());
  loadCheck(f.chk_ChaptersPath, "Chapters", "Alternate Chapters File Path");
}

void loadFrameRate() {
  FoundationState& s = foundation();
  forms::StartformModel& f = forms::windows().Startform;
  const QString mode = readLower("Other Options", "Set Video Frame Rate Options");
  // The modes use exact lower-cased phrases. A missing key reads "set a frame rate" and gives mode
  // 2; any other text gives 0.
  s.g_FrameRateMode = mode == QLatin1String("use mediainfo discovered frame rate") ? 1
                      : mode == QLatin1String("set a frame rate")                  ? 2
                                                                                   : 0;
  s.g_FrameRateValue = markerText("Other Options", "Set Video Frame Rate Value");
  // "none" or a rate mkvmerge cannot read counts as no rate.
  Settle_Frame_Rate(s.g_FrameRateValue);
  loadCheck(f.chk_VideoFrameRate, "Other Options", "Set Video Frame Rate");
  // The option is usable for mode 1 always, for mode 2 only with a rate left after
  // Settle_Frame_Rate, and never for mode 0.
  s.g_SetFrameRate = !(s.g_FrameRateMode == 0 || (s.g_FrameRateMode == 2 && s.g_FrameRateValue.isEmpty()));
  f.chk_VideoFrameRate->setEnabled(s.g_SetFrameRate);
}

// The file title or the video title options.
void loadTitleOptions(CheckBox* setTitle, forms::OptionButtonArray* option, CheckBox* removeTitle,
                      CheckBox* customTitle, QString& customText, const char* setKey, const char* optionKey,
                      const char* removeKey, const char* customKey, const char* customTextKey) {
  const auto enableButtons = [option](bool on) {
    // The lambda switches both buttons of the option array together.
    option->item(1)->setEnabled(on);
    option->item(2)->setEnabled(on);
  };
  loadCheck(setTitle, "Other Options", setKey);
  enableButtons(setTitle->value() != 0);
  // "force" in any case selects button 2; anything else, including the table's "if empty", selects
  // button 1.
  option->item(readLower("Other Options", optionKey) == QLatin1String("force") ? 2 : 1)->setValue(true);
  loadCheck(removeTitle, "Other Options", removeKey);
  // A ticked remove box disables the custom box before that box's own value is loaded, so the
  // custom box stays disabled whatever it loads.
  if (removeTitle->value() > 0) {
    customTitle->setEnabled(false);
    setTitle->setEnabled(false);
    enableButtons(false);
  }
  loadCheck(customTitle, "Other Options", customKey);
  // A ticked custom title also locks out the plain set-title choice and its buttons.
  if (customTitle->value() > 0) {
    setTitle->setEnabled(false);
    enableButtons(false);
  }
  // The custom text is read in every case, even when its box is off.
  customText = read("Other Options", customTextKey);
}

void loadAttachments() {
  FoundationState& s = foundation();
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = w.Startform;
  forms::frm_AttachmentsModel& a = w.frm_Attachments;
  loadCheck(f.chk_RemoveAllTags, "Other Options", "Remove All Original Tags");
  loadCheck(f.chk_RemoveAllAttachments, "Other Options", "Remove All Original Attachments");
  loadCheck(f.chk_AddAttachments, "Other Options", "Add Attachments");
  s.g_AddAttachments = Int_To_Bool(f.chk_AddAttachments->value());

  // What the subfolder box's click handler does whenever its value changes.
  const auto setUseSubfolders = [&a, &s](int value) {
    a.chk_UseSubfolders->setValue(value);
    s.g_AttachTitledSubfolders = a.chk_UseSubfolders->value() != 0;
  };
  // There are three cases: no path leaves Add Attachments disabled and unticked; a path whose
  // folder is gone is cleared and turns off the subfolder option as well; an existing folder loads
  // the subfolder option and shows the path.
  if (s.g_AttachmentsPath.isEmpty()) {
    f.chk_AddAttachments->setEnabled(false);
    f.chk_AddAttachments->setValue(0);
  } else if (!Folder_Exists(s.g_AttachmentsPath)) {
    s.g_AttachmentsPath.clear();
    f.chk_AddAttachments->setEnabled(false);
    f.chk_AddAttachments->setValue(0);
    setUseSubfolders(0);
    a.chk_UseSubfolders->setEnabled(false);
    a.lbl_UseSubfolders->setEnabled(false);
  } else {
    setUseSubfolders(readCheck("Other Options", "Attach Contents of Titled Subfolders Instead"));
    // The subfolder box and its label are usable only when the stored value ticked it.
    a.chk_UseSubfolders->setEnabled(a.chk_UseSubfolders->value() != 0);
    a.lbl_UseSubfolders->setEnabled(a.chk_UseSubfolders->value() != 0);
    f.chk_AddAttachments->setEnabled(true);
    f.chk_AddAttachments->setCaption(QStringLiteral("Add Attachments (path set)"));
    const double px = s.g_TwipsPerPixelX;
    // Pixel widths are converted to twips and rounded: at 15 twips/px, 235 gives 3525.
    f.pic_AddAttachments->setWidth(static_cast<int>(std::lrint(235 * px)));
    f.chk_AddAttachments->setWidth(static_cast<int>(std::lrint(225 * px)));
    a.lbl_AttachmentsPathFault->setVisible(false);
    a.lbl_AttachmentsPath->setVisible(true);
    a.lbl_AttachmentsPath->setCaption(s.g_AttachmentsPath);
  }
}

void loadSplitMinutes() {
  FoundationState& s = foundation();
  forms::StartformModel& f = forms::windows().Startform;
  const QString t = readLower("Other Options", "Split multiple video files (minutes)");
  const double minutes = Val(t);
  // An empty text or a leading number outside 10 to 999 becomes "30". Otherwise the lower-cased
  // text is kept whole, not only its number.
  s.g_SplitMinutes = t.isEmpty() || minutes < 10 || minutes > 999 ? QStringLiteral("30") : t;
  f.txt_SplitVideosValue->setText(s.g_SplitMinutes);
  // The field is disabled at every start, whatever was stored.
  f.pic_SplitVideosValue->setEnabled(false);
  f.pic_SplitVideosValue->setBackColor(kFieldOffColour);
  f.txt_SplitVideosValue->setBackColor(kFieldOffColour);
  f.txt_SplitVideosValue->setEnabled(false);
}

void loadRecentFolders(const char* section, const char* key, QString& current, forms::Label* pathLabel,
                       forms::Label* faultLabel, forms::ListControl* list) {
  const Recent_Folders_Read r = Read_Recent_Folders(read(section, key));
  // Nothing leaves the path and its labels unchanged; the empty marker clears only the path;
  // folders fill the path, the labels and the list.
  switch (r.outcome) {
    case Recent_Folders_Read::Nothing:
      return;
    case Recent_Folders_Read::Empty_Marker:
      current.clear();
      return;
    case Recent_Folders_Read::Folders:
      break;
  }
  current = r.current;
  pathLabel->setCaption(current);
  faultLabel->setCaption(QString());
  // Entries are appended in the order Read_Recent_Folders gives them, after any items the list
  // already holds.
  for (const QString& entry : r.entries) list->addItem(entry);
}

}  // namespace

QString Settings_Not_Read_Text(const QString& path, const QString& reason) {
  const QString crlf = QStringLiteral("\r\n");
  // The parts are joined with CRLF, and an empty reason is replaced by a fixed sentence.
  return QStringLiteral("The settings could not be read from the file") + crlf + path + crlf + crlf +
         (reason.isEmpty() ? QStringLiteral("The reason is not known.") : reason) + crlf + crlf +
         QStringLiteral("The program starts with its default settings; the file was left as it is.");
}

void Load_Settings() {
  // One reading of the file serves every key; nothing is written.
  IniBatch file;
  // A failed load shows the message only when a path is set. With no path every key silently reads
  // its default, as it also does after the message.
  if (!file.document() && !file.path().isEmpty())
    platform::seams().messageBox(Settings_Not_Read_Text(file.path(), file.loadError()),
                                 platform::msg::OKOnly | platform::msg::Exclamation,
                                 QString::fromUtf8(kSettingsNotReadTitle));
  FoundationState& s = foundation();
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = w.Startform;

  // This must run first: every later placement default is built from the main window's place it
  // sets.
  loadMainWindow();
  loadViewer(s.g_ProcessLogWindow, "ProcessLog", *w.frm_ProcessLog.lst_ProcessLog);
  loadViewer(s.g_VFIWindow, "View Video File Info", *w.frm_ViewVFI.txt_VideoInfo);
  loadSaveOnExit();
  loadEditorPlacement(s.g_AudioOptEditSettings, "Audio Option Files");
  loadEditorPlacement(s.g_SubsOptEditSettings, "Subtitle Option Files");
  loadFilterPlacement(s.g_AudioFilter, "Audio", "Custom Audio Filter Window Size and Position (T,L,W,H,MM)");
  loadFilterPlacement(s.g_SubsFilter, "Subtitles", "Custom Subtitle Filter Window Size and Position (T,L,W,H,MM)");
  loadPaths();
  loadVideoFormat();
  loadMenu();
  loadAudioDelayField();
  // Each editor's stickies load just before its option frame.
  loadStickies(s.g_AudioOptEditSettings, "Audio Option Files", false);
  loadAudioOptions();
  loadStickies(s.g_SubsOptEditSettings, "Subtitle Option Files", true);
  loadSubtitleOptions();
  loadChapters();
  loadFrameRate();
  loadTitleOptions(f.chk_SetFileTitle, f.opt_SetFileTitle, f.chk_RemoveFileTitle, f.chk_CustomFileTitle,
                   s.g_CustomFileTitle, "Set File Title", "Set File Title Option", "Remove File Title",
                   "Set Custom File Title", "Set Custom File Title Text");
  loadTitleOptions(f.chk_SetVideoTitle, f.opt_SetVideoTitle, f.chk_RemoveVideoTitle, f.chk_CustomVideoTitle,
                   s.g_CustomVideoTitle, "Set Video Title", "Set Video Title Option", "Remove Video Title",
                   "Set Custom Video Title", "Set Custom Video Title Text");
  loadAttachments();
  loadSplitMinutes();
  loadRecentFolders("Most Recently Used Sources", "MRU Sources", s.g_VideosPath, f.ulbl_VideosPath,
                    f.lbl_VideoPathFault, w.frm_SourceMRU.cmbo_MRU);
  loadRecentFolders("Most Recently Used Destinations", "MRU Targets", s.g_TargetPath, f.ulbl_TargetPath,
                    f.lbl_TargetPathFault, w.frm_TargetMRU.cmbo_MRU);
  // The run button is only ever enabled here, and only when both recent-folder steps left a path.
  if (!s.g_VideosPath.isEmpty() && !s.g_TargetPath.isEmpty()) f.btn_RunOstrevin->setEnabled(true);
  // The filter modes are derived last, after every filter box and record above is loaded.
  Set_Audio_Filter_Mode();
  Set_Subtitle_Filter_Mode();
}

}  // namespace ostrevin
