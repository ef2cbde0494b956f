#pragma once
// The real main window on a fixture system root, for the window's tests.

#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Lumo.ThemeManager.h"
#include "Pakvista.MainForm.h"
#include "Tesk.Dialogs.h"
#include "TestFiles.h"
#include "Toolkit.Application.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

class TMainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root.WriteRegistry(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                                          "\"AppsUseLightTheme\"=dword:00000001\n"));
        InitializeTheme();
    }
    void TearDown() override
    {
        Form.reset();
        PackageListQuery = GetAppPackages;
        CDialog::OnShowForTesting = nullptr;
        TForm1::OnRemovalStepForTesting = nullptr;
        FinalizeTheme();
    }

    // A package of the store whose logo file holds the given bytes (none when empty).
    QString AddPackage(TFixturePackage Package, const QByteArray &Logo = QByteArray(),
                       const QString &LogoName = QStringLiteral("Assets/StoreLogo.png"))
    {
        const QString Folder = Root.AddPackage(Package);
        if (!Logo.isEmpty())
            Root.WriteFile(Folder.mid(Root.Path().size() + 1) + QLatin1Char('/') + LogoName, Logo);
        return Folder;
    }

    // The window, shown, with its first load done.
    TForm1 &StartForm()
    {
        Form = std::make_unique<TForm1>();
        Form->show();
        EXPECT_TRUE(WaitLoaded());
        return *Form;
    }
    bool WaitLoaded(int Milliseconds = 10000)
    {
        return WaitUntil([this] { return !Form->Loading(); }, Milliseconds);
    }
    // Until no section of the details panel is on its way open or closed.
    bool WaitSectionsSettled()
    {
        return WaitUntil([this] {
            for (CMinimisePanel *Section : {Form->CMinimisePanel1, Form->CMinimisePanel2, Form->CMinimisePanel3, Form->CMinimisePanel4})
                if (Section->Animating())
                    return false;
            return true;
        });
    }

    static int32_t RowOf(const QString &Name)
    {
        for (qsizetype Row = 0; Row < VisibleIndexes.size(); ++Row)
            if (Packages[VisibleIndexes[Row]].Name == Name)
                return static_cast<int32_t>(Row);
        return -1;
    }

    // A click with the mouse on a row of a list (the row is scrolled into view first).
    static void ClickRow(TControlList *List, int32_t Row, QPoint InRow = QPoint(20, 10))
    {
        List->ScrollToItem(Row);
        const TRect R = List->ItemRect(Row);
        const QPointF At(R.Left + InRow.x(), R.Top + InRow.y());
        QMouseEvent Move(QEvent::MouseMove, At, List->mapToGlobal(At), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QMouseEvent Press(QEvent::MouseButtonPress, At, List->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent Release(QEvent::MouseButtonRelease, At, List->mapToGlobal(At), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(List, &Move);
        QCoreApplication::sendEvent(List, &Press);
        QCoreApplication::sendEvent(List, &Release);
    }

    // A click on a button as the user makes it: through the point where handlers run, so an
    // error goes to the error box. A request to PowerShell it starts is waited for, with what
    // follows it (its dialogs).
    void Press(CButton *Button)
    {
        Dispatch([Button] { Button->Click(); });
        if (Form) {
            EXPECT_TRUE(WaitUntil([this] { return !Form->RequestRunning(); }, 60000));
        }
    }

    // A wheel turn as the system delivers one: to the widget under the pointer, and, while a
    // widget leaves it (ignores it), on to its parent, as Qt passes on a wheel event that comes
    // from the system (a test's own event would stop at the first widget). True when one took it.
    static bool WheelAt(QWidget *Target, QPointF At, int Delta)
    {
        for (QWidget *W = Target; W; W = W->parentWidget()) {
            QWheelEvent Event(At, W->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            Event.ignore();
            QCoreApplication::sendEvent(W, &Event);
            if (Event.isAccepted())
                return true;
            if (W->isWindow())
                break;
            At = W->mapToParent(At);
        }
        return false;
    }

    // A key as the keyboard sends it, to the widget with the focus (or the given one).
    static void PressKey(QWidget *Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString &Text = QString())
    {
        QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
        QCoreApplication::sendEvent(Target, &Press);
    }

    // Answers every message dialog with the button of Answer, and keeps what each said.
    void AnswerDialogs(int32_t Answer)
    {
        CDialog::OnShowForTesting = [this, Answer](CDialog *Dialog) {
            int32_t Default = mrNone, Focused = mrNone;
            for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
                if (auto *Button = dynamic_cast<CButton *>(Child)) {
                    if (Button->Default)
                        Default = Button->ModalResult;
                    if (Dialog->Form()->focusWidget() == Button)
                        Focused = Button->ModalResult;
                }
            Dialogs.append({Dialog->Title, Dialog->Text, Dialog->Kind, Dialog->Buttons, Default, Focused});
            QTimer::singleShot(0, Dialog->Form(), [Dialog, Answer] {
                for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
                    if (auto *Button = dynamic_cast<CButton *>(Child); Button && Button->ModalResult == Answer) {
                        Button->Click();
                        return;
                    }
                Dialog->Form()->Close();
            });
        };
    }
    struct TShownDialog
    {
        QString Title, Text;
        CMessageType Kind;
        TMsgDlgButtons Buttons;
        int32_t Default, Focused; // the results of the default button and of the one with the keyboard
    };

    TFixtureRoot Root;
    std::unique_ptr<TForm1> Form;
    QList<TShownDialog> Dialogs;
};
