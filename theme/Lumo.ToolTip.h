#pragma once
// Tooltips in the colours of the theme: a flat background, a thin rounded border, padding.

#include "Toolkit.HintWindow.h"

// Padding around the text, added to the border on each side.
extern uint8_t TooltipHorizontalPadding;
extern uint8_t TooltipVerticalPadding;

class FXCustomTooltip : public THintWindow
{
public:
    explicit FXCustomTooltip(QWidget *aOwner);

    bool ShowShadow = true;
    uint8_t BorderThickness = 2;
    TColor BorderColor = 0;
    TColor BackColor = 0;

    TRect CalcHintRect(int32_t MaxWidth, const QString &AHint, const void *AData) override;

protected:
    void Paint() override;
    void NCPaint() override {}
};

class FXLightTooltip : public FXCustomTooltip
{
public:
    explicit FXLightTooltip(QWidget *aOwner);
    void ApplyColor();
};

class FXDarkTooltip : public FXCustomTooltip
{
public:
    explicit FXDarkTooltip(QWidget *aOwner);
    void ApplyColor();
};
