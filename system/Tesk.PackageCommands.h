#pragma once
// The requests the program sends to PowerShell: list the installed packages into a file, and
// remove a package.

#include "Platform.Exceptions.h"

#include <QString>

// Text as a PowerShell single-quoted literal, in which nothing is expanded. Every quote
// character PowerShell recognises is doubled; a double quote too, because the runner turns
// double quotes into single ones.
QString PowerShellLiteral(const QString &Text);

// "Get-AppxPackage  | Out-String -Width 2000 > " and the file as a literal.
QString PackageListCommand(const QString &ListFile);

// "Get-AppxPackage -Name 'Name' | Out-String -Width 2000": the installed packages of that one
// name (every version and architecture), printed as the list prints them. Raises Exception for a
// name that is not a valid package identity name, so no wildcard widens it.
QString PackageQueryCommand(const QString &Name);

// A package identity name: 3 to 50 of A-Z, a-z, 0-9, "." and "-".
bool IsValidPackageName(const QString &Name);

// "Get-AppxPackage 'Name' | Remove-AppxPackage". Raises Exception for a name that is not a
// valid package identity name, so no name can change what the command does or select other
// packages through wildcards.
QString RemovePackageCommand(const QString &Name);

// A package full name as Windows forms it: Name_Version_architecture_ResourceId_PublisherId,
// each part in its own form (the version four numbers, the architecture in lower case, the
// publisher ID 13 characters of Windows' base 32).
bool IsValidPackageFullName(const QString &FullName);

// "Remove-AppxPackage -Package 'FullName'": exactly that one package. Raises Exception for a
// full name that is not of a package full name's form.
QString RemovePackageByFullNameCommand(const QString &FullName);

// "Reset-AppxPackage -Package 'FullName'": clears the data of exactly that one package. Raises
// Exception for a full name that is not of a package full name's form.
QString ResetPackageCommand(const QString &FullName);

// "Add-AppxPackage -Register 'Manifest' -DisableDevelopmentMode": registers again, for this user,
// the package whose files Windows still keeps. Raises Exception for a manifest path that holds a
// control character, or that is not an AppxManifest.xml.
QString RegisterPackageCommand(const QString &Manifest);

// A package family name as Windows forms it: Name_PublisherId.
bool IsValidPackageFamilyName(const QString &FamilyName);

// "ms-windows-store://pdp/?PFN=FamilyName": the Microsoft Store's page of that package family.
// Raises Exception for a family name that is not of a family name's form, so nothing else can
// enter the address the shell opens.
QString StorePageAddress(const QString &FamilyName);

// Whether PowerShell said that a command of the request is none it knows ("The term '…' is not
// recognized", in any language: its error record names CommandNotFoundException).
bool NamesAnUnknownCommand(const QString &Errors);
