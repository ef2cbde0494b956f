/*
 * Makes package text safe to show: control characters become their pictures, C1 controls,
 * direction marks and the line and paragraph separators become the replacement character, and
 * single-line text is cut at ShownTextLimit. Every public form ends in Neutralised; only ShownText
 * cuts.
 */
#include "Pakvista.ShownText.h"

#include <QLocale>

namespace {

constexpr char16_t Replacement = u'\uFFFD';
constexpr char16_t ControlPictures = u'\u2400', DeletePicture = u'\u2421';
constexpr char16_t Ellipsis = u'\u2026';

// The characters that reorder text or mark its direction: left-to-right and right-to-left marks,
// embeddings, overrides and isolates, the Arabic letter mark.
bool IsDirectionControl(char16_t C)
{
    return C == u'\u200E' || C == u'\u200F' || C == u'\u061C' || (C >= u'\u202A' && C <= u'\u202E')
           || (C >= u'\u2066' && C <= u'\u2069');
}

QString Neutralised(const QString &Text, bool KeepLineBreaks)
{
    QString Shown;
    // One more than the limit leaves room for the ellipsis added when the text is cut.
    Shown.reserve(std::min(Text.size(), ShownTextLimit) + 1);
    for (qsizetype I = 0; I < Text.size(); ++I) {
        // Checked before each character, so exactly 300 characters pass whole, while 301 give the
        // first 300 plus "…". Texts that keep line breaks are never cut.
        if (Shown.size() >= ShownTextLimit && !KeepLineBreaks) {
            // A high surrogate kept last would stand without its pair in front of the ellipsis.
            if (Shown.back().isHighSurrogate())
                Shown.chop(1);
            return Shown + QChar(Ellipsis);
        }
        const char16_t C = Text[I].unicode();
        if (KeepLineBreaks && (C == u'\n' || C == u'\r'))
            Shown += QChar(C);
        else if (C < 0x20)
            Shown += QChar(static_cast<char16_t>(ControlPictures + C));
        else if (C == 0x7F)
            Shown += QChar(DeletePicture);
        else if ((C >= 0x80 && C < 0xA0) || IsDirectionControl(C) || C == u'\u2028' || C == u'\u2029')
            Shown += QChar(Replacement);
        else
            Shown += QChar(C);
    }
    return Shown;
}

} // namespace

QString ShownText(const QString &Text) { return Neutralised(Text, false); }

QString ShownMessage(const QString &Text) { return Neutralised(Text, true); }

QString ShownOnTerminal(const QString &Text)
{
    QString Lines = Text;
    // Pairs must be folded before lone carriage returns, or each "\r\n" would become two line
    // feeds.
    Lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Neutralised(Lines, true);
}

// A fixed US English locale groups thousands with commas whatever the user's locale is.
QString NumberText(qint64 Count) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(Count); }

QString CountText(qint64 Count, const char *One, const char *Many)
{
    return NumberText(Count) + QLatin1Char(' ') + QLatin1String(Count == 1 ? One : Many);
}
