// The language list the program carries: its line form, its content and its order.
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct Line {
  QString name, code3, code2;
};

// Reads the embedded Qt resource whole. An open failure gives an empty array, so each test below
// checks for emptiness or for the row count before it looks at any content.
QByteArray resourceBytes() {
  QFile file(QStringLiteral(":/languages.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The resource's lines, split by hand (not through the loader under test).
QVector<Line> resourceLines() {
  QVector<Line> lines;
  // Latin-1 maps each byte to one character, so the byte-level checks in LineForm carry over to
  // these strings unchanged.
  const QString text = QString::fromLatin1(resourceBytes());
  QStringList pieces = text.split(QStringLiteral("\r\n"));
  // Splitting a text that ends in CR LF leaves one empty trailing piece, and dropping it makes 401
  // terminators give 401 rows. An empty resource splits into one empty piece, so it gives no rows.
  pieces.removeLast();  // the text after the final CR LF
  for (const QString& piece : pieces) {
    // QStringList::value returns an empty string for a missing index, so a short line gives empty
    // fields instead of failing, and any fourth field is dropped. For example, "Ga\gaa\" splits
    // into "Ga", "gaa" and "", so code2 is empty.
    const QStringList f = piece.split(QLatin1Char('\\'));
    lines.append({f.value(0), f.value(1), f.value(2)});
  }
  return lines;
}

TEST(LanguageResource, IsTheCheckedInFile) {
  // Compares the compiled-in resource byte for byte with the copy in the source tree, so a stale
  // resource fails here. OSTREVIN_SOURCE_DIR must be a string literal, because it is pasted onto
  // the path literal.
  QFile source(QStringLiteral(OSTREVIN_SOURCE_DIR "/resources/languages.txt"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = resourceBytes();
  // An empty read means the resource did not open, so the test stops before comparing it as
  // content.
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_EQ(bytes, source.readAll());
}

TEST(LanguageResource, LineForm) {
  const QByteArray bytes = resourceBytes();
  ASSERT_FALSE(bytes.isEmpty());
  // Only CR, LF and bytes 0x20 to 0x7E pass. Where char is signed, a byte above 0x7F is negative,
  // so it still fails the lower bound.
  for (char c : bytes) ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  // Requiring the pair count, the LF count and the CR count all to be 401 shows that every CR and
  // LF comes as a pair. For example, one stray LF would raise the LF count to 402 while the pair
  // count stayed 401.
  EXPECT_EQ(bytes.count("\r\n"), 401);
  EXPECT_EQ(bytes.count('\n'), 401) << "a line feed without its carriage return";
  EXPECT_EQ(bytes.count('\r'), 401) << "a carriage return without its line feed";
  EXPECT_FALSE(bytes.contains("\r\n\r\n")) << "an empty line";
  EXPECT_FALSE(bytes.startsWith("\r\n")) << "an empty first line";
  // chopped(2) removes the final CR LF, so splitting on LF gives exactly the rows. Each row but
  // the last keeps its CR, which does not change the backslash count.
  const QList<QByteArray> lines = bytes.chopped(2).split('\n');
  ASSERT_EQ(lines.size(), 401);
  // Two backslashes on each line mean three fields per row, and the last field may be empty.
  for (const QByteArray& line : lines) EXPECT_EQ(line.count('\\'), 2) << line.toStdString();
}

TEST(LanguageResource, Codes) {
  const QVector<Line> lines = resourceLines();
  ASSERT_EQ(lines.size(), 401);
  // The patterns are anchored, so a code must consist only of lowercase ASCII letters and have
  // exactly that length.
  static const QRegularExpression three(QStringLiteral("^[a-z]{3}$"));
  static const QRegularExpression two(QStringLiteral("^[a-z]{2}$"));
  QSet<QString> codes3, codes2;
  for (const Line& l : lines) {
    EXPECT_TRUE(three.match(l.code3).hasMatch()) << l.code3.toStdString();
    EXPECT_FALSE(codes3.contains(l.code3)) << "three-letter code twice: " << l.code3.toStdString();
    codes3.insert(l.code3);
    // Rows with no two-letter code skip both the pattern check and the duplicate check, so codes2
    // counts only the rows that have one.
    if (l.code2.isEmpty()) continue;
    EXPECT_TRUE(two.match(l.code2).hasMatch()) << l.code2.toStdString();
    EXPECT_FALSE(codes2.contains(l.code2)) << "two-letter code twice: " << l.code2.toStdString();
    codes2.insert(l.code2);
  }
  EXPECT_EQ(codes2.size(), 180);

  // Bibliographic forms only.
  const char* bibliographic[] = {"alb", "arm", "baq", "bur", "chi", "cze", "dut", "fre", "geo", "ger",
                                 "gre", "ice", "mac", "mao", "may", "per", "rum", "slo", "tib", "wel"};
  // The terminology counterparts must be absent, so each of these languages is listed only under
  // its bibliographic code.
  const char* terminology[] = {"sqi", "hye", "eus", "mya", "zho", "ces", "nld", "fra", "kat", "deu",
                               "ell", "isl", "mkd", "mri", "msa", "fas", "ron", "slk", "bod", "cym"};
  for (const char* c : bibliographic) EXPECT_TRUE(codes3.contains(QLatin1String(c))) << c;
  for (const char* c : terminology) EXPECT_FALSE(codes3.contains(QLatin1String(c))) << c;

  // Undetermined is listed; the special codes and the local-use range are not.
  EXPECT_TRUE(codes3.contains(QStringLiteral("und")));
  for (const char* c : {"mul", "mis", "zxx"}) EXPECT_FALSE(codes3.contains(QLatin1String(c))) << c;
  // Three lowercase letters compare in plain order. For example, "qab" lies between the two bounds
  // and fails, while "qua" sorts after "qtz" and passes.
  for (const QString& c : codes3) EXPECT_FALSE(c >= QLatin1String("qaa") && c <= QLatin1String("qtz")) << c.toStdString();

  // Of the collective codes of ISO 639-2 exactly these ten are present.
  const char* keptCollective[] = {"art", "bat", "bnt", "crp", "cus", "ijo", "sgn", "tai", "ypk", "znd"};
  const char* leftCollective[] = {"afa", "alg", "apa", "ath", "aus", "bad", "bai", "ber", "bih", "btk", "cai",
                                  "cau", "cel", "cmc", "cpe", "cpf", "cpp", "day", "dra", "fiu", "gem", "inc",
                                  "ine", "ira", "iro", "kar", "khi", "kro", "map", "mkh", "mno", "mun", "myn",
                                  "nah", "nai", "nic", "nub", "oto", "paa", "phi", "pra", "roa", "sai", "sal",
                                  "sem", "sio", "sit", "sla", "smi", "son", "ssa", "tup", "tut", "wak", "wen"};
  for (const char* c : keptCollective) EXPECT_TRUE(codes3.contains(QLatin1String(c))) << c;
  for (const char* c : leftCollective) EXPECT_FALSE(codes3.contains(QLatin1String(c))) << c;
}

TEST(LanguageResource, TellingRows) {
  const QVector<Line> lines = resourceLines();
  ASSERT_EQ(lines.size(), 401);
  struct Row {
    int line;
    const char* text;
  };
  const Row rows[] = {
      {1, "Abkhazian\\abk\\ab"},           {11, "Albanian\\alb\\sq"},
      {33, "Bantu(Other)\\bnt\\"},         {46, "Norwegian\\nob\\nb"},
      {65, "Chinese\\chi\\zh"},            {98, "English\\eng\\en"},
      {102, "Ewe\\ewe\\ee"},               {111, "French\\fre\\fr"},
      {114, "Ga\\gaa\\"},                  {123, "German\\ger\\de"},
      {150, "Ijolanguages\\ijo\\"},        {157, "Irish\\gle\\ga"},
      {184, "Klingon-tlhIngan-Hol\\tlh\\"}, {259, "Norwegian Nynorsk\\nno\\nn"},
      {260, "Norwegian\\nor\\no"},         {315, "Slave(Athapascan)\\den\\"},
      {324, "Spanish-Castilian\\spa\\es"}, {353, "TokPisin\\tpi\\"},
      {362, "Turkish, Ottoman\\ota\\"},    {372, "Undetermined\\und\\"},
      {401, "Zuni\\zun\\"},
  };
  for (const Row& r : rows) {
    const Line& l = lines[r.line - 1];
    // Rejoining the three fields checks the name and both codes in one comparison, and a failure
    // reports the line number.
    EXPECT_EQ(l.name + QLatin1Char('\\') + l.code3 + QLatin1Char('\\') + l.code2, QLatin1String(r.text)) << r.line;
  }
}

TEST(LanguageResource, Order) {
  const QVector<Line> lines = resourceLines();
  ASSERT_EQ(lines.size(), 401);
  // Takes the 1-based line number, not a vector index.
  auto name = [&](int line) { return lines[line - 1].name; };

  // The rows that stand out of alphabetical order, and where they stand.
  EXPECT_EQ(name(20), QStringLiteral("Macedo-Romanian"));
  EXPECT_TRUE(name(19).startsWith(QLatin1Char('A')) && name(21).startsWith(QLatin1Char('A')));
  EXPECT_EQ(name(46), QStringLiteral("Norwegian"));
  EXPECT_TRUE(name(45).startsWith(QLatin1Char('B')) && name(47).startsWith(QLatin1Char('B')));
  EXPECT_EQ(name(64), QStringLiteral("Nyanja"));
  EXPECT_EQ(name(65), QStringLiteral("Chinese"));
  EXPECT_EQ(name(87), QStringLiteral("Maldivian"));
  EXPECT_EQ(name(88), QStringLiteral("Dogri"));
  EXPECT_EQ(name(94), QStringLiteral("Frisian"));
  EXPECT_EQ(name(95), QStringLiteral("Efik"));
  EXPECT_EQ(name(249), QStringLiteral("South Ndebele"));
  EXPECT_EQ(name(250), QStringLiteral("Ndonga"));
  EXPECT_EQ(name(259), QStringLiteral("Norwegian Nynorsk"));
  EXPECT_EQ(name(260), QStringLiteral("Norwegian"));
  EXPECT_EQ(name(275), QStringLiteral("Punjabi"));
  EXPECT_EQ(name(276), QStringLiteral("Papiamento"));
  EXPECT_EQ(name(277), QStringLiteral("Northern Sotho"));
  EXPECT_EQ(name(353), QStringLiteral("TokPisin"));
  EXPECT_EQ(name(354), QStringLiteral("Tokelau"));

  // Every other row is in alphabetical order, without regard to case.
  const QSet<int> outOfOrder = {20, 46, 64, 87, 94, 249, 259, 275, 277, 353};
  QString previous;
  int previousLine = 0;
  for (int line = 1; line <= 401; ++line) {
    if (outOfOrder.contains(line)) continue;
    EXPECT_LE(QString::compare(previous, name(line), Qt::CaseInsensitive), 0)
        << previousLine << " " << previous.toStdString() << " / " << line << " " << name(line).toStdString();
    previous = name(line);
    previousLine = line;
  }
}

TEST(LanguageResource, Names) {
  const QVector<Line> lines = resourceLines();
  ASSERT_EQ(lines.size(), 401);
  QHash<QString, int> seen;
  int withBlank = 0;
  QStringList parenthesised, short3, short2;
  for (const Line& l : lines) {
    // Counts every row by name, including repeated names, for the uniqueness check after the loop.
    ++seen[l.name];
    ASSERT_FALSE(l.name.isEmpty());
    EXPECT_TRUE(l.name.at(0).isUpper()) << l.name.toStdString();
    EXPECT_FALSE(l.name.contains(QLatin1Char(':'))) << l.name.toStdString();
    EXPECT_FALSE(l.name.contains(QLatin1Char('\\'))) << l.name.toStdString();
    EXPECT_EQ(l.name, l.name.trimmed());
    EXPECT_FALSE(l.name.contains(QStringLiteral("  "))) << l.name.toStdString();
    if (l.name.contains(QLatin1Char(' '))) ++withBlank;
    if (l.name.contains(QLatin1Char('(')) || l.name.contains(QLatin1Char(')'))) parenthesised << l.name;
    // These lists fill in file order, so the expected lists below check order as well as content.
    if (l.name.size() == 3) short3 << l.name;
    if (l.name.size() == 2) short2 << l.name;
    EXPECT_GE(l.name.size(), 2) << l.name.toStdString();
  }
  EXPECT_EQ(withBlank, 31);
  EXPECT_EQ(parenthesised, (QStringList{QStringLiteral("Bantu(Other)"), QStringLiteral("Slave(Athapascan)")}));
  EXPECT_EQ(short3, (QStringList{QStringLiteral("Ewe"), QStringLiteral("Fon"), QStringLiteral("Ido"),
                                 QStringLiteral("Lao"), QStringLiteral("Tiv"), QStringLiteral("Twi"),
                                 QStringLiteral("Vai"), QStringLiteral("Yao")}));
  EXPECT_EQ(short2, QStringList{QStringLiteral("Ga")});
  for (auto it = seen.cbegin(); it != seen.cend(); ++it)
    EXPECT_EQ(it.value(), it.key() == QLatin1String("Norwegian") ? 2 : 1) << it.key().toStdString();

  // These names, which contain blanks, must be present exactly as written, punctuation included.
  const char* blanked[] = {"Central Khmer",
                           "North Ndebele",
                           "Sign Languages",
                           "Tai languages",
                           "Bini; Edo",
                           "Kalmyk; Oirat",
                           "Luo-Kenya and Tanzania",
                           "Rarotongan-Cook Islands Maori",
                           "Standard Moroccan Tamazight",
                           "Swiss German-Alsatian"};
  for (const char* n : blanked) EXPECT_TRUE(seen.contains(QLatin1String(n))) << n;
}

}  // namespace
