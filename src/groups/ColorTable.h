#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The twelve colours a group may carry, by name. A group stores the name; screens find
// the colour by the name's position. Lookup is exact and takes the first match.
namespace colorTable {
const QStringList &names();
const QList<QColor> &colors();
// Position of `name`, or -1 when the name is not in the table (no colour chosen).
int indexOf(const QString &name);
} // namespace colorTable

class ColorTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList colorNames READ colorNames CONSTANT)
    Q_PROPERTY(QVariantList colors READ colors CONSTANT)

public:
    using QObject::QObject;

    QStringList colorNames() const { return colorTable::names(); }
    QVariantList colors() const;
    Q_INVOKABLE int indexOf(const QString &name) const { return colorTable::indexOf(name); }
    // The colour called `name`, or `fallback` when there is none by that name.
    Q_INVOKABLE QColor colorNamed(const QString &name, const QColor &fallback) const;
};
