/*
 * Lays out a demo Windows app-package store on disk. Each package gets a folder holding
 * AppxManifest.xml, an AppxState.ini of extra state, logo files and per-user app data; a registry
 * export sits beside the store. DemoPackages builds the package list in memory with the Package,
 * Framework and Resource helpers, then edits fields such as State, logo style and manifest style,
 * and the list order is the write order. WriteDemoSystem clears Root/AppData, writes registry.reg,
 * sends each package through WritePackage and makes the demo's script application executable.
 * WriteSyntheticStore adds numbered packages to the same store for volume, with no app data, and
 * NameNumber makes install dates and cache sizes the same on every run.
 */
#include "DemoPackages.h"

#include "Logos.h"
#include "Manifest.h"
#include "Standin.PackageStore.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// Publisher distinguished names; each package's Publisher field takes one of these, and Framework
// always uses this first one.
const QString Microsoft = QStringLiteral("CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US");
const QString MicrosoftWindows = QStringLiteral("CN=Microsoft Windows, O=Microsoft Corporation, L=Redmond, S=Washington, C=US");
const QString Contoso = QStringLiteral("CN=Contoso Software, O=Contoso Ltd., L=Seattle, S=Washington, C=US");
const QString Fabrikam = QStringLiteral("CN=Fabrikam Inc., O=Fabrikam Inc., L=Toronto, S=Ontario, C=CA");
const QString Northwind = QStringLiteral("CN=Northwind Traders, O=Northwind Traders, L=London, C=GB");
const QString Litware = QStringLiteral("CN=Litware Inc., O=Litware Inc., C=US");
const QString Tailspin = QStringLiteral("CN=Tailspin Toys, O=Tailspin Toys, C=DE");
const QString AdventureWorks = QStringLiteral("CN=Adventure Works Cycles, O=Adventure Works, C=US");

// How WriteLogo lays down a package's logo: a set of scale variants, one PNG, JPEG data under a
// .png name, a GIF, or only an empty Assets folder.
enum class TLogoStyle { ScaleVariants, Plain, JpegAsPng, Gif, Missing };
// How WritePackage writes AppxManifest.xml: whole, cut off partway, or not at all.
enum class TManifestStyle { Good, Missing, Broken };

// One package as the demo writes it: the manifest content plus fields only the writer uses (state
// lines, logo style with its tile colour and glyph, manifest style).
struct TDemoPackage
{
    TManifestContent Manifest;
    // Lines of key=value text, each ending in a newline, that WritePackage puts before the install
    // date in AppxState.ini; empty unless set.
    QString State;
    TLogoStyle Logo = TLogoStyle::ScaleVariants;
    QColor Tile;
    QString Glyph;
    TManifestStyle ManifestStyle = TManifestStyle::Good;
};

// Builds one application entry; FileTypes is passed through as a count and stays zero when not
// given.
TDemoApplication App(const QString &Executable, QStringList Protocols = {}, QStringList Aliases = {}, int FileTypes = 0)
{
    TDemoApplication A;
    A.Executable = Executable;
    A.Protocols = std::move(Protocols);
    A.Aliases = std::move(Aliases);
    A.FileTypes = FileTypes;
    return A;
}

// Fills only the identity, display, application and dependency fields; logo and manifest style
// keep their defaults and State stays empty, so callers change those afterwards.
TDemoPackage Package(const QString &Name, const QString &Publisher, const QString &PublisherDisplay, const QString &Display,
                     const QString &Version, const QString &Architecture, QList<TDemoApplication> Apps, QColor Tile,
                     const QString &Glyph, QList<TDemoDependency> Dependencies = {})
{
    TDemoPackage P;
    P.Manifest.Name = Name;
    P.Manifest.Publisher = Publisher;
    P.Manifest.PublisherDisplayName = PublisherDisplay;
    P.Manifest.DisplayName = Display;
    P.Manifest.Version = Version;
    P.Manifest.Architecture = Architecture;
    P.Manifest.Applications = std::move(Apps);
    P.Manifest.Dependencies = std::move(Dependencies);
    P.Tile = Tile;
    P.Glyph = Glyph;
    return P;
}

