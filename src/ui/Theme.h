#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Light or dark appearance and the colours that depend on it. The appearance follows the
// desktop's colours, also when they change while Kithbook runs (the application palette
// changes with the desktop's colour scheme); KITHBOOK_APPEARANCE=light|dark overrides that.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)
    Q_PROPERTY(QColor groupedBackground READ groupedBackground NOTIFY changed)
    Q_PROPERTY(QColor cardOutline READ cardOutline NOTIFY changed)
    Q_PROPERTY(QColor calloutFill READ calloutFill NOTIFY changed)
    Q_PROPERTY(QColor calloutText READ calloutText NOTIFY changed)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT)
    Q_PROPERTY(QColor dimming READ dimming NOTIFY changed)

public:
    explicit Theme(QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor accent() const;
    QColor background() const;
    QColor text() const;
    QColor secondaryText() const;
    QColor separator() const;
    // Fill of a section of a form or list on `background`.
    QColor groupedBackground() const;
    QColor cardOutline() const;
    // A callout's box, raised off `background`: its shadow can't show on a dark page, so
    // there the fill itself is lighter than the page.
    QColor calloutFill() const;
    QColor calloutText() const;
    QColor destructive() const;
    // Laid over the screen behind a sheet. Dark screens are lightened rather than darkened,
    // or a sheet's edge would vanish into the black behind it.
    QColor dimming() const;

signals:
    void changed();

private:
    bool m_followsDesktop = true;
    bool m_dark = false;
};
