#pragma once
// The folder that plays the user's Windows: package store, registry file, private temporary
// folder and the log of launch requests.

#include "Platform.Exceptions.h"

#include <QString>

// $PAKVISTA_SYSTEM_ROOT, else ${XDG_DATA_HOME:-~/.local/share}/pakvista/system.
QString SystemRootPath();

// Why the system root cannot play a Windows system: its path holds a character that no Windows
// path can hold (a double quote, which the PowerShell runner turns into a single one, or a
// control character), a backslash, which paths that come back from the Windows side turn into
// a separator, so that they would name another folder than the root's, a line or paragraph
// separator, which the stand-in refuses in every install folder, or a byte that is no UTF-8 text
// (in the variable the path comes from), which would name another folder. Empty when the root
// is fine.
QString SystemRootProblem();

// Where packages are installed: one folder per package.
QString PackageStorePath();

// The log of the launch requests the stand-in shell carried out or refused.
QString LaunchLogPath();

// Where a development-mode package that sat in the store keeps its files once it is removed.
QString DevelopmentFolderPath();
// The same folder, made private like the temporary folder when missing; refused like it.
QString PrivateDevelopmentFolder();

// The user's private temporary folder, created with mode 0700 when missing. Raises
// EInOutError when the folder is a link, is not a folder, belongs to another user or lets
// others in (any permission for group or others), or when the system root is refused (what
// would be checked is then not what would be used).
QString PrivateTempFolder();

// Control characters (a line break among them) written as escapes (\u000a), so a text with
// them stays on one line.
QString EscapeControlCharacters(const QString &Text);

// Where an installed program finds the demo system, relative to the folder of the program.
constexpr const char *InstalledDemoFolder = "share/pakvista/demo-system";

// Makes the system root a copy of a demo system when it has no package store yet: what the demo
// holds is copied (links inside it as links) beside what the root already holds, which stays,
// its README.md left out, "@HOME@" in a registry.reg it brings replaced by the user's home
// folder, and the private temporary folder made. False, with nothing changed, when the root has
// a package store (an empty one too) or the demo is missing; raises EInOutError when the copy
// fails.
bool SeedSystemRoot(const QString &DemoFolder);
