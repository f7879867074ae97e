#include "engine/video_files.h"

#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "engine/chapters.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "platform/event_waits.h"

namespace ostrevin {

namespace {
constexpr bool lowerCaseAscii(const char* text) {
  for (; *text; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80 || (*text >= 'A' && *text <= 'Z')) return false;
  return true;
}
static_assert(lowerCaseAscii(kVideoMask), "In_Video_Mask compares ASCII texts with the mask's bytes");
}  // namespace

bool In_Video_Mask(QStringView text, Qt::CaseSensitivity cs) {
  static const QString mask = QString::fromLatin1(kVideoMask);
  static const std::string_view maskBytes(kVideoMask);
  // The mask is lower-case ASCII, so a text of ASCII characters stands in it
  // as its bytes do (lower-cased when letter case is ignored): the search the
  // walk makes for every name of its folder folds no character of the mask.
  // Any other text takes the full Unicode comparison.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (const QChar unit : text) {
    const char16_t c = unit.unicode();
    if (c >= 0x80) return mask.contains(text, cs);
    const bool upper = c >= u'A' && c <= u'Z';
    bytes.push_back(static_cast<char>(upper && cs == Qt::CaseInsensitive ? c - u'A' + u'a' : c));
  }
  return maskBytes.find(bytes) != std::string_view::npos;
}

namespace {

// A path as the video-file test sees it: its file name, the position of the
// name's last "." (-1 when it has none), and whether the extension after it
// is one the test takes. Nothing is copied, so a folder of thousands of names
// that are no videos is judged without making a string for each.
struct Video_Name {
  QStringView name;
  qsizetype dot = -1;
  bool video = false;
};

Video_Name videoName(QStringView path) {
  Video_Name v;
  v.name = path.mid(path.lastIndexOf(u'/') + 1);
  v.dot = v.name.lastIndexOf(u'.');
  v.video = v.dot >= 0 && v.dot + 1 < v.name.size() && In_Video_Mask(v.name.mid(v.dot + 1), Qt::CaseInsensitive);
  return v;
}

}  // namespace

bool Is_Video_File(const QString& path, QString& baseName) {
  const Video_Name v = videoName(path);
  baseName = v.dot < 0 ? QString() : v.video ? v.name.left(v.dot).toString() : v.name.mid(v.dot + 1).toString();
  return v.video;
}

namespace {

// The base names of the names that a walk takes as videos (Is_Video_File).
Video_Base_Names videosAmong(const QStringList& fileNames) {
  QStringList baseNames;
  for (const QString& name : fileNames) {
    const Video_Name v = videoName(name);
    if (v.video) baseNames << v.name.left(v.dot).toString();
  }
  return Video_Base_Names(baseNames);
}

// The videos the walk in progress published; none outside a walk.
std::optional<Video_Base_Names> g_walkVideos;
}  // namespace

Walk_Videos_Published::Walk_Videos_Published(const QStringList& folderNames) {
  g_walkVideos = videosAmong(folderNames);
}

Walk_Videos_Published::~Walk_Videos_Published() { g_walkVideos.reset(); }

bool Walk_Videos_Are_Published() { return g_walkVideos.has_value(); }

Video_Base_Names Companion_Videos() {
  if (g_walkVideos) return *g_walkVideos;
  const QString& folder = foundation().g_VideosPath;
  if (folder.isEmpty()) return {};
  QStringList names;
  Get_Folder_Files(folder, QStringLiteral("*.*"), names);
  return videosAmong(names);
}

QString Attachment_Mime_Type(const QString& extension) {
  static const QVector<QPair<QString, QString>> table = {
      {QStringLiteral("ttf"), QStringLiteral("font/ttf")},   {QStringLiteral("otf"), QStringLiteral("font/otf")},
      {QStringLiteral("ttc"), QStringLiteral("binary")},     {QStringLiteral("gif"), QStringLiteral("image/gif")},
      {QStringLiteral("psd"), QStringLiteral("image/psd")},  {QStringLiteral("eps"), QStringLiteral("image/eps")},
      {QStringLiteral("tif"), QStringLiteral("image/tif")},  {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
      {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}, {QStringLiteral("png"), QStringLiteral("image/png")},
  };
  for (const auto& row : table)
    if (row.first == extension) return row.second;
  return {};
}

void Get_Attachments(const QString& folder, QVector<Text_Triple_Record>& list) {
  list = QVector<Text_Triple_Record>(1);
  QString dir = folder;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');

  QStringList names;
  Get_Folder_Files(dir, QString::fromLatin1(kAttachmentMask), names);
  for (const QString& name : std::as_const(names)) {
    if (name.isEmpty()) continue;
    if (!list.last().File_Name().isEmpty()) list.append(Text_Triple_Record{});
    list.last().File_Name() = name;
    list.last().Full_Path() = dir + name;
  }
  if (!list.first().File_Name().isEmpty()) {
    for (Text_Triple_Record& entry : list) {
      entry.Mime_Type() = Attachment_Mime_Type(Get_Extension(entry.File_Name()).toLower());
      foundation().g_FileMessages.AppendLine(QStringLiteral("-- Adding Attachment \"") + entry.Full_Path() +
                                             QLatin1Char('"'));
    }
  }
  platform::Let_Events_Through();
}

bool Find_Chapters_File(const QString& folder, const QString& baseName, QString& filePath) {
  QString dir = folder;
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  const QString wanted = baseName + QLatin1String(kChaptersXmlSuffix);
  const QString wantedLower = wanted.toLower();
  // The candidates: names ending with "_chapters.xml" that hold the base name
  // followed by it, by the rule of every companion (no letter or digit
  // directly before the base name, where no longer base name of another
  // video of the walk followed by it covers it).
  QStringList names;
  Get_Folder_Companion_Files(dir, QLatin1String(kChapterFileMask), Chapter_File_Test(baseName, Companion_Videos()),
                             names);
  QString exact;
  QString otherCase;
  QString other;
  for (const QString& name : std::as_const(names)) {
    if (name.isEmpty()) continue;
    const QString lower = name.toLower();
    if (name == wanted) {
      exact = name;
      break;
    }
    if (otherCase.isEmpty() && lower == wantedLower) otherCase = name;
    if (other.isEmpty()) other = name;
  }
  const QString chosen = !exact.isEmpty() ? exact : !otherCase.isEmpty() ? otherCase : other;
  if (!chosen.isEmpty()) filePath = dir + chosen;
  platform::Let_Events_Through();
  return true;
}

Companion_Test Chapter_File_Test(const QString& baseName, const Video_Base_Names& videos) {
  return Companion_Test(baseName, videos, QLatin1String(kChaptersXmlSuffix));
}

}  // namespace ostrevin
