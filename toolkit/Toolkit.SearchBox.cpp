/*
 * Draws a search box around a frameless QLineEdit: the control paints the rounded face, the edge
 * and the lens glyph, and the editor sits inside between TextIndent and the glyph box. BoxColors
 * derives every colour from the colour behind, the enabled state and focus. Paint first calls
 * MatchColors, which copies those colours into the editor's palette only when they could have
 * changed, so the editor and the frame agree. The event filter on the editor handles Escape,
 * offers navigation keys to OnKeyDown and repaints when focus changes.
 */
#include "Toolkit.SearchBox.h"

#include "Toolkit.Application.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int32_t DefaultWidth = 200, DefaultHeight = 24;
constexpr int32_t TextIndent = 6, GlyphBox = 24, Roundness = 4;
constexpr qreal GlyphRadius = 4.5, GlyphPen = 1.4;

struct TBoxColors
{
    QColor Face, Edge, Text, Placeholder, Glyph;
};

// The disabled branch runs last and overrides every colour, a focused edge included.
TBoxColors BoxColors(TColor Behind, bool Enabled, bool Focused)
{
    const bool Dark = IsDarkColor(Behind);
    TBoxColors C;
    C.Face = Dark ? QColor(45, 45, 45) : QColor(255, 255, 255);
    // The focus edge in the accent, made to stand out from the box's face.
    C.Edge = Focused ? ToQColor(VisibleOn(Dark ? RGB(45, 45, 45) : RGB(255, 255, 255), AccentHighlightColor()))
                     : (Dark ? QColor(80, 80, 80) : QColor(190, 190, 190));
    C.Text = Dark ? QColor(240, 240, 240) : QColor(20, 20, 20);
    C.Placeholder = Dark ? QColor(160, 160, 160) : QColor(110, 110, 110);
    C.Glyph = C.Placeholder;
    if (!Enabled) {
        C.Face = Dark ? QColor(38, 38, 38) : QColor(245, 245, 245);
        C.Edge = Dark ? QColor(60, 60, 60) : QColor(215, 215, 215);
        C.Text = C.Placeholder = C.Glyph = Dark ? QColor(100, 100, 100) : QColor(170, 170, 170);
    }
    return C;
}

} // namespace

TSearchBox::TSearchBox(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent), FEditor(new QLineEdit(this))
{
    SetParentColor(true);
    FEditor->setFrame(false);
    FEditor->setAttribute(Qt::WA_MacShowFocusRect, false);
    FEditor->installEventFilter(this);
    // Focus given to the control goes to the editor, so the editor's FocusIn and FocusOut events
    // reach the filter below.
    setFocusProxy(FEditor);
    // textChanged also fires for setText and clear, so OnChange follows SetText and the Escape
    // clear as well as typing.
    QObject::connect(FEditor, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            Dispatch([this] { OnChange(this); });
    });
    resize(DefaultWidth, DefaultHeight);
    SetFont(FFont);
}

QString TSearchBox::Text() const { return FEditor->text(); }

void TSearchBox::SetText(const QString &Value) { FEditor->setText(Value); }

QString TSearchBox::TextHint() const { return FEditor->placeholderText(); }

void TSearchBox::SetTextHint(const QString &Value)
{
    FEditor->setPlaceholderText(Value);
    FEditor->setAccessibleName(Value); // what a screen reader calls the editable text
}

TAccessibleDescription TSearchBox::Describe() const
{
    TAccessibleDescription D = TCustomControl::Describe();
    D.Role = QAccessible::Grouping;
    D.Name = TextHint();
    return D;
}

void TSearchBox::SetFont(const TFont &Value)
{
    FFont = Value;
    FEditor->setFont(FFont.ToQFont());
}

void TSearchBox::SetEnabled(bool Value)
{
    if (Value == isEnabled())
        return;
    setEnabled(Value);
    // Clearing the stored key makes the next Paint rebuild the editor's palette.
    FMatchedBehind = clNone; // the colours of the other look
    update();
}

