/*
 * Builds the text of a package manifest from a TManifestContent by string concatenation, passing
 * free text through Escaped. The order is identity, properties, dependencies, resources,
 * applications and capabilities. ApplicationText renders one Application element per entry, with
 * fixed visual elements and asset paths. It adds an Extensions block only when the application
 * declares protocols, aliases or file types. Optional parts appear only when their fields ask for
 * them: ResourceId, Framework, ResourcePackage, a comment between applications, and the number of
 * capabilities.
 */
#include "Manifest.h"

namespace {

// Uses toHtmlEscaped, which replaces &, <, > and double quotes, so the text is safe inside both
// attributes and element content.
QString Escaped(const QString &Text) { return Text.toHtmlEscaped(); }

// Capabilities are taken from the front of this list, up to the count in
// TManifestContent::Capabilities; the entry at index 1 gets the rescap prefix.
const char *CapabilityNames[] = {"internetClient", "runFullTrust", "picturesLibrary", "musicLibrary",
                                 "videosLibrary", "removableStorage", "userAccountInformation", "location"};

QString ApplicationText(const TDemoApplication &A, const TManifestContent &Content)
{
    // The three-argument arg fills %1 to %3 in a single pass, so a name that itself contains %2 is
    // not substituted again.
    QString Text = QStringLiteral("    <Application Id=\"%1\" Executable=\"%2\" EntryPoint=\"%3\">\n")
                       .arg(Escaped(A.Id), Escaped(A.Executable), Escaped(A.EntryPoint));
    // All four %1 places get the same name. An application without its own DisplayName falls back
    // to the package's DisplayName.
    Text += QStringLiteral(
                "      <uap:VisualElements DisplayName=\"%1\" Description=\"%1\" BackgroundColor=\"transparent\"\n"
                "                          Square150x150Logo=\"Assets\\MedTile.png\" Square44x44Logo=\"Assets\\AppList.png\">\n"
                "        <uap:DefaultTile Wide310x150Logo=\"Assets\\WideTile.png\" Square310x310Logo=\"Assets\\LargeTile.png\"\n"
                "                         Square71x71Logo=\"Assets\\SmallTile.png\" ShortName=\"%1\">\n"
                "          <uap:ShowNameOnTiles>\n"
                "            <uap:ShowOn Tile=\"square150x150Logo\"/>\n"
                "            <uap:ShowOn Tile=\"wide310x150Logo\"/>\n"
                "          </uap:ShowNameOnTiles>\n"
                "        </uap:DefaultTile>\n"
                "        <uap:SplashScreen Image=\"Assets\\SplashScreen.png\" BackgroundColor=\"transparent\"/>\n"
                "      </uap:VisualElements>\n")
                .arg(Escaped(A.DisplayName.isEmpty() ? Content.DisplayName : A.DisplayName));
    // An application with no protocols, aliases or file types gets no Extensions element at all.
    if (A.Protocols.isEmpty() && A.Aliases.isEmpty() && A.FileTypes == 0)
        return Text + QStringLiteral("    </Application>\n");

    Text += QStringLiteral("      <Extensions>\n");
    for (const QString &Protocol : A.Protocols)
        Text += QStringLiteral("        <uap:Extension Category=\"windows.protocol\">\n"
                               "          <uap:Protocol Name=\"%1\">\n"
                               "            <uap:DisplayName>%2</uap:DisplayName>\n"
                               "          </uap:Protocol>\n"
                               "        </uap:Extension>\n")
                    .arg(Escaped(Protocol), Escaped(Content.DisplayName));
    if (!A.Aliases.isEmpty()) {
        // The prefix is chosen once and used in the opening, child and closing tags, so they
        // always match.
        const QString Prefix = A.AliasesInUap3 ? QStringLiteral("uap3") : QStringLiteral("uap5");
        Text += QStringLiteral("        <%1:Extension Category=\"windows.appExecutionAlias\" Executable=\"%2\" EntryPoint=\"%3\">\n"
                               "          <%1:AppExecutionAlias>\n")
                    .arg(Prefix, Escaped(A.Executable), Escaped(A.EntryPoint));
        for (const QString &Alias : A.Aliases)
            Text += QStringLiteral("            <%1:ExecutionAlias Alias=\"%2\"/>\n").arg(Prefix, Escaped(Alias));
        Text += QStringLiteral("          </%1:AppExecutionAlias>\n        </%1:Extension>\n").arg(Prefix);
    }
    for (int I = 0; I < A.FileTypes; ++I)
        Text += QStringLiteral("        <uap:Extension Category=\"windows.fileTypeAssociation\">\n"
                               "          <uap:FileTypeAssociation Name=\"type%1\">\n"
                               "            <uap:SupportedFileTypes>\n"
                               "              <uap:FileType ContentType=\"application/x-type%1\">.ty%1</uap:FileType>\n"
                               "              <uap:FileType>.tx%1</uap:FileType>\n"
                               "            </uap:SupportedFileTypes>\n"
                               "            <uap:DisplayName>Document type %1</uap:DisplayName>\n"
                               "            <uap:Logo>Assets\\FileType%1.png</uap:Logo>\n"
                               "            <uap:EditFlags OpenIsSafe=\"true\"/>\n"
                               "          </uap:FileTypeAssociation>\n"
                               "        </uap:Extension>\n")
                    .arg(I);
    return Text + QStringLiteral("      </Extensions>\n    </Application>\n");
}

} // namespace

