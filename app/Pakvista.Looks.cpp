/*
 * Gives the program's windows their shared looks: fonts by face and pixel height, buttons with one
 * set of settings and state colours, and popup menus. PopupMenu draws every menu with a single
 * Fusion style, which is made once and kept for the application, and colours it from the widget it
 * opens over. Its disabled text is that text colour mixed toward the background.
 */
#include "Pakvista.Looks.h"

#include "Tesk.Strings.h"
#include "Toolkit.Controls.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

// When set, PopupMenu hands it the finished menu and returns without showing the menu.
std::function<void(QMenu &Menu)> OnPopupMenuForTesting;

namespace {

constexpr TColor WindowButtonFontColor = 0xD7821A;
// How much of the menu's colour the text of an item that cannot be chosen takes, of 255.
constexpr uint8_t DisabledTextBlend = 130;

// The one style the menus are drawn by, the application's while it lives.
QStyle *MenuStyle()
{
    // QPointer turns null if the style is destroyed, and the next call then makes a new one.
    // Parenting the style to qApp lets the application own and delete it, since a widget's
    // setStyle does not take ownership.
    static QPointer<QStyle> Style;
    if (!Style) {
        Style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (Style)
            Style->setParent(qApp);
    }
    return Style;
}

} // namespace

TFont FontOf(const char *Name, int32_t Pixels, TFontStyles Style)
{
    TFont Font;
    Font.Name = QLatin1String(Name);
    // The height is passed negated; FontOf's callers give a positive pixel count.
    Font.SetHeight(-Pixels);
    Font.Style = Style;
    return Font;
}

CButton *StandardButton(TComponent *Owner, QWidget *Parent, const QString &Text, int32_t Width, int32_t Height)
{
    auto *Button = new CButton(Owner, Parent);
    Button->resize(Width, Height);
    Button->SetText(Text);
    TFont Font = FontOf("Segoe UI Semibold", 16);
    Font.Color = WindowButtonFontColor;
    Button->SetFont(Font);
    // The text is white while the pointer is over the button, away from it or pressing it; only
    // the font colour set above differs.
    Button->TextColors().Enter = Button->TextColors().Leave = Button->TextColors().Down = clWhite;
    Button->TextColors().BLine = clBlack;
    Button->Animations().FadeAnimation = true;
    Button->Animations().FASpeed = 10;
    Button->Animations().PressAnimation = false;
    Button->UnderLine().SetUnderLineRound(true);
    Button->UnderLine().SetUnderLineThicknes(6);
    Button->Preset().Kind = CButtonPreset::cbprCustom;
    Button->Pen().Width = 0;
    return Button;
}

void SetButtonColors(CButton *Button, const TButtonColorSet &Colors)
{
    Button->Colors().Enter = Colors.Enter;
    Button->Colors().Leave = Colors.Leave;
    Button->Colors().Down = Colors.Down;
    Button->Colors().BLine = Colors.BLine;
    Button->Pen().Color = Colors.Pen;
}

void PopupMenu(QMenu &Menu, const QWidget *Over, const QPoint &At)
{
    Menu.setFont(QFont(QStringLiteral("Segoe UI"), 10));
    if (QStyle *Style = MenuStyle())
        Menu.setStyle(Style);
    const TColor Back = WidgetColor(Over);
    MatchPaletteToColor(&Menu, Back);
    QPalette Colors = Menu.palette();
    const QColor Text = Colors.color(QPalette::Active, QPalette::Text);
    // The dimmed colour is the menu's text colour blended with Back by DisabledTextBlend. It is
    // then set for all three text roles of the Disabled group, so items that cannot be chosen read
    // fainter.
    const QColor Dimmed = ToQColor(BlendColors(ColorToRGB(FromQColor(Text)), ColorToRGB(Back), DisabledTextBlend));
    for (const QPalette::ColorRole Role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        Colors.setColor(QPalette::Disabled, Role, Dimmed);
    Menu.setPalette(Colors);
    // The hook is tested after the palette is set, so a test sees the menu exactly as it would be
    // shown.
    if (OnPopupMenuForTesting) {
        OnPopupMenuForTesting(Menu);
        return;
    }
    Menu.exec(At);
}
