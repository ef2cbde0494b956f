#pragma once
// What the program did, kept for the user: every removal (with its outcome and the system's
// reason), export and launch, with its time. One JSON object a line in the user's data folder
// ($XDG_DATA_HOME/pakvista/history.jsonl; %LOCALAPPDATA%\pakvista on Windows), appended without
// following a link; past HistoryRotateSize the file becomes history.1.jsonl (the one before goes),
// so the two never hold much more than twice that.

#include "Platform.Clock.h"

#include <QList>
#include <QString>

struct THistoryEntry
{
    qint64 Time = 0;                 // milliseconds since 1970 (UTC), as the line keeps it
    QString Action;                  // "removal", "export", "launch"
    QString Outcome;                 // "removed", "refused", "not tried", "unknown"; "saved", "failed"; "started", "failed"
    QString Name, FullName, Version; // the package (none for an export)
    QString Detail;                  // the system's reason, the file exported to, the application launched
    bool operator==(const THistoryEntry &) const = default;
};

constexpr qint64 HistoryRotateSize = 1024 * 1024;

QString HistoryFileName();
// The file the history moves to when it grows past HistoryRotateSize.
QString OlderHistoryFileName();

// One entry as its line in the file (without the line break), and back; false for a line that
// is no entry (a line torn by a crash, one written by hand).
QString HistoryLine(const THistoryEntry &Entry);
bool ParseHistoryLine(QByteArrayView Line, THistoryEntry &Entry);

// Appends an entry, stamped with the clock's time now unless it carries its own. Problem (when given) says why it could
// not be kept: a link or anything but a file in the history's place, a folder that cannot be made.
void RecordHistory(THistoryEntry Entry, QString *Problem = nullptr);
// The same for the program's own use: a problem is noted on standard error, never in a dialog.
void NoteHistory(const THistoryEntry &Entry);

// Every entry kept, newest first; lines that are no entry are passed over. Problem (when given)
// says why a file could not be read.
QList<THistoryEntry> ReadHistory(QString *Problem = nullptr);

// An entry as the History window shows it and Copy puts it on the clipboard:
// "2026-12-15 00:30  removed  Microsoft.BingWeather 4.53.52892.0 (full name) — reason".
QString HistoryText(const THistoryEntry &Entry);