QString ManifestText(const TManifestContent &C)
{
    QString Text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Package xmlns=\"http://schemas.microsoft.com/appx/manifest/foundation/windows10\"\n"
        "         xmlns:mp=\"http://schemas.microsoft.com/appx/2014/phone/manifest\"\n"
        "         xmlns:uap=\"http://schemas.microsoft.com/appx/manifest/uap/windows10\"\n"
        "         xmlns:uap3=\"http://schemas.microsoft.com/appx/manifest/uap/windows10/3\"\n"
        "         xmlns:uap5=\"http://schemas.microsoft.com/appx/manifest/uap/windows10/5\"\n"
        "         xmlns:rescap=\"http://schemas.microsoft.com/appx/manifest/foundation/windows10/restrictedcapabilities\"\n"
        "         IgnorableNamespaces=\"mp uap uap3 uap5 rescap\">\n");
    // The ResourceId piece carries its own leading space and is empty when there is no ResourceId,
    // so the attribute vanishes cleanly.
    Text += QStringLiteral("  <Identity Name=\"%1\" Publisher=\"%2\" Version=\"%3\" ProcessorArchitecture=\"%4\"%5/>\n")
                .arg(Escaped(C.Name), Escaped(C.Publisher), C.Version, C.Architecture,
                     C.ResourceId.isEmpty() ? QString() : QStringLiteral(" ResourceId=\"%1\"").arg(C.ResourceId));
    Text += QStringLiteral("  <Properties>\n"
                           "    <DisplayName>%1</DisplayName>\n"
                           "    <PublisherDisplayName>%2</PublisherDisplayName>\n"
                           "    <Logo>%3</Logo>\n")
                .arg(Escaped(C.DisplayName), Escaped(C.PublisherDisplayName), Escaped(C.Logo));
    // Framework and ResourcePackage are independent flags, and either or both can be written.
    if (C.Framework)
        Text += QStringLiteral("    <Framework>true</Framework>\n");
    if (C.ResourcePackage)
        Text += QStringLiteral("    <ResourcePackage>true</ResourcePackage>\n");
    Text += QStringLiteral("  </Properties>\n  <Dependencies>\n"
                           "    <TargetDeviceFamily Name=\"Windows.Desktop\" MinVersion=\"10.0.17763.0\" MaxVersionTested=\"10.0.22621.0\"/>\n");
    // One PackageDependency is written per list entry, in list order; an empty list leaves only
    // the TargetDeviceFamily line.
    for (const TDemoDependency &Dependency : C.Dependencies)
        Text += QStringLiteral("    <PackageDependency Name=\"%1\" MinVersion=\"%2\" Publisher=\"%3\"/>\n")
                    .arg(Escaped(Dependency.Name), Escaped(Dependency.MinVersion), Escaped(Dependency.Publisher));
    Text += QStringLiteral("  </Dependencies>\n  <Resources>\n    <Resource Language=\"EN-US\"/>\n"
                           "    <Resource uap:Scale=\"100\"/>\n    <Resource uap:Scale=\"200\"/>\n  </Resources>\n");
    // A package with no applications, such as a framework, gets no Applications element.
    if (!C.Applications.isEmpty()) {
        Text += QStringLiteral("  <Applications>\n");
        for (qsizetype I = 0; I < C.Applications.size(); ++I) {
            // The comment goes before the second application, so it appears only when there are at
            // least two.
            if (C.CommentAmongApplications && I == 1)
                Text += QStringLiteral("    <!-- the companion entry point shares the package's assets -->\n");
            Text += ApplicationText(C.Applications[I], C);
        }
        Text += QStringLiteral("  </Applications>\n");
    }
    if (C.Capabilities > 0) {
        Text += QStringLiteral("  <Capabilities>\n");
        // The count is capped at the eight names in the table. Capabilities 3 gives
        // internetClient, rescap:runFullTrust and picturesLibrary; 0 or less omits the element
        // entirely.
        for (int I = 0; I < C.Capabilities && I < 8; ++I)
            Text += QStringLiteral("    <%1Capability Name=\"%2\"/>\n")
                        .arg(I == 1 ? QStringLiteral("rescap:") : QString(), QLatin1String(CapabilityNames[I]));
        Text += QStringLiteral("  </Capabilities>\n");
    }
    return Text + QStringLiteral("</Package>\n");
}
