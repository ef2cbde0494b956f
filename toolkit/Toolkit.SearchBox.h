#pragma once
// The search box: a one-line text box with a placeholder and a search glyph, drawn in the colours
// of what is behind it. Its change event comes on every edit and when the text is set or
// cleared in code; Escape clears it.

#include "Toolkit.Controls.h"

#include <functional>

class QLineEdit;

class TSearchBox : public TCustomControl
{
public:
    TSearchBox(TComponent *AOwner, QWidget *AParent);

    QString Text() const;
    void SetText(const QString &Value);
    QString TextHint() const;
    void SetTextHint(const QString &Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    void SetEnabled(bool Value);
    // Puts the keyboard focus into the box and selects its text.
    void SetFocus();
    // The editor inside (for tests and for where the keyboard focus goes).
    QLineEdit *Editor() const { return FEditor; }

    std::function<void(TSearchBox *Sender)> OnChange;
    // A key pressed in the box that it does not use itself (Up, Down, Page Up, Page Down); the
    // handler takes it by setting Handled.
    std::function<void(TSearchBox *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled)> OnKeyDown;

    QString ClassName() const override { return QStringLiteral("TSearchBox"); }
    // The box around the editor, named by the placeholder; the editor is the editable text.
    TAccessibleDescription Describe() const override;

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void MatchColors();

    QLineEdit *FEditor;
    TFont FFont;
    TColor FMatchedBehind = clNone, FMatchedSelection = clNone;
};
