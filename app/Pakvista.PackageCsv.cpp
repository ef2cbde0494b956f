/*
 * Turns packages into CSV lines through a table of columns. Each column pairs a header with a
 * function that reads one value from a package. PackageCsvLines walks that table once for the
 * header row and once for each package, and passes every cell through CsvField. Kind and Bytes
 * format the two values that are not plain text.
 */
#include "Pakvista.PackageCsv.h"

#include "Pakvista.MainForm.h"

namespace {

// A size as a number a spreadsheet sums; empty where it is not known.
QString Bytes(int64_t Size) { return Size >= 0 ? QString::number(Size) : QString(); }

// Framework wins over resource, and resource over bundle, so a package with several flags gets
// only the first one set; a package with none is an App.
QString Kind(const TAppPackage &P)
{
    if (P.IsFramework)
        return QStringLiteral("Framework");
    if (P.IsResourcePackage)
        return QStringLiteral("Resource");
    if (P.IsBundle)
        return QStringLiteral("Bundle");
    return QStringLiteral("App");
}

// The columns, each with what it takes from a package.
struct TColumn
{
    const char *Name;
    QString (*Value)(const TAppPackage &P);
};
// The order of this table is the column order of the file, so adding an entry adds a column to the
// header and to every row. A package without an install date (NoInstallDate) gets an empty cell.
const TColumn Columns[] = {
    {"Name", [](const TAppPackage &P) { return P.Name; }},
    {"Shown name", [](const TAppPackage &P) { return P.DisplayName; }},
    {"Version", [](const TAppPackage &P) { return P.Version; }},
    {"Architecture", [](const TAppPackage &P) { return P.Architecture; }},
    {"Publisher", [](const TAppPackage &P) { return P.PublisherDisplayName.isEmpty() ? P.Publisher : P.PublisherDisplayName; }},
    {"Kind", Kind},
    {"Size (bytes)", [](const TAppPackage &P) { return Bytes(P.SizeOnDisk); }},
    {"App data (bytes)", [](const TAppPackage &P) { return Bytes(P.AppDataSize); }},
    {"Install date",
     [](const TAppPackage &P) { return P.InstallDate == NoInstallDate ? QString() : InstallDateText(P.InstallDate); }},
};

} // namespace

QString CsvField(const QString &Text)
{
    QString Field = Text;
    static const QString FormulaStarts = QStringLiteral("=+-@\t\r\n");
    // The apostrophe goes in before the quoting test, so a field is both guarded and quoted: =A1,B
    // becomes '=A1,B, which holds a comma and is written as "'=A1,B".
    if (!Field.isEmpty() && FormulaStarts.contains(Field.front()))
        Field.prepend(QLatin1Char('\''));
    static const QString MustQuote = QStringLiteral(",\"\r\n");
    if (std::any_of(Field.begin(), Field.end(), [](QChar C) { return MustQuote.contains(C); }))
        return QLatin1Char('"') + Field.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return Field;
}

QStringList PackageCsvLines(const QList<const TAppPackage *> &Packages)
{
    QStringList Lines;
    // One line for the header plus one for each package.
    Lines.reserve(Packages.size() + 1);
    QStringList Fields;
    for (const TColumn &Column : Columns)
        Fields.append(CsvField(QLatin1String(Column.Name)));
    Lines.append(Fields.join(QLatin1Char(',')));
    for (const TAppPackage *P : Packages) {
        Fields.clear();
        for (const TColumn &Column : Columns)
            Fields.append(CsvField(Column.Value(*P)));
        Lines.append(Fields.join(QLatin1Char(',')));
    }
    return Lines;
}
