#include "shell/AccessiblePasswordInput.h"

#include "shell/QuickAccessibility.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {
// TextInput's echo modes, as QML numbers them.
enum EchoMode { Normal = 0, NoEcho = 1 };

bool hidesText(const QObject *input)
{
    return input->property("echoMode").toInt() != Normal;
}

// Follows the echo mode of the text inputs that got Qt Quick's interface, and gives one ours
// in its place when it starts hiding its text. Every password field of the screens is one of
// them: Qt Quick makes its interface as soon as QML names it, before its echo mode is set.
class EchoModeWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void follow(QQuickItem *input)
    {
        const QMetaMethod changed =
            input->metaObject()->property(input->metaObject()->indexOfProperty("echoMode")).notifySignal();
        const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSlot("echoModeChanged()"));
        connect(input, changed, this, relay, Qt::UniqueConnection);
    }

private slots:
    void echoModeChanged()
    {
        auto *input = qobject_cast<QQuickItem *>(sender());
        QAccessibleInterface *given = input ? QAccessible::queryAccessibleInterface(input) : nullptr;
        if (!given || dynamic_cast<AccessiblePasswordInput *>(given) || !hidesText(input))
            return;
        // The one Qt Quick made would hand the text out from now on. Readers that keep a copy
        // of the tree hear it go and the new one come, as for any other object.
        QAccessibleEvent gone(given, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(given));
        QAccessibleEvent came(input, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&came);
    }
};

EchoModeWatch *watch = nullptr;

// Asked before Qt Quick's factory, which answers for every item under the name "QQuickItem".
QAccessibleInterface *passwordInputInterface(const QString &className, QObject *object)
{
    auto *input = qobject_cast<QQuickItem *>(object);
    if (className != u"QQuickTextInput" || !input || !isAccessible(input))
        return nullptr;
    if (hidesText(input))
        return new AccessiblePasswordInput(input);
    watch->follow(input);
    return nullptr;
}
} // namespace

AccessiblePasswordInput::AccessiblePasswordInput(QQuickItem *input) : QAccessibleObject(input)
{
}

void AccessiblePasswordInput::install()
{
    if (watch)
        return;
    watch = new EchoModeWatch(qApp);
    QAccessible::installFactory(passwordInputInterface);
}

QQuickItem *AccessiblePasswordInput::input() const
{
    return static_cast<QQuickItem *>(object());
}

QString AccessiblePasswordInput::readableText() const
{
    switch (input()->property("echoMode").toInt()) {
    case Normal:
        return input()->property("text").toString();
    case NoEcho:
        return {};
    default:
        return input()->property("passwordCharacter").toString().left(1).repeated(input()->property("length").toInt());
    }
}

int AccessiblePasswordInput::readableOffset(int offset) const
{
    return std::clamp(offset, 0, characterCount());
}

QWindow *AccessiblePasswordInput::window() const
{
    return input()->window();
}

QAccessibleInterface *AccessiblePasswordInput::parent() const
{
    // The nearest item above with an interface of its own, or the window for one at its top.
    const QQuickWindow *shownIn = input()->window();
    for (QQuickItem *above = input()->parentItem(); above; above = above->parentItem()) {
        if (shownIn && above == shownIn->contentItem())
            return QAccessible::queryAccessibleInterface(input()->window());
        if (isAccessible(above))
            return QAccessible::queryAccessibleInterface(above);
    }
    return nullptr;
}

QAccessibleInterface *AccessiblePasswordInput::child(int) const
{
    return nullptr;
}

int AccessiblePasswordInput::childCount() const
{
    return 0;
}

int AccessiblePasswordInput::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString AccessiblePasswordInput::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name:
    case QAccessible::Description: {
        // What QML says, but not the hidden text, should a binding hand it on.
        const QString said =
            accessibleAttached(input())->property(type == QAccessible::Name ? "name" : "description").toString();
        return hidesText(input()) && said == input()->property("text").toString() ? QString() : said;
    }
    case QAccessible::Value:
        return readableText();
    default:
        return {};
    }
}

