#include "foundation/system_facts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "foundation/paths.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

void writeFile(const QString& path, const QByteArray& content, bool executable) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
  f.close();
  QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  if (executable) perms |= QFileDevice::ExeOwner;
  f.setPermissions(perms);
}

// ---- Version ------------------------------------------------------------

TEST(SystemFacts, WindowsVersionNameTable) {
  struct Case {
    int major, minor, productType, suite;
    const char* name;
  };
  const Case cases[] = {
      {3, 51, 1, 0, "Windows NT 3.5 Workstation"}, {3, 0, 3, 0, "Windows NT 3.5 Server"},
      {4, 0, 1, 0, "Windows NT 4.0 Workstation"},  {4, 9, 2, 0, "Windows NT 4.0 Server"},
      {5, 0, 1, 0, "Windows 2000 Workstation"},    {5, 0, 3, 0, "Windows 2000 Server"},
      {5, 1, 1, 0, "Windows XP Professional"},     {5, 1, 1, 0x200, "Windows XP Home Edition"},
      {5, 1, 3, 0x200, "Windows XP Home Edition"}, {5, 1, 3, 0x10, "Windows XP Professional"},
      {5, 2, 1, 0, "Windows XP 64-bit Edition"},   {5, 2, 2, 0, "Windows Server 2003"},
      {6, 0, 1, 0, "Windows Vista"},               {6, 0, 3, 0, "Windows Server 2008"},
      {6, 1, 1, 0, "Windows 7"},                   {6, 1, 3, 0, "Windows Server 2008 R2"},
      {6, 2, 1, 0, "Windows 8"},                   {6, 2, 3, 0, "Windows Server 2012"},
      {6, 3, 1, 0, "Windows 8.1"},                 {6, 3, 2, 0, "Windows Server 2012 R2"},
      {10, 0, 1, 0, "Windows 10"},                 {10, 0, 3, 0, "Windows Server 2016"},
      {11, 0, 1, 0, "Windows 11"},                 {11, 0, 3, 0, "Windows 11"},
      {6, 4, 1, 0, "Unrecognized Version"},        {5, 3, 1, 0, "Unrecognized Version"},
      {5, 5, 1, 0, "Unrecognized Version"},        {6, 6, 3, 0, "Unrecognized Version"},
      {2, 0, 1, 0, "Unrecognized Version"},        {7, 0, 1, 0, "Unrecognized Version"},
      {9, 0, 3, 0, "Unrecognized Version"},        {12, 0, 1, 0, "Unrecognized Version"},
  };
  for (const Case& c : cases) {
    OS_Version_Record v;
    v.Major = c.major;
    v.Minor = c.minor;
    v.Product_Type = c.productType;
    v.Suite_Mask = c.suite;
    EXPECT_EQ(OS_Version_Name(v), U(c.name)) << c.major << "." << c.minor << " type " << c.productType;
  }
}

TEST(SystemFacts, ServerProductTypes) {
  for (const auto& [type, server] : {std::pair{1, false}, std::pair{2, true}, std::pair{3, true}}) {
    OS_Version_Record v;
    v.Product_Type = type;
    EXPECT_EQ(Is_Server_OS(v), server) << type;
  }
}

TEST(SystemFacts, VersionLineTable) {
  struct Case {
    int major, minor, build, spMajor, spMinor;
    const char* servicePack;
    const char* line;
  };
  const Case cases[] = {
      {10, 0, 22631, 0, 0, "", "Windows 10  (v10.0.22631)"},  // two blanks without a service pack
      {6, 1, 7601, 1, 0, "SP1", "Windows 7 SP1 (v6.1.7601)"},
      {5, 1, 2600, 2, 0, "SP2", "Windows XP Professional SP2 (v5.1.2600)"},
      {5, 1, 2600, 1, 5, "SP1.5", "Windows XP Professional SP1.5 (v5.1.2600)"},
      {5, 1, 2600, 0, 1, "", "Windows XP Professional  (v5.1.2600)"},  // only the major number decides
      {6, 4, 9800, 0, 0, "", "Unrecognized Version  (v6.4.9800)"},
  };
  for (const Case& c : cases) {
    OS_Version_Record v;
    v.Major = c.major;
    v.Minor = c.minor;
    v.Build = c.build;
    v.Service_Pack_Major = c.spMajor;
    v.Service_Pack_Minor = c.spMinor;
    EXPECT_EQ(OS_Service_Pack(v), U(c.servicePack));
    EXPECT_EQ(Compose_OS_Version(OS_Version_Name(v), OS_Service_Pack(v), OS_Version_Number(v)), U(c.line));
  }
}

