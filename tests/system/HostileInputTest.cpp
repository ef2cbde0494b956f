// What the program reads but does not control, at its worst: every case ends in a clear error
// or a handled empty result, quickly and in little memory; never a crash, a hang or a huge
// allocation. Each test runs in a process of its own, so its peak memory is its own.

#include "FixtureRoot.h"
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Registry.h"
#include "Standin.PackageStore.h"
#include "Tesk.FileKind.Pictures.h"
#include "Tesk.FileKind.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.UWP.h"
#include "TestFiles.h"
#include "TestSystem.h"
#include "Toolkit.Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Sets a bound of 512,000 KiB on the process's peak memory, checked at the end of each test.
constexpr long PeakMemoryLimitKB = 500 * 1024;

void ExpectSmallPeakMemory()
{
    if (MemoryIsMeasurable) {
        EXPECT_LT(PeakMemoryKiB(), PeakMemoryLimitKB);
    }
}

// A PNG chunk: its length, type, data and checksum.
QByteArray PngChunk(const char *Type, const QByteArray &Data)
{
    // The checksum covers the type and the data but not the length, and the length counts only the
    // data; both are written big-endian.
    const QByteArray Body = QByteArray(Type, 4) + Data;
    char Length[4], Crc[4];
    qToBigEndian<uint32_t>(static_cast<uint32_t>(Data.size()), Length);
    qToBigEndian<uint32_t>(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(Body.constData()), Body.size())), Crc);
    return QByteArray(Length, 4) + Body + QByteArray(Crc, 4);
}

// A well-formed PNG whose header claims a size, with a few bytes of pixels behind it.
QByteArray PngClaiming(uint32_t Width, uint32_t Height)
{
    char Size[8];
    qToBigEndian(Width, Size);
    qToBigEndian(Height, Size + 4);
    const QByteArray Header = QByteArray(Size, 8) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // qCompress puts a four-byte length before its zlib stream, and mid(4) drops it to leave the
    // bare stream an IDAT chunk holds. Only 64 bytes of pixels follow, far fewer than the header
    // claims.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", Header) + PngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4))
           + PngChunk("IEND", QByteArray());
}

// A bitmap stored top-down (negative height) whose header claims 1 x 16,842,751 pixels, found
// by fuzzing.
const QByteArray TopDownBitmapBeyondLimit("\x42\x4d\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00\x01\x00\xff\xfe\x01\x00\x18\x00\x00\x00\x00\x00\x00\x04\x00\x00\x13\x00\x02\x00\x27\xc7\xc8\xc9\xca\xd2\xd3\xd4\xfe\xd5\x2a\x2a\x00", 55);

// A GIF of many one-pixel frames.
QByteArray GifOfFrames(int Frames)
{
    // Builds a 19-byte header for a one-pixel picture, appends the 23-byte frame Frames times, and
    // ends with ';'. So 10,000 frames make 19 + 230,000 + 1 = 230,020 bytes.
    QByteArray Gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    const QByteArray Frame("\x21\xf9\x04\x00\x01\x00\x00\x00" "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00" "\x02\x02\x44\x01\x00", 23);
    for (int I = 0; I < Frames; ++I)
        Gif += Frame;
    return Gif + ';';
}

// How loading a logo ends: "loaded", or the error's text.
QString LoadLogo(const QString &FileName)
{
    TPngImage Logo;
    try {
        // The result is unused: detection runs first on the same file, and an exception from it
        // ends the attempt just as a load error would.
        DetectFileKind(FileName);
        LoadPngOrBySignature(FileName, Logo);
    } catch (const Exception &E) {
        // An exception with no text is reported as "error", so a failing case never returns a
        // blank result.
        return E.Message.isEmpty() ? QStringLiteral("error") : E.Message;
    }
    return Logo.Empty() ? QStringLiteral("empty") : QStringLiteral("loaded");
}

} // namespace

