#pragma once
// The base of the controls' option groups, and the system accent colour as the controls read
// it (independently of the theme manager), cached for 30 seconds or until the system announces
// a new one.

#include "Platform.Clock.h"
#include "Platform.Colors.h"
#include "Toolkit.Persistent.h"

#include <QStringList>

#include <functional>

// An option group of a control: its Owner is the control; Assign copies by property name.
class TMPersistent : public TPersistent
{
public:
    explicit TMPersistent(TPersistent *AOwner = nullptr) : FOwner(AOwner) {}
    TPersistent *Owner() const { return FOwner; }
    void Assign(const TPersistent &Source) override;
    QString ClassName() const override { return QStringLiteral("TMPersistent"); }

private:
    TPersistent *FOwner;
};

enum class CAccentColor { None, Accent, AccentAdjust, AccentCustom };

// The accent cache, one per process, on the user-interface thread.
struct TAccentCache
{
    TColor SystemAccent = 0xD77800;
    TColor AdjustedAccent = 0xD77800;
    TColor CustomAccent = 0xC57517;
    TDateTime LastAccentRead = 0;
    bool ForceAccentRead = false;
    uint64_t NoticesAtRead = 0; // the application's accent notices when it was last read
    std::function<void()> OnAccentRead;
};
extern TAccentCache AccentCache;

TColor GetAccentColor(CAccentColor Mode);
void ReadAccentColor();
void RefreshAccentColor();

// The visual styles under which a control takes its window's colour.
extern const QStringList PlainStyleNames;
bool StringInList(const QString &Text, const QStringList &List, int32_t LastIndex);
