#pragma once

#include <QString>
#include <QVariant>

// How the profile names a field another device changed (as mergedFields() names it) and
// says the value that device gave it; empty text when that device emptied the field.
namespace keptValueText {
QString title(const QString &field);
QString value(const QString &field, const QVariant &theirs);
} // namespace keptValueText
