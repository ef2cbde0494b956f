// The Windows face of the platform against the system's own services (under Wine here): the
// registry and its change notice, files and reparse points, children in their job object, the
// environment, the shell and the system's libraries.

#include "FixtureRegistry.h"
#include "FixtureRoot.h"
#include "Platform.Environment.h"
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Platform.Registry.h"
#include "Platform.Shell.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Key paths written through WriteRegistryValueForTest and read back through TRegistry. TestKey
// holds only what the first test writes and then clears.
const QString TestKey = QStringLiteral("Software\\Pakvista Tests");
const QString DwmKey = QStringLiteral("Software\\Microsoft\\Windows\\DWM");

// The text as UTF-16 bytes with its terminating null: "%TEMP%\x" has 8 characters and so gives (8
// + 1) * 2 = 18 bytes.
TRegistryData Utf16(uint32_t Type, const QString &Text)
{
    return {true, Type, QByteArray(reinterpret_cast<const char *>(Text.utf16()), (Text.size() + 1) * 2)};
}

// Lowest byte first: 0x01020304 gives the bytes 04, 03, 02, 01.
TRegistryData Dword(uint32_t Value)
{
    TRegistryData Data{true, RegistryIntegerType, {}};
    for (int I = 0; I < 4; ++I)
        Data.Bytes.append(static_cast<char>((Value >> (8 * I)) & 0xFF));
    return Data;
}

// Runs the event loop until Done holds or the deadline passes; whether it held.
bool PumpUntil(const std::function<bool()> &Done, int Milliseconds = 5000)
{
    // Each round waits up to 50 ms for events. Done is asked once more after the deadline, so a
    // change that comes in the last round still counts.
    const QDeadlineTimer Deadline(Milliseconds);
    while (!Done() && !Deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return Done();
}

} // namespace

TEST(WindowsRegistry, ReadsEachKindOfValueAsTheRegistryEditorShowsIt)
{
    struct TCase
    {
        const char *Name;
        TRegistryData Data;
        TRegDataType Type;
        QString Text;
        uint32_t Number;
    };
    // Every case is checked through GetDataType, but only the integer kind and the two string
    // kinds also have their content read back.
    const TCase Cases[] = {
        {"Text", Utf16(RegistryStringType, QStringLiteral("Größe ✓")), TRegDataType::rdString, QStringLiteral("Größe ✓"), 0},
        {"Path", Utf16(RegistryExpandStringType, QStringLiteral("%TEMP%\\x")), TRegDataType::rdExpandString,
         QStringLiteral("%TEMP%\\x"), 0},
        {"Number", Dword(0xFFD77800), TRegDataType::rdInteger, QString(), 0xFFD77800},
        {"Lines",
         {true, RegistryMultiStringType, QByteArray("a\0\0\0b\0\0\0\0\0", 10)},
         TRegDataType::rdMultiString,
         QStringLiteral("a\nb"),
         0},
        {"Bytes", {true, RegistryBinaryType, QByteArray("\x01\x02", 2)}, TRegDataType::rdBinary, QString(), 0},
    };
    for (const TCase &C : Cases)
        WriteRegistryValueForTest({false, TestKey, QString::fromLatin1(C.Name)}, C.Data);

    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKeyReadOnly(TestKey + QLatin1Char('\\'))); // a trailing backslash is allowed
    for (const TCase &C : Cases) {
        const QString Name = QString::fromLatin1(C.Name).toUpper(); // names ignore case
        EXPECT_EQ(Registry.GetDataType(Name), C.Type) << C.Name;
        if (C.Type == TRegDataType::rdInteger) {
            // The cast makes the comparison bit for bit, so the Number case, whose top bit is set,
            // matches.
            EXPECT_EQ(static_cast<uint32_t>(Registry.ReadInteger(Name)), C.Number);
        } else if (C.Type == TRegDataType::rdString || C.Type == TRegDataType::rdExpandString) {
            EXPECT_EQ(Registry.ReadString(Name), C.Text) << C.Name;
        }
    }
    // Reading a string value as an integer throws rather than converting it.
    EXPECT_THROW(Registry.ReadInteger(QStringLiteral("Text")), Exception);
    EXPECT_FALSE(Registry.OpenKeyReadOnly(TestKey + QStringLiteral("\\Missing")));

    // Each name is written again with an empty TRegistryData to clean up the values written above.
    for (const TCase &C : Cases)
        WriteRegistryValueForTest({false, TestKey, QString::fromLatin1(C.Name)}, {});
}

