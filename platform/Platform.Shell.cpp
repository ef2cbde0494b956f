#include "Platform.Shell.h"

#include "Standin.Shell.h"

void ShellExecute(const QString &Operation, const QString &FileName, const QString &Parameters,
                  const QString &Directory, int32_t /*ShowCmd*/)
{
    StandinShellExecute(Operation, FileName, Parameters, Directory);
}
