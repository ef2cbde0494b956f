#pragma once
// The application object: main form, modal loop, the one point where event handlers run,
// the default error box, the hint-window class and the list of open forms.

#include "Platform.Colors.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Exception;
class QWidget;
class TForm;
class THintWindow;

// Runs an event handler; an Exception that escapes it is shown in the default error box and
// goes no further, so the window stays open.
void Dispatch(const std::function<void()> &Handler);

// Makes a hint window of a class; the application keeps one of these as its hint-window class.
using THintWindowClass = THintWindow *(*)(QWidget *Owner);
template <class T>
THintWindow *NewHintWindow(QWidget *Owner)
{
    return new T(Owner);
}

class TApplication : public QObject
{
public:
    TApplication();
    ~TApplication() override;

    // Shows an error that escaped an event handler; replaceable so tests can see it.
    std::function<void(const QString &Message)> OnException;
    void ShowException(const Exception &E);

    TForm *MainForm() const { return FMainForm; }
    bool MainFormOnTaskBar = true;
    // Makes the form the main form when there is none yet.
    void CreateForm(TForm *Form);
    // Shows the main form and runs the message loop until it closes; the loop's exit code.
    int Run();
    void ProcessMessages();
    bool Active() const;

    // The open forms, oldest first.
    const QList<TForm *> &Forms() const { return FForms; }
    void AddForm(TForm *Form);
    void RemoveForm(TForm *Form);

    THintWindowClass HintWindowClass() const { return FHintWindowClass; }
    // The hint window on screen now, if any.
    THintWindow *ShownHint() const { return FHint.get(); }
    void SetHintWindowClass(THintWindowClass Value);
    int32_t HintHidePause = 2500;

    // How many times the system's accent colour has changed while the program runs; whatever
    // keeps the accent colour reads it again when this moved on.
    uint64_t AccentNotices() const { return FAccentNotices; }
    // The system's accent colour as last heard of (0xAABBGGRR; empty when there is none).
    std::optional<uint32_t> AccentColorValue() const { return FAccentColor; }

    // The name of the active visual style.
    QString ActiveStyleName() const { return QStringLiteral("Windows"); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SystemAccentColorChanged();
    void ShowHintFor(QWidget *Control, const QPoint &At, const QString &Hint);
    void HideHint();

    TForm *FMainForm = nullptr;
    QList<TForm *> FForms;
    THintWindowClass FHintWindowClass;
    std::unique_ptr<THintWindow> FHint;
    QWidget *FHintControl = nullptr;
    uint64_t FAccentNotices = 0;
    std::optional<uint32_t> FAccentColor;
    int32_t FAccentListener = 0;
};

// The one application object; exists while a TApplication lives.
extern TApplication *Application;

// The colour of the selection and of the keyboard's focus edge: the system's accent colour, the
// highlight colour where the system has none. Kept by the application object, which hears when
// the accent changes.
TColor AccentHighlightColor();

// The system's message beep of a kind (0 plain, 0x10 error, 0x20 question, 0x30 warning, 0x40
// information); the last kind asked for is kept, so it can be checked.
void MessageBeep(uint32_t Kind);
uint32_t LastMessageBeep();

// Freezes the drawing of one window; only one window can be locked at a time. Passing null
// releases whatever lock is held. False when another window holds the lock.
bool LockWindowUpdate(QWidget *Window);
QWidget *LockedWindow();
