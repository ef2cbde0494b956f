/*
 * Builds two gallery sheets. DialogGallery shows one message dialog per sample through
 * ShowMessageDialog and uses the CDialog::OnShowForTesting hook to grab each dialog and close it.
 * It then stacks the grabs on a grey sheet sized to fit them. ControlsGallery places collapsible
 * panels, an accent panel, progress bars, standard icons and nine image-mode frames on a TForm. It
 * shows the form, runs the event loop a few times, and grabs the client area below the title bar.
 */
#include "Gallery.h"

#include "Tesk.Dialogs.h"
#include "Tesk.Visual.Image.h"
#include "Tesk.Visual.Panels.h"
#include "Tesk.Visual.Progress.h"
#include "Tesk.Visual.StandardIcons.h"
#include "Toolkit.Forms.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

void DialogGallery(const QString &Folder, TColor FormColor, const QString &Name)
{
    // Seven samples, each with a message kind, title, text and button set.
    struct Sample { CMessageType Kind; const char *Title, *Text; TMsgDlgButtons Buttons; };
    const Sample Samples[] = {
        {CMessageType::ctInformation, "Information", "The package list was exported.", mbOK},
        {CMessageType::ctError, "Error", "The manifest could not be read.", mbOK},
        {CMessageType::ctCritical, "Critical", "The package store cannot be reached.", mbAbort | mbRetry | mbIgnore},
        {CMessageType::ctQuestion, "Uninstall", "Do you really want to uninstall Contoso.Notes for this user?", mbYes | mbNo},
        {CMessageType::ctSucess, "Done", "Contoso.Notes was launched.", mbOK},
        {CMessageType::ctWarning, "Warning", "This is a system package; Windows may refuse to remove it.", mbOK | mbCancel},
        {CMessageType::ctStar, "Pakvista", "Thank you for trying Pakvista.", mbClose},
    };
    QList<QImage> Shots;
    for (const Sample &S : Samples) {
        // The hook is installed before each dialog. It waits 30 ms on the dialog's form so the
        // dialog has painted, grabs it, then closes it. Because the form is the timer's context
        // object, the timer is dropped if the form is destroyed first.
        CDialog::OnShowForTesting = [&Shots](CDialog *Dialog) {
            QTimer::singleShot(30, Dialog->Form(), [&Shots, Dialog] {
                Shots.append(Dialog->Form()->grab().toImage());
                Dialog->Form()->Close();
            });
        };
        ShowMessageDialog(QLatin1String(S.Title), QLatin1String(S.Text), S.Kind, S.Buttons, CButtonPreset::cbprCustom, FormColor);
    }
    // Clearing the hook keeps later dialogs from being grabbed and closed, and from writing into
    // Shots after it goes out of scope.
    CDialog::OnShowForTesting = nullptr;
    // The sheet is the widest grab plus 20 pixels wide, and 10 pixels plus each grab's height and
    // a 10-pixel gap tall. For example, grabs of 300x120 and 280x140 give a 320x290 sheet.
    int Width = 0, Height = 10;
    for (const QImage &Shot : Shots) {
        Width = std::max(Width, Shot.width() + 20);
        Height += Shot.height() + 10;
    }
    QImage Sheet(Width, Height, QImage::Format_ARGB32);
    Sheet.fill(QColor(128, 128, 128));
    QPainter Painter(&Sheet);
    int Y = 10;
    for (const QImage &Shot : Shots) {
        Painter.drawImage(10, Y, Shot);
        Y += Shot.height() + 10;
    }
    Painter.end();
    SaveShot(Sheet, Folder, Name);
}

