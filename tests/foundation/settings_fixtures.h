#pragma once
// Shared by the settings loader and writer tests: a program folder of its own
// for each test with g_IniPath in it, fixture settings files from
// tests/data/settings/ (where "${ROOT}" stands for a temporary folder that the
// test fills with real folders and "${VERSION}" for the program's version),
// and the informational date masked.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/shared_state.h"

namespace ostrevin::test {

inline QString settingsFixturePath(const QString& name) {
  return QStringLiteral(OSTREVIN_TEST_DATA_DIR "/settings/") + name;
}

inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The date of the informational section replaced by a fixed mark.
inline QByteArray maskDate(QByteArray bytes) {
  static const QRegularExpression date(QStringLiteral("(Last Modified Date=)[^\\r\\n]*"));
  return QString::fromUtf8(bytes).replace(date, QStringLiteral("\\1<masked>")).toUtf8();
}

// Every line of a file, for readable failure messages.
inline QStringList linesOf(const QByteArray& bytes) { return QString::fromUtf8(bytes).split(QStringLiteral("\r\n")); }

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.isValid());
    ASSERT_TRUE(m_root.isValid());
    foundation().g_AppFolder = m_program.path() + QLatin1Char('/');
    foundation().g_IniPath = foundation().g_AppFolder + QStringLiteral("Ostrevin.ini");
    foundation().g_SaveOnExit = true;  // the load step sets it at every start
  }

  QString ini() const { return foundation().g_IniPath; }
  // The temporary folder that "${ROOT}" of the fixtures names, ending with "/".
  QString root() const { return m_root.path() + QLatin1Char('/'); }
  // A folder under the root, made when it does not exist, ending with "/".
  QString folder(const QString& relative) const {
    QDir().mkpath(root() + relative);
    return root() + relative + (relative.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"));
  }

  QByteArray fixtureBytes(const QString& name) const {
    const QByteArray bytes = readBytes(settingsFixturePath(name));
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    return QString::fromUtf8(bytes)
        .replace(QStringLiteral("${ROOT}/"), root())
        .replace(QStringLiteral("${VERSION}"), QStringLiteral(OSTREVIN_VERSION_TEXT))
        .toUtf8();
  }
  // Puts the fixture in place as the settings file.
  void installFixture(const QString& name) { ASSERT_TRUE(writeBytes(ini(), fixtureBytes(name))); }
  // Puts the given text in place as the settings file, lines ending with CR LF.
  void installText(const QString& text) {
    ASSERT_TRUE(writeBytes(ini(), QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8()));
  }
  QByteArray iniBytes() const { return readBytes(ini()); }

  QTemporaryDir m_program;
  QTemporaryDir m_root;
};

}  // namespace ostrevin::test
