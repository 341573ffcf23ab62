/*
 * Chooses dark or light at construction and hands out the colours to match. Unless the environment
 * fixes the choice, an event filter on the application passes palette changes to `setDark`, whose
 * `changed` signal makes QML read the colours again. The getters depend on `m_dark` alone, or on
 * nothing where a colour is constant.
 */
#include "ui/Theme.h"

#include "common/ColorFromHex.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
bool desktopIsDark()
{
    // Lightness runs from 0 to 255: a window colour of #202020 gives 32, which is dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
} // namespace

Theme::Theme(QObject *parent) : QObject(parent)
{
    const QByteArray chosen = qgetenv("KITHBOOK_APPEARANCE");
    // The match is exact: unset, empty or "Dark" with a capital all follow the desktop.
    m_followsDesktop = chosen != "dark" && chosen != "light";
    m_dark = m_followsDesktop ? desktopIsDark() : chosen == "dark";
    if (m_followsDesktop && qApp)
        qApp->installEventFilter(this);
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application also sees events meant for other objects, hence the check of
    // `watched`.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        setDark(desktopIsDark());
    return QObject::eventFilter(watched, event);
}

void Theme::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    // Stored before the signal, because bindings read the colours while it is emitted.
    m_dark = dark;
    emit changed();
}

QColor Theme::accent() const
{
    return QColor(0x00, 0x7A, 0xFF);
}

QColor Theme::background() const
{
    return m_dark ? QColor(Qt::black) : QColor(0xF2, 0xF2, 0xF7);
}

QColor Theme::text() const
{
    return m_dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor Theme::secondaryText() const
{
    return m_dark ? QColor(0x98, 0x98, 0x9F) : QColor(0x6C, 0x6C, 0x70);
}

QColor Theme::separator() const
{
    return m_dark ? QColor(0x38, 0x38, 0x3A) : QColor(0xC6, 0xC6, 0xC8);
}

QColor Theme::groupedBackground() const
{
    return m_dark ? colorFromHex(QStringLiteral("1C1C1E")) : QColor(Qt::white);
}

QColor Theme::cardOutline() const
{
    return m_dark ? colorFromHex(QStringLiteral("1C1C1E")) : QColor(Qt::white);
}

QColor Theme::calloutFill() const
{
    return m_dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(Qt::white);
}

QColor Theme::calloutText() const
{
    return m_dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor Theme::destructive() const
{
    return QColor(0xFF, 0x3B, 0x30);
}

QColor Theme::dimming() const
{
    // White at 31 of 255, about 12% opaque, or black at 77 of 255, about 30%.
    return m_dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 77);
}