void ControlsGallery(const QString &Folder, TColor Background, const QString &Name)
{
    TForm Form;
    Form.SetColor(Background);
    Form.resize(1000, 560);
    // The two CMinimisePanels differ only in their handle text and in the second being collapsed.
    auto *Expanded = new CMinimisePanel(&Form, Form.ClientArea());
    Expanded->SetBounds(10, 10, 300, 160);
    Expanded->SetHandleText(QStringLiteral("Package Information"));
    auto *Collapsed = new CMinimisePanel(&Form, Form.ClientArea());
    Collapsed->SetBounds(10, 180, 300, 160);
    Collapsed->SetHandleText(QStringLiteral("Advanced Information"));
    Collapsed->SetIsMinimised(true);
    auto *Accent = new CPanel(&Form, Form.ClientArea());
    Accent->SetBounds(10, 230, 300, 60);
    Accent->SetUseAccentColor(CAccentColor::AccentAdjust);

    const CProgressPreset Presets[] = {CProgressPreset::cprNone, CProgressPreset::cprStandard, CProgressPreset::cprError,
                                       CProgressPreset::cprBlue, CProgressPreset::cprMarble, CProgressPreset::cprModern,
                                       CProgressPreset::cprBeacon, CProgressPreset::cprWindows};
    // There are eight bars, one per preset, 34 pixels apart. Positions run 30, 39 and so on to 93,
    // and highlights 60 to 165. Animations are turned off so each bar paints in a fixed state.
    for (int I = 0; I < 8; ++I) {
        auto *Bar = new CProgress(&Form, Form.ClientArea());
        Bar->SetBounds(330, 10 + I * 34, 400, 22);
        Bar->Animations().Animations = false;
        Bar->SetPosition(30 + I * 9);
        Bar->SetPresets(Presets[I]);
        Bar->AnimateProgress().HighlightPosition = 60 + I * 15;
        Bar->TextOverlay().SetEnabled(true);
        Bar->TextOverlay().SetCaptionText(QStringLiteral("Loading packages"));
        // Only the cprModern bar (index 5) gets white overlay text.
        Bar->TextOverlay().SetFontColor(I == 5 ? clWhite : clBlack);
    }
    const TeskIconType Icons[] = {TeskIconType::ciconCheckmark, TeskIconType::ciconError, TeskIconType::ciconStop,
                                  TeskIconType::ciconQuestion, TeskIconType::ciconInformation, TeskIconType::ciconWarning,
                                  TeskIconType::ciconStar};
    // Seven icons, 70 pixels apart in one row at y 300.
    for (int I = 0; I < 7; ++I) {
        auto *Icon = new CStandardIcon(&Form, Form.ClientArea());
        Icon->SetBounds(330 + I * 70, 300, 60, 60);
        Icon->SetSelectedIcon(Icons[I]);
    }
    // The nine placement modes of the image control, a 60 x 30 picture in 110 x 70 each.
    QImage Picture(60, 30, QImage::Format_ARGB32);
    Picture.fill(QColor(0, 120, 215));
    QPainter Draw(&Picture);
    Draw.fillRect(0, 0, 30, 15, QColor(255, 185, 0));
    Draw.fillRect(30, 15, 30, 15, QColor(16, 124, 16));
    Draw.end();
    const TDrawMode Modes[] = {TDrawMode::Fill, TDrawMode::Fit, TDrawMode::Stretch, TDrawMode::Center, TDrawMode::CenterFill,
                               TDrawMode::Center3Fill, TDrawMode::CenterFit, TDrawMode::Normal, TDrawMode::Tile};
    for (int I = 0; I < 9; ++I) {
        // Each grey CPanel is 4 pixels larger than its image in both directions, so a 2-pixel
        // border frames the placement.
        auto *Frame = new CPanel(&Form, Form.ClientArea());
        Frame->SetColor(0x808080);
        Frame->SetBounds(10 + I * 110, 380, 104, 74);
        auto *Image = new CImage(&Form, Frame);
        Image->SetBounds(2, 2, 100, 70);
        auto Bitmap = std::make_unique<TBitmap>();
        Bitmap->Pixels() = Picture;
        Image->SetPicture(std::move(Bitmap));
        Image->SetDrawMode(Modes[I]);
        // Index 2 is the Stretch mode, mirrored horizontally.
        if (I == 2)
            Image->SetFlipX(true);
        // Index 7 is the Normal mode, drawn at opacity 128.
        if (I == 7)
            Image->SetOpacity(128);
    }
    // The form is shown and events processed ten times so layout and painting finish before the
    // grab.
    Form.show();
    for (int I = 0; I < 10; ++I)
        QApplication::processEvents();
    // The grab starts below the title bar and covers the client area's size, so only the controls
    // appear.
    SaveShot(Form.grab(QRect(QPoint(0, Form.TitleBarHeightInForce()), Form.ClientArea()->size())).toImage(), Folder, Name);
}
