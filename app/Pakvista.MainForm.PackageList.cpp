// The package list: how a row is filled, the logo cache behind the rows and the details panel,
// and the search filter that decides which packages have a row.

#include "Pakvista.MainForm.h"

#include "Pakvista.Assets.h"
#include "Pakvista.Looks.h"
#include "Pakvista.PackageStatus.h"
#include "Pakvista.Settings.h"
#include "Pakvista.ShownText.h"
#include "Platform.Files.h"
#include "Tesk.FileKind.Pictures.h"
#include "Toolkit.Application.h"

#include <QMenu>

#include <array>
#include <cstdio>

namespace {

// The characters the search ignores, on both sides.
constexpr std::array<bool, 128> RemovedCharacters = [] {
    std::array<bool, 128> Table{};
    for (const char C : {' ', '*', '_', '-', '+', '&', '(', ')', '$', '#', '@', '!', '~'})
        Table[static_cast<unsigned char>(C)] = true;
    return Table;
}();

bool IsRemoved(char16_t C) { return C < RemovedCharacters.size() && RemovedCharacters[C]; }

// Room between the parts of a row's first line.
constexpr int32_t NameSpacing = 5, TagsSpacing = 8;

// Writes Text lower-cased and without the removed characters at Out, which moves past what was
// written; false, having written part of it, when Text holds anything but ASCII (package names
// nearly never do).
bool NormalizeAscii(QStringView Text, char16_t *&Out)
{
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        if (U >= 0x80)
            return false;
        if (IsRemoved(U))
            continue;
        *Out++ = (U >= u'A' && U <= u'Z') ? static_cast<char16_t>(U + (u'a' - u'A')) : U;
    }
    return true;
}

// The full Unicode lower-casing, for text that is not ASCII.
QString NormalizeAnyText(const QString &S)
{
    QString Lower = S.toLower();
    Lower.removeIf([](QChar C) { return IsRemoved(C.unicode()); });
    return Lower;
}

// Calls Visit with each field the search compares, in order: the identity names, the name the
// package shows, its publisher (as the certificate names it and as it names itself), then the
// names its applications show.
template <class TVisit>
bool ForEachSearchedField(const TAppPackage &P, TVisit &&Visit)
{
    for (const QString *Field :
         {&P.Name, &P.PackageFamilyName, &P.PackageFullName, &P.DisplayName, &P.Publisher, &P.PublisherDisplayName})
        if (!Visit(*Field))
            return false;
    for (const TApplicationItem &Application : P.Applications)
        if (!Visit(Application.DisplayName))
            return false;
    return true;
}

// The filter's test for one package, the same as MatchesFilter(Text, SearchedText(P)) but made
// cheap for every keystroke: the search text comes normalised, and the package's fields are
// normalised straight into one buffer, kept between packages, without joining them first. Text
// with anything but ASCII takes the general way.
bool PackageMatches(const QString &Wanted, const TAppPackage &P, QString &Buffer)
{
    if (Wanted.isEmpty())
        return false;
    qsizetype Length = 0;
    ForEachSearchedField(P, [&](const QString &Field) {
        Length += Field.size();
        return true;
    });
    Buffer.resize(Length);
    char16_t *Out = reinterpret_cast<char16_t *>(Buffer.data());
    if (!ForEachSearchedField(P, [&](const QString &Field) { return NormalizeAscii(Field, Out); }))
        return NormalizeSearchText(SearchedText(P)).contains(Wanted);
    return QStringView(Buffer).first(Out - reinterpret_cast<const char16_t *>(Buffer.constData())).contains(Wanted);
}

QString IncludeTrailingPathDelimiter(const QString &Path)
{
    return Path.endsWith(QLatin1Char('\\')) ? Path : Path + QLatin1Char('\\');
}

} // namespace

QString NormalizeSearchText(const QString &S)
{
    QString Result(S.size(), Qt::Uninitialized);
    char16_t *Out = reinterpret_cast<char16_t *>(Result.data());
    if (!NormalizeAscii(S, Out))
        return NormalizeAnyText(S);
    Result.truncate(Out - reinterpret_cast<char16_t *>(Result.data()));
    return Result;
}

