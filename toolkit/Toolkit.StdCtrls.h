#pragma once
// Standard controls: the label.

#include "Toolkit.Controls.h"

enum class TTextLayout { tlTop, tlCenter, tlBottom };

// Text on a form: sizes itself to its text (wrapped at MaxWidth with WordWrap), transparent or
// filled with its colour.
class TLabel : public TCustomControl
{
public:
    TLabel(TComponent *AOwner, QWidget *AParent);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    // Size limits; 0 means none.
    int32_t MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int32_t Value);
    int32_t MinHeight() const { return FMinHeight; }
    void SetMinHeight(int32_t Value);
    bool ShowAccelChar = true;

    // Fits the label to its text when AutoSize is on.
    void AdjustBounds();

    QString ClassName() const override { return QStringLiteral("TLabel"); }

protected:
    void Paint() override;

private:
    uint32_t TextFlags() const;

    QString FCaption;
    TFont FFont;
    bool FWordWrap = false, FAutoSize = true, FTransparent = true;
    TTextLayout FLayout = TTextLayout::tlTop;
    int32_t FMaxWidth = 0, FMinHeight = 0;
};
