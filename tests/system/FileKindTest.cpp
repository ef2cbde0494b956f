/*
 * Tests that files are recognised by their leading bytes rather than by their names.
 * DetectFileKind maps a file's first bytes to a TFileKind. ReadFileSignature turns bytes into
 * two-digit upper-case hex strings, and MatchesSignature checks hex text against patterns.
 * LoadPictureBySignature decodes whatever format the bytes show. Files go into a temporary folder,
 * and pictures are encoded by Qt on the spot.
 */
#include "Platform.Exceptions.h"
#include "Tesk.FileKind.Pictures.h"
#include "Tesk.FileKind.h"
#include "TestFiles.h"
#include "Toolkit.Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes an 8 x 6 picture of one opaque colour, encoded in Format; the tests look only at its size
// after loading.
QByteArray Encoded(const char *Format)
{
    QImage Image(8, 6, QImage::Format_ARGB32);
    Image.fill(QColor(10, 200, 30, 255));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format);
    return Bytes;
}

QByteArray Hex(const char *Text) { return QByteArray::fromHex(Text); }

} // namespace

TEST(FileKind, RecognisesEachKindByItsFirstBytes)
{
    // The table also lists near misses that must give fkNone: shortened or misplaced signatures,
    // plain text and an empty file.
    struct Case { QByteArray Bytes; TFileKind Kind; };
    const Case Cases[] = {
        {Hex("424D00000000"), TFileKind::fkBitmap},
        {Hex("89504E470D0A1A0A0000"), TFileKind::fkPNG},
        {Hex("FFD8FFE0"), TFileKind::fkJPEG},
        {Hex("49460001"), TFileKind::fkJPEG},
        {QByteArray("GIF89a"), TFileKind::fkGIF},
        {Hex("0000001866747970686569630000"), TFileKind::fkHEIC},
        {Hex("49492A00"), TFileKind::fkTIFF},
        {Hex("4D4D002A"), TFileKind::fkTIFF},
        {QByteArray("ID3\x04"), TFileKind::fkMP3},
        {Hex("FFF2"), TFileKind::fkMP3},
        {Hex("000000206674797069736F6D"), TFileKind::fkMP4},
        {Hex("00000020667479704D534E56"), TFileKind::fkMP4},
        {Hex("00000020667479706D703432"), TFileKind::fkMP4},
        {Hex("1A45DFA3"), TFileKind::fkMatroska},
        {QByteArray("fLaC"), TFileKind::fkFLAC},
        {QByteArray("MThd"), TFileKind::fkMIDI},
        {QByteArray("OggS"), TFileKind::fkOgg},
        {QByteArray(".snd"), TFileKind::fkSunAudio},
        {QByteArray("#EXTM3U\n"), TFileKind::fkM3U},
        {QByteArray("MZ\x90"), TFileKind::fkExecutable},
        {Hex("D0CF11E0A1B11AE1"), TFileKind::fkCompoundFile},
        {Hex("504B0304"), TFileKind::fkZIP},
        {Hex("504B0708"), TFileKind::fkZIP},
        {Hex("1F8B08"), TFileKind::fkGzip},
        {Hex("377ABCAF271C"), TFileKind::fk7z},
        {QByteArray("MSCF"), TFileKind::fkCabinet},
        {Hex("7573746172003030"), TFileKind::fkTar},
        {Hex("7573746172202000"), TFileKind::fkTar},
        {Hex("526172211A0700"), TFileKind::fkRAR},
        {Hex("526172211A070100"), TFileKind::fkRAR},
        {QByteArray("LZIP"), TFileKind::fkLzip},
        {QByteArray("CD001"), TFileKind::fkISO},
        {QByteArray("IsZ!"), TFileKind::fkISO},
        {QByteArray("%PDF-1.7"), TFileKind::fkPDF},
        {QByteArray("?_\x03\x00"), TFileKind::fkWindowsHelp},
        {Hex("4954534603000000"), TFileKind::fkCompiledHelp},
        {Hex("66747970"), TFileKind::fkNone},                  // box brand at the start is not MP4
        {Hex("6674797069736F6D"), TFileKind::fkNone},
        {Hex("89504E47"), TFileKind::fkNone},                  // shorter than the PNG signature
        {QByteArray("plain text"), TFileKind::fkNone},
        {QByteArray(), TFileKind::fkNone},
    };
    QTemporaryDir Dir;
    // Each case writes its bytes under the one name "sample" and detects its kind; a failure
    // prints the bytes as hex.
    for (const Case &C : Cases)
        EXPECT_EQ(DetectFileKind(WriteTestFile(Dir, QStringLiteral("sample"), C.Bytes)), C.Kind) << C.Bytes.toHex().constData();
}

