#pragma once
// What the program did, kept for the user: every removal tried (with its outcome and the
// system's reason), the packages of a run not tried (in one line), exports and launches, with
// their time. One JSON object a line in the user's data folder ($XDG_DATA_HOME/pakvista/
// history.jsonl; %LOCALAPPDATA%\pakvista on Windows), appended without following a link. Past
// HistoryRotateSize the file moves aside to history.1.jsonl, that one to history.2.jsonl and so
// on; the oldest of HistoryOlderFiles goes. Programs (and threads) take turns at the files
// through a lock beside them, so none loses another's lines.

#include "Platform.Clock.h"

#include <QList>
#include <QString>

#include <functional>

// Every member has its default, so an entry is written naming only what it holds
// ({.Action = …, .Outcome = …}).
struct THistoryEntry
{
    qint64 Time = 0;                       // milliseconds since 1970 (UTC), as the line keeps it
    QString Action{};                      // "removal", "restore", "reset", "export", "launch"
    QString Outcome{};                     // removal: "removed", "refused", "unknown", "stopped", "already gone",
                                           // "not tried"; export: "saved", "failed"; launch: "started", "failed"
    QString Name{}, FullName{}, Version{}; // the package (none for an export, or a line for several)
    QString Detail{};                      // the system's reason, the file exported to, the application launched
    // Of a removal: where the package's files were and its family name, which bring it back
    // where Windows still holds them; empty in lines written before they were kept.
    QString InstallLocation{}, FamilyName{};
    // Of a removal: who signed the package ("Store": the Microsoft Store has a page for it).
    QString SignatureKind{};
    bool operator==(const THistoryEntry &) const = default;
};

constexpr qint64 HistoryRotateSize = 1024 * 1024;
// How many files moved aside are kept: with the current one, about 9 MiB of lines, the
// removals of many weeks.
constexpr int HistoryOlderFiles = 8;
// The longest reason a line keeps (PowerShell may name thousands of dependents); the rest is
// cut, and "…" says so.
constexpr qsizetype HistoryDetailLimit = 2000;
// The largest history file that is read; one larger is said to be unreadable, with why.
constexpr qint64 HistoryReadLimit = 16 * 1024 * 1024;

QString HistoryFileName();
// The files the history moves to as it grows: 1 the most recent, up to HistoryOlderFiles.
QString OlderHistoryFileName(int Number = 1);

// One entry as its line in the file (without the line break), and back; false for a line that
// is no entry (a line torn by a crash, one written by hand).
QString HistoryLine(const THistoryEntry &Entry);
bool ParseHistoryLine(QByteArrayView Line, THistoryEntry &Entry);

// Appends an entry, stamped with the clock's time now unless it carries its own, its reason cut
// to HistoryDetailLimit. Problem (when given) says what went wrong: "The history is not kept: …"
// (a link or anything but a file in the history's place, a folder that cannot be made), or
// "The history is kept, but …" (the file could not move aside and grows on).
void RecordHistory(THistoryEntry Entry, QString *Problem = nullptr);
// The same for the program's own use, from any thread: a problem is noted on standard error, and
// told to the listener the first time it comes up in this run of the program.
void NoteHistory(const THistoryEntry &Entry);
// Who hears a problem of NoteHistory (the main window, which tells the user); called on the
// thread that recorded. Null: nobody.
void SetHistoryProblemListener(std::function<void(const QString &Problem)> Listener);

// Every entry kept, newest first; lines that are no entry are passed over. Problem (when given)
// says, in full, why a file could not be read.
QList<THistoryEntry> ReadHistory(QString *Problem = nullptr);

// An entry as the History window shows it and Copy puts it on the clipboard:
// "2026-12-15 00:30  removed  Microsoft.BingWeather 4.53.52892.0 (full name) — reason".
QString HistoryText(const THistoryEntry &Entry);
