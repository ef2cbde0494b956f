// The fixture on the stand-in system: the registry is the root's registry.reg.

#include "FixtureRoot.h"

struct TFixtureRoot::TSystemState
{
};

void TFixtureRoot::TSystemStateDeleter::operator()(TSystemState *State) const { delete State; }

void TFixtureRoot::EnterSystem() {}

void TFixtureRoot::LeaveSystem() {}

void TFixtureRoot::WriteRegistry(const QString &Text) const { WriteFile(QStringLiteral("registry.reg"), Text.toUtf8()); }