// A framework package: always under the first publisher, with no applications, zero capabilities
// and a single plain PNG logo.
TDemoPackage Framework(const QString &Name, const QString &Display, const QString &Version, const QString &Architecture)
{
    TDemoPackage P = Package(Name, Microsoft, QStringLiteral("Microsoft Corporation"), Display, Version, Architecture, {},
                             QColor(90, 90, 110), QStringLiteral("FW"));
    P.Manifest.Framework = true;
    P.Manifest.Capabilities = 0;
    P.Logo = TLogoStyle::Plain;
    return P;
}

// Takes the main package by value and turns the copy into a resource package with the same name,
// publisher and version, neutral architecture and the given resource id. It has no applications,
// dependencies or capabilities, but State, tile, glyph and other manifest flags carry over, so
// call it only after the main package is fully set.
TDemoPackage Resource(TDemoPackage Main, const QString &ResourceId)
{
    Main.Manifest.ResourceId = ResourceId;
    Main.Manifest.Architecture = QStringLiteral("neutral");
    Main.Manifest.ResourcePackage = true;
    Main.Manifest.Applications.clear();
    Main.Manifest.Dependencies.clear();
    Main.Manifest.Capabilities = 0;
    return Main;
}

QList<TDemoPackage> DemoPackages()
{
    const QString MS = QStringLiteral("Microsoft Corporation");
    // The frameworks apps ask for, each with the least version its apps need.
    const TDemoDependency VCLibs{"Microsoft.VCLibs.140.00", "14.0.30704.0", Microsoft};
    const TDemoDependency DesktopVCLibs{"Microsoft.VCLibs.140.00.UWPDesktop", "14.0.30704.0", Microsoft};
    const TDemoDependency Xaml{"Microsoft.UI.Xaml.2.8", "8.2212.15002.0", Microsoft};
    const TDemoDependency NativeFramework{"Microsoft.NET.Native.Framework.2.2", "2.2.29512.0", Microsoft};
    const TDemoDependency NativeRuntime{"Microsoft.NET.Native.Runtime.2.2", "2.2.28604.0", Microsoft};
    const TDemoDependency AppRuntime{"Microsoft.WindowsAppRuntime.1.4", "4000.1010.1349.0", Microsoft};
    const QList<TDemoDependency> AppDeps = {VCLibs, Xaml};
    // Apps built with .NET Native need its framework too.
    const QList<TDemoDependency> NativeDeps = AppDeps + QList<TDemoDependency>{NativeFramework};
    // Packages are written to disk in this order, and each resource package follows its main
    // package.
    QList<TDemoPackage> List;

    TDemoPackage Calculator = Package("Microsoft.WindowsCalculator", Microsoft, MS, "Windows Calculator", "11.2311.0.0", "x64",
                                      {App("CalculatorApp.exe", {"calculator", "ms-calculator"})}, QColor(60, 60, 70), "=", NativeDeps);
    // Its bundle's resource packages: Windows lists them among its dependencies, never on their own.
    List << Calculator << Resource(Calculator, "split.scale-100") << Resource(Calculator, "split.language-ja");
    List << Package("Microsoft.WindowsNotepad", Microsoft, MS, "Notepad", "11.2312.18.0", "x64",
                    {App("Notepad\\Notepad.exe", {}, {"notepad.exe"}, 2)}, QColor(40, 110, 200), "N", AppDeps);
    TDemoPackage Terminal = Package("Microsoft.WindowsTerminal", Microsoft, MS, "Windows Terminal", "1.18.3181.0", "x64",
                                    {App("WindowsTerminal.exe", {}, {"wt.exe"})}, QColor(30, 30, 30), ">_", {DesktopVCLibs});
    // Index 0 exists because the package was built with exactly one application.
    Terminal.Manifest.Applications[0].AliasesInUap3 = true;
    List << Terminal;
    TDemoPackage Paint = Package("Microsoft.Paint", Microsoft, MS, "Paint", "11.2311.30.0", "x64",
                                 {App("PaintApp\\mspaint.exe", {"ms-paint"}, {"mspaint.exe", "pbrush.exe"}, 6)},
                                 QColor(230, 120, 40), "P", AppDeps);
    List << Paint << Resource(Paint, "split.scale-150");
    List << Package("Microsoft.ScreenSketch", Microsoft, MS, "Snipping Tool", "11.2311.26.0", "x64",
                    {App("SnippingTool\\SnippingTool.exe", {"ms-screenclip", "ms-screensketch"}, {"SnippingTool.exe"})},
                    QColor(200, 50, 90), "S", AppDeps);
    TDemoPackage Photos = Package("Microsoft.Windows.Photos", Microsoft, MS, "Microsoft Photos", "2023.11110.8002.0", "x64",
                                  {App("Microsoft.Photos.exe", {"ms-photos"}, {}, 12),
                                   App("Microsoft.Photos.exe", {"ms-video-editor"})},
                                  QColor(30, 140, 220), "Ph", NativeDeps);
    // Both applications share an executable; the second gets its own Id and display name so the
    // two entries differ.
    Photos.Manifest.Applications[0].EntryPoint = QStringLiteral("App.AppX");
    Photos.Manifest.Applications[1].Id = QStringLiteral("SecondaryEntry");
    Photos.Manifest.Applications[1].DisplayName = QStringLiteral("Video Editor");
    Photos.Manifest.CommentAmongApplications = true;
    // The resource copy is taken after these edits; Resource drops the applications but keeps
    // CommentAmongApplications.
    List << Photos << Resource(Photos, "split.language-de");
    List << Package("Microsoft.WindowsAlarms", Microsoft, MS, "Windows Clock", "11.2310.6.0", "x64",
                    {App("Time.exe", {"ms-clock"})}, QColor(20, 120, 110), "C", NativeDeps);
    List << Package("Microsoft.MicrosoftStickyNotes", Microsoft, MS, "Microsoft Sticky Notes", "6.0.1.0", "x64",
                    {App("Microsoft.Notes.exe", {"ms-stickynotes"})}, QColor(240, 200, 40), "SN", AppDeps);
    List << Package("Microsoft.Todos", Microsoft, MS, "Microsoft To Do", "2.112.63061.0", "x64",
                    {App("Todo.exe", {"ms-todo"})}, QColor(50, 90, 220), "\u2713", AppDeps);
    // Five protocols and an alias: the application's row is as tall as all of them.
    List << Package("Microsoft.YourPhone", Microsoft, MS, "Phone Link", "1.23102.207.0", "x64",
                    {App("PhoneExperienceHost.exe", {"ms-phone", "ms-yourphone", "ms-phonelink", "ms-phone-call", "ms-phone-sms"},
                         {"PhoneLink.exe"})},
                    QColor(70, 70, 180), "PL", AppDeps);
    // The Store needs six frameworks: Windows PowerShell names only the first four of them.
    List << Package("Microsoft.WindowsStore", Microsoft, MS, "Microsoft Store", "22310.1401.5.0", "x64",
                    {App("WinStore.App.exe", {"ms-windows-store"})}, QColor(0, 100, 200), "St",
                    {VCLibs, DesktopVCLibs, Xaml, NativeFramework, NativeRuntime, AppRuntime});
    List << Package("Microsoft.GetHelp", Microsoft, MS, "Get Help", "10.2308.12552.0", "x64",
                    {App("GetHelp.exe", {"ms-contact-support", "ms-get-help"})}, QColor(0, 120, 215), "?", AppDeps);
    List << Package("Microsoft.WindowsCamera", Microsoft, MS, "Windows Camera", "2023.2312.3.0", "x64",
                    {App("WindowsCamera.exe", {"microsoft.windows.camera"})}, QColor(80, 80, 90), "Ca", AppDeps);
    List << Package("Microsoft.BingWeather", Microsoft, MS, "MSN Weather", "4.53.52892.0", "x64",
                    {App("Microsoft.Msn.Weather.exe", {"bingweather", "msnweather"})}, QColor(40, 160, 230), "W", AppDeps);

    TDemoPackage Installer = Package("Microsoft.DesktopAppInstaller", Microsoft, MS, "App Installer", "1.21.3482.0", "x64",
                                     {App("WindowsPackageManagerServer.exe", {"ms-appinstaller"}, {"winget.exe"})},
                                     QColor(90, 60, 160), "AI", AppDeps);
    // Assigned, not appended: the KeptFiles loop further down runs later and appends, so these
    // values survive it.
    Installer.State = QStringLiteral("IsBundle=True\n");
    List << Installer;

    // Publisher is the second distinguished name, while the display publisher is still the shared
    // one; neutral architecture, and no dependencies are given.
    TDemoPackage Shell = Package("Microsoft.Windows.ShellExperienceHost", MicrosoftWindows, MS, "Windows Shell Experience",
                                 "10.0.22621.2506", "neutral", {App("ShellExperienceHost.exe")}, QColor(0, 90, 160), "W");
    Shell.State = QStringLiteral("NonRemovable=True\nSignatureKind=System\n");
    // A system app names itself through its resources, which only Windows can read.
    Shell.Manifest.DisplayName = QStringLiteral("ms-resource:AppDisplayName");
    List << Shell;
    TDemoPackage Security = Package("Microsoft.SecHealthUI", Microsoft, MS, "Windows Security", "1000.22621.1.0", "x64",
                                    {App("SecHealthUI.exe", {"windowsdefender"})}, QColor(30, 100, 60), "\u25C6");
    Security.State = QStringLiteral("NonRemovable=True\nSignatureKind=System\n");
    List << Security;

    TDemoPackage Hello = Package("Contoso.PakvistaHello", Contoso, "Contoso Software", "Pakvista Hello", "1.0.3.0", "x64",
                                 {App("Hello\\hello.exe", {"pakvista-hello"}, {"pakvista-hello.exe"})}, QColor(0, 150, 136), "Hi");
    // Both lines are assigned before any KeptFiles append; the plain logo gives this package a
    // single StoreLogo.png.
    Hello.State = QStringLiteral("IsDevelopmentMode=True\nSignatureKind=Developer\n");
    Hello.Logo = TLogoStyle::Plain;
    List << Hello;
    TDemoPackage Frame = Package("Fabrikam.PhotoFrame", Fabrikam, "Fabrikam Inc.", "Fabrikam Photo Frame", "3.4.12.0", "x64",
                                 {App("PhotoFrame.exe", {"fabrikam-frame"})}, QColor(170, 40, 40), "F", AppDeps);
    // The logo file keeps the .png name but holds JPEG data.
    Frame.Logo = TLogoStyle::JpegAsPng;
    List << Frame;
    TDemoPackage Traders = Package("Northwind.Traders", Northwind, "Northwind Traders", "Northwind Traders", "2.1.0.0", "x86",
                                   {App("Traders.exe"), App("TradersAdmin.exe")}, QColor(120, 90, 40), "NT");
    Traders.Manifest.Applications[1].Id = QStringLiteral("Admin");
    // The manifest's logo path names the GIF file that WriteLogo writes for TLogoStyle::Gif; the
    // two must point at the same file.
    Traders.Manifest.Logo = QStringLiteral("Assets\\Logo.gif");
    Traders.Logo = TLogoStyle::Gif;
    List << Traders;
    TDemoPackage Cycling = Package("AdventureWorks.Cycling", AdventureWorks, "Adventure Works", "Adventure Works Cycling",
                                   "5.0.1.0", "arm64", {App("Cycling.exe", {"adventure-cycling"})}, QColor(60, 160, 60), "AW");
    // Only the empty Assets folder is written, so the logo the manifest refers to has no file.
    Cycling.Logo = TLogoStyle::Missing;
    List << Cycling;
    TDemoPackage Lost = Package("Litware.Planner", Litware, "Litware Inc.", "Litware Planner", "1.2.0.0", "x64",
                                {App("Planner.exe")}, QColor(120, 120, 120), "L");
    // No manifest is written; WritePackage records the identity in AppxState.ini instead.
    Lost.ManifestStyle = TManifestStyle::Missing;
    Lost.State = QStringLiteral("Status=NeedsRemediation\n");
    List << Lost;
    // A registration Windows can no longer read: the list goes on without it, and PowerShell says so.
    TDemoPackage Damaged =
        Package("Microsoft.ZuneMusic", Microsoft, MS, "Media Player", "11.2311.3.0", "x64",
                {App("Microsoft.Media.Player.exe", {"mswindowsmusic"})}, QColor(230, 60, 90), "\u266B", AppDeps);
    Damaged.State = QStringLiteral("Registration=Broken\n");
    List << Damaged;
    TDemoPackage Broken = Package("Tailspin.Toys", Tailspin, "Tailspin Toys", "Tailspin Toys", "0.9.1.0", "x64",
                                  {App("Toys.exe")}, QColor(220, 80, 160), "T");
    // The manifest is cut off inside the Applications element, so it is not well-formed XML.
    Broken.ManifestStyle = TManifestStyle::Broken;
    Broken.State = QStringLiteral("Status=Modified\nSignatureKind=None\n");
    List << Broken;

    // These are the frameworks the dependencies above point at, each at or above its dependency's
    // least version; VCLibs and Xaml come in both x64 and x86.
    List << Framework("Microsoft.VCLibs.140.00", "Microsoft Visual C++ Runtime Package", "14.0.32530.0", "x64")
         << Framework("Microsoft.VCLibs.140.00", "Microsoft Visual C++ Runtime Package", "14.0.32530.0", "x86")
         << Framework("Microsoft.VCLibs.140.00.UWPDesktop", "Microsoft Visual C++ Runtime for Desktop", "14.0.32530.0", "x64")
         << Framework("Microsoft.UI.Xaml.2.8", "Microsoft.UI.Xaml.2.8", "8.2310.30001.0", "x64")
         << Framework("Microsoft.UI.Xaml.2.8", "Microsoft.UI.Xaml.2.8", "8.2310.30001.0", "x86")
         << Framework("Microsoft.NET.Native.Framework.2.2", "Microsoft .NET Native Framework 2.2", "2.2.29512.0", "x64")
         << Framework("Microsoft.NET.Native.Runtime.2.2", "Microsoft .NET Native Runtime 2.2", "2.2.28604.0", "x64")
         << Framework("Microsoft.WindowsAppRuntime.1.4", "Microsoft Windows App Runtime 1.4", "4000.1010.1349.0", "x64");

    // Apps that come with Windows are provisioned for new users, and one is another user's too:
    // removed for this user, their files stay, and they can be registered again.
    const QList<QPair<QString, QString>> KeptFiles = {
        {QStringLiteral("Microsoft.BingWeather"), QStringLiteral("Provisioned=True\n")},
        {QStringLiteral("Microsoft.WindowsAlarms"), QStringLiteral("Provisioned=True\n")},
        {QStringLiteral("Microsoft.GetHelp"), QStringLiteral("Provisioned=True\n")},
        {QStringLiteral("Microsoft.MicrosoftStickyNotes"), QStringLiteral("InstalledForOtherUsers=True\n")},
    };
    // Appends to every package with that name, so a resource copy of a listed package would get
    // the line too; a name not in the list changes nothing.
    for (const auto &[Name, State] : KeptFiles)
        for (TDemoPackage &P : List)
            if (P.Manifest.Name == Name)
                P.State += State;
    return List;
}