TEST(WindowsRegistry, ChangeNoticeReachesListenersAlsoForAKeyMadeLater)
{
    TFixtureRoot Root; // puts back what the test changes
    // What each notice finds: the two settings as they are when it comes.
    QList<QPair<uint32_t, uint32_t>> Seen;
    // Opens a fresh TRegistry for each read and gives 0xDEAD when the key cannot be opened or the
    // value is not an integer. A separate marker is needed because 0 is itself a value the test
    // sets.
    auto Read = [](const QString &Key, const QString &Name) {
        TRegistry Registry;
        return Registry.OpenKeyReadOnly(Key) && Registry.GetDataType(Name) == TRegDataType::rdInteger
                   ? static_cast<uint32_t>(Registry.ReadInteger(Name))
                   : 0xDEADu;
    };
    const QString PersonalizeKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
    // The id is kept for RemoveRegistryChangeListener. Each notice appends one pair of the
    // readings as they stand when it arrives.
    const int32_t Listener = AddRegistryChangeListener([&] {
        Seen.append({Read(DwmKey, QStringLiteral("AccentColor")), Read(PersonalizeKey, QStringLiteral("AppsUseLightTheme"))});
    });
    // Looks for the pair anywhere in Seen, not only at the end, so extra or repeated notices do
    // not fail the check.
    auto Heard = [&](uint32_t Accent, uint32_t Light) {
        return PumpUntil([&] { return Seen.contains(QPair<uint32_t, uint32_t>(Accent, Light)); });
    };

    WriteRegistryValueForTest({false, DwmKey, QStringLiteral("AccentColor")}, Dword(0xFF107C10));
    // The Personalize reading is expected as 0xDEAD, the marker for no readable value.
    EXPECT_TRUE(Heard(0xFF107C10, 0xDEAD)) << "a value set";

    // A key that is not there yet is followed from the key above it, and then itself.
    DeleteRegistryKeyForTest({false, PersonalizeKey, QString()});
    // A predicate that never holds simply runs the event loop for 300 ms, so the deletion is
    // handled before the key is written again.
    PumpUntil([] { return false; }, 300);
    WriteRegistryValueForTest({false, PersonalizeKey, QStringLiteral("AppsUseLightTheme")}, Dword(0));
    EXPECT_TRUE(Heard(0xFF107C10, 0)) << "the key made";
    WriteRegistryValueForTest({false, PersonalizeKey, QStringLiteral("AppsUseLightTheme")}, Dword(1));
    EXPECT_TRUE(Heard(0xFF107C10, 1)) << "a value of the key made later";

    // Removing the listener keeps its callback, which holds Seen and Read by reference, from
    // running after the test ends.
    RemoveRegistryChangeListener(Listener);
}

TEST(WindowsFiles, WriteAnewReplacesWhatStandsThereAndReadsRefuseFoldersAndPipes)
{
    QTemporaryDir Dir;
    const QString Target = QDir::toNativeSeparators(Dir.filePath(QStringLiteral("list.txt")));
    WriteFileAnew(Target, QByteArray("first"));
    WriteFileAnew(Target, QByteArray("second"));
    EXPECT_EQ(ReadFileBytes(Target), QByteArray("second"));
    // Hidden files are listed too, so a hidden temporary left by either write would make the count
    // 2.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no half-made file is left";

    // A folder and a pipe path are both refused with EInOutError instead of being read as files.
    EXPECT_THROW(ReadFileBytes(Dir.path()), EInOutError);
    EXPECT_THROW(ReadFileBytes(QStringLiteral("\\\\.\\pipe\\pakvista-no-such-pipe")), EInOutError);
    try {
        ReadFileBytes(Dir.filePath(QStringLiteral("missing.txt")));
        ADD_FAILURE() << "a missing file was read";
    } catch (const EInOutError &E) {
        // The error for a missing file carries a code that IsMissingFileError recognises, along
        // with a message.
        EXPECT_TRUE(IsMissingFileError(E.ErrorCode)) << E.ErrorCode;
        EXPECT_FALSE(E.Message.isEmpty());
    }

    QDir().mkpath(Dir.filePath(QStringLiteral("folder")));
    EXPECT_THROW(RemoveStaleEntry(Dir.filePath(QStringLiteral("folder"))), EInOutError);
    RemoveStaleEntry(Target);
    RemoveStaleEntry(Target); // nothing there: nothing to do
    EXPECT_FALSE(FileExists(Target));
}

