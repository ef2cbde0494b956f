#include "Toolkit.Components.h"

TComponent::TComponent(TComponent *AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->FComponents.append(this);
}

TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    // Owned components go first, last created first; each takes itself off the list.
    while (!FComponents.isEmpty())
        delete FComponents.takeLast();
    if (FOwner)
        FOwner->FComponents.removeOne(this);
}
