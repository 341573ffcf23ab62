/*
 * Judges a map setting's text and says in words what is wrong with it. Nothing is cached: problem
 * and usableText are worked out from the kind and the text at each read, and the setters emit
 * resultChanged on a real change so that bindings read them again.
 */
#include "settings/MapAddressCheck.h"

#include <QUrl>

namespace {

const QString kTilePlaceholders[] = {QStringLiteral("{z}"), QStringLiteral("{x}"), QStringLiteral("{y}")};

// Strictly parsed, as the map services parse it: anything but a plain http or https
// address with a host is refused (other schemes, spaces, stray braces).
bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

MapAddressCheck::MapAddressCheck(QObject *parent) : QObject(parent)
{
}

void MapAddressCheck::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    emit resultChanged();
}

void MapAddressCheck::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    emit resultChanged();
}

QString MapAddressCheck::problem(Kind kind, const QString &text)
{
    if (kind == Credit)
        return {};
    QString address = text.trimmed();
    if (kind == TileAddress) {
        // Each placeholder becomes 0 before parsing, as strict parsing refuses braces:
        // “{z}/{x}.png” is checked as “0/0.png”, and the missing {y} leaves complete false.
        bool complete = true;
        for (const QString &placeholder : kTilePlaceholders) {
            complete = complete && address.contains(placeholder);
            address.replace(placeholder, QStringLiteral("0"));
        }
        if (isWebAddress(address) && !complete)
            return tr("The address needs {z}, {x} and {y} in it.");
        // A brace still here belongs to some other placeholder, such as {s}. Text that is no web
        // address even without braces gets the general message below.
        if (address.contains(QLatin1Char('{'))
            && isWebAddress(QString(address).remove(QLatin1Char('{')).remove(QLatin1Char('}'))))
            return tr("Only {z}, {x} and {y} are filled in: write the rest of the address out.");
    }
    if (!isWebAddress(address))
        return tr("Enter a web address starting with https://");
    return {};
}
