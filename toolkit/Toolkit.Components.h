/*
 * A component may have an owner, and on construction it adds itself to that owner's list.
 * Destroying a component sets csDestroying, deletes each owned component from the newest back, and
 * then takes it off its owner's list. Copying is deleted because a component may sit in at most
 * one owner's list.
 */
#pragma once
// Components: owned by another component, released with it, with a name and a tag.

#include "Toolkit.Persistent.h"

#include <QList>

#include <cstdint>

enum TComponentStateFlag : uint32_t { csLoading = 1, csReading = 2, csDestroying = 4, csDesigning = 8 };

class TComponent : public TPersistent
{
public:
    explicit TComponent(TComponent *AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    const QList<TComponent *> &Components() const { return FComponents; }
    int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
    uint32_t ComponentState() const { return FComponentState; }
    // Sets or clears only the bits in Flag and leaves the rest. For example, state 5 (csLoading
    // and csDestroying) with csLoading turned off becomes 4.
    void SetComponentState(uint32_t Flag, bool On) { FComponentState = On ? FComponentState | Flag : FComponentState & ~Flag; }

    QString Name;
    intptr_t Tag = 0;

    QString ClassName() const override { return QStringLiteral("TComponent"); }

private:
    TComponent *FOwner;
    QList<TComponent *> FComponents;
    uint32_t FComponentState = 0;
};
