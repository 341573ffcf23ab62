#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Whether a map setting's text can be kept, and if not, what to tell the person. The
// services are asked with exactly these rules: a web address (http or https, with a host)
// for the address search, and one with {z}, {x} and {y} to fill in for the tiles. The map
// credit is free text.
class MapAddressCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY resultChanged)
    Q_PROPERTY(QString usableText READ usableText NOTIFY resultChanged)

public:
    enum Kind { Credit, ServiceAddress, TileAddress };
    Q_ENUM(Kind)

    explicit MapAddressCheck(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString text() const { return m_text; }
    void setText(const QString &text);

    // What is wrong with the text, in words; empty when it can be kept.
    QString problem() const { return problem(m_kind, m_text); }
    // The text as it is kept: without the spaces around it.
    QString usableText() const { return m_text.trimmed(); }

    static QString problem(Kind kind, const QString &text);

signals:
    void kindChanged();
    void textChanged();
    void resultChanged();

private:
    Kind m_kind = ServiceAddress;
    QString m_text;
};
