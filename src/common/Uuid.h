#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// Identifiers print in the canonical 36-character form with upper-case hexadecimal digits
// (8-4-4-4-12) and parse from that form in either case; nothing else parses.
QString uuidText(const QUuid &uuid);
// As uuidText, with the null identifier (an absent one) as empty text.
QString uuidTextOrEmpty(const QUuid &uuid);
std::optional<QUuid> parseUuid(QStringView text);
