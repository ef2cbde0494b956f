/*
 * Tests the registry reader and the environment lookups against a registry file that TFixtureRoot
 * writes. Each test makes its own root and writes registry text into it. It then reads keys,
 * values and the Windows version back through TRegistry and the environment functions. The sample
 * mixes valid entries with a malformed dword, an unterminated name and a hex value continued onto
 * a second line, so one read covers both what is kept and what is dropped.
 */
#include "FixtureRoot.h"
#include "Platform.Environment.h"
#include "Platform.Exceptions.h"
#include "Platform.Registry.h"

#include <gtest/gtest.h>

namespace {

// Each bracketed section names a root key and a path. The value under it is a dword, a quoted
// string with backslash escapes, or hex(2) bytes whose line ends in a backslash and goes on in the
// next line. The @ line is the default value.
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
    Root.WriteRegistry(QString::fromUtf8(SampleRegistry));

    TRegistry Registry;
    // The path is matched without regard to case and may end in a backslash. The DWM key sits
    // under HKEY_CURRENT_USER, so that is where an unset RootKey looks.
    ASSERT_TRUE(Registry.OpenKeyReadOnly(QStringLiteral("software\\microsoft\\windows\\dwm\\")));
    // The dword has its top bit set, so the result is cast to uint32_t before comparing.
    EXPECT_EQ(static_cast<uint32_t>(Registry.ReadInteger(QStringLiteral("accentcolor"))), 0xFFD77800u);
    // A line that does not parse leaves no value behind and does not spoil the rest of the key.
    EXPECT_FALSE(Registry.ValueExists(QStringLiteral("Broken")));
    EXPECT_FALSE(Registry.ValueExists(QStringLiteral("Unterminated")));

    // From here on, opens look under HKEY_LOCAL_MACHINE.
    Registry.RootKey = HKEY::HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(Registry.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")));
    // Names come back in file order, with the @ value listed as an empty name.
    EXPECT_EQ(Registry.GetValueNames(), QStringList({"Common Documents", "Quoted", "Expand", ""}));
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Common Documents")), QStringLiteral(R"(C:\Users\Public\Documents)"));
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Quoted")), QStringLiteral("say \"hi\""));
    EXPECT_EQ(Registry.ReadString(QStringLiteral("Expand")), QStringLiteral("%TEMP%"));
    // A string value is not converted on an integer read; the read throws.
    EXPECT_THROW(Registry.ReadInteger(QStringLiteral("Quoted")), Exception);

    EXPECT_FALSE(Registry.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Nothing")));
}

TEST(Registry, ReadsTheFileAfreshAndGivesNothingWhenItIsMissingOrMalformed)
{
    TFixtureRoot Root;
    TRegistry Registry;
    // No registry file has been written yet, so every open fails.
    EXPECT_FALSE(Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM")));

    Root.WriteFile(QStringLiteral("registry.reg"), QByteArray("\x00\xFF garbage [[[ \"=\n", 19));
    EXPECT_FALSE(Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM")));
    EXPECT_EQ(GetWindowsVersion().Build, 22631u);

    // The same TRegistry object sees the new file, so the file is read at each open and not once
    // for the object.
    Root.WriteRegistry(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:00000010\n"));
    ASSERT_TRUE(Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM")));
    EXPECT_EQ(Registry.ReadInteger(QStringLiteral("AccentColor")), 16);
}

TEST(Environment, LooksUpNamesWithoutRegardToCase)
{
    // The variable is set in mixed case and looked up in two other cases. It is removed at the end
    // so later tests find the environment as it was.
    qputenv("PAKVISTA_TEST_Mixed", "value");
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("pakvista_test_mixed")), QStringLiteral("value"));
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("PAKVISTA_TEST_MIXED")), QStringLiteral("value"));
    EXPECT_TRUE(GetEnvironmentVariable(QStringLiteral("PAKVISTA_TEST_UNSET")).isEmpty());
    qunsetenv("PAKVISTA_TEST_Mixed");
}

TEST(Environment, WindowsVersionComesFromTheRegistry)
{
    TFixtureRoot Root;
    // Major comes from a dword and Build from a string value. Minor is absent from the file and
    // reads as 0.
    Root.WriteRegistry(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n"
                                      "\"CurrentMajorVersionNumber\"=dword:0000000a\n"
                                      "\"CurrentBuildNumber\"=\"17134\"\n"));
    const TWindowsVersion Version = GetWindowsVersion();
    EXPECT_EQ(Version.Major, 10u);
    EXPECT_EQ(Version.Minor, 0u);
    EXPECT_EQ(Version.Build, 17134u);
    EXPECT_EQ(LoadSystemLibrary(QStringLiteral("uxtheme.dll")), nullptr);
}
