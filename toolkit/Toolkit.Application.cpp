#include "Toolkit.Application.h"

#include "Platform.Exceptions.h"
#include "Platform.SystemSettings.h"
#include "Toolkit.Accessibility.h"
#include "Toolkit.Focus.h"
#include "Toolkit.Forms.h"
#include "Toolkit.HintWindow.h"
#include "Toolkit.Threads.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

TApplication *Application = nullptr;

namespace {

QWidget *LockedWindowHandle = nullptr;
uint32_t LastBeep = 0xFFFFFFFF;
constexpr int32_t HintOffsetBelowCursor = 20;

// Unfreezes a window and has all of it painted, as Windows repaints a window whose lock goes.
// The window system's first expose of a window being shown may have come during the lock and
// been dropped, while the repaint manager still believes a repaint is on its way: asking for
// one makes sure the window is drawn.
void RepaintAfterLock(QWidget *Window)
{
    Window->setUpdatesEnabled(true);
    if (!Window->isVisible())
        return;
    Window->update();
    QCoreApplication::postEvent(Window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace

void Dispatch(const std::function<void()> &Handler)
{
    try {
        Handler();
    } catch (const Exception &E) {
        if (Application)
            Application->ShowException(E);
        else
            qWarning("%s", qPrintable(E.Message));
    }
}

TColor AccentHighlightColor()
{
    const std::optional<uint32_t> Value = Application ? Application->AccentColorValue() : AccentColorSetting();
    return Value ? *Value & 0x00FFFFFFu : ColorToRGB(clHighlight);
}

bool LockWindowUpdate(QWidget *Window)
{
    if (!Window) {
        if (QWidget *Released = std::exchange(LockedWindowHandle, nullptr))
            RepaintAfterLock(Released);
        return true;
    }
    if (LockedWindowHandle && LockedWindowHandle != Window)
        return false;
    LockedWindowHandle = Window;
    Window->setUpdatesEnabled(false);
    return true;
}

QWidget *LockedWindow() { return LockedWindowHandle; }

void MessageBeep(uint32_t Kind)
{
    LastBeep = Kind;
    QApplication::beep();
}

uint32_t LastMessageBeep() { return LastBeep; }

TApplication::TApplication() : FHintWindowClass(&NewHintWindow<THintWindow>)
{
    Application = this;
    InstallAccessibility();
    if (qApp) {
        qApp->installEventFilter(this);
        // Windows tells every window when the accent colour changes.
        FAccentColor = AccentColorSetting();
        FAccentListener = AddSystemSettingListener(TSystemSetting::AccentColor, [this] { SystemAccentColorChanged(); });
    }
}

TApplication::~TApplication()
{
    if (FAccentListener)
        RemoveSystemSettingListener(FAccentListener);
    WaitForAllThreads();
    FHint.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::ShowException(const Exception &E)
{
    if (OnException) {
        OnException(E.Message);
        return;
    }
    QMessageBox::critical(FMainForm, QGuiApplication::applicationDisplayName(), E.Message);
}

void TApplication::CreateForm(TForm *Form)
{
    if (!FMainForm)
        FMainForm = Form;
}

int TApplication::Run()
{
    if (!FMainForm)
        return 0;
    FMainForm->show();
    return QApplication::exec();
}

void TApplication::ProcessMessages()
{
    CheckSynchronize();
    QCoreApplication::processEvents();
}

bool TApplication::Active() const { return QApplication::activeWindow() != nullptr; }

void TApplication::AddForm(TForm *Form) { FForms.append(Form); }

void TApplication::RemoveForm(TForm *Form)
{
    FForms.removeOne(Form);
    if (FMainForm == Form)
        FMainForm = nullptr;
}

void TApplication::SetHintWindowClass(THintWindowClass Value)
{
    if (Value == FHintWindowClass)
        return;
    FHintWindowClass = Value;
    HideHint(); // the next hint is made by the new class
}

void TApplication::SystemAccentColorChanged()
{
    FAccentColor = AccentColorSetting();
    ++FAccentNotices;
    for (TForm *Form : QList<TForm *>(FForms))
        Dispatch([Form] { Form->ColorizationColorChanged(); });
    // Controls that draw in the accent colour take the new one.
    for (QWidget *Window : QApplication::topLevelWidgets()) {
        if (!Window->isVisible())
            continue;
        Window->update();
        for (QWidget *Child : Window->findChildren<QWidget *>())
            if (auto *Control = dynamic_cast<TControl *>(Child))
                Control->AccentColorChanged();
    }
}

void TApplication::ShowHintFor(QWidget *Control, const QPoint &At, const QString &Hint)
{
    HideHint();
    if (!FHintWindowClass)
        return;
    FHint.reset(FHintWindowClass(nullptr));
    FHintControl = Control;
    const QScreen *Screen = QGuiApplication::screenAt(At);
    const QRect Area = Screen ? Screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    TRect R = FHint->CalcHintRect(Area.width(), Hint, nullptr);
    const int32_t Width = R.Width(), Height = R.Height();
    int32_t Left = std::clamp(At.x(), Area.left(), std::max(Area.left(), Area.right() - Width));
    int32_t Top = At.y() + HintOffsetBelowCursor;
    if (Top + Height > Area.bottom())
        Top = At.y() - Height - 4;
    FHint->ActivateHint(Rect(Left, Top, Left + Width, Top + Height), Hint);
    QTimer::singleShot(HintHidePause, FHint.get(), [this] { HideHint(); });
}

void TApplication::HideHint()
{
    if (FHint)
        FHint->hide();
    FHint.reset();
    FHintControl = nullptr;
}

bool TApplication::eventFilter(QObject *Watched, QEvent *Event)
{
    FollowInputForKeyboardCues(Event);
    switch (Event->type()) {
    case QEvent::ToolTip: {
        auto *Control = qobject_cast<QWidget *>(Watched);
        if (!Control)
            return false;
        const auto *Help = static_cast<QHelpEvent *>(Event);
        // A control whose parts say different things gives the hint of the part under the pointer.
        auto *AsControl = dynamic_cast<TControl *>(Control);
        const QString Hint = AsControl ? AsControl->HintAt(Help->pos()) : Control->toolTip();
        if (Hint.isEmpty()) // on to the parent's hint; a part without one shows none, not the whole control's
            return !Control->toolTip().isEmpty();
        if (!AsControl || AsControl->ShowHint)
            ShowHintFor(Control, Help->globalPos(), Hint);
        return true;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (Watched == FHintControl)
            HideHint();
        break;
    default:
        break;
    }
    return false;
}
