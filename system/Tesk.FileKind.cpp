/*
 * Identifies a file's kind from its leading bytes, whatever its name. DetectFileKind reads up to
 * 16 bytes through ReadFileSignature, joins their hex digits into one string, and walks KindTable
 * in order, handing each entry's signatures to MatchesSignature; the first entry that matches
 * wins, so table order decides between signatures that overlap.
 */
#include "Tesk.FileKind.h"

#include "Platform.Files.h"
#include "Tesk.Strings.h"

namespace {

constexpr int32_t SignatureBytes = 16;
// Eight hex digits are four bytes; entries flagged AfterBoxLength are compared with the text after
// them, not with the start of the file.
constexpr int32_t BoxLengthDigits = 8; // kinds compared after a 4-byte box length

struct TKindSignatures
{
    TFileKind Kind;
    bool AfterBoxLength;
    QStringList Signatures;
};

// Each signature is hex bytes separated by spaces, which are dropped before comparing; an entry
// with several signatures matches when any one of them does.
const TKindSignatures KindTable[] = {
    {TFileKind::fkBitmap, false, {"42 4D"}},
    {TFileKind::fkPNG, false, {"89 50 4E 47 0D 0A 1A 0A"}},
    {TFileKind::fkJPEG, false, {"FF D8 FF", "49 46 00 01"}},
    {TFileKind::fkGIF, false, {"47 49 46"}},
    {TFileKind::fkHEIC, true, {"66 74 79 70 68 65 69 63"}},
    {TFileKind::fkTIFF, false, {"49 49 2A 00", "4D 4D 00 2A"}},
    {TFileKind::fkMP3, false, {"49 44 33", "FF FB", "FF F3", "FF F2"}},
    {TFileKind::fkMP4, true, {"66 74 79 70 69 73 6F 6D", "66 74 79 70 4D 53 4E 56", "66 74 79 70 6D 70 34 32"}},
    {TFileKind::fkMatroska, false, {"1A 45 DF A3"}},
    {TFileKind::fkFLAC, false, {"66 4C 61 43"}},
    {TFileKind::fkMIDI, false, {"4D 54 68 64"}},
    {TFileKind::fkOgg, false, {"4F 67 67 53"}},
    {TFileKind::fkSunAudio, false, {"2E 73 6E 64"}},
    {TFileKind::fkM3U, false, {"23 45 58 54 4D 33 55"}},
    {TFileKind::fkExecutable, false, {"4D 5A"}},
    {TFileKind::fkCompoundFile, false, {"D0 CF 11 E0 A1 B1 1A E1"}},
    {TFileKind::fkZIP, false, {"50 4B 03 04", "50 4B 05 06", "50 4B 07 08"}},
    {TFileKind::fkGzip, false, {"1F 8B"}},
    {TFileKind::fk7z, false, {"37 7A BC AF 27 1C"}},
    {TFileKind::fkCabinet, false, {"4D 53 43 46"}},
    {TFileKind::fkTar, false, {"75 73 74 61 72 00 30 30", "75 73 74 61 72 20 20 00"}},
    {TFileKind::fkRAR, false, {"52 61 72 21 1A 07 00", "52 61 72 21 1A 07 01 00"}},
    {TFileKind::fkLzip, false, {"4C 5A 49 50"}},
    {TFileKind::fkISO, false, {"43 44 30 30 31", "49 73 5A 21"}},
    {TFileKind::fkPDF, false, {"25 50 44 46 2D"}},
    {TFileKind::fkWindowsHelp, false, {"3F 5F"}},
    {TFileKind::fkCompiledHelp, false, {"49 54 53 46 03 00 00 00"}},
};

} // namespace

QStringList ReadFileSignature(const QString &FileName, int32_t MaxCount)
{
    QStringList Result;
    // IntToHexTrimmed keeps at least two digits, so a byte of value 10 gives "0A" and every byte
    // takes exactly two characters, keeping the joined text aligned with the signatures.
    for (const char Byte : ReadFileBytes(FileName, MaxCount))
        Result.append(IntToHexTrimmed(static_cast<uint8_t>(Byte)));
    return Result;
}

bool MatchesSignature(const QString &HexText, const QStringList &Signatures)
{
    for (QString Signature : Signatures) {
        Signature.remove(QLatin1Char(' '));
        // A prefix test: a file shorter than a signature yields fewer digits than the signature
        // has, so it never matches that signature.
        if (CopyFirst(HexText, static_cast<int32_t>(Signature.size())) == Signature)
            return true;
    }
    return false;
}

TFileKind DetectFileKind(const QString &FileName)
{
    const QString Hex = ReadFileSignature(FileName, SignatureBytes).join(QString());
    if (Hex.isEmpty())
        return TFileKind::fkNone;
    // DeleteRange removes positions 1 to 8, the first four bytes' digits.
    const QString AfterBox = DeleteRange(Hex, 1, BoxLengthDigits);
    for (const TKindSignatures &Entry : KindTable)
        if (MatchesSignature(Entry.AfterBoxLength ? AfterBox : Hex, Entry.Signatures))
            return Entry.Kind;
    return TFileKind::fkNone;
}
