#include "engine/log_leftovers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrevin::log_leftovers {
namespace {

constexpr qint64 kCompareBytes = qint64{1} << 18;

// Up to want bytes of the file at `at`: the count read, or -1 with errno.
ssize_t readAt(int fd, char* into, size_t want, qint64 at) {
  ssize_t got = 0;
  do got = ::pread(fd, into, want, static_cast<off_t>(at));
  while (got < 0 && errno == EINTR);
  return got;
}

// Whether the file holds text at `at`.
bool holdsAt(int fd, qint64 at, const char* text, size_t size) {
  std::vector<char> read(size);
  return at >= 0 && readAt(fd, read.data(), size, at) == static_cast<ssize_t>(size) &&
         std::memcmp(read.data(), text, size) == 0;
}

// The byte of the file at `at` (0 when it cannot be read).
char byteAt(int fd, qint64 at) {
  char c = 0;
  return readAt(fd, &c, 1, at) == 1 ? c : char{0};
}

bool endsLine(char c) { return c == '\n' || c == '\r'; }

// A text read one stretch after the other: each the bytes of a file from
// `from` on (`length` of them, to its end when negative) or bytes of its own.
struct Stretch {
  int fd = -1;
  qint64 from = 0;
  qint64 length = -1;
  std::string bytes;  // when fd < 0
};
using Text = std::vector<Stretch>;

Text fileText(int fd, qint64 from = 0, qint64 length = -1) { return {Stretch{fd, from, length, {}}}; }

// Reads a text from its start.
class Reader {
 public:
  explicit Reader(const Text& text) : m_text(text) {}
  // Up to want bytes, as many as there are: the count, or -1 with errno.
  ssize_t fill(char* into, size_t want) {
    size_t done = 0;
    while (done < want && m_part < m_text.size()) {
      const Stretch& s = m_text[m_part];
      const qint64 left = s.fd < 0 ? static_cast<qint64>(s.bytes.size()) - m_at
                                   : (s.length < 0 ? static_cast<qint64>(want - done) : s.length - m_at);
      ssize_t got = 0;
      if (left > 0) {
        const size_t n = static_cast<size_t>(std::min<qint64>(left, static_cast<qint64>(want - done)));
        if (s.fd < 0) {
          std::memcpy(into + done, s.bytes.data() + m_at, n);
          got = static_cast<ssize_t>(n);
        } else if ((got = readAt(s.fd, into + done, n, s.from + m_at)) < 0) {
          return -1;
        }
      }
      if (got == 0) {
        ++m_part;
        m_at = 0;
        continue;
      }
      m_at += got;
      done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
  }

 private:
  const Text& m_text;
  size_t m_part = 0;
  qint64 m_at = 0;
};

// The length of the bytes both texts begin with, up to limit; -1 (errno)
// when a read fails. The first reads are small: most comparisons end early.
qint64 commonLength(const Text& a, const Text& b, qint64 limit) {
  Reader one(a), two(b);
  std::vector<char> x(static_cast<size_t>(kCompareBytes)), y(x.size());
  qint64 done = 0;
  for (qint64 slice = 4096; done < limit; slice = std::min(slice * 4, kCompareBytes)) {
    const size_t want = static_cast<size_t>(std::min(limit - done, slice));
    const ssize_t gotX = one.fill(x.data(), want);
    const ssize_t gotY = two.fill(y.data(), want);
    if (gotX < 0 || gotY < 0) return -1;
    const size_t both = static_cast<size_t>(std::min(gotX, gotY));
    const auto differ = std::mismatch(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(both), y.begin());
    done += differ.first - x.begin();
    if (differ.first != x.begin() + static_cast<std::ptrdiff_t>(both) || both < want) return done;
  }
  return done;
}

// Whether length bytes at a in one file and at b in the other are the same;
// -1 (errno) when a read fails.
int sameBytes(int fdA, qint64 a, int fdB, qint64 b, qint64 length) {
  const qint64 common = commonLength(fileText(fdA, a, length), fileText(fdB, b, length), length);
  return common < 0 ? -1 : common == length;
}

// The file's length without the zero bytes at its end; -1 (errno) when a read fails.
qint64 withoutTrailingZeros(int fd, qint64 size) {
  std::vector<char> slice(1 << 16);
  for (qint64 end = size; end > 0;) {
    const qint64 want = std::min<qint64>(end, static_cast<qint64>(slice.size()));
    if (readAt(fd, slice.data(), static_cast<size_t>(want), end - want) != want) {
      if (errno == 0) errno = EIO;
      return -1;
    }
    for (qint64 i = want; i > 0; --i)
      if (slice[static_cast<size_t>(i - 1)] != 0) return end - want + i;
    end -= want;
  }
  return 0;
}

// Whether the bytes of fresh from `at` to its end (x) are the text of the
// file other (of size bytes) as a new log carries it: all of it, with a CR
// LF after a last line that has none. 1, 0, or -1 (errno).
int carriesWhole(int fresh, qint64 at, qint64 x, int other, qint64 size) {
  if (x - at == size) return sameBytes(fresh, at, other, 0, size);
  if (x - at != size + 2 || size == 0 || endsLine(byteAt(other, size - 1)) || !holdsAt(fresh, x - 2, "\r\n", 2))
    return 0;
  return sameBytes(fresh, at, other, 0, size);
}

// Works out what the leftover "Ostrevin_ProcessNEW.log" (fresh) holds beside
// the current log (log, n bytes of text; linked when it is written in place;
// a: the rotated log A or -1). 0, or the errno of a read that failed.
int examineNew(int fresh, int log, qint64 n, bool linked, int a, Found& found) {
  struct stat freshInfo {};
  if (::fstat(fresh, &freshInfo) != 0) return errno;
  const qint64 x = freshInfo.st_size;
  const auto is = [&found](Kind kind, qint64 entries) {
    found.kind = kind;
    found.entries = entries;
    return 0;
  };
  is(Kind::Apart, x);
  if (n == x) {
    const int same = sameBytes(fresh, 0, log, 0, n);
    if (same < 0) return errno;
    if (same == 1) {
      return is(Kind::InLog, 0);
    }
  }
  if (n == 0) return 0;
  if (linked && a >= 0 && n + 2 <= x) {
    // A rotated linked log whose new file stayed: the log took the file's
    // entries and A its old lines after them.
    struct stat aInfo {};
    if (::fstat(a, &aInfo) != 0) return errno;
    const int entries = sameBytes(fresh, 0, log, 0, n);
    const int rest = entries == 1 && holdsAt(fresh, n, "\r\n", 2) ? carriesWhole(fresh, n + 2, x, a, aInfo.st_size) : 0;
    if (entries < 0 || rest < 0) return errno;
    if (rest == 1) {
      return is(Kind::InLog, 0);
    }
  }
  // A new log carries the old one after one empty line, with a CR LF after a
  // last line that has none: the place p where the old lines would begin.
  const qint64 added = endsLine(byteAt(log, n - 1)) ? 0 : 2;
  const qint64 p = x - n - added;
  if (p >= 2 && holdsAt(fresh, p - 2, "\r\n", 2) && (added == 0 || holdsAt(fresh, x - 2, "\r\n", 2))) {
    const int same = sameBytes(fresh, p, log, 0, n);
    if (same < 0) return errno;
    if (same == 1) {
      return is(Kind::EntriesThenLog, p - 2);
    }
    if (linked) {
      // Written in place up to a seam, the old bytes behind it: the log begins
      // as the new log does and ends as the old one did.
      const qint64 seam = commonLength(fileText(fresh), fileText(log), n);
      const int behind = seam < 0 ? -1 : sameBytes(fresh, p + seam, log, seam, n - seam);
      if (behind < 0) return errno;
      if (behind == 1) {
        return is(Kind::WholeLog, 0);
      }
    }
  }
  // Written in place past the old log's length, and cut there.
  if (linked && n < x) {
    const qint64 common = commonLength(fileText(fresh), fileText(log), n);
    if (common < 0) return errno;
    if (common == n) is(Kind::WholeLog, 0);
  }
  return 0;
}

// Where the copy of the log (log, n bytes of text) that a new file holds
// after its entries begins, the entries ending at `from` or later: after the
// four line ends in a row that close an entry (its last line and its two
// empty lines) and the empty line before the old lines, followed by the
// log's text or its beginning (a file cut part way); with log -1, after the
// first such line ends, whatever follows. -1 when there is none; -2 (errno)
// when a read fails.
qint64 logCopyAt(int fd, qint64 x, qint64 from, int log, qint64 n) {
  static constexpr char kSeam[] = "\r\n\r\n\r\n\r\n";
  constexpr qint64 kSeamLength = sizeof kSeam - 1;
  std::vector<char> slice(static_cast<size_t>(kCompareBytes));
  // The entry's own line ends stand before `from`.
  for (qint64 at = std::max<qint64>(from - (kSeamLength - 2), 0); at + kSeamLength <= x;) {
    const qint64 want = std::min<qint64>(x - at, static_cast<qint64>(slice.size()));
    const ssize_t got = readAt(fd, slice.data(), static_cast<size_t>(want), at);
    if (got < 0) return -2;
    if (got < kSeamLength) return -1;
    const auto end = slice.begin() + got;
    for (auto hit = std::search(slice.begin(), end, kSeam, kSeam + kSeamLength); hit != end;
         hit = std::search(hit + 1, end, kSeam, kSeam + kSeamLength)) {
      const qint64 p = at + (hit - slice.begin()) + kSeamLength;
      if (p - 2 < from) continue;
      const qint64 rest = x - p;
      if (log < 0) return p;
      const int copy = rest <= n ? sameBytes(fd, p, log, 0, rest) : carriesWhole(fd, p, x, log, n);
      if (copy < 0) return -2;
      if (copy == 1) return p;
    }
    at += got - (kSeamLength - 1);
  }
  return -1;
}

// The most of a file read to find an entry's head line: the line is far
// shorter.
constexpr size_t kHeadLineBytes = 1024;

bool digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the line (without its end) is an entry's head line as the log's
// writer words it, the date and time in the C locale:
//   This entry generated on - Dec/14/2026 09:31:00 AM local time by <version> :: Log verbosity=<0..7>
bool isHeadLine(std::string_view line) {
  constexpr std::string_view kBegin = "This entry generated on - ";
  constexpr std::string_view kBy = " local time by ";
  constexpr std::string_view kVerbosity = " :: Log verbosity=";
  constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (!line.starts_with(kBegin)) return false;
  line.remove_prefix(kBegin.size());
  // "MMM/dd/yyyy hh:mm:ss AP"
  constexpr size_t kWhen = 23;
  if (line.size() < kWhen) return false;
  const std::string_view when = line.substr(0, kWhen);
  const size_t month = kMonths.find(when.substr(0, 3));
  if (month == std::string_view::npos || month % 3 != 0) return false;
  if (when[3] != '/' || !digits(when.substr(4, 2)) || when[6] != '/' || !digits(when.substr(7, 4)) || when[11] != ' ' ||
      !digits(when.substr(12, 2)) || when[14] != ':' || !digits(when.substr(15, 2)) || when[17] != ':' ||
      !digits(when.substr(18, 2)) || when[20] != ' ' || (when.substr(21) != "AM" && when.substr(21) != "PM"))
    return false;
  line.remove_prefix(kWhen);
  if (!line.starts_with(kBy)) return false;
  line.remove_prefix(kBy.size());
  // The program's version text, then the verbosity, the line's last character.
  if (line.size() < kVerbosity.size() + 1) return false;
  const char verbosity = line.back();
  line.remove_suffix(1);
  return line.ends_with(kVerbosity) && verbosity >= '0' && verbosity <= '7';
}

// Whether an entry's head line stands in the file at `at`, whole, with its
// CR LF: 1, 0, or -1 (errno). Reads that one line at most.
int headLineAt(int fd, qint64 at) {
  char bytes[kHeadLineBytes];
  const ssize_t got = readAt(fd, bytes, sizeof bytes, at);
  if (got < 0) return -1;
  const std::string_view text(bytes, static_cast<size_t>(got));
  const size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos || text.substr(end, 2) != "\r\n") return 0;
  return isHeadLine(text.substr(0, end)) ? 1 : 0;
}

// A file the leftovers' lines may stand in: its first `length` bytes.
struct Log_Text {
  int fd = -1;
  qint64 length = 0;
};

// Whether one of the logs holds the length bytes of fd from its start where
// a line begins (at the log's start, or after a line end): where a write put
// them, or where they went when later writes put their own text before them
// or the logs were rotated. Each log is read once, a slice at a time, looking
// for the text's first line (an entry's head line, which names the second
// the entry was made); only where that stands is the rest compared. 1, 0, or
// -1 (errno).
int heldInLogs(int fd, qint64 length, const std::vector<Log_Text>& logs) {
  std::string needle(1, '\n');
  {
    char bytes[kHeadLineBytes];
    const ssize_t got = readAt(fd, bytes, static_cast<size_t>(std::min<qint64>(length, sizeof bytes)), 0);
    if (got < 0) return -1;
    const std::string_view text(bytes, static_cast<size_t>(got));
    const size_t lineEnd = text.find('\n');
    needle.append(text.substr(0, lineEnd == std::string_view::npos ? text.size() : lineEnd + 1));
  }
  const qint64 overlap = static_cast<qint64>(needle.size()) - 1;
  const std::boyer_moore_horspool_searcher firstLine(needle.begin(), needle.end());
  std::vector<char> slice(static_cast<size_t>(kCompareBytes));
  for (const Log_Text& log : logs) {
    if (log.fd < 0 || log.length < length) continue;
    if (const int same = sameBytes(fd, 0, log.fd, 0, length); same != 0) return same;
    // A line end with the first line after it, where the whole text still fits.
    const qint64 scanned = std::min(log.length, log.length - length + overlap);
    for (qint64 at = 0; at + overlap < scanned;) {
      const qint64 want = std::min<qint64>(scanned - at, static_cast<qint64>(slice.size()));
      const ssize_t got = readAt(log.fd, slice.data(), static_cast<size_t>(want), at);
      if (got < 0) return -1;
      if (got <= overlap) break;
      const auto end = slice.begin() + got;
      for (auto hit = std::search(slice.begin(), end, firstLine); hit != end;
           hit = std::search(hit + 1, end, firstLine))
        if (const int same = sameBytes(fd, 0, log.fd, at + (hit - slice.begin()) + 1, length); same != 0) return same;
      if (at + got >= scanned) break;
      at += got - overlap;
    }
  }
  return 0;
}

}  // namespace

