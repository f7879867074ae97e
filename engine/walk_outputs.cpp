#include "engine/walk_outputs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/shared_state.h"
#include "foundation/system_facts.h"

namespace ostrevin {
namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QPair<quint64, quint64> keyOf(const File_Identity& identity) { return {identity.device, identity.inode}; }

// The entry itself is there (a link not followed, one that leads nowhere too).
bool entryExists(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isPlainFile(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// The name's extension with its "." ("" when it has none).
QString extensionOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

// The number of a part name: the digits between prefix and suffix (at least
// three), or -1. Letter case ignored.
qint64 partNumber(const QString& name, const QString& prefix, const QString& suffix) {
  if (name.size() < prefix.size() + suffix.size() + 3) return -1;
  if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(suffix, Qt::CaseInsensitive)) return -1;
  const QStringView middle = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
  for (const QChar c : middle)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
  bool ok = false;
  const qint64 number = middle.toLongLong(&ok);
  return ok ? number : -1;
}

// Letters and digits only: no "%", nothing mkvmerge or a shell reads.
QString randomTag() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString tag;
  for (int i = 0; i < 12; ++i)
    tag += QLatin1Char(kChars[QRandomGenerator::system()->bounded(static_cast<int>(sizeof(kChars) - 1))]);
  return tag;
}

}  // namespace

QString Part_Number_Text(qint64 number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

namespace {

// A look at the target reads at most this many entries of the folder; past
// them it asks for the part names one by one instead.
constexpr int kListedAtMost = 1000;
// Asked one by one, part numbers are tried from 1 on until this many in a
// row are missing: an earlier set of fewer than 100 parts (over 16 hours of
// video at the shortest split) is found whatever its gaps, a larger one as
// long as no gap in it is as long. Each name asked for costs a system call,
// and a look at a large target must cost about what one at an empty one
// costs.
constexpr qint64 kMissingInARow = 99;

// The part numbers a name may carry, added to numbers: a "-" and digits as
// mkvmerge writes a part's number (three at least, "001", "1000"; not "01",
// "0001" or "000"), then the name's end or a ".". Only the digits count: what
// stands before them is judged by the file system, when it is asked for the
// part's name in the output's spelling.
void addPartNumbers(const char* name, std::set<qint64>& numbers) {
  for (const char* at = std::strchr(name, '-'); at; at = std::strchr(at + 1, '-')) {
    const char* digits = at + 1;
    const char* end = digits;
    qint64 number = 0;
    while (*end >= '0' && *end <= '9' && end - digits < 18) number = number * 10 + (*end++ - '0');
    const qsizetype count = end - digits;
    if (count >= 3 && (*end == '\0' || *end == '.') && number > 0 && (count == 3 || *digits != '0'))
      numbers.insert(number);
  }
}

// The part numbers the entries of the open folder may carry (addPartNumbers),
// read in the system's large batches; false when the folder holds more than
// kListedAtMost entries or cannot be read to its end.
bool listedPartNumbers(int folder, std::set<qint64>& numbers) {
  const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    ::close(own);
    return false;
  }
  int read = 0;
  bool whole = true;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (++read > kListedAtMost) {
      whole = false;
      break;
    }
    addPartNumbers(entry->d_name, numbers);
  }
  if (errno != 0) whole = false;
  ::closedir(dir);
  return whole;
}

}  // namespace