QRect AccessiblePasswordInput::rect() const
{
    const QQuickItem *shown = input();
    if (!shown->window() || !shown->isVisible() || qFuzzyIsNull(shown->opacity()))
        return {};
    const QPoint topLeft = shown->window()->mapToGlobal(shown->mapToScene(QPointF(0, 0)).toPoint());
    return {topLeft, shown->size().toSize()};
}

QAccessible::Role AccessiblePasswordInput::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State AccessiblePasswordInput::state() const
{
    const QQuickItem *shown = input();
    const bool readOnly = shown->property("readOnly").toBool();
    QAccessible::State state;
    state.invisible =
        !shown->window() || !shown->window()->isVisible() || !shown->isVisible() || qFuzzyIsNull(shown->opacity());
    state.disabled = !shown->isEnabled();
    state.focusable = shown->isEnabled();
    state.focused = shown->hasActiveFocus();
    state.readOnly = readOnly;
    state.editable = !readOnly;
    state.passwordEdit = hidesText(shown);
    return state;
}

void *AccessiblePasswordInput::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleObject::interface_cast(type);
}

void AccessiblePasswordInput::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const bool first = selectionIndex == 0;
    *startOffset = first ? readableOffset(input()->property("selectionStart").toInt()) : 0;
    *endOffset = first ? readableOffset(input()->property("selectionEnd").toInt()) : 0;
}

int AccessiblePasswordInput::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return start != end ? 1 : 0;
}

// A reader changes neither the selection nor what is shown, as with Qt Quick's own interface.
void AccessiblePasswordInput::addSelection(int, int)
{
}

void AccessiblePasswordInput::removeSelection(int)
{
}

void AccessiblePasswordInput::setSelection(int, int, int)
{
}

void AccessiblePasswordInput::scrollToSubstring(int, int)
{
}

int AccessiblePasswordInput::cursorPosition() const
{
    return readableOffset(input()->property("cursorPosition").toInt());
}

void AccessiblePasswordInput::setCursorPosition(int position)
{
    input()->setProperty("cursorPosition", readableOffset(position));
}

QString AccessiblePasswordInput::text(int startOffset, int endOffset) const
{
    // An end of -1 reads to the end, as QString::mid does.
    return readableText().mid(startOffset, endOffset < 0 ? -1 : endOffset - startOffset);
}

// Qt's own way of finding words and sentences goes round for ever in a text of bullets.
QString AccessiblePasswordInput::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                  int *startOffset, int *endOffset) const
{
    if (!hidesText(input()))
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    return bulletPiece(offset, boundaryType, -1, startOffset, endOffset);
}

QString AccessiblePasswordInput::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                              int *endOffset) const
{
    if (!hidesText(input()))
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    return bulletPiece(offset, boundaryType, 0, startOffset, endOffset);
}

QString AccessiblePasswordInput::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int *startOffset, int *endOffset) const
{
    if (!hidesText(input()))
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    return bulletPiece(offset, boundaryType, 1, startOffset, endOffset);
}

QString AccessiblePasswordInput::bulletPiece(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                                             int *startOffset, int *endOffset) const
{
    const QString bullets = readableText();
    const bool byCharacter = boundaryType == QAccessible::CharBoundary;
    const int start = byCharacter ? offset + step : (step == 0 ? 0 : -1);
    const int end = byCharacter ? start + 1 : int(bullets.size());
    if (offset < 0 || offset > bullets.size() || start < 0 || end > bullets.size() || start >= end) {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }
    *startOffset = start;
    *endOffset = end;
    return bullets.mid(start, end - start);
}

int AccessiblePasswordInput::characterCount() const
{
    return int(readableText().size());
}

QRect AccessiblePasswordInput::characterRect(int) const
{
    return {};
}

int AccessiblePasswordInput::offsetAtPoint(const QPoint &) const
{
    return -1;
}

QString AccessiblePasswordInput::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = readableOffset(offset);
    *endOffset = *startOffset;
    return {};
}

QStringList AccessiblePasswordInput::actionNames() const
{
    if (!state().focusable)
        return {};
    return {setFocusAction()};
}

void AccessiblePasswordInput::doAction(const QString &actionName)
{
    if (actionName == setFocusAction() && state().focusable)
        input()->forceActiveFocus();
}

QStringList AccessiblePasswordInput::keyBindingsForAction(const QString &) const
{
    return {};
}

#include "AccessiblePasswordInput.moc"
