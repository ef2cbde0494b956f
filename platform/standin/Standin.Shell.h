#pragma once
// What the Windows shell does for the program's requests, done on this system.

#include <QString>

// "explorer.exe" with "shell:appsFolder\F!A" starts application A of the package whose family
// name is F, when its executable can run here; anything else is opened with the desktop's
// opener ($PAKVISTA_OPENER, default xdg-open). Every request is written to the launch log.
void StandinShellExecute(const QString &Verb, const QString &FileName, const QString &Parameters,
                         const QString &Directory);

// The executable of application Id of the package of family Family, as a path in the store;
// empty when the store has no such application.
QString FindApplicationExecutable(const QString &Family, const QString &Id);
