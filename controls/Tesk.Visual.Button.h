#pragma once
// The owner-drawn push button: three states with their colours and a fade between them, a
// press animation, an icon glyph or a picture beside the caption, a second line, an underline,
// rounded corners, fifteen presets, and the accent colour by default.

#include "Tesk.Components.h"
#include "Toolkit.Controls.h"
#include "Toolkit.Pictures.h"

#include <functional>
#include <memory>

class TTimer;

enum class CButtonState { mbsLeave, mbsEnter, mbsDown };
enum class CPosition { cpLeft, cpRight, cpTop, cpBottom };
enum class CButtonAnimateEngine { cbneComponent, cbneAtDraw };
enum class CButtonIcon {
    cicNone, cicSegoeFluent, cicYes, cicNo, cicTrueYes, cicNoAllow, cicQuestion, cicWarning, cicStart, cicNext,
    cicBack, cicUp, cicDown, cicArrow, cicEnter, cicRetry, cicDownload, cicUpload, cicSearch, cicSearchL
};
enum class CButtonPreset {
    cbprCustom, cbprFluent, cbprFluentFlat, cbprFluentRound, cbprMetro, cbprMetroLink, cbprMetroSimple, cbprMetroFade,
    cbprFluentGray, cbprClassic, cbprNewClassic, cbprGlobalApplyColor, cbprWin32, cbprAeroLink, cbprLink
};
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class CButton;
using CButtonStateChange = std::function<void(CButton *Sender, CButtonState State)>;

// Colours per state: backgrounds (Colors) or text (TextColors).
class CButtonColors : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    TColor Enter = 0, Leave = 0, Down = 0, BLine = 0;
    TColor StateColor(CButtonState State) const;
    const TPropertyList &Properties() const override;
    QString ClassName() const override { return QStringLiteral("CButtonColors"); }
};

class CButtonGradientSet : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    bool Enabled = false;
    TColor Enter = 0xFF00FF, Leave = 0x0000FF, Down = 0x000080;
    TColor StateColor(CButtonState State) const;
    const TPropertyList &Properties() const override;
    QString ClassName() const override { return QStringLiteral("CButtonGradientSet"); }
};

class CButtonFontAutoSize : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    bool Enabled = false;
    int32_t Max = -1, Min = -1;
    const TPropertyList &Properties() const override;
    QString ClassName() const override { return QStringLiteral("CButtonFontAutoSize"); }
};

class CButtonAnimations : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    bool PressAnimation = false;
    int32_t PADelay = 2, PAShrinkAmount = 6;
    CButtonAnimateEngine PAAnimateEngine = CButtonAnimateEngine::cbneAtDraw;
    bool FadeAnimation = true;
    int32_t FASpeed = 10;
    int32_t FadeProgress = 0; // the fade's counter, not a setting
    const TPropertyList &Properties() const override;
    QString ClassName() const override { return QStringLiteral("CButtonAnimations"); }
};

class CButtonPen : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    TColor Color = clWindow;
    int32_t Width = 0;
    bool EnableAlternativeColors = false, FormSyncedColor = false;
    TColor AltHoverColor = 0, AltPressColor = 0;
    bool GlobalPresetExcept = false;
    const TPropertyList &Properties() const override;
    QString ClassName() const override { return QStringLiteral("CButtonPen"); }
};

class CButtonPresets : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    TColor Color = 0xFF0000;
    CButtonPreset Kind = CButtonPreset::cbprCustom;
    bool PenColorAuto = true, ApplyOnce = false, IgnoreGlobalSync = false;
    const TPropertyList &Properties() const override;
    QString ClassName() const override { return QStringLiteral("CButtonPresets"); }
};

class CButtonUnderLine : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    bool Enable() const { return FEnable; }
    void SetEnable(bool Value);
    bool UnderLineRound() const { return FUnderLineRound; }
    void SetUnderLineRound(bool Value);
    int32_t UnderLineThicknes() const { return FUnderLineThicknes; }
    void SetUnderLineThicknes(int32_t Value);
    const TPropertyList &Properties() const override;
    QString ClassName() const override { return QStringLiteral("CButtonUnderLine"); }

private:
    friend class CButton; // a preset stores all three at once, with one repaint
    void Repaint() const;
    bool FEnable = true, FUnderLineRound = true;
    int32_t FUnderLineThicknes = 6;
};

