// The stand-in Windows as this system's face of the platform: its registry file and the launch
// log of its shell. Where the program runs on Windows itself these are the system's own.
#include "FixtureRoot.h"
#include "Platform.Environment.h"
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Registry.h"
#include "Standin.Registry.h"
#include "Standin.Shell.h"
#include "Standin.SystemRoot.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A registry editor export with good and broken entries side by side. The hex(2) value is split
// over two lines by a trailing backslash, and @ names the key's default value.
const char *SampleRegistry = R"(Windows Registry Editor Version 5.00

; the theme values
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize]
"AppsUseLightTheme"=dword:00000000
"SystemUsesLightTheme"=dword:00000001

[HKEY_CURRENT_USER\Software\Microsoft\Windows\DWM]
"AccentColor"=dword:ffd77800
"Broken"=dword:xyz
"Unterminated

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]
"Common Documents"="C:\\Users\\Public\\Documents"
"Quoted"="say \"hi\""
"Expand"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,\
  00,00
@="default"
)";

} // namespace

TEST(Registry, ReadsTheRegistryEditorsFormat)
{
    TFixtureRoot Root;
    // Each test writes into its own fixture root, so nothing carries over from another test.
    Root.WriteRegistry(QString::fromUtf8(SampleRegistry));

    TRegistry Registry;
    // The lower-case path with a trailing backslash still opens the key, which lies under
    // HKEY_CURRENT_USER while RootKey is unset.
    ASSERT_TRUE(Registry.OpenKeyReadOnly(QStringLiteral("software\\microsoft\\windows\\dwm\\")));
    EXPECT_EQ(static_cast<uint32_t>(Registry.ReadInteger(QStringLiteral("accentcolor"))), 0xFFD77800u);
    // The bad dword and the unterminated name are skipped one by one. The key still opens and
    // keeps its good value.
    EXPECT_FALSE(Registry.ValueExists(QStringLiteral("Broken")));
    EXPECT_FALSE(Registry.ValueExists(QStringLiteral("Unterminated")));

    // Setting RootKey moves every later open to HKEY_LOCAL_MACHINE.
    Registry.RootKey = HKEY::HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(
        Registry.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")));
    // Values keep the order of the file, and the default value shows as an empty name.
    EXPECT_EQ(Registry.GetValueNames(), QStringList({"Common Documents", "Quoted", "Expand", ""}));
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Common Documents")), QStringLiteral(R"(C:\Users\Public\Documents)"));
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Quoted")), QStringLiteral("say \"hi\""));
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Expand")), QStringLiteral("%TEMP%"));
    // Asking for a number from a string value throws Exception; no conversion is tried.
    EXPECT_THROW(Registry.ReadInteger(QStringLiteral("Quoted")), Exception);

    EXPECT_FALSE(Registry.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Nothing")));
}

TEST(Registry, ReadsTheFileAfreshAndGivesNothingWhenItIsMissingOrMalformed)
{
    TFixtureRoot Root;
    TRegistry Registry;
    // Before any file exists, open fails instead of throwing.
    EXPECT_FALSE(Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM")));

    // 19 bytes that are not registry text: opening fails, and GetWindowsVersion still answers,
    // giving build 22631.
    Root.WriteFile(QStringLiteral("registry.reg"), QByteArray("\x00\xFF garbage [[[ \"=\n", 19));
    EXPECT_FALSE(Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM")));
    EXPECT_EQ(GetWindowsVersion().Build, 22631u);

    // Writing a good file afterwards is seen by the same TRegistry, so nothing stale from the
    // failed parse stays behind.
    Root.WriteRegistry(
        QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:00000010\n"));
    ASSERT_TRUE(Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM")));
    EXPECT_EQ(Registry.ReadInteger(QStringLiteral("AccentColor")), 16);
}

TEST(Environment, LooksUpNamesWithoutRegardToCase)
{
    // The variable is set in mixed case, then found by names in lower and upper case. An unset
    // name gives an empty string.
    qputenv("PAKVISTA_TEST_Mixed", "value");
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("pakvista_test_mixed")), QStringLiteral("value"));
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("PAKVISTA_TEST_MIXED")), QStringLiteral("value"));
    EXPECT_TRUE(GetEnvironmentVariable(QStringLiteral("PAKVISTA_TEST_UNSET")).isEmpty());
    qunsetenv("PAKVISTA_TEST_Mixed");
}

TEST(Environment, WindowsVersionComesFromTheRegistry)
{
    TFixtureRoot Root;
    // Only the major number and the build are written; the missing minor reads as 0.
    Root.WriteRegistry(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n"
                                      "\"CurrentMajorVersionNumber\"=dword:0000000a\n"
                                      "\"CurrentBuildNumber\"=\"17134\"\n"));
    const TWindowsVersion Version = GetWindowsVersion();
    EXPECT_EQ(Version.Major, 10u);
    EXPECT_EQ(Version.Minor, 0u);
    EXPECT_EQ(Version.Build, 17134u);
    // Loading uxtheme.dll gives nullptr here.
    EXPECT_EQ(LoadSystemLibrary(QStringLiteral("uxtheme.dll")), nullptr);
}