QString SearchedText(const TAppPackage &P)
{
    QString Text;
    ForEachSearchedField(P, [&](const QString &Field) {
        Text += Field;
        return true;
    });
    return Text;
}

int32_t IndexOfPackage(const QString &Name)
{
    for (int32_t I = 0; I < Packages.size(); ++I)
        if (Packages[I].PackageFullName.compare(Name, Qt::CaseInsensitive) == 0
            || Packages[I].PackageFamilyName.compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

QList<int32_t> PackagesDependingOn(const TAppPackage &P)
{
    const int32_t I = PackageGraph.IndexOf(P.PackageFullName);
    return I >= 0 ? PackageGraph.UsedBy(I) : QList<int32_t>();
}

bool MatchesFilter(const QString &Text, const QString &PackageText)
{
    const QString Wanted = NormalizeSearchText(Text);
    return !Wanted.isEmpty() && NormalizeSearchText(PackageText).contains(Wanted);
}

void TForm1::Search_FilterChange(TSearchBox *Sender) { FilterPackages(Sender->Text()); }

void TForm1::Search_FilterKeyDown(TSearchBox *, int Key, Qt::KeyboardModifiers Shift, bool &Handled)
{
    if ((Key != Qt::Key_Down && Key != Qt::Key_PageDown) || Shift != Qt::NoModifier || PackageList->ItemCount() == 0)
        return;
    PackageList->setFocus(Qt::TabFocusReason);
    PackageList->SetItemIndex(0);
    PackageList->ScrollToItem(0);
    Handled = true;
}

void TForm1::FilterPackages(const QString &Text)
{
    // The chosen packages stay chosen while the list still shows them.
    const QSet<QString> Kept = PackageList->ChosenCount() > 1 ? ChosenFullNames() : QSet<QString>();
    VisibleIndexes.clear();
    // While a load runs the list is about to be replaced: it has no rows.
    const int32_t Count = Loading() ? 0 : static_cast<int32_t>(Packages.size());
    // Frameworks and resource packages stay out of the list while the filter is on.
    const bool HideKinds = Filter_HideFrameworks->Checked();
    auto Listed = [HideKinds](const TAppPackage &P) { return !HideKinds || !(P.IsFramework || P.IsResourcePackage); };
    if (Text.isEmpty()) {
        VisibleIndexes.reserve(Count);
        for (int32_t I = 0; I < Count; ++I)
            if (Listed(Packages[I]))
                VisibleIndexes.append(I);
    } else {
        const QString Wanted = NormalizeSearchText(Text);
        QString Buffer;
        for (int32_t I = 0; I < Count; ++I)
            if (Listed(Packages[I]) && PackageMatches(Wanted, Packages[I], Buffer))
                VisibleIndexes.append(I);
    }
    SortPackageIndexes(VisibleIndexes, Packages, FSortOrder);
    PackageList->SetItemCount(static_cast<int32_t>(VisibleIndexes.size()));
    PackageList->SetItemIndex(-1);
    PackageList->Invalidate(); // the rows show other packages now
    const int32_t Row = static_cast<int32_t>(VisibleIndexes.indexOf(SelectedPackage));
    if (SelectedPackage >= 0 && Row >= 0)
        PackageList->SetItemIndex(Row);
    if (!Kept.isEmpty())
        ChooseByFullNames(Kept);
    ShowCounts(Text);
}

void TForm1::ShowCounts(const QString &Text)
{
    // "30 packages"; while the search or the filter narrows the list, "3 of 30"; nothing while
    // the list is being replaced.
    if (Loading()) {
        Count_Info->SetCaption(QString());
        NoMatch_Info->hide();
        return;
    }
    const qsizetype Shown = VisibleIndexes.size(), All = Packages.size();
    const bool Narrowed = !Text.isEmpty() || Filter_HideFrameworks->Checked();
    Count_Info->SetCaption(Narrowed ? QStringLiteral("%1 of %2").arg(NumberText(Shown), NumberText(All))
                                    : CountText(All, "package", "packages"));
    // In the list's place when it is empty: why.
    QString Empty;
    if (All == 0)
        Empty = LoadError().isEmpty() ? QStringLiteral("No packages are installed for this user.")
                : LoadCancelled()     ? LoadError()
                                      : QStringLiteral("The package list could not be loaded.");
    else if (Shown == 0 && !Text.isEmpty())
        Empty = QStringLiteral("No package matches \"%1\"").arg(Text);
    NoMatch_Info->SetCaption(Empty);
    NoMatch_Info->setVisible(!Empty.isEmpty());
    if (!Empty.isEmpty())
        NoMatch_Info->raise();
}

void TForm1::Filter_HideFrameworksClick(TCheckBox *Sender)
{
    QString Problem;
    SaveHideFrameworks(Sender->Checked(), &Problem);
    if (!Problem.isEmpty())
        std::fprintf(stderr, "pakvista: %s\n", qPrintable(Problem));
    FilterPackages(Search_Filter->Text());
}

void TForm1::SetSortOrder(const TSortOrder &Value)
{
    if (Value == FSortOrder)
        return;
    FSortOrder = Value;
    Sort_Order->SetText(SortCaption(FSortOrder));
    Sort_Order->SetHint(SortHint(FSortOrder));
    // Kept with the window's arrangement when the window closes.
    // The row the keyboard is on stays where it is in the new order, and in view.
    const int32_t Row = PackageList->ItemIndex();
    const int32_t Current = Row >= 0 && Row < VisibleIndexes.size() ? VisibleIndexes[Row] : -1;
    const QSet<QString> Chosen = ChosenFullNames();
    FilterPackages(Search_Filter->Text());
    if (const int32_t Now = static_cast<int32_t>(VisibleIndexes.indexOf(Current)); Current >= 0 && Now >= 0) {
        PackageList->SetItemIndex(Now);
        PackageList->ScrollToItem(Now);
    }
    ChooseByFullNames(Chosen);
}

void TForm1::Sort_OrderClick(CButton *Sender)
{
    QMenu Menu(this);
    for (const TSortKeyInfo &Info : SortKeys) {
        QAction *Action = Menu.addAction(QLatin1String(Info.Caption));
        Action->setCheckable(true);
        Action->setChecked(Info.Key == FSortOrder.Key);
        QObject::connect(Action, &QAction::triggered, this, [this, Key = Info.Key] {
            Dispatch([this, Key] { SetSortOrder({Key, FSortOrder.Descending}); });
        });
    }
    Menu.addSeparator();
    for (const bool Descending : {false, true}) {
        QAction *Action = Menu.addAction(Descending ? QStringLiteral("Descending") : QStringLiteral("Ascending"));
        Action->setCheckable(true);
        Action->setChecked(Descending == FSortOrder.Descending);
        QObject::connect(Action, &QAction::triggered, this, [this, Descending] {
            Dispatch([this, Descending] { SetSortOrder({FSortOrder.Key, Descending}); });
        });
    }
    PopupMenu(Menu, this, Sender->mapToGlobal(QPoint(0, Sender->height())));
}

void TForm1::PackageListBeforeDrawItem(TControlList *, int32_t AIndex, TCanvas &, const TRect &, TOwnerDrawState)
{
    const int32_t P = VisibleIndexes[AIndex];
    const TAppPackage &Package = Packages[P];
    PackDraw_Name->SetCaption(ShownText(Package.Name));
    // Windows 10's first builds list no status: the row says what is known.
    QString Info = QStringLiteral("Version: ") + ShownText(Package.Version) + QStringLiteral(", ") + QStringLiteral("Platform: ")
                   + ShownText(Package.Architecture) + QStringLiteral(", ");
    if (!Package.Status.isEmpty())
        Info += QStringLiteral("Status: ") + ShownText(Package.Status) + QStringLiteral(", ");
    PackDraw_Info->SetCaption(Info);
    PackDraw_Logo->SetPicture(PngFromImage(GetPackageLogo(P)->Image()));

    // On the name's line, after it: the name the package shows, then its tags.
    const bool Friendly = !Package.DisplayName.isEmpty() && Package.DisplayName != Package.Name;
    PackDraw_Friendly->SetCaption(Friendly ? QStringLiteral("\u2014 ") + ShownText(Package.DisplayName) : QString());
    PackDraw_Friendly->move(PackDraw_Name->geometry().right() + 1 + NameSpacing, PackDraw_Name->y());
    QStringList Tags = PackageKindTags(Package);
    if (IsAmongTheLargest(Package))
        Tags.append(SizeText(Package.SizeOnDisk));
    PackDraw_Tags->SetTags(Tags, PackageAttentionTags(Package));
    PackDraw_Tags->SetHint(StatusExplanation(Package.Status));
    const QWidget *Before = Friendly ? PackDraw_Friendly : PackDraw_Name;
    PackDraw_Tags->move(Before->geometry().right() + 1 + TagsSpacing, PackDraw_Name->y() + (PackDraw_Name->height() - PackDraw_Tags->height()) / 2);
}

namespace {

// Logos as they are kept: decoded no larger than the largest place they show in (a row's 60
// pixels, the details panel's 80, on screens of up to three device pixels to a pixel); a file
// that claims more pixels than any logo has is not decoded at all.
const TDecodeLimits LogoLimits{QSize(LogoSide, LogoSide), 2048LL * 2048LL};

// The logo file of a package, as its manifest names it or as the first of its scale variants;
// empty when there is none inside the package's folder.
QString LogoFileOf(const TAppPackage &Package)
{
    QString Path = IncludeTrailingPathDelimiter(Package.InstallLocation) + Package.Logo;
    Path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!FileExists(Path)) {
        // Stores often keep only scale variants: Logo.scale-100.png for Logo.png.
        const qsizetype Slash = Path.lastIndexOf(QLatin1Char('\\'));
        const QString Dir = Path.left(Slash);
        const QString Name = Path.mid(Slash + 1);
        const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
        const QString Base = Dot < 0 ? Name : Name.left(Dot);
        if (DirectoryExists(Dir)) {
            QStringList Found;
            try {
                Found = ListFiles(Dir, Base + QStringLiteral(".*"));
            } catch (const Exception &) {
            }
            if (!Found.isEmpty())
                Path = Dir + QLatin1Char('\\') + Found.first();
        }
    }
    // Only the package's own files, as only they are started: a logo named "..\\..\\x" or one
    // that is a link out of the folder is not read.
    return RealPathInside(Package.InstallLocation, Path);
}

// Makes the cache fit its budget, the logos used longest ago going first; Kept stays.
void TrimLogoCache(const TPngImage *Kept)
{
    qint64 Total = LogoCacheBytes();
    for (qsizetype I = 0; Total > LogoCacheBudget && I < LogoCache.size();) {
        TCacheByName &Entry = LogoCache[I];
        if (Entry.Logo == Kept || Entry.Bytes == 0) {
            ++I;
            continue;
        }
        Total -= Entry.Bytes;
        delete Entry.Logo;
        LogoCache.removeAt(I);
    }
}

} // namespace

qint64 LogoCacheBytes()
{
    qint64 Total = 0;
    for (const TCacheByName &Entry : std::as_const(LogoCache))
        Total += Entry.Bytes;
    return Total;
}

TPngImage *TForm1::LoadPackageLogo(int32_t Index)
{
    const TAppPackage &Package = Packages[Index];
    // One package, not one name: an app and its resource package share a name, and only one of
    // them has the logo.
    const QString &Key = Package.PackageFullName;
    for (qsizetype I = 0; I < LogoCache.size(); ++I)
        if (LogoCache[I].PackageName == Key) {
            LogoCache.move(I, LogoCache.size() - 1); // used last: the last to go
            return LogoCache.last().Logo;
        }
    LogoCache.append(TCacheByName{new TPngImage, Key});
    TPngImage *Logo = LogoCache.last().Logo;

    const QString Path = LogoFileOf(Package);
    if (Path.isEmpty())
        return Logo;
    Logo->Limits = LogoLimits;
    try {
        LoadPngOrBySignature(Path, *Logo);
    } catch (const Exception &) {
        // No logo problem is reported: the default picture stands in for it.
    }
    LogoCache.last().Bytes = Logo->Image().sizeInBytes();
    TrimLogoCache(Logo);
    return Logo;
}

TPngImage *TForm1::GetPackageLogo(int32_t Index)
{
    TPngImage *Logo = LoadPackageLogo(Index);
    if (Logo->Empty())
        if (const TGraphic *Default = Default_Picture->Picture().Graphic())
            Logo->SetImage(Default->Image());
    return Logo;
}
