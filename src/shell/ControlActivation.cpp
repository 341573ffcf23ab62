#include "shell/ControlActivation.h"

#include "shell/QuickAccessibility.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>

namespace {
ControlActivation *instance = nullptr;

bool isButton(const QObject *object)
{
    return object && object->inherits("QQuickAbstractButton");
}

// Asked first for every object a screen reader reaches, before Qt Quick's own factory
// makes its accessibility interface (the last factory installed is asked first). It makes
// none: it only connects a button's press action, which Qt Quick leaves unconnected, to
// the button, before the reader can press it.
QAccessibleInterface *connectPressAction(const QString &, QObject *object)
{
    if (!isButton(object))
        return nullptr;
    if (QObject *attached = accessibleAttached(object)) {
        const QMetaMethod pressAction =
            attached->metaObject()->method(attached->metaObject()->indexOfSignal("pressAction()"));
        const QMetaMethod relay =
            instance->metaObject()->method(instance->metaObject()->indexOfSlot("pressRequested()"));
        QObject::connect(attached, pressAction, instance, relay, Qt::UniqueConnection);
    }
    return nullptr;
}
} // namespace

void ControlActivation::install()
{
    if (instance)
        return;
    instance = new ControlActivation(qApp);
    QAccessible::installFactory(connectPressAction);
    qApp->installEventFilter(instance);
}

bool ControlActivation::activate(QObject *control)
{
    auto *item = qobject_cast<QQuickItem *>(control);
    if (!isButton(item) || !item->isEnabled() || !item->isVisible())
        return false;
    QMetaObject::invokeMethod(item, "clicked");
    return true;
}

void ControlActivation::pressRequested()
{
    activate(sender() ? sender()->parent() : nullptr);
}

bool ControlActivation::eventFilter(QObject *watched, QEvent *event)
{
    // Key events reach the window first and then the item with the focus: the window's turn
    // is where the focused button is activated, and the key then goes no further.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            return activate(QGuiApplication::focusObject());
    }
    return QObject::eventFilter(watched, event);
}
