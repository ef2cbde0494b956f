#pragma once
// The orders the package list can be shown in: by name (the list's own order), by the name a
// package shows, by its size on disk, by its install date or by its publisher, each either way.

#include "Tesk.UWP.h"

#include <QList>
#include <QString>

enum class TSortKey { skName, skDisplayName, skSize, skInstallDate, skPublisher };

struct TSortOrder
{
    TSortKey Key = TSortKey::skName;
    bool Descending = false;
    bool operator==(const TSortOrder &) const = default;
};

// The keys in the order the sort menu offers them, with their captions and the names the
// settings file keeps them by.
struct TSortKeyInfo
{
    TSortKey Key;
    const char *Caption;
    const char *SettingName;
};
extern const TSortKeyInfo SortKeys[5];
const TSortKeyInfo &SortKeyInfo(TSortKey Key);

// "S↓": what the sort button says, in the little room beside the count: the key's letter and
// the direction (its hint says it in words).
QString SortCaption(const TSortOrder &Order);
// "Sorted by size on disk, descending": what its hint says.
QString SortHint(const TSortOrder &Order);

// Puts the indexes into Packages in the order asked for. Packages that tie keep the list's order;
// those without a value (a size not measured, an unknown install date) go last either way. By
// name ascending the list's own order stays as it is, and descending it is turned round.
void SortPackageIndexes(QList<int32_t> &Indexes, const QList<TAppPackage> &Packages, const TSortOrder &Order);
