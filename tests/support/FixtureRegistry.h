#pragma once
// Writing the Windows registry, for tests only (the program reads it and never writes).

#include <QByteArray>
#include <QString>

#include <cstdint>

// The value types of the registry, as Win32 numbers them.
constexpr uint32_t RegistryStringType = 1, RegistryExpandStringType = 2, RegistryBinaryType = 3, RegistryIntegerType = 4,
                   RegistryMultiStringType = 7;

struct TRegistryValueName
{
    bool LocalMachine = false; // HKEY_LOCAL_MACHINE, else HKEY_CURRENT_USER
    QString Key, Name;
    bool operator==(const TRegistryValueName &) const = default;
};

struct TRegistryData
{
    bool Present = false; // a missing value
    uint32_t Type = 0;
    QByteArray Bytes;
};

TRegistryData ReadRegistryValueForTest(const TRegistryValueName &Name);
// Writes the value (its key made as needed), or deletes it when Data is not Present.
void WriteRegistryValueForTest(const TRegistryValueName &Name, const TRegistryData &Data);
// Deletes a key that holds values alone (no keys below it), for tests of keys made later.
void DeleteRegistryKeyForTest(const TRegistryValueName &Key);
