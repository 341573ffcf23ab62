/*
 * Keeps flat key-value settings in a QSettings object of its own. Reads, writes and removals all
 * go through storedKey, so a key is escaped alike on every path, and changed carries the key as
 * the caller wrote it.
 */
#include "common/UserDefaults.h"

#include <QUrl>

UserDefaults::UserDefaults(QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(QStringLiteral("Kithbook"), QStringLiteral("Kithbook")))
{
}

UserDefaults::UserDefaults(const QString &iniFile, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QString UserDefaults::storedKey(const QString &key)
{
    // Percent-encoding yields only ASCII, so fromLatin1 loses nothing: "a/b" is stored as "a%2Fb",
    // not as b in a group a.
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return m_settings->value(storedKey(key), false).toBool();
}

bool UserDefaults::contains(const QString &key) const
{
    return m_settings->contains(storedKey(key));
}

std::optional<QString> UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = m_settings->value(storedKey(key));
    // Invalid means the key is absent, which stringOrEmpty turns into a null string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

QString UserDefaults::stringOrEmpty(const QString &key) const
{
    return stringForKey(key).value_or(QString());
}

void UserDefaults::setBool(const QString &key, bool value)
{
    write(key, value);
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    write(key, value);
}

void UserDefaults::remove(const QString &key)
{
    m_settings->remove(storedKey(key));
    m_settings->sync();
    emit changed(key);
}

void UserDefaults::write(const QString &key, const QVariant &value)
{
    m_settings->setValue(storedKey(key), value);
    m_settings->sync();
    // Emitted after the sync, and also when the value was already the same.
    emit changed(key);
}