TEST(HostileInput, LogoFiles)
{
    QTemporaryDir Dir;
    const QByteArray Png = PictureBytes(QColor(200, 30, 30), "png");
    struct Case { const char *What; QString FileName; bool Loads; const char *Says; };
    const QString Fifo = Dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_TRUE(MakeFifo(Fifo));
    const QString Zero = Dir.filePath(QStringLiteral("zero.png"));
    // Makes a link to a device whose reading never ends; the test expects the loader to refuse it
    // as not a regular file.
    ASSERT_TRUE(MakeLink(QStringLiteral("/dev/zero"), Zero));
    const QString Huge = WriteTestFile(Dir, QStringLiteral("huge.png"), Png);
    // resize grows the length without writing the contents, so this case costs little disk or
    // time.
    ASSERT_TRUE(QFile::resize(Huge, 1024LL * 1024 * 1024)); // a gigabyte, sparse
    QDir().mkpath(Dir.filePath(QStringLiteral("folder.png")));
    const QString Unreadable = WriteTestFile(Dir, QStringLiteral("unreadable.png"), Png);
    // Clearing every permission bit leaves the file readable only by the administrator, which is
    // why that case expects a load only under RunsAsAdministrator().
    QFile::setPermissions(Unreadable, QFileDevice::Permissions());

    // Says is text the result must contain; an empty Says is found in any result, so those cases
    // check only whether the file loaded.
    const Case Cases[] = {
        {"a PNG", WriteTestFile(Dir, QStringLiteral("ok.png"), Png), true, ""},
        {"a JPEG under .png", WriteTestFile(Dir, QStringLiteral("jpeg.png"), PictureBytes(QColor(200, 30, 30), "jpg")), true, ""},
        {"a GIF of 10,000 frames", WriteTestFile(Dir, QStringLiteral("frames.png"), GifOfFrames(10000)), true, ""},
        {"a truncated PNG", WriteTestFile(Dir, QStringLiteral("cut.png"), Png.left(Png.size() / 2)), false, ""},
        {"a header claiming 30,000 x 30,000", WriteTestFile(Dir, QStringLiteral("claims.png"), PngClaiming(30000, 30000)), false,
         "pixels"},
        {"a top-down bitmap claiming 1 x 16.8 M", WriteTestFile(Dir, QStringLiteral("tall.png"), TopDownBitmapBeyondLimit), false,
         "pixels"},
        {"an empty file", WriteTestFile(Dir, QStringLiteral("empty.png"), QByteArray()), false, ""},
        {"a folder", Dir.filePath(QStringLiteral("folder.png")), false, "not a regular file"},
        {"a FIFO", Fifo, false, "not a regular file"},
        {"a link to /dev/zero", Zero, false, "not a regular file"},
        {"a gigabyte", Huge, false, "larger than 16 MiB"},
        {"a file nobody may read", Unreadable, RunsAsAdministrator(), ""},
    };
    for (const Case &C : Cases) {
        const QString Result = LoadLogo(C.FileName);
        EXPECT_EQ(Result == QLatin1String("loaded"), C.Loads) << C.What << ": " << Result.toStdString();
        EXPECT_TRUE(Result.contains(QLatin1String(C.Says))) << C.What << ": " << Result.toStdString();
    }
    // Peak memory is checked once, after all twelve loads, so any case that allocated for its
    // claimed size shows up here.
    ExpectSmallPeakMemory();
}

TEST(HostileInput, StoreFilesThatAreNotFiles)
{
    TFixtureRoot Root;
    TFixturePackage Package;
    const QString Folder = Root.AddPackage(Package);
    // A state file and a manifest that never end or never come: the package is still read.
    QFile::remove(Folder + QStringLiteral("/AppxState.ini"));
    ASSERT_TRUE(MakeLink(QStringLiteral("/dev/zero"), Folder + QStringLiteral("/AppxState.ini")));
    const TStorePackage Read = ReadStorePackage(Folder);
    EXPECT_EQ(Read.Name, QStringLiteral("Contoso.Notes"));

    QFile::remove(Folder + QStringLiteral("/AppxManifest.xml"));
    // Turns the manifest into a FIFO with no writer; opening it to read would block, so the loader
    // has to refuse it as not a regular file.
    ASSERT_TRUE(MakeFifo(Folder + QStringLiteral("/AppxManifest.xml")));
    TAppPackage Record;
    Record.Name = Package.Name;
    Record.InstallLocation = Folder;
    try {
        Record.LoadExtendedInfo();
        ADD_FAILURE() << "a FIFO read as a manifest";
    } catch (const Exception &E) {
        EXPECT_TRUE(E.Message.contains(QStringLiteral("not a regular file"))) << E.Message.toStdString();
    }
    EXPECT_EQ(ReadStorePackage(Folder).Name, QDir(Folder).dirName()); // named after its folder, as a broken one is
    ExpectSmallPeakMemory();
}

