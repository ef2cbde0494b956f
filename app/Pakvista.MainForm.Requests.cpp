// Requests to PowerShell other than the load (an uninstall, an export): each runs on a thread of
// its own while the progress bar says what it does and "Cancel" (or Escape) can stop it, so the
// window goes on repainting and can be closed, which ends the request too (a run of several
// removals asks first whether to stop after the one being removed).

#include "Pakvista.MainForm.h"

#include "Platform.Exceptions.h"
#include "Toolkit.Application.h"
#include "Toolkit.Threads.h"

#include <QFontMetrics>
#include <QPointer>

#include <exception>

// The work of a request; nothing of the window is touched here.
class TRequestJob : public TThread
{
public:
    TRequestJob(TForm1 *Form, quint64 Number, std::function<void()> Work)
        : TThread(true), FForm(Form), FNumber(Number), FWork(std::move(Work))
    {
    }

    // The message of an error the work raised, for the window to show; empty when none.
    QString Error;

protected:
    void Execute() override
    {
        try {
            FWork();
        } catch (const Exception &E) {
            Error = E.Message;
        } catch (const std::exception &E) {
            Error = QString::fromLocal8Bit(E.what());
        }
        // The window hears of the end when it next runs its event loop; one that went meanwhile
        // (it waited for this thread first) hears nothing.
        QMetaObject::invokeMethod(
            FForm,
            [Form = QPointer<TForm1>(FForm), Number = FNumber] {
                if (Form)
                    Form->FinishRequest(Number);
            },
            Qt::QueuedConnection);
    }

private:
    TForm1 *FForm;
    quint64 FNumber; // which request of the window this is
    std::function<void()> FWork;
};

namespace {

// Room the bar's text keeps from the Cancel button at its right end, on both sides as the text
// is centred.
constexpr int32_t CancelRoom = 8;

} // namespace

void TForm1::RunSteppedRequest(const QString &Caption, qsizetype Steps, std::shared_ptr<TRequestStop> Stop,
                               std::function<void()> Work, std::function<void(const QString &Error)> Done)
{
    RunRequest(Caption, std::move(Work), std::move(Done));
    FRequestStop = std::move(Stop);
    FRequestSteps = Steps;
    // Several steps fill the bar as they go; one step of unknown length shows that it runs.
    if (Steps > 1)
        Item_Working->AnimateProgress().AnimationSelector = CProgressAnimTypes::atyFade;
}

void TForm1::ShowRequestStep(const QString &Before, const QString &Name, const QString &After, int32_t Position)
{
    if (!TThread::IsMainThread()) {
        QMetaObject::invokeMethod(
            this,
            [Form = QPointer<TForm1>(this), Before, Name, After, Position, Number = FRequestNumber] {
                // A step of a request that has ended since is not shown over what came after it.
                if (Form && Form->FRequest && Form->FRequestNumber == Number)
                    Form->ShowRequestStep(Before, Name, After, Position);
            },
            Qt::QueuedConnection);
        return;
    }
    if (FRequestStop && FRequestStop->Soon.load())
        return; // it says that it stops
    // The whole text where it fits beside Cancel; else the name shortened in its middle, so its
    // start and its end both show.
    const CProgressText &Overlay = Item_Working->TextOverlay();
    TFont Font;
    Font.Name = Overlay.FontName();
    Font.SetSize(Overlay.FontSize());
    const QFontMetrics Metrics(Font.ToQFont());
    const int32_t Room = Item_Working->width() - 2 * (Cancel_Request->width() + CancelRoom);
    const QString Shown =
        Metrics.elidedText(Name, Qt::ElideMiddle, std::max(0, Room - Metrics.horizontalAdvance(Before + After)));
    Item_Working->TextOverlay().SetCaptionText(Before + Shown + After);
    Item_Working->SetPosition(Position);
}

void TForm1::RunRequest(const QString &Caption, std::function<void()> Work, std::function<void(const QString &Error)> Done)
{
    StopRequest(); // never two at once: the buttons that start one are off while one runs
    FRequestStop = nullptr;
    FRequestSteps = 0;
    FCloseAfterRequest = false;
    FRequestDone = std::move(Done);
    FRequestHadKeyboard = focusWidget();
    for (CButton *Control : {CButton6, CButton8, CButton4, Chosen_Uninstall})
        Control->SetEnabled(false);
    Item_Working->show();
    Item_Working->SetPosition(0);
    Item_Working->AnimateProgress().AnimationSelector = CProgressAnimTypes::atySolid;
    Item_Working->TextOverlay().SetIncludePercent(false);
    Item_Working->TextOverlay().SetTextWidthLimit(0); // the request fits its own text beside Cancel
    Item_Working->TextOverlay().SetCaptionText(Caption);
    Cancel_Request->SetText(QStringLiteral("Cancel"));
    Cancel_Request->SetHint(QString());
    Cancel_Request->show();
    Cancel_Request->raise();
    FRequest = new TRequestJob(this, ++FRequestNumber, std::move(Work));
    FRequest->Start();
}

