// Files and text alike on every system: listing a folder, text decoded by its byte-order mark
// and cut into lines, lines encoded and saved.

#include "Platform.Files.h"

#include "Platform.Exceptions.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

// Only plain files are listed, hidden ones included, sorted by name with case ignored; Pattern is
// a wildcard for their names.
QStringList ListFiles(const QString &DirName, const QString &Pattern)
{
    return QDir(NativePath(DirName)).entryList({Pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QString DecodeText(const QByteArray &Bytes, TEncoding *Encoding)
{
    struct Mark
    {
        QByteArray Bytes;
        QStringConverter::Encoding Converter;
        TEncoding Encoding;
    };
    // A leading byte-order mark picks the decoder and is cut off before decoding; the UTF-8 mark
    // is three bytes, the UTF-16 ones two.
    static const Mark Marks[] = {
        {QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8, TEncoding::UTF8},
        {QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE, TEncoding::Unicode},
        {QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE, TEncoding::BigEndianUnicode},
    };
    for (const Mark &M : Marks)
        if (Bytes.startsWith(M.Bytes)) {
            if (Encoding)
                *Encoding = M.Encoding;
            QStringDecoder Decoder(M.Converter, QStringConverter::Flag::Default);
            return Decoder.decode(QByteArrayView(Bytes).sliced(M.Bytes.size()));
        }
    // Text without a mark is taken in the system's encoding and reported as Default.
    if (Encoding)
        *Encoding = TEncoding::Default;
    QStringDecoder Decoder(QStringConverter::System, QStringConverter::Flag::Default);
    return Decoder.decode(Bytes);
}

// CR, LF and CRLF each end a line, and a final terminator adds no empty line: "a\r\n\r\nb" gives
// a, an empty line and b; "a\n" gives one line; "" gives none.
QStringList SplitLines(const QString &Text)
{
    QStringList Lines;
    const qsizetype Length = Text.size();
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Length; ++I) {
        const QChar C = Text[I];
        if (C != QLatin1Char('\r') && C != QLatin1Char('\n'))
            continue;
        Lines.append(Text.mid(Start, I - Start));
        if (C == QLatin1Char('\r') && I + 1 < Length && Text[I + 1] == QLatin1Char('\n'))
            ++I;
        Start = I + 1;
    }
    if (Start < Length)
        Lines.append(Text.mid(Start));
    return Lines;
}

// Reads the whole file within SizeLimit, honouring Links, then decodes and splits it; the detected
// encoding goes to Encoding when one is given.
QStringList LoadStringsFromFile(const QString &FileName, TEncoding *Encoding, qint64 SizeLimit, TLinks Links)
{
    return SplitLines(DecodeText(ReadFileBytes(FileName, -1, SizeLimit, Links), Encoding));
}

QByteArray EncodeText(const QString &Text, TEncoding Encoding)
{
    // Each Unicode form starts with its byte-order mark, so DecodeText recognises it again;
    // Default writes the system encoding with no mark.
    switch (Encoding) {
    case TEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF", 3) + Text.toUtf8();
    case TEncoding::Unicode: {
        QStringEncoder Encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return Encoder.encode(Text);
    }
    case TEncoding::BigEndianUnicode: {
        QStringEncoder Encoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return Encoder.encode(Text);
    }
    case TEncoding::Default:
        break;
    }
    QStringEncoder Encoder(QStringConverter::System);
    return Encoder.encode(Text);
}

void SaveStringsToFile(const QString &FileName, const QStringList &Lines, TEncoding Encoding)
{
    auto Refuse = [&](const QString &Why) {
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(NativePath(FileName), Why), FileName);
    };
    // EntryKind uses lstat, so a link is refused as itself, whatever it points to; only a missing
    // entry or a regular file goes on.
    switch (EntryKind(FileName)) {
    case TEntryKind::Link:
        Refuse(QStringLiteral("it is a link (to \"%1\"), and nothing is written through a link").arg(LinkTarget(FileName)));
        break;
    case TEntryKind::Folder:
        Refuse(QStringLiteral("it is a folder"));
        break;
    case TEntryKind::Other:
        Refuse(QStringLiteral("it is not a regular file"));
        break;
    case TEntryKind::None:
    case TEntryKind::File:
        break;
    }
    // Every line, the last included, ends in CRLF; an empty list writes only the encoding's mark,
    // if it has one.
    QString Text;
    for (const QString &Line : Lines)
        Text += Line + QLatin1String("\r\n");
    try {
        // A short write (a full disk, a size limit) is a failure too: the target stays as it was.
        WriteFileAnew(FileName, EncodeText(Text, Encoding), TFileAccess::AsBefore);
    } catch (const EInOutError &E) {
        // The write error is raised again in the "Cannot save" wording, with the same file name.
        Refuse(E.Message);
    }
}
