/*
 * Shows the toolkit's own save-file dialog, built from a pipe-separated filter string, and reads
 * and writes clipboard text. The dialog is coloured to match its parent form.
 */
#include "Toolkit.Dialogs.h"

#include "Toolkit.Controls.h"
#include "Toolkit.Forms.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

// Parts pair up as description and pattern. "Text|*.txt;*.log" becomes "Text (*.txt *.log)", and
// an unpaired last part is dropped.
QStringList NameFilters(const QString &Filter)
{
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    QStringList Filters;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2)
        Filters.append(QStringLiteral("%1 (%2)").arg(Parts[I], QString(Parts[I + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))));
    return Filters;
}

bool TSaveDialog::Execute(QWidget *Parent)
{
    QFileDialog Dialog(Parent, Title);
    // The program's own dialog, not the desktop's, so that it looks and behaves the same
    // everywhere; the chosen file is replaced without a question, as the program's save does.
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList Filters = NameFilters(Filter);
    Dialog.setNameFilters(Filters);
    // FilterIndex counts from 1; a value out of range leaves the dialog's default filter.
    if (FilterIndex >= 1 && FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[FilterIndex - 1]);
    if (!FileName.isEmpty())
        Dialog.selectFile(FileName);
    if (const auto *Form = dynamic_cast<const TForm *>(Parent ? Parent->window() : nullptr))
        MatchPaletteToColor(&Dialog, Form->Color());
    // The hook receives the dialog after it is set up and before it runs.
    if (OnShowForTesting)
        OnShowForTesting(this, &Dialog);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    FileName = Dialog.selectedFiles().first();
    // A filter not found gives −1 from indexOf, so FilterIndex becomes 0.
    FilterIndex = static_cast<int32_t>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    return true;
}

void SetClipboardText(const QString &Text) { QGuiApplication::clipboard()->setText(Text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
