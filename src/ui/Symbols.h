#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The screens name their icons by symbol name ("person.3", "gift.fill", ...); this table
// maps each name to one of the icons shipped with the program.
namespace symbols {
// The icon's resource path (":/icons/....svg"), or empty for an unknown name.
QString iconPath(const QString &name);
QStringList names();
} // namespace symbols

class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE bool has(const QString &name) const { return !symbols::iconPath(name).isEmpty(); }
};
