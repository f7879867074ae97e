#include "engine/companions.h"

#include <QDirIterator>

#include <algorithm>

#include "engine/chapters.h"
#include "engine/options_files.h"
#include "engine/probes.h"
#include "engine/shared_state.h"
#include "engine/text_files.h"
#include "engine/video_files.h"
#include "forms/forms.h"
#include "foundation/companion_names.h"
#include "foundation/folder_listing.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/window_helpers.h"
#include "platform/event_waits.h"

namespace ostrevin {
namespace {

QString withSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

// The mask of the subtitle discovery's one listing: the subtitle files, then
// the index files.
QString subtitleScanMask() {
  return QString::fromLatin1(kSubtitleMask) + QLatin1Char(';') + QString::fromLatin1(kVobSubIndexMask);
}

// The options file's name of a media file.
QString optionsFileName(const QString& mediaName) { return mediaName + QLatin1String(kOptionsFileSuffix); }

// The data file's name of a VobSub index file.
QString vobSubDataName(const QString& indexName) {
  return indexName.left(indexName.lastIndexOf(QLatin1Char('.'))) + QLatin1String(kVobSubDataSuffix);
}

// The names of folder that match masks and belong to the video of that base
// name among the walk's videos (foundation/companion_names.h), in listing order.
QStringList scanCompanions(const QString& folder, const QString& masks, const QString& baseName) {
  QStringList names;
  Get_Folder_Companion_Files(folder, masks, Companion_Test(baseName, Companion_Videos()), names);
  names.removeAll(QString());
  return names;
}

// The record of a file found in folder, blank but for the file's place (see
// the list protocol). File_Index is its position in the list when numbered.
Track_Options_Record& addRecord(QVector<Track_Options_Record>& list, const QString& folder, const QString& name,
                                bool numbered = true) {
  if (list.isEmpty() || list.last().Found) list.append(Track_Options_Record{});
  Track_Options_Record& r = list.last();
  r = Track_Options_Record{};
  r.Found = true;
  r.File_Name = name;
  r.Folder = folder;
  if (numbered) r.File_Index = static_cast<int>(list.size() - 1);
  return r;
}

// A companion's values as its probe gave them.
void takeProbe(Track_Options_Record& r, const File_Probe_Record& p) {
  r.Title = p.Handler_Name;
  r.Language = Get_Language_Code3(p.Language);
  r.Default = p.Default;
  r.Forced = p.Forced;
}

// Reads the options file at path (already resolved; "" for none).
bool readOptionsAt(const QString& path, QStringList& fields) {
  QString text;
  if (path.isEmpty() || !Read_Text_File(path, text)) {
    fields = QStringList(6);
    return false;
  }
  return Parse_Options_Text(text, fields);
}

// Finds the options files of one folder's companions: the exact name by its
// own, another letter case among the folder's ".opt" files, listed once and
// only when some exact name is missing.
class OptionsFileFinder {
 public:
  explicit OptionsFileFinder(const QString& folder) : m_folder(folder) {}
  QString find(const QString& name) {
    const QString wanted = optionsFileName(name);
    if (File_Exists(m_folder + wanted)) return m_folder + wanted;
    if (!m_listed) {
      Get_Folder_Files(m_folder, QStringLiteral("*.opt"), m_names);
      m_listed = true;
    }
    const QString other = Pick_Name_Any_Case(wanted, m_names);
    return other.isEmpty() ? QString() : m_folder + other;
  }

