#include "engine/walk_outputs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

namespace ostrevin {
namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QPair<quint64, quint64> keyOf(const File_Identity& identity) { return {identity.device, identity.inode}; }

// name is prefix, a number of at least minDigits digits (after blanks when
// the number may be padded with them), then suffix; letter case ignored.
bool numberBetween(const QString& name, const QString& prefix, const QString& suffix, qsizetype minDigits,
                   bool blanksFirst) {
  if (name.size() < prefix.size() + suffix.size() + minDigits) return false;
  if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(suffix, Qt::CaseInsensitive)) return false;
  QStringView middle = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
  while (blanksFirst && !middle.isEmpty() && middle.front() == QLatin1Char(' ')) middle = middle.mid(1);
  if (middle.size() < minDigits) return false;
  for (const QChar c : middle)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

File_Stamp Stamp_Of(const QString& path) {
  File_Stamp stamp;
  struct stat info {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.regular = S_ISREG(info.st_mode);
  stamp.device = static_cast<quint64>(info.st_dev);
  stamp.inode = static_cast<quint64>(info.st_ino);
  stamp.size = static_cast<qint64>(info.st_size);
  stamp.modifiedNs = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  return stamp;
}

bool Is_Split_Part_Name(const QString& outputName, const QString& name) {
  // "-001" (three digits or more) before the extension.
  const qsizetype dot = outputName.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? outputName : outputName.left(dot);
  const QString extension = dot < 0 ? QString() : outputName.mid(dot);
  if (numberBetween(name, stem + QLatin1Char('-'), extension, 3, false)) return true;
  // The number in the place of "%d", "%3d" or "%03d".
  static const QRegularExpression placeholder(QStringLiteral("%[0-9]*d"));
  for (auto it = placeholder.globalMatch(outputName); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (numberBetween(name, outputName.left(match.capturedStart()), outputName.mid(match.capturedEnd()), 1, true))
      return true;
  }
  return false;
}

Run_Outputs::Run_Outputs(const QString& output, bool split) : m_output(output), m_split(split) {
  const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
  m_folder = output.left(slash + 1);
  m_name = output.mid(slash + 1);
  m_before = entries();
}

QMap<QString, File_Stamp> Run_Outputs::entries() const {
  QMap<QString, File_Stamp> found;
  if (m_name.isEmpty()) return found;
  if (!m_split) {
    const File_Stamp stamp = Stamp_Of(m_output);
    if (stamp.exists) found.insert(m_output, stamp);
    return found;
  }
  // Every kind of entry, links that lead nowhere included.
  const QStringList names =
      QDir(m_folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    if (!Is_Split_Part_Name(m_name, name)) continue;
    const File_Stamp stamp = Stamp_Of(m_folder + name);
    if (stamp.exists) found.insert(m_folder + name, stamp);
  }
  return found;
}

QStringList Run_Outputs::written() const {
  QStringList files;
  const QMap<QString, File_Stamp> now = entries();
  for (auto it = now.cbegin(); it != now.cend(); ++it) {
    if (!it.value().regular) continue;
    const auto before = m_before.constFind(it.key());
    if (before == m_before.cend() || before.value() != it.value()) files << it.key();
  }
  return files;
}

void Walk_Sources::add(const QString& path) {
  const File_Identity identity = Identity_Of(path);
  if (identity.known) m_files.insert(keyOf(identity), path);
}

void Walk_Sources::addInputsOf(const QStringList& mkvmergeArgs) {
  for (qsizetype i = 0; i + 1 < mkvmergeArgs.size(); ++i) {
    const QString& arg = mkvmergeArgs[i];
    if (arg == QLatin1String("(") || arg == QLatin1String("--chapters") || arg == QLatin1String("--attach-file"))
      add(mkvmergeArgs[i + 1]);
  }
}

void Walk_Sources::addFolder(const QString& folder, const QStringList& names) {
  // Those of an earlier folder are taken first.
  while (pending()) takeSome(1000);
  m_pendingFolder = folder;
  m_pendingNames = names;
  m_taken = 0;
}

bool Walk_Sources::takeSome(int budgetMs) {
  QElapsedTimer clock;
  clock.start();
  // The clock is read every few files: one identity costs a system call.
  constexpr qsizetype kBetweenReadings = 16;
  while (pending()) {
    const qsizetype end = std::min(m_pendingNames.size(), m_taken + kBetweenReadings);
    for (; m_taken < end; ++m_taken) add(m_pendingFolder + m_pendingNames[m_taken]);
    if (clock.elapsed() >= budgetMs) break;
  }
  if (pending()) return false;
  m_pendingNames.clear();
  m_taken = 0;
  return true;
}

QString Walk_Sources::sourceAt(const File_Identity& identity) const {
  if (!identity.known) return {};
  const QString path = m_files.value(keyOf(identity));
  // A source that went to the trash on another volume left its inode free for a new file.
  return !path.isEmpty() && Identity_Of(path) == identity ? path : QString();
}

void Walk_Outputs::add(const QString& output, const QStringList& files) {
  m_names.insert(output);
  for (const QString& file : files) {
    const File_Identity identity = Identity_Of(file);
    if (identity.known) m_files.insert(keyOf(identity));
  }
}

bool Walk_Outputs::hasFile(const File_Identity& identity) const {
  return identity.known && m_files.contains(keyOf(identity));
}

QString Output_Refusal(const Run_Outputs& outputs, const QString& videoFile, const Walk_Sources& sources,
                       const Walk_Outputs& written) {
  const QString earlier = QStringLiteral("an earlier video of this batch wrote its output ");
  if (written.hasName(outputs.output())) return earlier + quoted(outputs.output());
  const File_Identity video = Identity_Of(videoFile);
  for (const QString& entry : outputs.present()) {
    const File_Identity identity = Identity_Of(entry);
    const QString its = QStringLiteral("its output ") + quoted(entry);
    if (identity.known && identity == video) return its + QStringLiteral(" is the video file itself");
    if (written.hasFile(identity)) return earlier + quoted(entry);
    if (const QString source = sources.sourceAt(identity); !source.isEmpty())
      return its + QStringLiteral(" is the source file ") + quoted(source);
    if (Is_Link(entry)) return its + QStringLiteral(" is a link");
  }
  return {};
}

}  // namespace ostrevin
