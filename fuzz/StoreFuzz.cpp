// A store of packages made from the input, listed as the stand-in PowerShell lists it (its own
// code, in this process) and read back as the program reads the list: every registered package
// comes back with its identity, its dependencies name only packages of the store, what depends
// on what reads the same both ways, and each package is found by its names.
//
// Input: one package a line, fields split by "|": Name|Publisher|Version|Architecture|ResourceId|
// Dependencies (names split by ",")|Framework (1). At most 8 packages.

#include "FuzzSupport.h"
#include "Pakvista.MainForm.h"
#include "Platform.Files.h"
#include "Standin.PackageStore.h"
#include "Tesk.UWP.h"

#include <QDir>

namespace {

QString XmlEscaped(QString Text)
{
    Text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    Text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    Text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    Text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return Text;
}

QTemporaryDir &Folder()
{
    static QTemporaryDir Root;
    return Root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Store = Folder().filePath(QStringLiteral("Program Files/WindowsApps"));
    QDir(Store).removeRecursively();
    QDir().mkpath(Store);
    const QStringList Lines = QString::fromUtf8(InputBytes(Data, Size)).split(QLatin1Char('\n')).mid(0, 8);
    for (qsizetype I = 0; I < Lines.size(); ++I) {
        const QStringList Fields = Lines[I].split(QLatin1Char('|'));
        auto Field = [&](int N, int Most) { return Fields.value(N).left(Most); };
        TStorePackage Identity;
        Identity.Name = Field(0, 60);
        Identity.Publisher = Field(1, 300);
        Identity.Version = Field(2, 30);
        Identity.Architecture = Field(3, 10).toLower();
        Identity.ResourceId = Field(4, 40);
        QString Dependencies;
        for (const QString &Name : Field(5, 400).split(QLatin1Char(','), Qt::SkipEmptyParts))
            Dependencies += QStringLiteral("<PackageDependency Name=\"%1\" MinVersion=\"1.0.0.0\"/>").arg(XmlEscaped(Name));
        const QString Manifest =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Package><Identity Name=\"%1\" Publisher=\"%2\" "
                           "Version=\"%3\" ProcessorArchitecture=\"%4\" ResourceId=\"%5\"/>"
                           "<Properties><Framework>%6</Framework><DisplayName>%1</DisplayName></Properties>"
                           "<Dependencies>%7</Dependencies></Package>\n")
                .arg(XmlEscaped(Identity.Name), XmlEscaped(Identity.Publisher), XmlEscaped(Identity.Version),
                     XmlEscaped(Identity.Architecture), XmlEscaped(Identity.ResourceId),
                     Field(6, 1) == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false"), Dependencies);
        // Named as Windows names the folder, when that makes a name; otherwise a folder of its own.
        QString Name = Identity.FullName();
        if (Name.contains(QLatin1Char('/')) || Name.contains(QChar(0)) || Name.size() > 200)
            Name = QStringLiteral("package%1").arg(I);
        const QString Install = Store + QLatin1Char('/') + Name;
        if (!QDir().mkpath(Install))
            continue;
        QFile Out(Install + QStringLiteral("/AppxManifest.xml"));
        if (Out.open(QIODevice::WriteOnly))
            Out.write(Manifest.toUtf8());
    }

    // Listed and written as Windows PowerShell's redirection writes it, then read back.
    const QList<TStorePackage> Registered = ReadPackageStore(Store);
    const QString Text = FormatPackageList(Registered).join(QLatin1String("\r\n")) + QLatin1String("\r\n\r\n");
    const QList<TAppPackage> Listed = ParseAppPackages(SplitLines(DecodeText(EncodeText(Text, TEncoding::Unicode))));
    Check(Listed.size() == Registered.size(), "every registered package is listed once");
    for (qsizetype I = 0; I < Listed.size(); ++I) {
        const TAppPackage &P = Listed[I];
        const TStorePackage &S = Registered[I];
        Check(P.Name == S.Name && P.Publisher == S.Publisher && P.Version == S.Version && P.ResourceID == S.ResourceId,
              "the identity comes back as it was");
        Check(P.PackageFullName == S.FullName() && P.PackageFamilyName == S.FamilyName() && P.PublisherID == S.PublisherId(),
              "the names Windows forms come back");
        Check(P.IsFramework == S.IsFramework, "the kind comes back");
        for (const QString &Needed : DependencyNames(P)) {
            bool Found = false;
            for (const TStorePackage &Other : Registered)
                Found = Found || Other.FullName() == Needed;
            Check(Found, "a dependency names a package of the store");
        }
    }

    // What depends on what, and finding each package, as the window does it.
    Packages = Listed;
    PackagesChanged();
    for (qsizetype J = 0; J < Listed.size(); ++J) {
        QList<int32_t> Expected;
        for (int32_t I = 0; I < Listed.size(); ++I)
            if (DependencyNames(Listed[I]).contains(Listed[J].PackageFullName, Qt::CaseInsensitive))
                Expected.append(I);
        Check(PackagesDependingOn(Listed[J]) == Expected, "used-by reads the dependencies the other way");
        const int32_t Found = IndexOfPackage(Listed[J].PackageFullName);
        Check(Found >= 0 && Listed[Found].PackageFullName.compare(Listed[J].PackageFullName, Qt::CaseInsensitive) == 0,
              "a package is found by its full name");
        Check(NormalizeSearchText(Listed[J].Name).isEmpty() || MatchesFilter(Listed[J].Name, SearchedText(Listed[J])),
              "the search finds a package by its name");
    }
    Packages.clear();
    return 0;
}
