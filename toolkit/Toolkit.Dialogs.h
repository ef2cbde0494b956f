#pragma once
// The save-file dialog, and the clipboard as plain text.

#include "Toolkit.Components.h"

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// Asks for a file name to save to. Filter is written "Name|patterns|Name|patterns"; FilterIndex
// counts from 1 and tells, after Execute, which filter the user picked.
class TSaveDialog : public TComponent
{
public:
    explicit TSaveDialog(TComponent *AOwner = nullptr) : TComponent(AOwner) {}

    QString Filter;
    int32_t FilterIndex = 1;
    QString FileName;
    QString Title;

    // Shows the dialog over Parent; true when the user chose a name (in FileName).
    bool Execute(QWidget *Parent = nullptr);

    // Called with the dialog built, just before it is shown modally; tests find it here.
    static inline std::function<void(TSaveDialog *, QFileDialog *)> OnShowForTesting;

    QString ClassName() const override { return QStringLiteral("TSaveDialog"); }
};

// The filter in the dialog's own form: "Text Files (*.txt)" for "Text Files|*.txt".
QStringList NameFilters(const QString &Filter);

void SetClipboardText(const QString &Text);
QString ClipboardText();