// Writes the text as UTF-8, replacing any earlier file; if the file cannot be opened the write is
// skipped with no report.
void WriteText(const QString &FileName, const QString &Text)
{
    QFile File(FileName);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(Text.toUtf8());
}

// Shell script written as the Hello package's hello.exe. It appends a timed line to hello.log one
// folder above its own, then shows the message with xmessage or notify-send, whichever exists
// first; with neither, only the log line is written.
const char *HelloScript = R"SH(#!/bin/sh
# The demo's one application that really runs here: it says hello where it can be seen.
message="Hello from Pakvista Hello, started $(date '+%H:%M:%S')"
echo "$message" >> "$(dirname "$0")/../hello.log"
if command -v xmessage >/dev/null 2>&1; then
  xmessage -center -timeout 10 "$message" &
elif command -v notify-send >/dev/null 2>&1; then
  notify-send "Pakvista Hello" "$message"
fi
)SH";

// Logo files go under Assets in the package folder, with the file name chosen by style: the
// StoreLogo scale set, StoreLogo.png or Logo.gif. Missing only creates the folder.
void WriteLogo(const QString &Folder, const TDemoPackage &P)
{
    const QString Assets = Folder + QStringLiteral("/Assets");
    switch (P.Logo) {
    case TLogoStyle::ScaleVariants:
        WriteScaleVariants(Assets, QStringLiteral("StoreLogo"), P.Tile, P.Glyph);
        break;
    case TLogoStyle::Plain:
        WritePicture(Assets + QStringLiteral("/StoreLogo.png"), "png", P.Tile, P.Glyph);
        break;
    case TLogoStyle::JpegAsPng:
        WritePicture(Assets + QStringLiteral("/StoreLogo.png"), "jpeg", P.Tile, P.Glyph);
        break;
    case TLogoStyle::Gif:
        WritePicture(Assets + QStringLiteral("/Logo.gif"), "gif", P.Tile, P.Glyph);
        break;
    case TLogoStyle::Missing:
        QDir().mkpath(Assets);
        break;
    }
}

