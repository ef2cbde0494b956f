// Requests to PowerShell other than the load (an uninstall, an export): each runs on a thread of
// its own while the progress bar says what it does and "Cancel" (or Escape) can stop it, so the
// window goes on repainting and can be closed, which ends the request too.

#include "Pakvista.MainForm.h"

#include "Platform.Exceptions.h"
#include "Toolkit.Application.h"
#include "Toolkit.Threads.h"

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

void TForm1::RunSteppedRequest(const QString &Caption, std::shared_ptr<std::atomic<bool>> StopSoon, std::function<void()> Work,
                               std::function<void(const QString &Error)> Done)
{
    RunRequest(Caption, std::move(Work), std::move(Done));
    FRequestStopSoon = std::move(StopSoon);
}

void TForm1::ShowRequestStep(const QString &Caption, int32_t Position)
{
    if (!TThread::IsMainThread()) {
        QMetaObject::invokeMethod(
            this,
            [Form = QPointer<TForm1>(this), Caption, Position, Number = FRequestNumber] {
                // A step of a request that has ended since is not shown over what came after it.
                if (Form && Form->FRequest && Form->FRequestNumber == Number)
                    Form->ShowRequestStep(Caption, Position);
            },
            Qt::QueuedConnection);
        return;
    }
    if (FRequestStopSoon && FRequestStopSoon->load())
        return; // it says that it stops
    Item_Working->SetPosition(Position);
    Item_Working->TextOverlay().SetCaptionText(Caption);
}

void TForm1::RunRequest(const QString &Caption, std::function<void()> Work, std::function<void(const QString &Error)> Done)
{
    StopRequest(); // never two at once: the buttons that start one are off while one runs
    FRequestStopSoon = nullptr;
    FRequestDone = std::move(Done);
    FRequestHadKeyboard = focusWidget();
    for (CButton *Control : {CButton6, CButton8, CButton4, Chosen_Uninstall})
        Control->SetEnabled(false);
    Item_Working->show();
    Item_Working->SetPosition(0);
    Item_Working->AnimateProgress().AnimationSelector = CProgressAnimTypes::atySolid;
    Item_Working->TextOverlay().SetIncludePercent(false);
    Item_Working->TextOverlay().SetCaptionText(Caption);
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
    // A request of several steps ends after the step that runs, and says so.
    if (FRequest && FRequestStopSoon) {
        FRequestStopSoon->store(true);
        Item_Working->TextOverlay().SetCaptionText(QStringLiteral("Stopping after the package being removed\u2026"));
        Cancel_Request->SetEnabled(false);
        return;
    }
    StopRequest();
}

void TForm1::StopRequest()
{
    if (!FRequest)
        return;
    // The request's PowerShell, and all it started, ends at the thread's next look at it.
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
    EndRequest();
    const std::function<void(const QString &)> Done = std::move(FRequestDone);
    FRequestDone = nullptr;
    if (Done)
        Dispatch([&] { Done(Error); });
}

void TForm1::EndRequest()
{
    FRequestStopSoon = nullptr;
    Cancel_Request->SetEnabled(true);
    Cancel_Request->hide();
    Item_Working->hide();
    for (CButton *Control : {CButton6, CButton8, CButton4, Chosen_Uninstall})
        Control->SetEnabled(true);
    // The keyboard goes back where it was when the request started, if that is still there.
    if (FRequestHadKeyboard && FRequestHadKeyboard->isVisible() && FRequestHadKeyboard->isEnabled())
        FRequestHadKeyboard->setFocus(Qt::OtherFocusReason);
    FRequestHadKeyboard = nullptr;
}
