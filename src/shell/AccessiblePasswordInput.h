#pragma once

#include <QAccessibleObject>

class QQuickItem;

// What a screen reader finds in a text input while it hides what is typed (a password field):
// its role, name, states and caret as Qt Quick gives them, and one bullet for each character in
// place of the text (nothing when the input shows none). Qt 6.4's own interface hands the text
// itself to every client of the accessibility bus, whatever the input shows. Each answer
// follows the input's echo mode at the time it is asked.
class AccessiblePasswordInput : public QAccessibleObject,
                                public QAccessibleTextInterface,
                                public QAccessibleActionInterface
{
public:
    explicit AccessiblePasswordInput(QQuickItem *input);

    // Makes this the interface of every text input of the application while it hides its
    // text, from its first question on or from the moment its echo mode turns to hiding.
    // Installed once per application, before its windows are made.
    static void install();

    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The text interface, over the bullets.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QQuickItem *input() const;
    // What a reader may read: the text while the input shows it, else what stands in its place.
    QString readableText() const;
    // An offset of the input's text, as one of readableText().
    int readableOffset(int offset) const;
    // The piece of the bullets `step` pieces away from the one at `offset`: one bullet by
    // character, all of them by any larger piece, as bullets make no words, sentences or lines.
    QString bulletPiece(int offset, QAccessible::TextBoundaryType boundaryType, int step, int *startOffset,
                        int *endOffset) const;
};
