#include "Platform.Shell.h"

#include "Standin.Shell.h"

QString ShellExecute(const QString &Operation, const QString &FileName, const QString &Parameters,
                     const QString &Directory, int32_t /*ShowCmd*/)
{
    return StandinShellExecute(Operation, FileName, Parameters, Directory);
}