// A number of the name's own, the same at every run: it spreads install dates and data sizes.
uint32_t NameNumber(const QString &Name)
{
    // Starts from a fixed seed, XORs in each UTF-16 code unit and multiplies, wrapping at 32 bits,
    // so equal names always give equal numbers.
    uint32_t Number = 2166136261u;
    for (const QChar C : Name)
        Number = (Number ^ C.unicode()) * 16777619u;
    return Number;
}

// When the package was installed, kept in its state as the install folder's creation time is
// kept on Windows: within the two years before the demo's day.
QString InstallDateLine(const QString &Name)
{
    const uint32_t Number = NameNumber(Name);
    // Number % 730 picks how many days back from the fixed day, 0 to 729; for example, Number 1000
    // gives 270 days back at midnight UTC.
    const QDateTime Day(QDate(2025, 11, 20).addDays(-static_cast<qint64>(Number % 730)), QTime(0, 0), Qt::UTC);
    // Number / 730 % 86400 picks the second within that day; for Number 1000 that is 1, giving
    // 00:00:01. The ISO form keeps the line parseable.
    return QStringLiteral("InstallDate=%1\n").arg(Day.addSecs(Number / 730 % 86400).toString(Qt::ISODate));
}

// An app's own data, where Windows keeps it (AppData\Local\Packages\<family name>): settings
// and a cache of a size of its own.
void WriteAppData(const QString &Root, const TStorePackage &Identity)
{
    // The folder is named by the identity's family name, so packages with the same family name
    // share one data folder.
    const QString Data = Root + QStringLiteral("/AppData/Local/Packages/") + Identity.FamilyName();
    QDir().mkpath(Data + QStringLiteral("/Settings"));
    QDir().mkpath(Data + QStringLiteral("/LocalCache"));
    // The settings file has the same content for every package.
    WriteText(Data + QStringLiteral("/Settings/settings.dat"), QStringLiteral("[Settings]\nFirstRun=False\n"));
    QFile Cache(Data + QStringLiteral("/LocalCache/cache.bin"));
    // The cache holds 16 KiB plus the name number modulo 512 KiB, so 16384 to 540671 bytes of one
    // repeated byte. It is keyed on the name alone, so every architecture of a name gets the same
    // size.
    if (Cache.open(QIODevice::WriteOnly))
        Cache.write(QByteArray(static_cast<qsizetype>(16 * 1024 + NameNumber(Identity.Name) % (512 * 1024)), '\x5a'));
}