bool TForm1::RequestRunning() const { return FRequest != nullptr; }

void TForm1::Cancel_RequestClick(CButton *)
{
    if (!FRequest && Loading()) {
        CancelLoad();
        return;
    }
    // Each press goes a step further. A request of several steps first ends after the step that
    // runs; then (for a single step at once) it stops waiting for that step, which Windows may
    // still finish, and checks what became of it; then it ends at once.
    if (!FRequest || !FRequestStop || FRequestStop->Waiting.load()) {
        StopRequest();
        return;
    }
    if (!FRequestStop->Soon.load() && FRequestSteps > 1) {
        FRequestStop->Soon.store(true);
        Item_Working->TextOverlay().SetCaptionText(QStringLiteral("Stopping after the package being removed\u2026"));
        Cancel_Request->SetText(QStringLiteral("Stop now"));
        Cancel_Request->SetHint(QStringLiteral("Stop waiting for the package being removed; Windows may still finish it"));
        return;
    }
    FRequestStop->Soon.store(true);
    FRequestStop->Waiting.store(true);
    Item_Working->TextOverlay().SetCaptionText(
        QStringLiteral("No longer waiting; Windows may still finish. Checking what it has done\u2026"));
    Cancel_Request->SetText(QStringLiteral("End now"));
    Cancel_Request->SetHint(QStringLiteral("Stop checking: the list shows the package until it is reloaded"));
}

bool TForm1::CloseAfterRequest()
{
    if (!FRequest || !FRequestStop || FRequestSteps <= 1 || FRequestStop->Soon.load())
        return true;
    // What is done so far is in the history already; the package being removed is let finish.
    const int32_t Answer =
        TaskDialog(QStringLiteral("Stop uninstalling?"),
                   QStringLiteral("Packages are being uninstalled. Stop after the package being removed, and close Pakvista?\n\n"
                                  "What was removed so far is kept in the history."),
                   CMessageType::ctQuestion, mbYes | mbNo, mrNo);
    if (Answer != mrYes)
        return false;
    if (!FRequest) // it ended while the question was open
        return true;
    FCloseAfterRequest = true;
    Cancel_RequestClick(Cancel_Request);
    return false;
}

void TForm1::StopRequest()
{
    if (!FRequest)
        return;
    // The request's PowerShell, and all it started, ends at the thread's next look at it; a
    // request of steps records what it did before it ends.
    if (FRequestStop) {
        FRequestStop->Soon.store(true);
        FRequestStop->Waiting.store(true);
    }
    FRequest->Terminate();
    FRequest->WaitFor();
    delete FRequest;
    FRequest = nullptr;
    FRequestDone = nullptr;
    EndRequest();
}

void TForm1::FinishRequest(quint64 Number)
{
    if (!FRequest || Number != FRequestNumber)
        return; // cancelled, and gone already
    FRequest->WaitFor();
    const QString Error = FRequest->Error;
    delete FRequest;
    FRequest = nullptr;
    const bool Closing = FCloseAfterRequest;
    EndRequest();
    const std::function<void(const QString &)> Done = std::move(FRequestDone);
    FRequestDone = nullptr;
    if (Closing) {
        close(); // as asked: what it did is in the history, and the window goes without a summary
        return;
    }
    if (Done)
        Dispatch([&] { Done(Error); });
}

void TForm1::EndRequest()
{
    FRequestStop = nullptr;
    FRequestSteps = 0;
    FCloseAfterRequest = false;
    Cancel_Request->SetEnabled(true);
    Cancel_Request->hide();
    Item_Working->hide();
    Item_Working->TextOverlay().SetTextWidthLimit(-2);
    for (CButton *Control : {CButton6, CButton8, CButton4, Chosen_Uninstall})
        Control->SetEnabled(true);
    // The keyboard goes back where it was when the request started, if that is still there.
    if (FRequestHadKeyboard && FRequestHadKeyboard->isVisible() && FRequestHadKeyboard->isEnabled())
        FRequestHadKeyboard->setFocus(Qt::OtherFocusReason);
    FRequestHadKeyboard = nullptr;
}