QStringList Present_Outputs(const QString& output, bool split) {
  QStringList found;
  const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
  const QString folder = output.left(slash + 1);
  const QString name = output.mid(slash + 1);
  if (name.isEmpty()) return found;
  if (!split) {
    if (entryExists(output)) found << output;
    return found;
  }
  const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return found;
  // Each part's name in the output's spelling, as the file system finds it:
  // on a volume that ignores letter case "b-001.mkv" finds "B-001.MKV".
  const QString extension = extensionOf(name);
  const QString stem = name.left(name.size() - extension.size()) + QLatin1Char('-');
  const QByteArray stemBytes = QFile::encodeName(stem);
  const QByteArray extensionBytes = QFile::encodeName(extension);
  const auto stands = [&](qint64 number) {
    const QByteArray part = stemBytes + Part_Number_Text(number).toLatin1() + extensionBytes;
    struct stat info {};
    return ::fstatat(dir, part.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  };
  std::vector<qint64> numbers;
  std::set<qint64> listed;
  if (listedPartNumbers(dir, listed)) {
    // A folder of few entries: the numbers its names carry.
    for (const qint64 number : listed)
      if (stands(number)) numbers.push_back(number);
  } else {
    // A folder of many entries is not read through: the part names are asked for.
    for (qint64 number = 1, last = 0; number - last <= kMissingInARow; ++number)
      if (stands(number)) {
        numbers.push_back(number);
        last = number;
      }
  }
  ::close(dir);
  for (const qint64 number : numbers) found << folder + stem + Part_Number_Text(number) + extension;
  return found;
}

namespace {

// The extension the working files get: the output's own when it reads
// plainly (it tells mkvmerge the kind of file, ".webm"), else ".mkv".
QString workingExtension(const QString& outputName) {
  static const QRegularExpression plain(QStringLiteral("^\\.[A-Za-z0-9]{1,8}$"));
  const QString extension = extensionOf(outputName);
  return plain.match(extension).hasMatch() ? extension : QStringLiteral(".mkv");
}

constexpr char kRecordHead[] = "[Ostrevin run]\n";
constexpr char kEarlierSuffix[] = ".earlier";

// Locks the whole open file for this open file description (F_OFD_SETLK):
// 0, or the system's reason (EAGAIN or EACCES where another holds it).
int lockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// Locks a run's new record (its path given) as lockWhole does, or fails
// with the refusal a test makes happen there.
int lockRecord(int fd, const QByteArray& path) {
  const auto& fault = engine().recordLockFault;
  if (const int error = fault ? fault(QFile::decodeName(path)) : 0; error != 0) return error;
  return lockWhole(fd);
}

bool writeWhole(int fd, const QByteArray& bytes) {
  for (qsizetype at = 0; at < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
  }
  return true;
}

// The open file is the entry at path.
bool standsAt(int fd, const QByteArray& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// The record's marks: "<key>0" written whole, each mark one byte set to "1" in place.
constexpr char kFinishedKey[] = "Finished=";
constexpr char kHandedKey[] = "Handed=";
// The most of a record that is read.
constexpr qint64 kRecordMost = qint64{1} << 20;

// A file's stamp as a record line keeps it, and back.
QByteArray stampText(const File_Stamp& stamp) {
  return QByteArray::number(stamp.identity.device) + ' ' + QByteArray::number(stamp.identity.inode) + ' ' +
         QByteArray::number(stamp.kind) + ' ' + QByteArray::number(stamp.size) + ' ' +
         QByteArray::number(stamp.modifiedNs) + ' ' + QByteArray::number(stamp.bornNs) + ' ' +
         QByteArray::number(stamp.generation);
}
bool stampFromText(const QList<QByteArray>& fields, File_Stamp& stamp) {
  if (fields.size() != 7) return false;
  bool ok[7] = {};
  stamp.identity.device = fields[0].toULongLong(&ok[0]);
  stamp.identity.inode = fields[1].toULongLong(&ok[1]);
  stamp.identity.known = true;
  stamp.kind = fields[2].toUInt(&ok[2]);
  stamp.size = fields[3].toLongLong(&ok[3]);
  stamp.modifiedNs = fields[4].toLongLong(&ok[4]);
  stamp.bornNs = fields[5].toLongLong(&ok[5]);
  stamp.generation = fields[6].toLongLong(&ok[6]);
  return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; });
}

// A final name a record may give: a plain name of one entry of its folder
// (not "." or "..", no "/", no control character, such as a line break or
// a NUL that a percent sign wrote).
bool plainName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
    return c == QLatin1Char('/') || c.category() == QChar::Other_Control;
  });
}

}  // namespace

QString Run_Record_Name(const QString& stem) { return stem + QStringLiteral(".run"); }

