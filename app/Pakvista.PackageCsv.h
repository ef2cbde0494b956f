#pragma once
// The package list as comma-separated values, the file users open in a spreadsheet: one line of
// column names, then one line per package, as RFC 4180 writes them.

#include "Tesk.UWP.h"

#include <QList>
#include <QStringList>

// One field as a line carries it: quoted when it holds a comma, a quote or a line break (a
// quote doubled inside). A text that a spreadsheet would take for a formula (it starts with =,
// +, -, @ or a tab or line break) is led by an apostrophe, so a name cannot run a formula in the
// user's spreadsheet.
QString CsvField(const QString &Text);
// The lines: the column names (name, shown name, version, architecture, publisher, kind, size
// and app data in bytes, install date), then each package in the order given.
QStringList PackageCsvLines(const QList<const TAppPackage *> &Packages);
