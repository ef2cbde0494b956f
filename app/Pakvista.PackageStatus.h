#pragma once
// What the status Windows reports for a package means, in plain words: for each flag, what
// Windows means by it and what the user can do (reinstall, update, wait).

#include <QString>
#include <QStringList>

// The flags of a status as PowerShell prints them ("DeploymentInProgress, Servicing"), in order.
QStringList StatusFlags(const QString &Status);
// The sentence for one flag (case ignored); a flag this program does not know gets a sentence
// that says so.
QString StatusMeaning(const QString &Flag);
// Every flag of a status that asks for attention with its sentence, one line each
// ("Modified: …"); empty for Ok and for no status at all.
QString StatusExplanation(const QString &Status);
