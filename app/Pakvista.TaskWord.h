#pragma once
// A word after a task: one line that says briefly what was done ("Removed Microsoft.BingWeather",
// "Launch command copied"), where the user looks and without a dialog to dismiss. It stays a few
// seconds, then fades; a screen reader hears it as it appears. It takes no mouse clicks: what
// lies under it stays usable.

#include "Toolkit.StdCtrls.h"

#include <QElapsedTimer>

class QGraphicsOpacityEffect;
class QTimer;

class TTaskWord : public TLabel
{
public:
    TTaskWord(TComponent *AOwner, QWidget *AParent);

    // How long a word stays whole, and how long it then takes to fade (milliseconds).
    static constexpr int ShowTime = 4000, FadeTime = 700;
    // A word that warns (a history that is not kept) stays longer.
    static constexpr int WarningShowTime = 12000;

    // The colour a word takes over a window of the colour Behind: a shade that stands out from
    // it (lighter on a dark window, darker on a light one), so the word reads over any row.
    static TColor ColorOver(TColor Behind);

    // Shows Text at once, over any word still there, centred at the top of the parent and cut
    // in the middle when it is wider; then it fades. Lasting: how long it stays whole.
    void Say(const QString &Text, int Lasting = ShowTime);
    // The word shown now (also while it fades); empty when none is.
    QString Said() const { return isHidden() ? QString() : FText; }
    // How opaque it is now, 1 whole to 0 gone.
    double Opacity() const;

    QString ClassName() const override { return QStringLiteral("TTaskWord"); }
    TAccessibleDescription Describe() const override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Place();
    void Step();

    QString FText; // as said, before any cut
    QTimer *FTimer;
    QGraphicsOpacityEffect *FFade;
    QElapsedTimer FSince; // since the word appeared
    int FLasting = ShowTime;
};