 private:
  QString m_folder;
  bool m_listed = false;
  QStringList m_names;
};

// The options-file step of one companion (steps d and e of both discoveries).
void applyOptions(Track_Options_Record& r, OptionsFileFinder& finder, bool useOptions, bool useSticky,
                  const OptEdit_Settings_Record& sticky, bool* defaultAudio) {
  if (!useOptions) return;
  QStringList fields(6);
  if (readOptionsAt(finder.find(r.File_Name), fields)) {
    r.Title = fields[0];
    r.Language = fields[1];
    r.Default = fields[2];
    r.Forced = fields[3];
    r.Delay = fields[4];
    if (defaultAudio && fields[2].toLower() == QLatin1String("yes")) *defaultAudio = true;
    r.Opt_File_Read = true;
    r.Opt_Status = 1;
    return;
  }
  r.Opt_File_Read = false;
  r.Opt_Status = 2;
  if (!useSticky) return;
  auto apply = [](int flag, const QString& value, QString& field) {
    if (flag == 1 && !value.isEmpty()) field = value;
  };
  apply(sticky.Sticky_Title, sticky.Title_Value, r.Title);
  if (sticky.Sticky_Language == 1 && !sticky.Language_Value.isEmpty())
    r.Language = Get_Language_Code3(sticky.Language_Value);
  apply(sticky.Sticky_Default, sticky.Default_Value, r.Default);
  apply(sticky.Sticky_Forced, sticky.Forced_Value, r.Forced);
  apply(sticky.Sticky_Delay, sticky.Delay_Value, r.Delay);
  r.Opt_Status = 3;
}

}  // namespace

bool Is_Companion_Name_Of(const QString& name, const QString& baseName, const Video_Base_Names& videos) {
  if (baseName.isEmpty()) return false;
  // A chapter candidate, by its own name.
  for (const char* suffix : kChapterCandidateSuffixes)
    if (name.compare(baseName + QLatin1String(suffix), Qt::CaseInsensitive) == 0) return true;
  // The companion the name stands for: the name itself, the media file of an
  // options file, the index file of a data file.
  QStringList companions{name};
  const auto endsWith = [&name](const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
  };
  if (endsWith(kOptionsFileSuffix)) companions << name.chopped(qsizetype(qstrlen(kOptionsFileSuffix)));
  if (endsWith(kVobSubDataSuffix))
    companions << name.chopped(qsizetype(qstrlen(kVobSubDataSuffix))) + QStringLiteral(".idx");
  // No name that lacks the base name can hold it: most names end here,
  // before the longer base names of the videos are gathered.
  const QString lowerBase = baseName.toLower();
  if (std::none_of(companions.cbegin(), companions.cend(),
                   [&lowerBase](const QString& c) { return c.toLower().contains(lowerBase); }))
    return false;
  const Companion_Test companionOf(baseName, videos);
  const QString subtitles = subtitleScanMask();
  for (const QString& companion : std::as_const(companions))
    if ((Matches_File_Specs(companion, QLatin1String(kAudioMask)) || Matches_File_Specs(companion, subtitles)) &&
        companionOf.holds(companion))
      return true;
  return Matches_File_Specs(name, QLatin1String(kChapterFileMask)) && Chapter_File_Test(baseName, videos).holds(name);
}

QString Find_File_Any_Case(const QString& path) {
  if (File_Exists(path)) return path;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0 || !Folder_Exists(path.left(slash + 1))) return {};
  const QString folder = path.left(slash + 1);
  const QString name = path.mid(slash + 1);
  if (name.isEmpty()) return {};
  QStringList names;
  const auto take = [&name, &names](const QString& entry) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) names << entry;
  };
  // During a walk the folder's names may come from the listing it keeps.
  if (!Visit_Kept_Listing(folder, Listed_Entries::Files_And_System,
                          [&take](const Listed_Name& entry) { take(entry.name); })) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
      it.next();
      take(it.fileName());
    }
  }
  const QString found = Pick_Name_Any_Case(name, names);
  return found.isEmpty() ? QString() : folder + found;
}

bool Get_Audio_Files(const QString& folder, const QString& baseName, QVector<Track_Options_Record>& list,
                     bool& defaultAudio) {
  defaultAudio = false;
  const QString dir = withSlash(folder);
  const auto& form = forms::windows().Startform;
  const QStringList names = scanCompanions(dir, QString::fromLatin1(kAudioMask), baseName);
  OptionsFileFinder optionsFiles(dir);
  for (const QString& name : names) {
    const int probed = Probe_Audio_File(dir + name);
    Track_Options_Record& r = addRecord(list, dir, name);
    if (probed == 1) takeProbe(r, engine().g_AudioProbe);
    applyOptions(r, optionsFiles, form.chk_UseAudioOpts->value() == 1, form.chk_ApplyDefaultAudioOpts->value() == 1,
                 foundation().g_AudioOptEditSettings, &defaultAudio);
  }
  platform::Let_Events_Through();
  return true;
}

