#include "foundation/working_folders.h"

#include <QMimeData>
#include <QUrl>

#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "platform/seams.h"

namespace ostrevin {
namespace {

// The path ending with "/".
QString withSlash(const QString& path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Audio, subtitles and chapters: kept and shown, or cleared.
bool validateCompanionFolder(QString& folder, forms::Label* pathLabel, forms::Label* faultLabel,
                             forms::Label* emptyLabel) {
  if (Folder_Path_Exists(folder)) {
    faultLabel->setCaption(QString());
    folder = withSlash(folder);
    pathLabel->setCaption(folder);
    emptyLabel->setVisible(!Folder_Has_Content(folder));
    return true;
  }
  folder.clear();
  pathLabel->setCaption(QString());
  emptyLabel->setVisible(false);
  return false;
}

// The local files of a drop, in order.
QStringList droppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

}  // namespace

bool Same_Folder(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  // By what is on disk: a link to the folder, a bind mount or a second mount
  // of its volume is the same folder under another name.
  const File_Identity first = Identity_Of(a);
  const File_Identity second = Identity_Of(b);
  if (first.known && second.known) return first == second;
  // A folder that is not there (yet) can only be compared by its name.
  return withSlash(a) == withSlash(b);
}

Target_Fault Target_Fault_Of(const QString& target, const QString& videos) {
  // Writing into the video folder would put the outputs beside their sources:
  // the target is refused when it is that folder, however it is written or
  // reached (a link to it, a bind mount, a second mount of its volume).
  if (Same_Folder(target, videos)) return Target_Fault::Video_Folder;
  if (!Folder_Path_Exists(target)) return Target_Fault::Not_Found;
  return Target_Fault::None;
}

QString Target_Fault_Caption(Target_Fault fault) {
  switch (fault) {
    case Target_Fault::None: return {};
    case Target_Fault::Not_Found: return QStringLiteral("Target Path Not Set");
    case Target_Fault::Video_Folder: return QStringLiteral("It CANNOT be the same as the Video Files path.");
  }
  return {};
}

QString Target_Fault_Reason(Target_Fault fault) {
  switch (fault) {
    case Target_Fault::None: return {};
    case Target_Fault::Not_Found: return QStringLiteral("The selected path cannot be found.");
    case Target_Fault::Video_Folder: return QStringLiteral("It CANNOT be the same as the Video Files path.");
  }
  return {};
}

bool Validate_Paths(const QString& which) {
  FoundationState& s = foundation();
  auto& f = forms::windows().Startform;
  const bool all = which == QLatin1String("All");
  bool outcome = false;

  if (all || which == QLatin1String("VideosPath")) {
    if (Folder_Path_Exists(s.g_VideosPath)) {
      f.lbl_VideoPathFault->setCaption(QString());
      s.g_VideosPath = withSlash(s.g_VideosPath);
      f.ulbl_VideosPath->setCaption(s.g_VideosPath);
      outcome = true;
    } else {
      s.g_VideosPath.clear();
      f.ulbl_VideosPath->setCaption(QString());
      f.lbl_VideoPathFault->setCaption(QStringLiteral("Video Path Not Set"));
      outcome = false;
    }
  }
  if (all || which == QLatin1String("AudioPath"))
    outcome = validateCompanionFolder(s.g_AudioPath, f.ulbl_AudioPath, f.lbl_AudioPathFault, f.lbl_AudipPathEmpty);
  if (all || which == QLatin1String("SubsPath"))
    outcome = validateCompanionFolder(s.g_SubsPath, f.ulbl_SubsPath, f.lbl_SubsPathFault, f.lbl_SubsPathEmpty);
  if (all || which == QLatin1String("ChaptersPath"))
    outcome =
        validateCompanionFolder(s.g_ChaptersPath, f.ulbl_ChaptersPath, f.lbl_ChapsPathFault, f.lbl_ChapsPathEmpty);
  if (all || which == QLatin1String("TargetPath")) {
    // A target refused as the video folder was cleared; while no other target
    // was set, it is what the box stands for, and stays refused as long as it
    // is the video folder (a missing target reads as not set only once it is
    // no longer that folder).
    const QString& target = s.g_TargetPath.isEmpty() ? s.g_RefusedTarget : s.g_TargetPath;
    Target_Fault fault = Target_Fault_Of(target, s.g_VideosPath);
    if (s.g_TargetPath.isEmpty() && fault != Target_Fault::Video_Folder) fault = Target_Fault::Not_Found;
    s.g_TargetIsVideoFolder = fault == Target_Fault::Video_Folder;
    s.g_RefusedTarget = s.g_TargetIsVideoFolder ? QString(target) : QString();
    if (fault != Target_Fault::None) {
      s.g_TargetPath.clear();
      f.ulbl_TargetPath->setCaption(QString());
      // The box says why: an earlier accepted target emptied the label's caption.
      f.lbl_TargetPathFault->setCaption(Target_Fault_Caption(fault));
      f.lbl_TargetPathFault->setVisible(true);
      outcome = false;
    } else {
      f.lbl_TargetPathFault->setCaption(QString());
      s.g_TargetPath = withSlash(s.g_TargetPath);
      f.ulbl_TargetPath->setCaption(s.g_TargetPath);
      outcome = true;
    }
  }
  return outcome;
}

bool Get_Dropped_Folder(const QMimeData* data, QString& folder) {
  if (foundation().g_Busy) return false;
  const QStringList files = droppedFiles(data);
  if (files.isEmpty()) {
    folder.clear();
    return false;
  }
  QString path = files.front();
  if (!Folder_Exists(path)) Path_To_Folder(path);
  folder = withSlash(path);
  return true;
}

bool Get_Dropped_File(const QMimeData* data, QString& file) {
  const QStringList files = droppedFiles(data);
  if (!files.isEmpty() && File_Exists(files.front())) {
    file = files.front();
    return true;
  }
  file.clear();
  return false;
}

QString Error_Box_Title(int code) {
  switch (code) {
    case 401: return QStringLiteral("Error #401 - Video Path processing error!");
    case 402: return QStringLiteral("Error #402 - Audio Path processing error!");
    case 403: return QStringLiteral("Error #403 - Subtitles Path processing error!");
    case 404: return QStringLiteral("Error #404 - Chapters Path processing error!");
    case 405: return QStringLiteral("Error #405 - Target Path processing error!");
    case 440: return QStringLiteral("Error #440 - Invalid File Name.");
    default: return {};
  }
}

QString Error_Box_Text(int code, const QString& reason) {
  QStringList lines;
  auto pathLines = [&lines, &reason](const char* folder) {
    lines << QStringLiteral("When processing the %1 Path,").arg(QLatin1String(folder))
          << QStringLiteral("this program experienced an error.") << QStringLiteral(" ")
          << (reason.isEmpty() ? QStringLiteral("The selected path cannot be found.") : reason);
  };
  switch (code) {
    case 401: pathLines("Video"); break;
    case 402: pathLines("Audio"); break;
    case 403: pathLines("Subtitles"); break;
    case 404: pathLines("Chapters"); break;
    case 405: pathLines("Target"); break;
    case 440:
      lines << QStringLiteral("You did not supply a valid file name.")
            << QStringLiteral("A valid file name must be dropped here for proper operation.") << QString()
            << QStringLiteral(
                   "NOTE: The filename may contain non-displayed unicode characters. Change the filename and try "
                   "again.")
            << QString();
      break;
    default: return {};
  }
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}

void Show_Error(int& code, const QString& reason) {
  if (code < 1) return;
  const QString title = Error_Box_Title(code);
  if (title.isEmpty()) return;
  forms::windows().Startform.bringToFront();
  platform::seams().messageBox(Error_Box_Text(code, reason), platform::msg::OKOnly | platform::msg::Exclamation, title);
  code = 0;
}

}  // namespace ostrevin