// The module's preset sync: nothing in the program changes these.
struct TGlobalPresetSync
{
    bool GlobalSyncEnabled = false;
    CButtonPreset GlobalSyncKind = CButtonPreset::cbprFluent;
    TColor GlobalSyncColor = 0xFF0000;
};
extern TGlobalPresetSync GlobalPresetSync;

// What a paint draws with: the stored settings with the global preset, the accent colour, the
// preset and the frame colour's sync laid over them. Worked out from the state for each paint,
// stored by the setters (the preset pins what it sets).
struct TButtonLook
{
    struct TStateColors
    {
        TColor Enter = 0, Leave = 0, Down = 0, BLine = 0;
        TColor For(CButtonState State) const;
    };
    TStateColors Body, Text;
    TColor PenColor = 0, AltHoverColor = 0, AltPressColor = 0;
    int32_t PenWidth = 0;
    bool AlternativeColors = false, FormSyncedColor = false, ParentColor = false;
    TColor BackColor = 0; // the button's colour, its parent's with ParentColor
    TFont Font, SubTextFont;
    bool ShowCaption = true, SubTextEnabled = false, FlatButton = false, FlatComplete = false;
    int32_t RoundAmount = 0;
    bool RoundTransparent = true;
    CButtonIcon ButtonIcon = CButtonIcon::cicNone;
    bool UnderLine = true, UnderLineRound = true;
    int32_t UnderLineThicknes = 0;
    bool PressAnimation = false, FadeAnimation = true;
    int32_t PADelay = 0, PAShrinkAmount = 0, FASpeed = 0;
    CButtonAnimateEngine Engine = CButtonAnimateEngine::cbneAtDraw;
};

class CButton : public TCustomControl
{
public:
    CButton(TComponent *AOwner, QWidget *AParent);
    ~CButton() override;

