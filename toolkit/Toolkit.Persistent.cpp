/*
 * Gives TPersistent its base behaviour. Assign refuses with EConvertError naming both classes,
 * Properties is an empty table, and FindProperty returns the first entry whose name matches
 * exactly, or null.
 */
#include "Toolkit.Persistent.h"

#include "Platform.Exceptions.h"

#include <algorithm>

void TPersistent::Assign(const TPersistent &Source)
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2.").arg(Source.ClassName(), ClassName()));
}

const TPropertyList &TPersistent::Properties() const
{
    static const TPropertyList None;
    return None;
}

const TPropertyInfo *TPersistent::FindProperty(const QString &Name) const
{
    for (const TPropertyInfo &Info : Properties())
        if (Info.Name == Name)
            return &Info;
    return nullptr;
}

void TPersistent::AssignPropertiesByName(const TPersistent &Source)
{
    QList<const TPropertyInfo *> Sorted;
    for (const TPropertyInfo &Info : Source.Properties())
        Sorted.append(&Info);
    std::sort(Sorted.begin(), Sorted.end(), [](const TPropertyInfo *A, const TPropertyInfo *B) {
        return A->Name.compare(B->Name, Qt::CaseInsensitive) < 0;
    });
    // The sort ignores case but FindProperty matches names exactly, so a source name that differs
    // only in case is skipped.
    for (const TPropertyInfo *Info : Sorted)
        if (const TPropertyInfo *Own = FindProperty(Info->Name))
            Own->Set(*this, Info->Get(Source));
}