TEST(WindowsFiles, FolderSizeCountsWhatTheFilesTakeOnDisk)
{
    QTemporaryDir Dir;
    QDir().mkpath(Dir.filePath(QStringLiteral("a/b")));
    for (const char *Name : {"a/one.bin", "a/b/two.bin"}) {
        QFile File(Dir.filePath(QString::fromLatin1(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(QByteArray(10000, 'x'));
    }
    const std::optional<int64_t> Size = FolderSizeOnDisk(Dir.path());
    ASSERT_TRUE(Size.has_value());
    // EXPECT_GE rather than EXPECT_EQ leaves room for space on disk above the 20000 bytes of
    // content.
    EXPECT_GE(*Size, 20000);
    EXPECT_FALSE(FolderSizeOnDisk(Dir.filePath(QStringLiteral("a/one.bin"))).has_value()) << "a file is no folder";
    // The second argument is asked whether to stop. One that always answers yes makes the count
    // give up and return no value.
    EXPECT_FALSE(FolderSizeOnDisk(Dir.path(), [] { return true; }).has_value()) << "asked to stop";
}

TEST(WindowsProcess, PowerShellIsTheSystemsOrTheOneNamedForTests)
{
    // The tests name a program in PAKVISTA_POWERSHELL, and ResolveProgram must return exactly that
    // path, whatever case or .exe ending the name has.
    const QByteArray Named = qgetenv("PAKVISTA_POWERSHELL");
    ASSERT_FALSE(Named.isEmpty()) << "the tests run with the stand-in named";
    EXPECT_EQ(QDir::toNativeSeparators(ResolveProgram(QStringLiteral("powershell"))),
              QDir::toNativeSeparators(QString::fromLocal8Bit(Named)));
    EXPECT_EQ(ResolveProgram(QStringLiteral("PowerShell.exe")), ResolveProgram(QStringLiteral("powershell")));

    qunsetenv("PAKVISTA_POWERSHELL");
    // With the variable gone, System is whatever the system itself offers, which may be empty.
    const QString System = ResolveProgram(QStringLiteral("powershell"));
    // One named outside the program's own folder is not taken: whoever can set the user's
    // environment must not choose what runs as PowerShell.
    QTemporaryDir Elsewhere;
    const QString Copy = QDir::toNativeSeparators(Elsewhere.filePath(QStringLiteral("powershell.exe")));
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(Named), Copy));
    qputenv("PAKVISTA_POWERSHELL", Copy.toLocal8Bit());
    // The copy outside the program's own folder is passed over, so the result is the same as with
    // no variable set.
    EXPECT_EQ(ResolveProgram(QStringLiteral("powershell")), System);
    qputenv("PAKVISTA_POWERSHELL", Named);
    // Wine has no Windows PowerShell: then there is none, never a program of that name elsewhere.
    if (!System.isEmpty()) {
        // When the system has one, it is the copy in the system's WindowsPowerShell v1.0 folder.
        EXPECT_TRUE(System.endsWith(QLatin1String("\\WindowsPowerShell\\v1.0\\powershell.exe"), Qt::CaseInsensitive))
            << qPrintable(System);
    }
}

TEST(WindowsProcess, EndingAChildEndsWhatItStarted)
{
    QTemporaryDir Dir;
    const QString Marker = QDir::toNativeSeparators(Dir.filePath(QStringLiteral("late.txt")));
    // cmd starts a second cmd that writes the marker after a few seconds; the first waits longer.
    TChildProcess Child;
    // The inner ping -n 4 waits about three seconds before writing the marker, while the outer
    // ping -n 30 keeps the child alive far longer.
    ASSERT_TRUE(Child.Start(
        QStringLiteral("cmd /c \"start /b cmd /c \"ping -n 4 127.0.0.1 >NUL & echo late>%1\" & ping -n 30 127.0.0.1 >NUL\"")
            .arg(Marker),
        false, false));
    // Still running after half a second, so Kill meets a live child whose grandchild has not yet
    // written its marker.
    EXPECT_FALSE(Child.WaitForExit(500));
    Child.Kill();
    EXPECT_TRUE(Child.WaitForExit(0));
    // Past the time the grandchild would have written its marker.
    QDeadlineTimer Wait(6000);
    // The event loop keeps running for the whole six seconds, well past the grandchild's three.
    while (!Wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_FALSE(QFile::exists(Marker)) << "the grandchild outlived its parent";
}

TEST(WindowsEnvironment, VariablesIgnoreCaseAndSystemLibrariesComeFromTheSystem)
{
    qputenv("PAKVISTA_TEST_VARIABLE", "value");
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("pakvista_test_Variable")), QStringLiteral("value"));
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("PAKVISTA_NO_SUCH_VARIABLE")), QString());
    // A name with a percent sign gives an empty string, just as an unset name does.
    EXPECT_EQ(GetEnvironmentVariable(QStringLiteral("A%B")), QString());
    EXPECT_FALSE(GetEnvironmentVariable(QStringLiteral("temp")).isEmpty());

    // A handle from LoadSystemLibrary is released through FreeSystemLibrary. An unknown name gives
    // nullptr instead of throwing.
    void *Library = LoadSystemLibrary(QStringLiteral("kernel32.dll"));
    ASSERT_NE(Library, nullptr);
    FreeSystemLibrary(Library);
    EXPECT_EQ(LoadSystemLibrary(QStringLiteral("pakvista-no-such-library.dll")), nullptr);
}

TEST(WindowsShell, SaysWhyARequestFails)
{
    QTemporaryDir Dir;
    // ShellExecute returns its reason as text, and a file that is not there must give a nonempty
    // one.
    const QString Why =
        ShellExecute(QStringLiteral("open"), QDir::toNativeSeparators(Dir.filePath(QStringLiteral("missing.txt"))), QString(),
                     QString(), SW_SHOWNORMAL);
    EXPECT_FALSE(Why.isEmpty());
}
