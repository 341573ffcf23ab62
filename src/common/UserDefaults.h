#pragma once

#include <QObject>
#include <QSettings>
#include <memory>
#include <optional>

// The program's small key-value settings ("onboardingShown", "sortOrderPreference", ...).
// Keys are stored exactly as named; characters that QSettings would read as structure
// (such as "/" in a record's URI) are escaped so every key stays one flat entry.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The standard settings of the signed-in user.
    explicit UserDefaults(QObject *parent = nullptr);
    // Settings in a file of their own, for tests and rendered screens.
    explicit UserDefaults(const QString &iniFile, QObject *parent = nullptr);

    Q_INVOKABLE bool boolForKey(const QString &key) const;
    Q_INVOKABLE bool contains(const QString &key) const;
    std::optional<QString> stringForKey(const QString &key) const;
    Q_INVOKABLE QString stringOrEmpty(const QString &key) const;

    Q_INVOKABLE void setBool(const QString &key, bool value);
    Q_INVOKABLE void setString(const QString &key, const QString &value);
    Q_INVOKABLE void remove(const QString &key);

signals:
    void changed(const QString &key);

private:
    static QString storedKey(const QString &key);
    void write(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
};