TEST(SystemFacts, VersionLineOfThisSystem) {
  struct utsname uts {};
  ASSERT_EQ(::uname(&uts), 0);
  const QString line = Get_OS_Version();
  EXPECT_TRUE(line.startsWith(QSysInfo::prettyProductName() + U("  (v"))) << line.toStdString();
  EXPECT_TRUE(line.endsWith(U("(v") + QString::fromLocal8Bit(uts.release) + U(")"))) << line.toStdString();
}

// ---- Bitness and system folder ------------------------------------------

TEST(SystemFacts, BitnessIsTheMachines) {
  struct utsname uts {};
  ASSERT_EQ(::uname(&uts), 0);
  const QString machine = QString::fromLatin1(uts.machine);
  int bits = 0;
  EXPECT_TRUE(Get_OS_Bitness(bits));
  EXPECT_EQ(bits, machine.contains(U("64")) ? 64 : 32) << machine.toStdString();
  if (sizeof(void*) == 8) {
    EXPECT_EQ(bits, 64);  // a 64-bit build runs on a 64-bit system only
  }
}

TEST(SystemFacts, SystemDirectoryHasNoClosingSlash) {
  const QString folder = Get_System_Directory();
  EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
  if (!folder.isEmpty()) {
    EXPECT_TRUE(Folder_Exists(folder));
  }
}

// ---- Installed MKVToolNix -----------------------------------------------

class MkvToolNixOnPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    gui = m_tmp.path() + U("/gui");
    merge = m_tmp.path() + U("/merge");
    QDir().mkpath(gui);
    QDir().mkpath(merge);
    m_oldPath = qgetenv("PATH");
    qputenv("PATH", (gui + U(":") + merge).toUtf8());
  }
  void TearDown() override { qputenv("PATH", m_oldPath); }
  QTemporaryDir m_tmp;
  QString gui, merge;
  QByteArray m_oldPath;
};

TEST_F(MkvToolNixOnPath, LookupTable) {
  const QString key = QString::fromUtf16(kMkvToolNixGuiKey);
  struct Case {
    const char* label;
    QStringList executables;  // made executable
    QStringList plainFiles;   // made without the execute bit
    QString program;          // what the lookup answers ("" when nothing)
  };
  const Case cases[] = {
      {"gui beside mkvmerge", {gui + U("/mkvtoolnix-gui"), gui + U("/mkvmerge")}, {}, gui + U("/mkvtoolnix-gui")},
      {"gui and mkvmerge apart", {gui + U("/mkvtoolnix-gui"), merge + U("/mkvmerge")}, {}, gui + U("/mkvtoolnix-gui")},
      {"mkvmerge only", {merge + U("/mkvmerge")}, {}, merge + U("/mkvmerge")},
      {"gui not executable", {merge + U("/mkvmerge")}, {gui + U("/mkvtoolnix-gui")}, merge + U("/mkvmerge")},
      {"nothing", {}, {}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const QString& folder : {gui, merge})
      for (const QString& f : QDir(folder).entryList(QDir::Files)) QFile::remove(folder + U("/") + f);
    for (const QString& f : c.executables) writeFile(f, "#!/bin/sh\n", true);
    for (const QString& f : c.plainFiles) writeFile(f, "#!/bin/sh\n", false);

    EXPECT_EQ(Find_MKVToolNix_Program(), c.program);
    EXPECT_EQ(Reg_KeyExists(key), !c.program.isEmpty());
    QString data = U("kept");
    EXPECT_EQ(Reg_FindStringValue(key, QString(), data), !c.program.isEmpty());
    EXPECT_EQ(data, c.program.isEmpty() ? U("kept") : c.program);
  }
}

