#pragma once
// Seven message icons and a star, drawn as vector shapes at any size.

#include "Toolkit.Controls.h"

#include <QImage>

enum class TeskIconType { ciconCheckmark, ciconError, ciconStop, ciconQuestion, ciconInformation, ciconWarning, ciconStar, ciconNone };

class CStandardIcon : public TCustomControl
{
public:
    CStandardIcon(TComponent *AOwner, QWidget *AParent);

    TeskIconType SelectedIcon() const { return FIcon; }
    void SetSelectedIcon(TeskIconType Value);
    bool Proportional() const { return FProport; }
    void SetProportional(bool Value);
    int32_t PenWidth() const { return FWidth; }
    void SetPenWidth(int32_t Value);
    // With ParentBackground the parent shows through and paints add to what is there.
    bool ParentBackground = true;

    void Invalidate();
    // What the control shows now: every paint since the last erase.
    const QImage &Picture() const { return FPicture; }
    // The pen width in pixels the last paint used.
    int32_t PenPixels() const { return FPenPixels; }

    QString ClassName() const override { return QStringLiteral("CStandardIcon"); }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void PaintIcon();
    void Erase();

    TeskIconType FIcon = TeskIconType::ciconCheckmark;
    bool FProport = true;
    int32_t FWidth = 10;
    int32_t FPenPixels = 0;
    QImage FPicture;
};

// A five-pointed star from its top point and size, filled; with a border, a border-coloured
// star first and a smaller one in the fill colour on top.
void DrawStar(TCanvas &Canvas, int32_t X, int32_t Y, int32_t Size, TColor Fill, int32_t Border, TColor BorderColor);
