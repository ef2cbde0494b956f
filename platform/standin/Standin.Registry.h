#pragma once
// The stand-in registry: the file registry.reg of the system root, parsed again only when it
// changed since it was last parsed (or may have: an edit shows at the next read, as on Windows).
// Its change notice watches the file and its folder, in the system root in force when a
// listener is added.

#include <QString>

#include <cstdint>

// The path of the registry file in force.
QString RegistryFileName();
// How often the registry file has been parsed (for tests and benchmarks).
int64_t RegistryParseCount();