Working_Output::Working_Output(const QString& finalOutput, bool split) : m_finalOutput(finalOutput), m_split(split) {
  const qsizetype slash = finalOutput.lastIndexOf(QLatin1Char('/'));
  m_folder = finalOutput.left(slash + 1);
  const QString extension = extensionOf(finalOutput.mid(slash + 1));
  m_finalStem = finalOutput.left(finalOutput.size() - extension.size());
  m_extension = workingExtension(finalOutput.mid(slash + 1));
  if (m_folder.isEmpty()) return;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString stem = QStringLiteral(".ostrevin-") + randomTag();
    // Its record's O_EXCL name reserves the stem; the names the run writes
    // first must be free too (a volume that ignores letter case finds them
    // in any case).
    if (entryExists(m_folder + stem + m_extension) ||
        (split && entryExists(m_folder + stem + QStringLiteral("-001") + m_extension)))
      continue;
    if (!makeRecord(stem) && errno == EEXIST) continue;
    m_stem = stem;
    return;
  }
}

Working_Output::Working_Output(Working_Output&& other) noexcept
    : m_finalOutput(std::move(other.m_finalOutput)),
      m_folder(std::move(other.m_folder)),
      m_finalStem(std::move(other.m_finalStem)),
      m_stem(std::move(other.m_stem)),
      m_extension(std::move(other.m_extension)),
      m_split(other.m_split),
      m_record(std::exchange(other.m_record, -1)),
      m_finishedAt(other.m_finishedAt),
      m_handedAt(other.m_handedAt),
      m_parts(other.m_parts) {}

Working_Output Working_Output::namesOnly() const {
  Working_Output names;
  names.m_finalOutput = m_finalOutput;
  names.m_folder = m_folder;
  names.m_finalStem = m_finalStem;
  names.m_stem = m_stem;
  names.m_extension = m_extension;
  names.m_split = m_split;
  names.m_parts = m_parts;
  return names;
}

Working_Output::~Working_Output() {
  if (m_record >= 0) ::close(m_record);
}

