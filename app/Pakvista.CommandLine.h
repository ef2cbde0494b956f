#pragma once
// What the command line asks of the program.

#include <QString>
#include <QStringList>

struct TCommandLine
{
    enum class TAction { Run, List, Help, Version, Invalid } Action = TAction::Run;
    QString ScreenshotFile; // with --screenshot: where the loaded window's picture goes
    QString Error;          // with Invalid: what was wrong
};

TCommandLine ParseCommandLine(const QStringList &Arguments);
QString UsageText();