// Writes one package folder under Store and returns its path; an empty AppDataRoot means no
// per-user data is written.
QString WritePackage(const QString &Store, const TDemoPackage &P, const QString &AppDataRoot = QString())
{
    TStorePackage Identity;
    Identity.Name = P.Manifest.Name;
    Identity.Publisher = P.Manifest.Publisher;
    Identity.Version = P.Manifest.Version;
    Identity.Architecture = P.Manifest.Architecture;
    Identity.ResourceId = P.Manifest.ResourceId;
    // The folder is named by the identity's full name, built from the five identity fields set
    // above.
    const QString Folder = Store + QLatin1Char('/') + Identity.FullName();
    QDir().mkpath(Folder);
    const QString Manifest = Folder + QStringLiteral("/AppxManifest.xml");
    switch (P.ManifestStyle) {
    case TManifestStyle::Good:
        WriteText(Manifest, ManifestText(P.Manifest));
        break;
    case TManifestStyle::Broken: {
        const QString Text = ManifestText(P.Manifest);
        // Keeps the text before <Applications> and appends an unclosed Application element; if the
        // marker were absent, left(-1) would keep the whole text.
        WriteText(Manifest, Text.left(Text.indexOf(QStringLiteral("<Applications>"))) + QStringLiteral("  <Applications>\n    <Application Id=\"App\"\n"));
        break;
    }
    case TManifestStyle::Missing:
        break;
    }
    // The install date is derived from the full name, so it is the same on every run but differs
    // between architectures and resource copies of one name.
    QString State = P.State + InstallDateLine(Identity.FullName());
    // Only main packages with a good manifest get app data; frameworks, resource packages and
    // missing or cut-off manifests get none.
    if (!AppDataRoot.isEmpty() && !P.Manifest.Framework && !P.Manifest.ResourcePackage && P.ManifestStyle == TManifestStyle::Good)
        WriteAppData(AppDataRoot, Identity);
    // Without a readable manifest, the identity goes into the state file so the package can still
    // be named.
    if (P.ManifestStyle != TManifestStyle::Good)
        State += QStringLiteral("Name=%1\nPublisher=%2\nVersion=%3\nProcessorArchitecture=%4\n")
                     .arg(P.Manifest.Name, P.Manifest.Publisher, P.Manifest.Version, P.Manifest.Architecture);
    if (!State.isEmpty())
        WriteText(Folder + QStringLiteral("/AppxState.ini"), QStringLiteral("# What Windows keeps about this package outside its manifest\n") + State);
    // Resource packages get no logo files and no Assets folder.
    if (!P.Manifest.ResourcePackage)
        WriteLogo(Folder, P);
    return Folder;
}