bool Working_Output::makeRecord(const QString& stem) {
  const QByteArray path = QFile::encodeName(m_folder + Run_Record_Name(stem));
  const QString outputName = m_finalOutput.mid(m_folder.size());
  // The record's text for the open file: "Locks=1" only where this run
  // holds its lock and the volume's locks reach every program that writes
  // there; the marks' places are kept.
  const auto contentFor = [this, &outputName](int fd, bool locked) {
    const bool locksHold = locked && Locks_Reach_Every_Writer(fd);
    QByteArray content = QByteArray(kRecordHead) + "Output=" + QUrl::toPercentEncoding(QFile::encodeName(outputName)) +
                         "\nSplit=" + (m_split ? "1" : "0") + "\nLocks=" + (locksHold ? "1" : "0") + "\n" +
                         kFinishedKey;
    m_finishedAt = content.size();
    content += QByteArray("0\n") + kHandedKey;
    m_handedAt = content.size();
    content += "0\n";
    return content;
  };
  // Made whole without a name, locked, and only then named: no walk ever
  // finds it unlocked or part written.
  int fd = ::open(QFile::encodeName(m_folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    // A lock refused (a volume without locks, ENOLCK from a network
    // volume's lock service): the record still names the run's files.
    const int locked = lockRecord(fd, path);
    if (writeWhole(fd, contentFor(fd, locked == 0))) {
      const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
      if (::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0 ||
          (errno != EEXIST && ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0)) {
        m_record = fd;
        return true;
      }
      if (errno == EEXIST) {
        ::close(fd);
        errno = EEXIST;
        return false;
      }
    }
    ::close(fd);
  }
  // Where the volume has no files without names (or /proc cannot name one):
  // made under its name and locked at once. A walk that took it in that
  // moment for a stopped run's may have removed it: it must still stand.
  fd = ::open(path.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  const int locked = lockRecord(fd, path);
  if (locked == EAGAIN || locked == EACCES || !standsAt(fd, path)) {
    ::close(fd);
    errno = EEXIST;
    return false;
  }
  if (!writeWhole(fd, contentFor(fd, locked == 0))) {
    // No room for it: the run goes on without a record.
    ::unlink(path.constData());
    ::close(fd);
    m_finishedAt = m_handedAt = -1;
    return true;
  }
  m_record = fd;
  return true;
}

void Working_Output::markAt(qint64 at) const {
  if (m_record < 0 || at < 0) return;
  ssize_t written = 0;
  do written = ::pwrite(m_record, "1", 1, static_cast<off_t>(at));
  while (written < 0 && errno == EINTR);
}

void Working_Output::markFinished() const {
  if (m_record < 0 || m_finishedAt < 0) return;
  QByteArray lines;
  for (const QString& file : files()) {
    const File_Stamp stamp = Stamp_Of(file);
    if (stamp.identity.known)
      lines += "Made=" + QUrl::toPercentEncoding(QFile::encodeName(file.mid(m_folder.size()))) + ' ' +
               stampText(stamp) + '\n';
  }
  // The stamps first, after the record's text; only then the mark. A record
  // that cannot take them (a full volume) is not marked.
  struct stat record {};
  if (::fstat(m_record, &record) != 0) return;
  for (qint64 at = 0; at < lines.size();) {
    const ssize_t written = ::pwrite(m_record, lines.constData() + at, static_cast<size_t>(lines.size() - at),
                                     static_cast<off_t>(record.st_size + at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    at += written;
  }
  markAt(m_finishedAt);
}

void Working_Output::markHanded() const { markAt(m_handedAt); }

QString Working_Output::partPath(qint64 n) const {
  return m_folder + m_stem + QLatin1Char('-') + Part_Number_Text(n) + m_extension;
}

QString Working_Output::asideNameOf(const QString& workingFile) { return workingFile + QLatin1String(kEarlierSuffix); }

bool Working_Output::isAsideName(const QString& name) { return name.endsWith(QLatin1String(kEarlierSuffix)); }

void Working_Output::dropRecord() const {
  if (m_record < 0) return;
  // The names the run may have made: its output, or its parts (as far as a
  // look at them went, and on while there are more), each with the name its
  // earlier file waits under.
  const auto made = [](const QString& file) { return entryExists(file) || entryExists(asideNameOf(file)); };
  if (!m_split) {
    if (made(m_folder + name())) return;
  } else {
    const qint64 seen = m_parts->load();
    for (qint64 n = 1; n <= seen + 1; ++n)
      if (made(partPath(n))) return;
  }
  const QByteArray path = QFile::encodeName(m_folder + Run_Record_Name(m_stem));
  if (standsAt(m_record, path)) ::unlink(path.constData());
}

Found_Run_Record::Found_Run_Record(const QString& folder, const QString& recordName, const QStringList& entries)
    : m_record(folder + recordName) {
  m_work.m_folder = folder;
  m_work.m_stem = recordName.chopped(4);
  for (const QString& entry : entries)
    if (entry != recordName) m_entries << entry;
  m_entries.sort();
  const int fd = ::open(QFile::encodeName(m_record).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    m_why = System_Error_Text(errno);
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    m_why = QStringLiteral("its run record is not a plain file");
    return;
  }
  // A lock that is free here may be held on another road to the same files:
  // there the record can only name the run's files, whatever its owner and
  // mode (a volume such as NTFS through ntfs-3g shows one owner and mode for
  // every entry).
  const bool locksReach = Locks_Reach_Every_Writer(fd);
  const bool own = info.st_uid == ::geteuid();
  // Elsewhere only the user's own record, which no one else may have written.
  if (locksReach && (!own || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
    ::close(fd);
    m_why = !own ? QStringLiteral("its run record belongs to another user")
                 : QStringLiteral("other users may write its run record");
    return;
  }
  const int locked = lockWhole(fd);
  if (locked != 0) {
    ::close(fd);
    if (locked == EAGAIN || locked == EACCES)
      m_state = State::Running;
    else
      m_why = System_Error_Text(locked);
    return;
  }
  QByteArray content(static_cast<qsizetype>(std::min<qint64>(info.st_size, kRecordMost)), '\0');
  const ssize_t got = ::pread(fd, content.data(), static_cast<size_t>(content.size()), 0);
  content.truncate(std::max<ssize_t>(got, 0));
  // Whole lines only: a line cut by a stop part way is no line.
  content.truncate(content.lastIndexOf('\n') + 1);
  const QList<QByteArray> lines = content.startsWith(kRecordHead) ? content.split('\n') : QList<QByteArray>();
  if (!locksReach || lines.contains("Locks=0")) {
    // Whether its run goes on cannot be told; the user's own record still
    // names the run's output, for the log.
    ::close(fd);
    m_why = !locksReach ? QStringLiteral("its run record lies on a volume whose locks may not reach every program "
                                         "that writes there")
                        : QStringLiteral("its run held no lock on it that reaches every program that writes there");
    if (own) readName(folder, lines);
    return;
  }
  m_work.m_record = fd;
  m_state = State::Stopped;
  QList<QByteArray> made;
  for (const QByteArray& line : lines) {
    if (line == QByteArray(kFinishedKey) + '1') m_finished = true;
    if (line == QByteArray(kHandedKey) + '1') m_handed = true;
    if (line.startsWith("Made=")) made << line.mid(5);
  }
  if (!readName(folder, lines) || !m_finished) return;
  for (const QByteArray& line : std::as_const(made)) {
    QList<QByteArray> fields = line.split(' ');
    const QString working = QFile::decodeName(QByteArray::fromPercentEncoding(fields.takeFirst()));
    File_Stamp stamp;
    if (plainName(working) && working.startsWith(m_work.m_stem) && stampFromText(fields, stamp))
      m_made.insert(working, stamp);
  }
}

bool Found_Run_Record::readName(const QString& folder, const QList<QByteArray>& lines) {
  QByteArray output;
  QByteArray split;
  for (const QByteArray& line : lines) {
    if (line.startsWith("Output=")) output = QByteArray::fromPercentEncoding(line.mid(7));
    if (line.startsWith("Split=")) split = line.mid(6);
  }
  const QString name = QFile::decodeName(output);
  if (!plainName(name) || (split != "0" && split != "1")) return false;
  m_work.m_finalOutput = folder + name;
  m_work.m_finalStem = m_work.m_finalOutput.left(m_work.m_finalOutput.size() - extensionOf(name).size());
  m_work.m_extension = workingExtension(name);
  m_work.m_split = split == "1";
  m_named = true;
  return true;
}

// Whether a working name (no folder) is one the run's mkvmerge writes.
bool Found_Run_Record::ofTheRun(const QString& working) const {
  return working == m_work.name() ||
         (m_work.m_split && partNumber(working, m_work.m_stem + QLatin1Char('-'), m_work.m_extension) >= 0);
}

QList<Found_Run_Record::File> Found_Run_Record::files() const {
  QList<File> found;
  const QString& folder = m_work.m_folder;
  for (const QString& entry : m_entries) {
    if (!isPlainFile(folder + entry)) continue;
    File file{folder + entry, folder + entry, Working_Output::isAsideName(entry), {}};
    const QString working = file.earlier ? entry.chopped(static_cast<qsizetype>(sizeof kEarlierSuffix) - 1) : entry;
    if (m_named && ofTheRun(working)) file.finalName = m_work.finalNameOf(folder + working);
    if (!file.earlier) file.made = m_made.value(working);
    found << file;
  }
  return found;
}

QList<Found_Run_Record::File> Found_Run_Record::made() const {
  QList<File> found;
  if (!m_named) return found;
  for (auto it = m_made.cbegin(); it != m_made.cend(); ++it) {
    if (!ofTheRun(it.key())) continue;
    const QString path = m_work.m_folder + it.key();
    found << File{path, m_work.finalNameOf(path), false, it.value()};
  }
  std::sort(found.begin(), found.end(), [](const File& a, const File& b) { return a.path < b.path; });
  return found;
}

void Found_Run_Record::dropWhenEmpty() const {
  if (m_state != State::Stopped) return;
  for (const QString& entry : m_entries)
    if (entryExists(m_work.m_folder + entry)) return;
  if (standsAt(m_work.m_record, QFile::encodeName(m_record))) ::unlink(QFile::encodeName(m_record).constData());
}

QStringList Working_Output::files() const {
  QStringList files;
  if (!ok()) return files;
  if (!m_split) {
    if (isPlainFile(m_folder + name())) files << m_folder + name();
    return files;
  }
  // mkvmerge numbers the parts from 1 on, one after the other.
  for (qint64 n = 1; isPlainFile(partPath(n)); ++n) files << partPath(n);
  qint64 seen = m_parts->load();
  while (files.size() > seen && !m_parts->compare_exchange_weak(seen, files.size())) {
  }
  return files;
}

QString Working_Output::finalNameOf(const QString& workingFile) const {
  const QString name = workingFile.mid(workingFile.lastIndexOf(QLatin1Char('/')) + 1);
  if (name == this->name()) return m_finalOutput;
  // "-001" and the rest of a part's name, after the final stem.
  return m_finalStem + name.mid(m_stem.size(), name.size() - m_stem.size() - m_extension.size()) +
         m_finalOutput.mid(m_finalStem.size());
}

QString Working_Output::toFinalNames(const QString& text) const {
  if (!ok() || !text.contains(m_stem)) return text;
  static const QString kDigits = QStringLiteral("-([0-9]{3,})");
  const QRegularExpression working(QStringLiteral("(?:") + QRegularExpression::escape(m_folder) + QStringLiteral(")?") +
                                   QRegularExpression::escape(m_stem) + QStringLiteral("(?:") + kDigits +
                                   QStringLiteral(")?") + QRegularExpression::escape(m_extension));
  QString out;
  qsizetype last = 0;
  for (auto it = working.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    out += QStringView(text).mid(last, match.capturedStart() - last);
    const QString part = match.captured(1);
    out += part.isEmpty() ? m_finalOutput
                          : m_finalStem + QLatin1Char('-') + part + m_finalOutput.mid(m_finalStem.size());
    last = match.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

void Working_Output::moveTo(const QString& folder) {
  const QString name = m_finalOutput.mid(m_folder.size());
  m_finalOutput = folder + name;
  m_finalStem = folder + m_finalStem.mid(m_folder.size());
  m_folder = folder;
}

Held_Folder::Held_Folder(const QString& folder) : m_folder(folder) {
  m_fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct stat info {};
  if (m_fd >= 0 && ::fstat(m_fd, &info) == 0) {
    m_identity.device = static_cast<quint64>(info.st_dev);
    m_identity.inode = static_cast<quint64>(info.st_ino);
    m_identity.known = true;
  }
}

Held_Folder::~Held_Folder() {
  if (m_fd >= 0) ::close(m_fd);
}

QString Held_Folder::whereNow() const {
  if (!m_identity.known || Identity_Of(m_folder) == m_identity) return m_folder;
  // A folder that was removed has no link left.
  struct stat info {};
  if (::fstat(m_fd, &info) != 0 || info.st_nlink == 0) return {};
  // The system names the path of what the process holds open.
  const QByteArray held = "/proc/self/fd/" + QByteArray::number(m_fd);
  QByteArray target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(held.constData(), target.data(), static_cast<size_t>(target.size()));
  if (length <= 0 || length >= target.size()) return {};
  target.truncate(length);
  QString path = QFile::decodeName(target);
  if (!path.startsWith(QLatin1Char('/'))) return {};  // no path of this system leads to it
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  // Only a path that leads to the held folder itself.
  return Identity_Of(path) == m_identity ? path : QString();
}

namespace {

// The working file takes the mode (owner, group) of the earlier file that
// stands under its final name, as a file written in its place would keep them.
void takeRightsOf(const QString& earlier, const QString& workingFile) {
  struct stat rights {};
  if (::lstat(QFile::encodeName(earlier).constData(), &rights) != 0 || !S_ISREG(rights.st_mode)) return;
  const int fd = ::open(QFile::encodeName(workingFile).constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  Give_File_Rights(fd, rights);
  ::close(fd);
}

// One file of a run that took its final name, and where the earlier file of
// that name waits ("" when the name was free).
struct Final_Name_Step {
  QString workingFile;
  QString finalName;
  QString earlierAside;
};

// The earlier file goes back under its name; a line says where it is (the
// record then says the log named the file the user's to keep).
void putEarlierBack(const Working_Output& work, const Final_Name_Step& step, QStringList& notes) {
  if (Rename_No_Replace(step.earlierAside, step.finalName)) {
    notes << Earlier_File_Left_Line(step.finalName);
    return;
  }
  const int error = errno;
  work.markHanded();
  notes << QStringLiteral("-- Earlier output file KEPT as ") + quoted(step.earlierAside) +
               QStringLiteral(", it could not take back its name (") + System_Error_Text(error) + QStringLiteral(") - ") +
               quoted(step.finalName);
}

}  // namespace

QString Earlier_File_Left_Line(const QString& finalName) {
  return QStringLiteral("-- Earlier output file left as it was - ") + quoted(finalName);
}

Final_Names_Taken Take_Final_Names(const Working_Output& work) {
  Final_Names_Taken taken;
  QList<Final_Name_Step> steps;
  const auto& fault = engine().finalNameFault;
  for (const QString& file : work.files()) {
    Final_Name_Step step{file, work.finalNameOf(file), {}};
    int error = 0;
    if (entryExists(step.finalName)) {
      takeRightsOf(step.finalName, file);
      // Not a name of the working files' pattern: the run's files are found without it.
      const QString aside = Working_Output::asideNameOf(file);
      if (Rename_No_Replace(step.finalName, aside))
        step.earlierAside = aside;
      else
        error = errno;
    }
    if (error == 0 && fault) error = fault(step.finalName);
    if (error == 0 && !Rename_No_Replace(file, step.finalName)) error = errno;
    if (error != 0) {
      taken.failedName = step.finalName;
      taken.error = error;
      if (!step.earlierAside.isEmpty()) putEarlierBack(work, step, taken.notes);
      // The files that took their names go back to their working names, the earlier files under theirs.
      for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (!Rename_No_Replace(it->finalName, it->workingFile)) {
          const int back = errno;
          work.markHanded();
          taken.notes << QStringLiteral("-- Output file LEFT under its final name, it could not be taken back (") +
                             System_Error_Text(back) + QStringLiteral(") - ") + quoted(it->finalName);
          if (!it->earlierAside.isEmpty())
            taken.notes << QStringLiteral("-- Earlier output file KEPT as ") + quoted(it->earlierAside) + QStringLiteral(" - ") +
                               quoted(it->finalName);
          continue;
        }
        if (!it->earlierAside.isEmpty()) putEarlierBack(work, *it, taken.notes);
      }
      return taken;
    }
    steps << step;
  }
  // Every file stands: the earlier files they replaced are dropped.
  for (const Final_Name_Step& step : steps) {
    if (step.earlierAside.isEmpty() || ::unlink(QFile::encodeName(step.earlierAside).constData()) == 0) continue;
    const int error = errno;
    work.markHanded();
    taken.notes << QStringLiteral("-- Earlier output file KEPT as ") + quoted(step.earlierAside) +
                       QStringLiteral(", it could not be removed (") + System_Error_Text(error) + QStringLiteral(") - ") +
                       quoted(step.finalName);
  }
  taken.all = true;
  return taken;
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
  return m_files.value(keyOf(identity));
}

void Walk_Outputs::add(const QStringList& finalFiles) {
  for (const QString& file : finalFiles) {
    m_names.insert(file);
    const File_Identity identity = Identity_Of(file);
    if (identity.known) m_files.insert(keyOf(identity), file);
  }
}

QString Walk_Outputs::nameOf(const File_Identity& identity) const {
  return identity.known ? m_files.value(keyOf(identity)) : QString();
}

QString Output_Refusal(const QString& finalName, const QString& videoFile, const Walk_Sources& sources,
                       const Walk_Outputs& written) {
  const QString earlier = QStringLiteral("an earlier video of this batch wrote its output ");
  if (written.hasName(finalName)) return earlier + quoted(finalName);
  if (!entryExists(finalName)) return {};
  const File_Identity identity = Identity_Of(finalName);
  const QString its = QStringLiteral("its output ") + quoted(finalName);
  if (identity.known && identity == Identity_Of(videoFile)) return its + QStringLiteral(" is the video file itself");
  if (const QString writtenAs = written.nameOf(identity); !writtenAs.isEmpty())
    return writtenAs == finalName ? earlier + quoted(finalName)
                                  : its + QStringLiteral(" is the file ") + quoted(writtenAs) +
                                        QStringLiteral(" that an earlier video of this batch wrote");
  if (const QString source = sources.sourceAt(identity); !source.isEmpty())
    return its + QStringLiteral(" is the source file ") + quoted(source);
  if (Is_Link(finalName)) return its + QStringLiteral(" is a link");
  if (!isPlainFile(finalName)) return its + QStringLiteral(" is not a plain file");
  return {};
}

}  // namespace ostrevin