bool Get_Subtitle_Files(const QString& folder, const QString& baseName, QVector<Track_Options_Record>& subs,
                        QVector<Track_Options_Record>& missing) {
  foundation().g_FailIndicatorShown = false;
  const QString dir = withSlash(folder);
  const auto& form = forms::windows().Startform;
  const QString subtitleMask = QString::fromLatin1(kSubtitleMask);

  // One listing serves both scans: the subtitle files first, then the index files.
  const QStringList all = scanCompanions(dir, subtitleScanMask(), baseName);
  QStringList names;
  QStringList indexNames;
  for (const QString& name : all) (Matches_File_Specs(name, subtitleMask) ? names : indexNames) << name;
  names += indexNames;
  OptionsFileFinder optionsFiles(dir);

  for (const QString& name : std::as_const(names)) {
    const QString ext = Get_Extension(name);
    if (ext == QLatin1String("idx") || ext == QLatin1String("sub")) continue;
    const int probed = Probe_Subtitle_File(dir + name);
    Track_Options_Record& r = addRecord(subs, dir, name);
    if (probed == 1) takeProbe(r, engine().g_SubsProbe);
    applyOptions(r, optionsFiles, form.chk_UseSubOpts->value() == 1, form.chk_ApplyDefaultSubOpts->value() == 1,
                 foundation().g_SubsOptEditSettings, nullptr);
  }

  for (const QString& name : std::as_const(names)) {
    if (Get_Extension(name) != QLatin1String("idx")) continue;
    const QString dataFile = dir + vobSubDataName(name);
    if (!Find_File_Any_Case(dataFile).isEmpty()) {
      Track_Options_Record& r = addRecord(subs, dir, name);
      r.Is_VobSub = true;
      r.Sub_Present = true;
      Read_VobSub_Idx(dir, name, subs);
    } else {
      Flash_Failed_Indicator(150);
      addRecord(missing, dir, name, false).Is_VobSub = true;
    }
  }
  platform::Let_Events_Through();
  return true;
}

bool Read_VobSub_Idx(const QString& folder, const QString& indexName, QVector<Track_Options_Record>& list) {
  const QString path = withSlash(folder) + indexName;
  QString optionsLanguage;
  if (forms::windows().Startform.chk_UseSubOpts->value() == 1) {
    QStringList fields(6);
    if (Read_Options_File(path, fields)) optionsLanguage = fields[1];
  }
  if (list.isEmpty()) return true;
  QString text;
  if (!File_Exists(path) || !Read_Text_File(path, text)) return true;
  Parse_VobSub_Idx_Text(text, optionsLanguage, list.last());
  return true;
}

void Parse_VobSub_Idx_Text(const QString& text, const QString& optionsLanguage, Track_Options_Record& r) {
  for (const QString& line : Split_Text_Lines(text)) {
    if (line.toLower().contains(QLatin1String("forced subs:"))) {
      const QString v = line.section(QLatin1Char(':'), 1, 1).trimmed().toLower();
      if (v == QLatin1String("on"))
        r.Forced = QStringLiteral("yes");
      else if (v == QLatin1String("off"))
        r.Forced = QStringLiteral("no");
    } else if (line.contains(QLatin1String("index:")) && line.contains(QLatin1String("id:"))) {
      const QString head = line.section(QLatin1Char(','), 0, 0);
      const QString language = head.section(QLatin1Char(':'), 1, 1).trimmed().toLower();
      r.Language = optionsLanguage.isEmpty() ? language : optionsLanguage;
    }
  }
}

bool Read_Options_File(const QString& mediaPath, QStringList& fields) {
  while (fields.size() < 6) fields.append(QString());
  return readOptionsAt(Find_File_Any_Case(optionsFileName(mediaPath)), fields);
}

bool Parse_Options_Text(const QString& text, QStringList& fields) {
  while (fields.size() < 6) fields.append(QString());
  for (const Options_File_Line& line : Split_Options_Text(text)) {
    if (line.kind == Options_File_Line::No_Equals) {
      fields = QStringList(6);
      return false;
    }
    if (line.kind != Options_File_Line::Key) continue;
    const QString& value = line.text;
    if (line.key == QLatin1String("title"))
      fields[0] = value;
    else if (line.key == QLatin1String("language"))
      fields[1] = value.isEmpty() ? QString() : Get_Language_Code3(value);
    else if (line.key == QLatin1String("default"))
      fields[2] = value;
    else if (line.key == QLatin1String("forced"))
      fields[3] = value;
    else if (line.key == QLatin1String("delay"))
      fields[4] = value;
  }
  return true;
}

}  // namespace ostrevin
