#pragma once
// Objects with named properties: assignment copies values by property name, through setters.

#include "Platform.Exceptions.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class TPersistent;

struct TPropertyInfo
{
    QString Name;
    std::function<QVariant(const TPersistent &)> Get;
    std::function<void(TPersistent &, const QVariant &)> Set;
};

using TPropertyList = QList<TPropertyInfo>;

class TPersistent
{
public:
    virtual ~TPersistent() = default;

    // Copies Source into this object; the base knows no way and raises EConvertError.
    virtual void Assign(const TPersistent &Source);
    virtual QString ClassName() const { return QStringLiteral("TPersistent"); }

    // The class's named properties (a table per class, base properties included).
    virtual const TPropertyList &Properties() const;
    const TPropertyInfo *FindProperty(const QString &Name) const;

protected:
    // Writes each property of Source, in order of name, that this object also has.
    void AssignPropertiesByName(const TPersistent &Source);
};

// A table entry from a getter and a setter of class C.
template <class C, class V>
TPropertyInfo Property(const char *Name, V (C::*Getter)() const, void (C::*Setter)(V))
{
    return {QString::fromLatin1(Name),
            [Getter](const TPersistent &Object) { return QVariant::fromValue((static_cast<const C &>(Object).*Getter)()); },
            [Setter](TPersistent &Object, const QVariant &Value) { (static_cast<C &>(Object).*Setter)(Value.value<V>()); }};
}

template <class C, class V>
TPropertyInfo Property(const char *Name, V (C::*Getter)() const, void (C::*Setter)(const V &))
{
    return {QString::fromLatin1(Name),
            [Getter](const TPersistent &Object) { return QVariant::fromValue((static_cast<const C &>(Object).*Getter)()); },
            [Setter](TPersistent &Object, const QVariant &Value) { (static_cast<C &>(Object).*Setter)(Value.value<V>()); }};
}

// A table entry for a data member written plainly.
template <class C, class V>
TPropertyInfo Field(const char *Name, V C::*Member)
{
    return {QString::fromLatin1(Name),
            [Member](const TPersistent &Object) { return QVariant::fromValue(static_cast<const C &>(Object).*Member); },
            [Member](TPersistent &Object, const QVariant &Value) { static_cast<C &>(Object).*Member = Value.value<V>(); }};
}