// Each Accent call makes a fresh TRegistry. Only RegistryParseCount shows whether the file was
// parsed again or served from what was already parsed.
TEST(Registry, ParsesOnlyWhenTheFileChangedAndShowsEveryEdit)
{
    TFixtureRoot Root;
    auto Write = [&](uint32_t Accent, bool InThePast) {
        // The accent is written as eight zero-padded hex digits, so 0x10 becomes 00000010. Every
        // write therefore has the same length.
        Root.WriteRegistry(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:%1\n")
                               .arg(Accent, 8, 16, QLatin1Char('0')));
        // Only the first write is set back 60 seconds. The two later writes follow each other at
        // once, so their times alone may not tell them apart.
        if (InThePast) { // as a file written a while ago
            QFile File(RegistryFileName());
            File.open(QIODevice::ReadWrite);
            File.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        }
    };
    auto Accent = [] {
        TRegistry Registry;
        return Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM"))
                   ? static_cast<uint32_t>(Registry.ReadInteger(QStringLiteral("AccentColor")))
                   : 0u;
    };
    Write(0x10, true);
    EXPECT_EQ(Accent(), 0x10u);
    // The count after the first read is the baseline; the 50 reads that follow must not add to it.
    const int64_t Parses = RegistryParseCount();
    for (int I = 0; I < 50; ++I)
        EXPECT_EQ(Accent(), 0x10u);
    EXPECT_EQ(RegistryParseCount(), Parses); // unchanged: read from what was parsed

    // Edits of the same size right after one another still show at the next read.
    Write(0x20, false);
    EXPECT_EQ(Accent(), 0x20u);
    Write(0x30, false);
    EXPECT_EQ(Accent(), 0x30u);
}

TEST(Registry, ManyKeysAndValuesAndOverlongLines)
{
    QStringList Lines{QStringLiteral("Windows Registry Editor Version 5.00")};
    // There are 8000 keys, each holding a dword Value equal to its index. For example, Key7999
    // carries 00001f3f.
    for (int K = 0; K < 8000; ++K) {
        Lines.append(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Key%1]").arg(K));
        Lines.append(QStringLiteral("\"Value\"=dword:%1").arg(K, 8, 16, QLatin1Char('0')));
    }
    // Naming Key17 a second time adds to the existing key, so the key count stays at 8000.
    Lines.append(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Key17]"));
    Lines.append(QStringLiteral("\"VALUE\"=dword:00000001")); // the same value again, named in other case
    // MaxRegistryLineLength x's plus the name and quotes pass the limit, so the line is passed
    // over.
    Lines.append(QStringLiteral("\"Long\"=\"") + QString(MaxRegistryLineLength, QLatin1Char('x')) + QLatin1Char('"'));
    // The hex line is continued by its trailing backslash and is too long. Its continuation line
    // goes with it and is not read as a value of its own.
    Lines.append(QStringLiteral("\"Hex\"=hex:") + QStringLiteral("00,").repeated(MaxRegistryLineLength / 3)
                 + QStringLiteral("\\"));
    Lines.append(QStringLiteral("  00,00"));
    Lines.append(QStringLiteral("\"After\"=\"kept\""));
    const TRegistryHive Hive = ParseRegistryText(Lines);
    ASSERT_EQ(Hive.Keys.size(), 8000);
    const TRegistryKey *Key = Hive.Find(QStringLiteral("hkey_current_user\\software\\key7999"));
    ASSERT_NE(Key, nullptr);
    EXPECT_EQ(Key->Find(QStringLiteral("value"))->Number, 7999u);
    const TRegistryKey *Again = Hive.Find(QStringLiteral("HKEY_CURRENT_USER\\Software\\Key17"));
    EXPECT_EQ(Again->Values.size(), 2); // "Value" replaced, "After" added; the overlong ones passed over
    // The later VALUE line wins: its 1 replaces the 17 first written for Key17.
    EXPECT_EQ(Again->Find(QStringLiteral("Value"))->Number, 1u);
    EXPECT_EQ(Again->Find(QStringLiteral("Long")), nullptr);
    EXPECT_EQ(Again->Find(QStringLiteral("Hex")), nullptr);
    EXPECT_EQ(Again->Find(QStringLiteral("After"))->Text, QStringLiteral("kept"));
}

// Names are folded one character at a time. ß does not turn into ss, and the dotless ı matches
// only itself.
TEST(Registry, NamesIgnoreCaseAsSimpleCaseFoldingHasIt)
{
    // Found by fuzzing: upper and lower case of the dotless i are different letters, not cases.
    const TRegistryHive Hive = ParseRegistryText(
        {QStringLiteral("[HKEY_CURRENT_USER\\Software\\Stra\u00DFe\\\u0131]"), QStringLiteral("\"\u00C4rger\"=dword:00000001")});
    ASSERT_EQ(Hive.Keys.size(), 1);
    EXPECT_NE(Hive.Find(QStringLiteral("hkey_current_user\\SOFTWARE\\STRA\u00DFE\\\u0131")), nullptr);
    EXPECT_EQ(Hive.Find(QStringLiteral("HKEY_CURRENT_USER\\Software\\Stra\u00DFe\\I")), nullptr);
    EXPECT_EQ(Hive.Find(QStringLiteral("HKEY_CURRENT_USER\\Software\\Strasse\\\u0131")), nullptr);
    // Value names fold the same way: ä and Ä match.
    EXPECT_NE(Hive.Keys[0].Find(QStringLiteral("\u00E4RGER")), nullptr);
}

TEST(LaunchLog, OneRequestIsAlwaysOneLine)
{
    TFixtureRoot Root;
    AppendLaunchLog(QStringLiteral("launch shell:appsFolder\\F!App\n2026-01-01T00:00:00 launch forged"));
    AppendLaunchLog(QStringLiteral("open x\r\u2028y"));
    // The file is split on line feeds with empty parts dropped. Two calls must give exactly two
    // lines.
    const QStringList Lines = QString::fromUtf8(ReadFileBytes(LaunchLogPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2);
    EXPECT_TRUE(Lines[0].endsWith(QStringLiteral("F!App\\u000a2026-01-01T00:00:00 launch forged"))) << Lines[0].toStdString();
    EXPECT_TRUE(Lines[1].endsWith(QStringLiteral("open x\\u000d\\u2028y"))) << Lines[1].toStdString();
}
