#pragma once
// Standard controls: the label.

#include "Toolkit.Controls.h"

#include <functional>

enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TEllipsisPosition { epNone, epEndEllipsis };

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
    TEllipsisPosition EllipsisPosition = TEllipsisPosition::epNone;
    // Text centred horizontally, or against the right edge.
    bool CenterText = false, RightText = false;

    // Fits the label to its text when AutoSize is on; a word-wrapping label whose width its
    // alignment gives keeps that width and takes the height its text needs.
    void AdjustBounds();

    QString ClassName() const override { return QStringLiteral("TLabel"); }
    TAccessibleDescription Describe() const override;

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    uint32_t TextFlags() const;
    bool WidthGivenByAlignment() const;

    QString FCaption;
    TFont FFont;
    bool FWordWrap = false, FAutoSize = true, FTransparent = true;
    TTextLayout FLayout = TTextLayout::tlTop;
    int32_t FMaxWidth = 0, FMinHeight = 0;
};

// A check box drawn by the program: the box and its text in the colours of what is behind it.
// Right-to-left reading puts the box on the right of the text.
// A label that is a link: it takes the mouse and the keyboard (Enter, Space) and runs OnClick;
// a screen reader reads it as a link. Its text is underlined.
class TLinkLabel : public TLabel
{
public:
    TLinkLabel(TComponent *AOwner, QWidget *AParent);
    std::function<void(TLinkLabel *Sender)> OnClick;

    QString ClassName() const override { return QStringLiteral("TLinkLabel"); }
    TAccessibleDescription Describe() const override;

protected:
    void Paint() override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void Click();
};

class TCheckBox : public TCustomControl
{
public:
    TCheckBox(TComponent *AOwner, QWidget *AParent);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    bool RightToLeft() const { return FRightToLeft; }
    void SetRightToLeft(bool Value);
    // Raised when the user changes the check mark (click, space), after it changed.
    std::function<void(TCheckBox *Sender)> OnClick;

    // Where the box is drawn.
    TRect BoxRect() const;

    QString ClassName() const override { return QStringLiteral("TCheckBox"); }
    TAccessibleDescription Describe() const override;

protected:
    void Paint() override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void Toggle();

    QString FCaption;
    bool FChecked = false, FRightToLeft = false, FHot = false;
    TFont FFont;
};
