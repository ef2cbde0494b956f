#pragma once
// What the user arranges in the main window and finds again at the next start: its size and
// place, whether it was maximised, and the width of the details panel. Kept in Qt's settings
// format under the user's configuration folder ($XDG_CONFIG_HOME/pakvista/pakvista.ini), which
// is read only when it is a regular file and written only as a file made anew in its place:
// whatever else stands there (a FIFO, a link, a folder) is neither opened nor followed nor replaced.

#include "Pakvista.Sorting.h"

#include <QRect>
#include <QString>

#include <optional>

struct TWindowArrangement
{
    QRect Geometry;          // the window as it is when not maximised
    bool Maximized = false;
    int32_t DetailsWidth = 0; // 0: as designed
};

QString ArrangementFileName();

// The arrangement saved last. Empty when there is none, or when the file is damaged or holds
// something else; then Problem (when given) says why, for a note on standard error.
std::optional<TWindowArrangement> LoadArrangement(QString *Problem = nullptr);
// Problem (when given) says why nothing was written, for a note on standard error.
void SaveArrangement(const TWindowArrangement &Arrangement, QString *Problem = nullptr);

// Whether the list hides frameworks and resource packages (off when never set).
bool LoadHideFrameworks();
void SaveHideFrameworks(bool Hide, QString *Problem = nullptr);

// The order the list is shown in (by name ascending when never set, or when what is kept is no order).
TSortOrder LoadSortOrder();
void SaveSortOrder(const TSortOrder &Order, QString *Problem = nullptr);

// Whether a window placed at Geometry can be reached now: a good part of its title bar lies on
// one of the screens there are.
bool IsOnAScreen(const QRect &Geometry, int32_t TitleBarHeight);
