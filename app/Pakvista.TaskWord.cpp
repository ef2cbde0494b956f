#include "Pakvista.TaskWord.h"

#include "Tesk.Strings.h"
#include "Toolkit.Accessibility.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QTimer>

namespace {

// Room around the text, and between the word and the parent's edges.
constexpr int32_t Padding = 14, Height = 26, EdgeGap = 4;
// How often the fade takes a step (milliseconds).
constexpr int FadeStepTime = 40;
// How far the word's colour stands off the window's.
constexpr int32_t Standoff = 45;

} // namespace

TTaskWord::TTaskWord(TComponent *AOwner, QWidget *AParent) : TLabel(AOwner, AParent)
{
    SetAutoSize(false);
    SetTransparent(false);
    SetParentColor(false);
    SetLayout(TTextLayout::tlCenter);
    CenterText = true;
    ShowAccelChar = false;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FFade = new QGraphicsOpacityEffect(this);
    FFade->setOpacity(1);
    setGraphicsEffect(FFade);
    FTimer = new QTimer(this);
    FTimer->setInterval(FadeStepTime);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { Step(); });
    if (AParent)
        AParent->installEventFilter(this);
    hide();
}

void TTaskWord::Say(const QString &Text, int Lasting)
{
    FText = Text;
    FLasting = Lasting;
    FFade->setOpacity(1);
    Place();
    show();
    raise();
    FSince.start();
    FTimer->start();
    // Read out as it appears: a changed name of static text is what screen readers announce.
    NotifyAccessibleAnnouncement(this);
}

TColor TTaskWord::ColorOver(TColor Behind)
{
    const TColor Window = ColorToRGB(Behind);
    return ChangeColorLight(Window, IsDarkColor(Window) ? Standoff : -Standoff);
}

double TTaskWord::Opacity() const { return isHidden() ? 0 : FFade->opacity(); }

void TTaskWord::Step()
{
    const qint64 Fading = FSince.elapsed() - FLasting;
    if (Fading < 0)
        return;
    if (Fading >= FadeTime) {
        FTimer->stop();
        hide();
        FFade->setOpacity(1);
        return;
    }
    FFade->setOpacity(1.0 - static_cast<double>(Fading) / FadeTime);
}

void TTaskWord::Place()
{
    const QWidget *Parent = parentWidget();
    if (!Parent)
        return;
    const int32_t Room = std::max(Padding * 2, Parent->width() - 2 * EdgeGap);
    const QFontMetrics Metrics(Font().ToQFont());
    const QString Shown = Metrics.elidedText(FText, Qt::ElideMiddle, Room - 2 * Padding);
    SetCaption(Shown);
    const int32_t Width = std::min(Room, Metrics.horizontalAdvance(Shown) + 2 * Padding);
    setGeometry((Parent->width() - Width) / 2, EdgeGap, Width, Height);
}

bool TTaskWord::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == parentWidget() && Event->type() == QEvent::Resize && !isHidden())
        Place();
    return TLabel::eventFilter(Watched, Event);
}

TAccessibleDescription TTaskWord::Describe() const
{
    TAccessibleDescription D = TLabel::Describe();
    D.Name = FText; // whole, also where the line shows it cut
    return D;
}
