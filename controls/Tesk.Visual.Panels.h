#pragma once
// Panels: a plain panel that can take the accent colour, and a collapsible section whose
// rounded bar toggles it with an eased height animation.

#include "Tesk.Components.h"
#include "Toolkit.Controls.h"

#include <QImage>
#include <QPointer>

#include <memory>

class TTimer;

class CPanel : public TCustomControl
{
public:
    CPanel(TComponent *AOwner, QWidget *AParent);

    CAccentColor UseAccentColor() const { return FUseAccentColor; }
    void SetUseAccentColor(CAccentColor Value);
    // With auto-size on, the panel's height follows the controls inside it: it ends where the
    // lowest of them ends, with its bottom margin.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    void Invalidate();
    void ControlsAligned() override;
    // Raised when the panel's size changed, after its aligned controls are laid out.
    std::function<void(CPanel *Sender)> OnResize;

    QString ClassName() const override { return QStringLiteral("CPanel"); }

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void FitToControls();

    CAccentColor FUseAccentColor = CAccentColor::None;
    bool FAutoSize = false;
};

class CMinimisePanel : public CPanel
{
public:
    CMinimisePanel(TComponent *AOwner, QWidget *AParent);
    ~CMinimisePanel() override;

    QString HandleText() const { return FHandleText; }
    void SetHandleText(const QString &Value);
    int32_t HandleSize() const { return FHandleSize; }
    void SetHandleSize(int32_t Value);
    int32_t HandleRoundness() const { return FHandleRoundness; }
    void SetHandleRoundness(int32_t Value);
    bool AutomaticHandleColor() const { return FAutomaticHandleColor; }
    void SetAutomaticHandleColor(bool Value);
    bool AccentShadeFill() const { return FAccentShadeFill; }
    void SetAccentShadeFill(bool Value);
    bool AutomaticFontColor() const { return FAutomaticFontColor; }
    void SetAutomaticFontColor(bool Value);
    bool IsMinimised() const { return FIsMinimised; }
    void SetIsMinimised(bool Value) { SetMinimised(Value, true); }
    bool Animation = true;
    double AnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(double Value);
    const QImage &Icon() const { return FIcon; }
    void SetIcon(const QImage &Value);
    bool DynamicCursor = false;
    TFont Font;

    void ToggleMinimised() { ChangeMinimised(!FIsMinimised); }
    void ChangeMinimised(bool Minimised) { SetMinimised(Minimised, false); }
    void AnimationTick();
    bool Animating() const;
    int32_t TargetHeight() const { return FTargetHeight; }
    // One whole paint, as it reaches the screen.
    QImage PaintToImage();

    QString ClassName() const override { return QStringLiteral("CMinimisePanel"); }
    // The handle: a button named by its text that expands and collapses the section.
    TAccessibleDescription Describe() const override;

protected:
    void Paint() override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    // The handle takes the keyboard: Space or Enter opens and closes the section.
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void SetMinimised(bool Minimised, bool Instant);
    void RestoreAutoSize();
    // A closed section's controls are hidden once it has closed, so the keyboard and a screen
    // reader pass them by; they show again as it opens.
    void ShowContent(bool Show);

    QString FHandleText = QStringLiteral("Minimised Panel");
    int32_t FHandleSize = 30, FHandleRoundness = 20;
    bool FAutomaticHandleColor = true, FAccentShadeFill = true, FAutomaticFontColor = true, FIsMinimised = false;
    double FAnimationSpeed = 3.5;
    QImage FIcon, FDrawnIcon; // as set, and as drawn: transparent where its transparent colour is
    TColor FHandleColor = 0xFFFFFF;
    int32_t FTargetHeight = 0, FHeightBeforeMinimise = 0;
    bool FAutoSizeBeforeMinimise = false;
    std::unique_ptr<TTimer> FAnimationTimer;
    QList<QPointer<QWidget>> FHiddenContent; // what was hidden when the section closed
};
