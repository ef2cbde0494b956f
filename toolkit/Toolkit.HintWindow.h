#pragma once
// The window that shows a control's hint text.

#include "Toolkit.Graphics.h"

#include <QWidget>

class THintWindow : public QWidget
{
public:
    explicit THintWindow(QWidget *Owner);

    TFont Font;
    TColor Color = 0xE1FFFF; // the system's tooltip background
    QString Caption;
    bool DropShadow = true;   // the system's shadow of hint windows
    bool WindowBorder = true; // the thin border of a plain hint window

    TCanvas &Canvas() { return *FCanvas; }

    // The size a hint text needs, at most MaxWidth wide.
    virtual TRect CalcHintRect(int32_t MaxWidth, const QString &AHint, const void *AData);
    // Shows the hint with its top-left corner at the screen point.
    void ActivateHint(const TRect &ScreenRect, const QString &AHint);
    // Renders the hint into an image of its size (for tests and screenshots).
    QImage Render();

protected:
    virtual void Paint();
    virtual void NCPaint();
    void paintEvent(QPaintEvent *Event) override;

private:
    QImage FMeasureImage; // text is measured on this, outside painting
    TCanvas FMeasureCanvas;
    TCanvas *FCanvas;
};
