#pragma once
// The Win32 registry calls of the Windows face, behind names of their own: <windows.h> and the
// platform's registry header cannot meet in one file (both name HKEY and its roots).

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// The value types of the registry, as Win32 numbers them.
constexpr uint32_t RawString = 1, RawExpandString = 2, RawBinary = 3, RawInteger = 4, RawMultiString = 7;

struct TRawRegistryValue
{
    QString Name;
    uint32_t Type = 0;
    QByteArray Data;
};

// Every value of a key under HKEY_CURRENT_USER (or HKEY_LOCAL_MACHINE), opened for reading only.
// False when the key is missing or cannot be read.
bool ReadRawRegistryKey(bool LocalMachine, const QString &Key, QList<TRawRegistryValue> &Values);

// A change notice of one key under HKEY_CURRENT_USER (RegNotifyChangeKeyValue), signalled
// through an event a QWinEventNotifier waits on: a value of the key set or deleted, and the key
// itself deleted or made anew, which the nearest key above it that exists tells (a notice on a
// key that goes need not come). So the notice follows a key made after the program started.
class TRawRegistryNotice
{
public:
    explicit TRawRegistryNotice(const QString &Key);
    ~TRawRegistryNotice();
    TRawRegistryNotice(const TRawRegistryNotice &) = delete;
    TRawRegistryNotice &operator=(const TRawRegistryNotice &) = delete;

    // The event, a Win32 HANDLE, signalled at the next change.
    void *Event() const;
    // Asks for the next change (a notice is given once); call after every signal.
    void Arm();

private:
    struct THandles; // the event and the keys watched, owned
    QString FKey;
    std::unique_ptr<THandles> FHandles;
};
