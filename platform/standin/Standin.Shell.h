#pragma once
// What the Windows shell does for the program's requests, done on this system.

#include <QString>

// "explorer.exe" with "shell:appsFolder\F!A" starts application A of the package whose family
// name is F, when its executable lies inside the package's folder (links resolved) and can run
// here; anything else is opened with the desktop's opener ($PAKVISTA_OPENER, default xdg-open).
// Every request is written to the launch log. Empty when the request was carried out, else why
// it was not.
QString StandinShellExecute(const QString &Verb, const QString &FileName, const QString &Parameters,
                            const QString &Directory);

// Appends one line, stamped with the time, to the launch log; failures are silent. Control
// characters (a line break among them) are written as escapes (\u000a), so one request is
// always one line.
void AppendLaunchLog(const QString &Line);

// An application of a package in the store: the package's install folder and the executable's
// path as the manifest names it below that folder.
struct TStoreApplicationPath
{
    QString InstallLocation, Executable;
};
// Application Id of the package of family Family; empty paths when the store has no such
// application.
TStoreApplicationPath FindApplicationExecutable(const QString &Family, const QString &Id);