int Examine(int fresh, const std::vector<int>& named, int log, const std::vector<int>& rotated, bool linked,
            Found& found) {
  found = Found{};
  found.named.assign(named.size(), Named::Foreign);
  found.errors.assign(named.size(), 0);
  qint64 n = 0;
  if (log >= 0) {
    struct stat info {};
    if (::fstat(log, &info) != 0) return errno;
    n = info.st_size;
    if (linked && (fresh >= 0 || !named.empty()) && (n = withoutTrailingZeros(log, n)) < 0) return errno;
    found.logText = n;
  }
  const int a = linked && !rotated.empty() ? rotated.front() : -1;

  // What has been carried so far (the text each newer leftover begins with),
  // and the text a new log carries after its entries.
  Text carried;
  qint64 carriedLength = 0;
  const auto carry = [&carried, &carriedLength](int fd, qint64 from, qint64 length) {
    carried.push_back({fd, from, length, {}});
    carriedLength += length;
    if (length > 0 && !endsLine(byteAt(fd, from + length - 1))) {
      carried.push_back({-1, 0, -1, "\r\n"});
      carriedLength += 2;
    }
  };
  int logCopy = log;
  qint64 logCopyLength = n;
  if (fresh >= 0) {
    struct stat info {};
    if (::fstat(fresh, &info) != 0) return errno;
    if (log >= 0) {
      if (const int error = examineNew(fresh, log, n, linked, a, found); error != 0) return error;
    } else {
      found.kind = Kind::Apart;
      found.entries = info.st_size;
    }
    if (found.kind == Kind::Apart || found.kind == Kind::EntriesThenLog) carry(fresh, 0, found.entries);
    if (found.kind == Kind::WholeLog) {
      logCopy = fresh;
      logCopyLength = info.st_size;
    }
  }

  // The logs a named leftover's lines may stand in already.
  std::vector<Log_Text> logs;
  if (log >= 0) logs.push_back({log, n});
  for (const int file : rotated) {
    struct stat info {};
    if (file >= 0 && ::fstat(file, &info) == 0) logs.push_back({file, info.st_size});
  }

  for (size_t i = 0; i < named.size(); ++i) {
    const int fd = named[i];
    const auto failed = [&found, i] { found.errors[i] = errno; };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      failed();
      continue;
    }
    const qint64 x = info.st_size;
    // Only the log's own text is taken: a file that does not begin with an
    // entry's head line is someone else's, looked at no further.
    const int own = headLineAt(fd, 0);
    if (own < 0) {
      failed();
      continue;
    }
    if (own == 0) continue;
    // It begins with what was carried before it (it was to replace the file
    // that carried that), or holds lines of its own.
    const qint64 common = commonLength(fileText(fd), carried, std::min(x, carriedLength));
    if (common < 0) {
      failed();
      continue;
    }
    const qint64 start = common == carriedLength ? carriedLength : 0;
    // Its entries end where its copy of the log begins, if it holds one.
    qint64 end = x;
    if (logCopy >= 0) {
      const qint64 copy = logCopyAt(fd, x, start, logCopy, logCopyLength);
      if (copy == -2) {
        failed();
        continue;
      }
      if (copy >= 0) end = copy - 2;
    }
    // Its lines already stand before it (a later write carried them).
    bool stands = end <= common || end <= start;
    if (!stands) {
      // What it would carry is the log's text too: it begins with an entry.
      const int begins = start == 0 ? 1 : headLineAt(fd, start);
      if (begins < 0) {
        failed();
        continue;
      }
      if (begins == 0) continue;
      // Or they stand in the logs: a later write took them into the log
      // before the file could go (its copy of the log is then one of an
      // older log, which the log holds), at its head or, after further
      // writes, further on or in a rotated log.
      qint64 entries = end;
      if (entries == x) {
        const qint64 seam = logCopyAt(fd, x, start, -1, 0);
        if (seam == -2) {
          failed();
          continue;
        }
        if (seam >= 0) entries = seam - 2;
      }
      const int held = heldInLogs(fd, entries, logs);
      if (held < 0) {
        failed();
        continue;
      }
      stands = held == 1;
    }
    if (stands) {
      found.named[i] = Named::Held;
      continue;
    }
    found.named[i] = Named::Carried;
    found.carried.push_back({i, start, end - start});
    carry(fd, start, end - start);
  }
  return 0;
}

}  // namespace ostrevin::log_leftovers
