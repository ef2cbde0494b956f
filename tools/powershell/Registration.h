#pragma once
// The stand-in's requests that bring a package back for this user and that clear an app's data:
// Add-AppxPackage -Register and Reset-AppxPackage.

#include <QString>

// Registers again a package whose files the store keeps (for other users, or provisioned): 0,
// or 1 with Windows' reason on standard error. Argument: the manifest, as written.
int RegisterPackage(const QString &Argument);

// Clears the data of the installed package of that full name (its family's folder under
// AppData/Local/Packages is emptied, never through a link): 0, or 1 with the reason. Windows
// before build 20215 has no such command, and says so as PowerShell says it of any unknown word.
int ResetPackage(const QString &Argument);

// Writes Text on standard error as Windows PowerShell writes there: in the console's code page.
void WriteError(const QString &Text);

// Writes the message and a line break on standard error; 1, the exit code of a failed request.
int Fail(const QString &Message);