void TSearchBox::SetFocus()
{
    FEditor->setFocus(Qt::ShortcutFocusReason);
    FEditor->selectAll();
}

void TSearchBox::resizeEvent(QResizeEvent *Event)
{
    TCustomControl::resizeEvent(Event);
    // One pixel is left above and below for the edge: a 200 x 24 box puts the editor at (6, 1)
    // with size 170 x 22, and std::max keeps a tiny box from giving negative sizes.
    FEditor->setGeometry(TextIndent, 1, std::max(0, width() - TextIndent - GlyphBox), std::max(0, height() - 2));
}

void TSearchBox::MatchColors()
{
    // The extra bit set when disabled makes the key differ between the enabled and disabled state
    // of the same colour, so either change refreshes the palette.
    const TColor Behind = ColorToRGB(Color()) | (isEnabled() ? 0 : 0x01000000u);
    const TColor Selection = AccentHighlightColor();
    if (Behind == FMatchedBehind && Selection == FMatchedSelection)
        return;
    FMatchedBehind = Behind;
    FMatchedSelection = Selection;
    // Focus is passed as false because the palette takes only colours that do not depend on focus;
    // the edge, which does, is drawn in Paint.
    const TBoxColors C = BoxColors(Color(), isEnabled(), false);
    QPalette Palette = FEditor->palette();
    for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        Palette.setColor(Group, QPalette::Base, C.Face);
        Palette.setColor(Group, QPalette::Text, C.Text);
        Palette.setColor(Group, QPalette::PlaceholderText, C.Placeholder);
        Palette.setColor(Group, QPalette::Highlight, ToQColor(Selection));
        Palette.setColor(Group, QPalette::HighlightedText, ToQColor(ReadableTextColor(Selection, clWhite)));
    }
    FEditor->setPalette(Palette);
}

void TSearchBox::Paint()
{
    MatchColors();
    const TBoxColors C = BoxColors(Color(), isEnabled(), FEditor->hasFocus());
    QPainter &P = Canvas().Painter();
    P.fillRect(rect(), ToQColor(Color()));
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setPen(QPen(C.Edge, 1));
    P.setBrush(C.Face);
    // The half-pixel inset puts the one-pixel antialiased pen on pixel centres, so the edge stays
    // sharp and inside the widget.
    P.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Roundness, Roundness);
    // The search glyph: a lens and its handle.
    const QPointF Centre(width() - GlyphBox / 2.0 - 1, height() / 2.0 - 1);
    // For a 200 x 24 box the lens centre is (187, 11), and the handle runs from 3.15 to 7.2 pixels
    // out along the diagonal, down and to the right.
    P.setPen(QPen(C.Glyph, GlyphPen));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(Centre, GlyphRadius, GlyphRadius);
    P.drawLine(Centre + QPointF(GlyphRadius * 0.7, GlyphRadius * 0.7), Centre + QPointF(GlyphRadius * 1.6, GlyphRadius * 1.6));
    P.restore();
}

bool TSearchBox::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FEditor) {
        // Escape is taken only without modifiers and only when there is text to clear; otherwise
        // it passes on unhandled.
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(Event)->modifiers() == Qt::NoModifier && !FEditor->text().isEmpty()) {
            FEditor->clear();
            return true;
        }
        if (Event->type() == QEvent::KeyPress && OnKeyDown) {
            const auto *Key = static_cast<QKeyEvent *>(Event);
            // Only these four keys are offered to OnKeyDown; every other key reaches the editor as
            // usual.
            static constexpr int Passed[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
            bool Handled = false;
            if (std::find(std::begin(Passed), std::end(Passed), Key->key()) != std::end(Passed))
                Dispatch([&] { OnKeyDown(this, Key->key(), Key->modifiers(), Handled); });
            // Handled is read after Dispatch returns, so only a value set by then consumes the
            // key, and a consumed key never reaches the editor.
            if (Handled)
                return true;
        }
        if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut)
            update(); // the edge shows the focus
    }
    return TCustomControl::eventFilter(Watched, Event);
}
