/*
 * Turns the comma-separated status text Windows gives for a package into plain advice. StatusFlags
 * splits the text into flags, and StatusMeaning looks each flag up in a fixed table with case
 * ignored, falling back to a general sentence. StatusExplanation joins the sentences for every
 * flag except Ok and Normal, one line each.
 */
#include "Pakvista.PackageStatus.h"

namespace {

// Each flag Windows can report for a package (and the older names some Windows versions print),
// with what it means and what to do.
constexpr const char *NoProblem = "Windows reports no problem with this package.";
// These shared texts let paired names (LicenseIssue and LicenseInvalid, IsPartiallyStaged and
// PartiallyStaged, Ok and Normal) give the same sentence.
constexpr const char *LicenceProblem =
    "Windows cannot confirm the licence of this package, so it may not start. Open the Microsoft Store signed in with the "
    "account that got it and let it check the licence, or reinstall the package.";
constexpr const char *NotAllDownloaded = "Not all the files of this package have been downloaded yet; it can be used once "
                                         "Windows has the rest. Keep the PC online and wait.";

struct TStatusMeaning
{
    const char *Flag;
    const char *Meaning;
};
// StatusMeaning scans this table in order and returns the first match with case ignored. A flag
// listed twice would only ever show its first sentence; otherwise the order does not matter.
constexpr TStatusMeaning StatusMeanings[] = {
    {"Ok", NoProblem},
    {"Normal", NoProblem},
    {"LicenseIssue", LicenceProblem},
    {"LicenseInvalid", LicenceProblem},
    {"Modified", "The files of this package have changed since it was installed (a damaged disk, or a change made by "
                 "hand), so Windows will not start it. Repair or reset it in Settings, or reinstall it."},
    {"Tampered", "The files of this package were changed in a way that looks deliberate; security software marks a "
                 "package so. Scan the PC for malware, then reinstall the package from a source you trust."},
    {"Disabled", "The package has been turned off, by an administrator or a policy, and cannot be used until it is "
                 "turned on again. Ask whoever manages this PC."},
    {"PackageOffline", "The files of this package are on a drive that is not connected or cannot be read now (a removable "
                       "or network drive). Connect that drive again, or move the app to another drive in Settings."},
    {"DataOffline", "The data of this package is on a drive that is not connected or cannot be read now. Connect that "
                    "drive again."},
    {"NotAvailable", "Windows has this package installed but cannot use it now: a drive it needs is missing or it was "
                     "turned off. Its other flags say which."},
    {"DependencyIssue", "A package this one needs (see \"Depends on\") is missing or damaged, so this one cannot run. "
                        "Update or reinstall that package, or reinstall this one, which brings what it needs."},
    {"NeedsRemediation", "Windows found this package or one it needs broken and will not start it until it is mended. "
                         "Repair or reset it in Settings, or reinstall it."},
    {"DeploymentInProgress", "Windows is installing, updating or removing this package right now. Wait until it is done, "
                             "then reload the list."},
    {"Servicing", "Windows is servicing this package (an update or a repair is under way) and it cannot be used "
                  "meanwhile. Wait until it is done, then reload the list."},
    {"IsPartiallyStaged", NotAllDownloaded},
    {"PartiallyStaged", NotAllDownloaded},
};

// Both spellings of a healthy state count as no problem, so StatusExplanation leaves them out.
// StatusMeaning still has a sentence for them if asked directly.
bool IsOk(const QString &Flag)
{
    return Flag.compare(QLatin1String("Ok"), Qt::CaseInsensitive) == 0
           || Flag.compare(QLatin1String("Normal"), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList StatusFlags(const QString &Status)
{
    QStringList Flags;
    // SkipEmptyParts drops the gap in "a,,b", and the trim check drops parts made only of spaces:
    // "Modified, ,Servicing" gives Modified and Servicing.
    for (const QString &Flag : Status.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString Trimmed = Flag.trimmed(); !Trimmed.isEmpty())
            Flags.append(Trimmed);
    return Flags;
}

QString StatusMeaning(const QString &Flag)
{
    for (const TStatusMeaning &Entry : StatusMeanings)
        if (Flag.compare(QLatin1String(Entry.Flag), Qt::CaseInsensitive) == 0)
            return QLatin1String(Entry.Meaning);
    // An unknown flag is quoted back as Windows gave it, so a state missing from the table still
    // gets a line of its own.
    return QStringLiteral("Windows reports \"%1\" for this package, a state this program does not know. Reinstalling "
                          "the package often mends what Windows complains of.")
        .arg(Flag);
}

QString StatusExplanation(const QString &Status)
{
    QStringList Lines;
    // For "Ok, Modified" the result is the single line "Modified: " followed by its sentence. For
    // an empty status, or Ok alone, the result is empty.
    for (const QString &Flag : StatusFlags(Status))
        if (!IsOk(Flag))
            Lines.append(Flag + QStringLiteral(": ") + StatusMeaning(Flag));
    return Lines.join(QLatin1Char('\n'));
}