TEST(FileKind, SignatureReadsOnlyWhatItIsAsked)
{
    QTemporaryDir Dir;
    const QString FileName = WriteTestFile(Dir, QStringLiteral("long"), QByteArray(100, '\x0A'));
    // Each byte becomes a two-digit upper-case hex string, and only 16 of the 100 bytes are read.
    EXPECT_EQ(ReadFileSignature(FileName, 16), QStringList(16, QStringLiteral("0A")));
    // A count of -1 reads the whole file.
    EXPECT_EQ(ReadFileSignature(FileName, -1).size(), 100);
    // A file shorter than the count gives only its own bytes, here the hex codes of a and b, with
    // no padding.
    EXPECT_EQ(ReadFileSignature(WriteTestFile(Dir, QStringLiteral("short"), "ab"), 16), QStringList({"61", "62"}));
    EXPECT_THROW(ReadFileSignature(Dir.filePath(QStringLiteral("missing")), 16), EInOutError);
    EXPECT_FALSE(MatchesSignature(QStringLiteral("4749"), {}));
    // One matching pattern is enough: "00" fails, but "47 49" matches once its blank is ignored.
    EXPECT_TRUE(MatchesSignature(QStringLiteral("474946"), {"00", "47 49"}));
}

TEST(LoadPictureBySignature, LoadsWhatTheBytesSayWhateverTheName)
{
    QTemporaryDir Dir;
    TBitmap Bitmap;
    // JPEG bytes under a .png name still load at 8 x 6, so the format comes from the bytes alone.
    LoadPictureBySignature(WriteTestFile(Dir, QStringLiteral("photo.png"), Encoded("jpeg")), Bitmap);
    EXPECT_EQ(Bitmap.Width(), 8);
    EXPECT_EQ(Bitmap.Height(), 6);

    TBitmap FromPng;
    LoadPictureBySignature(WriteTestFile(Dir, QStringLiteral("logo.jpg"), Encoded("png")), FromPng);
    EXPECT_EQ(FromPng.Width(), 8);
    // Detection agrees with the loader: the .jpg file counts as PNG by its bytes.
    EXPECT_EQ(DetectFileKind(Dir.filePath(QStringLiteral("logo.jpg"))), TFileKind::fkPNG);

    TBitmap FromBmp;
    LoadPictureBySignature(WriteTestFile(Dir, QStringLiteral("old.png"), Encoded("bmp")), FromBmp);
    EXPECT_EQ(FromBmp.Height(), 6);

    // An empty file and a text file load nothing and throw nothing; Bitmap keeps the 8 x 6 picture
    // from the first load.
    LoadPictureBySignature(WriteTestFile(Dir, QStringLiteral("empty.png"), QByteArray()), Bitmap);
    LoadPictureBySignature(WriteTestFile(Dir, QStringLiteral("text.png"), "not a picture"), Bitmap);
    EXPECT_EQ(Bitmap.Width(), 8); // unchanged

    // Three bytes are enough for detection but not for decoding, so the load throws and Bitmap is
    // again left as it was.
    const QString ThreeBytes = WriteTestFile(Dir, QStringLiteral("tiny.gif"), "GIF");
    EXPECT_EQ(DetectFileKind(ThreeBytes), TFileKind::fkGIF);
    EXPECT_THROW(LoadPictureBySignature(ThreeBytes, Bitmap), Exception);
    EXPECT_EQ(Bitmap.Width(), 8);
}
