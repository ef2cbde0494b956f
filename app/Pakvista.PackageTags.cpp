/*
 * Builds the tag lists for a package row and draws them in a control that sizes itself to them.
 * PackageAttentionTags and PackageKindTags produce the strings. SetTags stores them and sets the
 * control's width, and Paint lays the attention tags and then the kind tags from left to right.
 * HintAt answers only over the attention tags. TagWidth is the one measure shared by SetTags,
 * HintAt and Paint, so all three agree on where each tag lies.
 */
#include "Pakvista.PackageTags.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// TagPadding applies to each side of the text; TagSpacing goes only between tags.
constexpr int32_t TagPadding = 6, TagSpacing = 4, TagHeight = 16;
constexpr qreal TagRadius = 4;
constexpr int TagShift = 28; // how far a tag's fill stands off the row behind it

struct TKindTag
{
    // A pointer to member lets one loop test every flag, and the order of this table is the order
    // in which the tags show.
    bool TAppPackage::*Flag;
    const char *Text;
};
constexpr TKindTag KindTags[] = {
    {&TAppPackage::IsFramework, "Framework"},        {&TAppPackage::IsResourcePackage, "Resource"},
    {&TAppPackage::IsBundle, "Bundle"},              {&TAppPackage::IsDevelopmentMode, "Development"},
    {&TAppPackage::NonRemovable, "System"},
};

// A caution's colours, as desktop systems draw them, on a light row and on a dark one.
const QColor CautionFill(255, 244, 206), CautionText(122, 74, 0);
const QColor DarkCautionFill(67, 53, 25), DarkCautionText(252, 225, 0);

} // namespace

QStringList PackageAttentionTags(const TAppPackage &Package)
{
    // Status may carry several flags ("DeploymentInProgress, Servicing"): a tag for each.
    QStringList Tags;
    // Splitting a view avoids copying each part; only a part that passes the checks becomes a
    // QString. Only "Ok" is skipped here, with case ignored.
    for (const QStringView Flag : QStringView(Package.Status).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QStringView Trimmed = Flag.trimmed();
            !Trimmed.isEmpty() && Trimmed.compare(QLatin1String("Ok"), Qt::CaseInsensitive) != 0)
            Tags.append(Trimmed.toString());
    return Tags;
}

QStringList PackageKindTags(const TAppPackage &Package)
{
    QStringList Tags;
    for (const TKindTag &Kind : KindTags)
        if (Package.*Kind.Flag)
            Tags.append(QLatin1String(Kind.Text));
    return Tags;
}

QString SizeText(int64_t Bytes)
{
    // SizeUnknown is checked before the general negative case, so it reads "unknown" whatever its
    // value. Every other negative value gives an empty text.
    if (Bytes == SizeUnknown)
        return QStringLiteral("unknown");
    if (Bytes < 0)
        return {};
    if (Bytes < 1024)
        return QStringLiteral("%1 bytes").arg(Bytes);
    static const char *const Units[] = {"KB", "MB", "GB", "TB"};
    double Value = static_cast<double>(Bytes) / 1024;
    int Unit = 0;
    // Division stops at TB, so a larger size stays in TB. For example, 1536 bytes gives 1.5 and
    // stays in KB ("1.5 KB"), while 5000000 bytes gives 4882.8 and then 4.77, shown as "4.8 MB".
    while (Value >= 1024 && Unit < 3) {
        Value /= 1024;
        ++Unit;
    }
    return QStringLiteral("%1 %2").arg(Value, 0, 'f', 1).arg(QLatin1String(Units[Unit]));
}

TPackageTags::TPackageTags(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    SetParentColor(true);
    // The width stays zero until SetTags measures some tags; the height is fixed.
    resize(0, TagHeight);
}

int32_t TPackageTags::TagWidth(const QString &Tag) const
{
    return QFontMetrics(FFont.ToQFont()).horizontalAdvance(Tag) + 2 * TagPadding;
}

void TPackageTags::SetTags(const QStringList &Value, const QStringList &Attention)
{
    // Unchanged lists return early, so the tags are not measured and repainted again.
    if (Value == FTags && Attention == FAttention)
        return;
    FTags = Value;
    FAttention = Attention;
    int32_t Width = 0;
    for (const QString &Tag : FAttention + FTags)
        Width += TagWidth(Tag) + (Width ? TagSpacing : 0);
    resize(Width, TagHeight);
    update();
}

void TPackageTags::SetFont(const TFont &Value)
{
    FFont = Value;
    update();
}

TAccessibleDescription TPackageTags::Describe() const
{
    TAccessibleDescription D = TCustomControl::Describe();
    D.Role = QAccessible::StaticText;
    // Screen readers get the attention tags first, in the same order they are drawn.
    D.Name = (FAttention + FTags).join(QStringLiteral(", "));
    return D;
}

QString TPackageTags::HintAt(const QPoint &At)
{
    int32_t Right = 0;
    for (const QString &Tag : FAttention)
        Right += TagWidth(Tag) + TagSpacing;
    return At.x() < Right ? Hint() : QString();
}

void TPackageTags::Paint()
{
    // Each tag a rounded label, off the row's colour, its text in the row's text colour.
    const TColor Behind = ColorToRGB(Color());
    const bool Dark = IsDarkColor(Behind);
    // The fill is the row colour moved 28 per channel, lighter on dark rows and darker on light
    // ones. A white row (255,255,255) gives 227,227,227, and the clamp keeps each channel within
    // 0..255.
    const int Shift = Dark ? TagShift : -TagShift;
    auto Channel = [Shift](int Value) { return std::clamp(Value + Shift, 0, 255); };
    const QColor Fill(Channel(GetRValue(Behind)), Channel(GetGValue(Behind)), Channel(GetBValue(Behind)));
    QPainter &P = Canvas().Painter();
    // save and restore keep this pen, brush, font and antialiasing from carrying over to later
    // painting on the same painter.
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setFont(FFont.ToQFont());
    const QColor Text = Dark ? QColor(230, 230, 230) : QColor(40, 40, 40);
    int32_t X = 0;
    auto Draw = [&](const QString &Tag, const QColor &TagFill, const QColor &TagText) {
        const QRectF Box(X, 0, TagWidth(Tag), TagHeight);
        P.setPen(Qt::NoPen);
        P.setBrush(TagFill);
        P.drawRoundedRect(Box, TagRadius, TagRadius);
        P.setPen(TagText);
        P.drawText(Box, Qt::AlignCenter, Tag);
        // The box width is truncated back to an int, so X advances by the same amount that SetTags
        // added up.
        X += static_cast<int32_t>(Box.width()) + TagSpacing;
    };
    for (const QString &Tag : FAttention)
        Draw(Tag, Dark ? DarkCautionFill : CautionFill, Dark ? DarkCautionText : CautionText);
    for (const QString &Tag : FTags)
        Draw(Tag, Fill, Text);
    P.restore();
}