    QString Text() const { return FText; }
    void SetText(const QString &Value);
    QString SubText() const { return FSubText; }
    void SetSubText(const QString &Value);
    bool SubTextEnabled() const { return FSubTextEnabled; }
    void SetSubTextEnabled(bool Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    const TFont &SubTextFont() const { return FSubTextFont; }
    void SetSubTextFont(const TFont &Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    TAlignment Allignment() const { return FAllignment; }
    void SetAllignment(TAlignment Value);
    int32_t TextWallSpacing() const { return FTextWallSpacing; }
    void SetTextWallSpacing(int32_t Value);
    CButtonIcon ButtonIcon() const { return FButtonIcon; }
    void SetButtonIcon(CButtonIcon Value);
    QString BSegoeIcon() const { return FBSegoeIcon; }
    void SetBSegoeIcon(const QString &Value);
    bool BSegoeMetro() const { return FBSegoeMetro; }
    void SetBSegoeMetro(bool Value);
    const TPicture &BPicture() const { return FBPicture; }
    void SetBPicture(std::unique_ptr<TGraphic> Graphic);
    CPosition BImageLayout() const { return FBImageLayout; }
    void SetBImageLayout(CPosition Value);
    CAccentColor UseAccentColor() const { return FUseAccentColor; }
    void SetUseAccentColor(CAccentColor Value);
    int32_t RoundAmount() const { return FRoundAmount; }
    void SetRoundAmount(int32_t Value);
    bool RoundTransparent() const { return FRoundTransparent; }
    void SetRoundTransparent(bool Value);
    bool FlatButton() const { return FFlatButton; }
    void SetFlatButton(bool Value);
    bool FlatComplete() const { return FFlatComplete; }
    void SetFlatComplete(bool Value);
    CButtonState State() const { return FState; }
    void SetState(CButtonState Value);
    void SetEnabled(bool Value);

    // Option groups; the setters copy the values, as assigning a group does.
    CButtonColors &Colors() { return *FColors; }
    CButtonColors &TextColors() { return *FTextColors; }
    CButtonGradientSet &GradientOptions() { return *FGradientOptions; }
    void SetGradientOptions(const CButtonGradientSet &Value);
    CButtonFontAutoSize &FontAutoSize() { return *FFontAutoSize; }
    void SetFontAutoSize(const CButtonFontAutoSize &Value) { FFontAutoSize->Assign(Value); }
    CButtonPen &Pen() { return *FPen; }
    CButtonPresets &Preset() { return *FPreset; }
    void SetPreset(const CButtonPresets &Value);
    CButtonUnderLine &UnderLine() { return *FUnderLine; }
    CButtonAnimations &Animations() { return *FAnimations; }

    bool Default = false, Cancel = false;
    int32_t ModalResult = 0;
    CButtonStateChange OnStateChange;
    std::function<void(CButton *Sender)> OnClick, OnMouseEnter, OnMouseLeave, OnEnter, OnExit;
    std::function<void(CButton *Sender, Qt::MouseButton Button, const QPoint &At)> OnMouseDown, OnMouseUp;
    std::function<void(CButton *Sender, QChar &Key)> OnKeyPress;

    void Click();
    void Invalidate();
    bool DialogKey(int Key, Qt::KeyboardModifiers Modifiers) override;

    // The look a paint draws now.
    TButtonLook Look() const;
    // Stores the look, so that what the preset and the accent set reads back as drawn; a preset
    // applied once is left to the user from then on.
    void ApplyPreset();
    TColor StateBackgroundColor(bool Flat, bool Gradient) const;
    TColor StateTextColor() const;
    static TColor DisabledGray(TColor Color);

    // One whole paint, as it reaches the screen.
    QImage PaintToImage() const;
    int32_t ShX() const { return FShX; }
    int32_t ShY() const { return FShY; }
    bool FadeTimerRunning() const;
    void FadeTick();

    void AccentColorChanged() override { Invalidate(); }
    QString ClassName() const override { return QStringLiteral("CButton"); }
    // A push button named by its caption, or by its hint where it has only a glyph.
    TAccessibleDescription Describe() const override;

protected:
    void Paint() override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void StartFade();
    void PressAnimation(bool Release);
    void RepaintNow();
    bool CanPaint() const;
    TColor FadedColor(const TButtonLook &L, TColor From, TColor To) const;
    TColor StateBackgroundColor(const TButtonLook &L, bool Flat, bool Gradient) const;
    TColor StateTextColor(const TButtonLook &L) const;
    // The module's preset sync overrides the button's own preset, unless ignored or loading.
    bool FollowsGlobalSync() const;
    TButtonLook StoredLook() const;
    // The stored look with the accent and the preset over it; Look() adds the frame colour's sync.
    TButtonLook PresetLook() const;
    void StoreLook(const TButtonLook &L);

    QString FText = QStringLiteral("Click me"), FSubText = QStringLiteral("Hello World!");
    bool FSubTextEnabled = false;
    TFont FFont, FSubTextFont;
    bool FShowCaption = true;
    TAlignment FAllignment = TAlignment::taCenter;
    int32_t FTextWallSpacing = 10;
    CButtonIcon FButtonIcon = CButtonIcon::cicNone;
    QString FBSegoeIcon = QString(QChar(0xE734));
    bool FBSegoeMetro = false;
    TPicture FBPicture;
    CPosition FBImageLayout = CPosition::cpLeft;
    CAccentColor FUseAccentColor = CAccentColor::AccentAdjust;
    int32_t FRoundAmount = 10;
    bool FRoundTransparent = true, FFlatButton = false, FFlatComplete = false;
    CButtonState FState = CButtonState::mbsLeave, FPreviousState = CButtonState::mbsLeave;
    int32_t FShX = 0, FShY = 0;
    int32_t FStepW = 0, FStepH = 0, FStepFont = 0;
    bool FDestroying = false;

    std::unique_ptr<CButtonColors> FColors, FTextColors;
    std::unique_ptr<CButtonGradientSet> FGradientOptions;
    std::unique_ptr<CButtonFontAutoSize> FFontAutoSize;
    std::unique_ptr<CButtonAnimations> FAnimations;
    std::unique_ptr<CButtonPen> FPen;
    std::unique_ptr<CButtonPresets> FPreset;
    std::unique_ptr<CButtonUnderLine> FUnderLine;
    std::unique_ptr<TTimer> FFadeTimer;
    // The outlines that paint the corners, for the size, colour and radius they were drawn for
    // (a cache, filled by the paint that needs it).
    struct TCornerRings
    {
        QImage Image;
        TColor Color = 0;
        int32_t Radius = -1;
    };
    mutable TCornerRings FCornerRings;
    const QImage &CornerRings(QSize Size, qreal Ratio, TColor Color, int32_t Radius) const;
};