TEST_F(MkvToolNixOnPath, FolderOfTheAnswerHoldsMkvmergeWhenTheGuiIsBesideIt) {
  writeFile(gui + U("/mkvtoolnix-gui"), "#!/bin/sh\n", true);
  writeFile(gui + U("/mkvmerge"), "#!/bin/sh\n", true);
  QString data;
  ASSERT_TRUE(Reg_FindStringValue(QString::fromUtf16(kMkvToolNixGuiKey), QString(), data));
  EXPECT_EQ(Get_Folder_Of(data) + U("mkvmerge"), gui + U("/mkvmerge"));
  EXPECT_TRUE(File_Exists(Get_Folder_Of(data) + U("mkvmerge")));
}

TEST_F(MkvToolNixOnPath, OnlyTheGuiKeyAndItsUnnamedValueAreKnown) {
  writeFile(merge + U("/mkvmerge"), "#!/bin/sh\n", true);
  struct Case {
    const char* key;
    const char* value;
    bool found;
  };
  const Case cases[] = {
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\mkvtoolnix-gui.exe\\", "", true},
      {"software\\microsoft\\windows\\currentversion\\app paths\\MKVTOOLNIX-GUI.EXE", "", true},
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\mkvtoolnix-gui.exe\\", "Path", false},
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\mkvmerge.exe\\", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    QString data = U("kept");
    EXPECT_EQ(Reg_FindStringValue(U(c.key), U(c.value), data), c.found) << c.key << " / " << c.value;
    EXPECT_EQ(data, c.found ? merge + U("/mkvmerge") : U("kept")) << c.key;
    if (std::string(c.value).empty()) {
      EXPECT_EQ(Reg_KeyExists(U(c.key)), c.found) << c.key;
    }
  }
}

TEST(SystemFacts, TheRealMkvmergeIsFoundOnPath) {
  const QString program = Find_MKVToolNix_Program();
  ASSERT_FALSE(program.isEmpty()) << "mkvmerge is expected on PATH";
  EXPECT_TRUE(File_Exists(program));
  EXPECT_TRUE(program.endsWith(U("/mkvmerge")) || program.endsWith(U("/mkvtoolnix-gui"))) << program.toStdString();
}

// ---- System error texts -------------------------------------------------

TEST(SystemFacts, ErrorTextsOfKnownNumbers) {
  test::FakeSeamsScope seams;
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {{ENOENT, "No such file or directory"},
                        {EACCES, "Permission denied"},
                        {ENOEXEC, "Exec format error"},
                        {ENOMEM, "Cannot allocate memory"}};
  for (const Case& c : cases) EXPECT_EQ(GetSystemErrorMessageText(c.number), U(c.text)) << c.number;
  EXPECT_EQ(seams->count(U("messageBox")), 0);
}

TEST(SystemFacts, ErrorTextOfAnUnknownNumberShowsABoxAndAnswersTheFixedText) {
  struct Case {
    int number;
    const char* box;
    const char* text;
  };
  const Case cases[] = {
      {99999, "An error occurred with the FormatMessage API function call.\r\nError: 99999 Hex(1869F).",
       "An internal system error occurred with the\r\nFormatMessage API function: 99999. No futher information\r\n"
       "is available."},
      {-1, "An error occurred with the FormatMessage API function call.\r\nError: -1 Hex(FFFFFFFF).",
       "An internal system error occurred with the\r\nFormatMessage API function: -1. No futher information\r\n"
       "is available."},
  };
  for (const Case& c : cases) {
    test::FakeSeamsScope seams;
    EXPECT_EQ(GetSystemErrorMessageText(c.number), U(c.text));
    const auto boxes = seams->callsOf(U("messageBox"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U(c.box));
    EXPECT_EQ(boxes[0].style, 0);  // OK only, no icon
    EXPECT_EQ(boxes[0].title, U("Ostrevin"));
  }
}

}  // namespace
