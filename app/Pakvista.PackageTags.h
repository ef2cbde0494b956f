#pragma once
// The small tags of a package row: what kind of package it is (framework, resource package,
// bundle, development mode, system) and, for the largest packages, their size. Drawn as
// rounded labels in the colours of the row they sit on; a tag that asks for attention (a status
// that is not Ok) comes first, in the colours of a caution.

#include "Tesk.UWP.h"
#include "Toolkit.Controls.h"

#include <QStringList>

// The tags of a package, in the order they show; the size tag last, when asked for.
QStringList PackageKindTags(const TAppPackage &Package);
// The tags of a package that ask for attention: its status, when Windows says it is not Ok.
QStringList PackageAttentionTags(const TAppPackage &Package);

// A size as people read it: "812 bytes", "4.0 KB", "48.2 MB", "1.3 GB" (units of 1024);
// "unknown" for a folder that could not be read; empty while it is not measured.
QString SizeText(int64_t Bytes);

class TPackageTags : public TCustomControl
{
public:
    TPackageTags(TComponent *AOwner, QWidget *AParent);

    QStringList Tags() const { return FTags; }
    QStringList AttentionTags() const { return FAttention; }
    // Sets the tags (those asking for attention first) and fits the control's width to them.
    void SetTags(const QStringList &Value, const QStringList &Attention = {});
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);

    QString ClassName() const override { return QStringLiteral("TPackageTags"); }
    TAccessibleDescription Describe() const override;
    // The hint (what the status means) belongs to the tags asking for attention alone.
    QString HintAt(const QPoint &At) override;

protected:
    void Paint() override;

private:
    int32_t TagWidth(const QString &Tag) const;

    QStringList FTags, FAttention;
    TFont FFont;
};