// Registry export text that WriteDemoSystem writes into registry.reg exactly as it stands; nothing
// in this file replaces the @HOME@ marks.
const char *DemoRegistry = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize]
"AppsUseLightTheme"=dword:00000001
"SystemUsesLightTheme"=dword:00000001
"EnableTransparency"=dword:00000001

[HKEY_CURRENT_USER\Software\Microsoft\Windows\DWM]
"AccentColor"=dword:ffd77800
"ColorizationColor"=dword:c40078d7

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion]
"ProductName"="Windows 10 Pro"
"CurrentMajorVersionNumber"=dword:0000000a
"CurrentMinorVersionNumber"=dword:00000000
"CurrentBuildNumber"="22631"

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]
"Common Desktop"="/usr/share/applications"

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]
"Desktop"="@HOME@/Desktop"
"Personal"="@HOME@/Documents"
"My Pictures"="@HOME@/Pictures"
"Local AppData"="@HOME@/.local/share"
)";

} // namespace

// Builds the whole demo under Root: the store folder, registry.reg, then every package from
// DemoPackages, with app data under Root/AppData.
void WriteDemoSystem(const QString &Root)
{
    const QString Store = Root + QStringLiteral("/Program Files/WindowsApps");
    QDir().mkpath(Store);
    // AppData is cleared before any package is written, so data from earlier runs, such as a cache
    // of another size, does not remain; the store folder itself is not cleared.
    QDir(Root + QStringLiteral("/AppData")).removeRecursively();
    WriteText(Root + QStringLiteral("/registry.reg"), QString::fromUtf8(DemoRegistry));
    for (const TDemoPackage &P : DemoPackages()) {
        const QString Folder = WritePackage(Store, P, Root);
        // This package's application is a script: it is written to the executable path its
        // manifest names, then given execute bits for owner, group and others.
        if (P.Manifest.Name == QLatin1String("Contoso.PakvistaHello")) {
            QDir().mkpath(Folder + QStringLiteral("/Hello"));
            const QString Script = Folder + QStringLiteral("/Hello/hello.exe");
            WriteText(Script, QString::fromUtf8(HelloScript));
            QFile::setPermissions(Script, QFile::permissions(Script) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        }
    }
}

// Adds Count generated packages to the same store, with no app data. Every value comes from the
// index, so a given Count always writes the same set, and a Count of zero or less only creates the
// store folder.
void WriteSyntheticStore(const QString &Root, int Count)
{
    const QString Store = Root + QStringLiteral("/Program Files/WindowsApps");
    QDir().mkpath(Store);
    const QString Publishers[] = {Microsoft, Contoso, Fabrikam, Northwind, Litware};
    for (int I = 0; I < Count; ++I) {
        // Between one and three applications, and enough file types to make 5 to 15 KB.
        QList<TDemoApplication> Apps;
        // One, two or three applications, cycling with the index.
        const int AppCount = 1 + I % 3;
        for (int A = 0; A < AppCount; ++A) {
            // Packages with three apps get 2 to 5 file types and the others 4 to 7; for example, I
            // = 2 has three apps, and A = 0 gets 2 + 14 % 4 = 4.
            TDemoApplication Application = App(QStringLiteral("App%1.exe").arg(A), {QStringLiteral("synthetic%1-%2").arg(I).arg(A)},
                                               {QStringLiteral("synthetic%1-%2.exe").arg(I).arg(A)},
                                               (AppCount == 3 ? 2 : 4) + (I * 7 + A) % 4);
            // The first application's Id is App and later ones are App1, App2.
            Application.Id = A == 0 ? QStringLiteral("App") : QStringLiteral("App%1").arg(A);
            Apps << Application;
        }
        // The name is zero-padded to at least five digits (I = 7 gives Synthetic.Package00007),
        // and the version for I = 123 is 7.23.123.0. Every fourth index is x86, and the tile hue
        // moves 37 degrees per index.
        TDemoPackage P = Package(
            QStringLiteral("Synthetic.Package%1").arg(I, 5, 10, QLatin1Char('0')), Publishers[I % 5],
            QStringLiteral("Synthetic Publisher %1").arg(I % 5), QStringLiteral("Synthetic Package %1").arg(I),
            QStringLiteral("%1.%2.%3.0").arg(1 + I % 9).arg(I % 100).arg(I % 1000),
            I % 4 == 0 ? QStringLiteral("x86") : QStringLiteral("x64"), Apps, QColor::fromHsv((I * 37) % 360, 160, 180),
            QStringLiteral("S"), {{QStringLiteral("Microsoft.VCLibs.140.00"), QStringLiteral("14.0.30704.0"), Microsoft}});
        // Capabilities run from 2 to 7; odd indices get a plain logo and even ones the scale
        // variants.
        P.Manifest.Capabilities = 2 + I % 6;
        P.Logo = I % 2 ? TLogoStyle::Plain : TLogoStyle::ScaleVariants;
        // No AppDataRoot is passed, so no app data is written for synthetic packages.
        WritePackage(Store, P);
    }
}
