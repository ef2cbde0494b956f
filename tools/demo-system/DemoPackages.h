#pragma once

#include <QString>

// Writes the demo system root: registry, package store with manifests, state and logos.
void WriteDemoSystem(const QString &Root);

// Writes Count synthetic packages (manifests of 5 to 15 KB, scale-variant logos) into the
// package store of Root.
void WriteSyntheticStore(const QString &Root, int Count);