TEST(HostileInput, AListOfAHundredThousandPackages)
{
    QStringList Lines;
    // Each of the 100,000 packages takes three lines: a name, a version and the blank line that
    // ends its record.
    Lines.reserve(300000);
    for (int I = 0; I < 100000; ++I) {
        Lines.append(QStringLiteral("Name              : Contoso.Package%1").arg(I));
        Lines.append(QStringLiteral("Version           : 1.0.%1.0").arg(I));
        Lines.append(QString());
    }
    const QList<TAppPackage> Packages = ParseAppPackages(Lines);
    ASSERT_EQ(Packages.size(), 100000);
    EXPECT_EQ(Packages.last().Name, QStringLiteral("Contoso.Package99999"));

    // A list file larger than any system's is refused, naming the file.
    QTemporaryDir Dir;
    const QString List = WriteTestFile(Dir, QStringLiteral("temp-applist.txt"), QByteArray("\xFF\xFE", 2));
    ASSERT_TRUE(QFile::resize(List, 512LL * 1024 * 1024));
    try {
        // The file is eight times the 64 MiB allowed, so the call is expected to throw an
        // EInOutError whose message names both the file and the limit.
        LoadStringsFromFile(List, nullptr, 64LL * 1024 * 1024);
        ADD_FAILURE() << "half a gigabyte read";
    } catch (const EInOutError &E) {
        EXPECT_TRUE(E.Message.contains(QStringLiteral("temp-applist.txt")) && E.Message.contains(QStringLiteral("64 MiB")))
            << E.Message.toStdString();
    }
    ExpectSmallPeakMemory();
}

TEST(HostileInput, RegistryFiles)
{
    TFixtureRoot Root;
    // Fills 256 KiB with noise from a fixed seed, the same on every run. Each byte takes bits 16
    // to 23 of the state, which wraps modulo 2^32.
    QByteArray Random(256 * 1024, '\0');
    uint32_t Seed = 12345;
    for (char &Byte : Random) {
        Seed = Seed * 1103515245 + 12345;
        Byte = static_cast<char>(Seed >> 16);
    }
    const QByteArray Valid("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\r\n\"AccentColor\"=dword:ffd77800\r\n");
    // Builds the valid key, then a string value a megabyte long, then one more value after it.
    const QByteArray Megabyte = Valid + "\"Big\"=\"" + QByteArray(1024 * 1024, 'x') + "\"\r\n\"After\"=dword:00000001\r\n";
    struct Case { const char *What; QByteArray Bytes; bool HasAccent; };
    for (const Case &C : {Case{"random bytes", Random, false}, Case{"random bytes, then the key", Random + "\n" + Valid, true},
                          Case{"a value of a megabyte", Megabyte, true}}) {
        // Each case rewrites registry.reg before a fresh TRegistry opens the key, so no case sees
        // another's data.
        Root.WriteFile(QStringLiteral("registry.reg"), C.Bytes);
        TRegistry Registry;
        const bool Opened = Registry.OpenKeyReadOnly(QStringLiteral("Software\\Microsoft\\Windows\\DWM"));
        // Noise alone must not yield the accent value, but the key must still be found after noise
        // and beside a huge value.
        EXPECT_EQ(Opened && Registry.ValueExists(QStringLiteral("AccentColor")), C.HasAccent) << C.What;
        if (Opened) {
            EXPECT_FALSE(Registry.ValueExists(QStringLiteral("Big"))) << C.What;
        }
    }
    ExpectSmallPeakMemory();
}

TEST(HostileInput, PackageNamesThatCouldChangeTheCommand)
{
    // Each name holds something that could change a PowerShell command or widen its match. These
    // are quotes straight and curly, separators, substitutions, wildcards, line breaks, visible
    // and invisible blanks, path signs, and a length of 60 where 50 is the most accepted.
    const QStringList Names = {
        "x'y", "x\u2018y", "x\u2019y", "x\u201Ay", "x\u201By", "x\"y", "x;y", "$(calc)", "x`y", "`$x`", "Contoso.*", "Conto?o.Notes",
        "[Cc]ontoso", "Contoso.Notes\n", "Contoso.Notes\r", "Contoso\nNotes", QString(60, QLatin1Char('a')), "x y", "x|y", "x&y",
        "x>y", "x\\y", "x/y", "x#y", "@x", "x\u00A0y", "x\u200By",
    };
    for (const QString &Name : Names) {
        EXPECT_FALSE(IsValidPackageName(Name)) << Name.toStdString();
        // The check and the command builder must agree: every name the check refuses also makes
        // the command throw.
        EXPECT_THROW(RemovePackageCommand(Name), Exception) << Name.toStdString();
    }
    ExpectSmallPeakMemory();
}
