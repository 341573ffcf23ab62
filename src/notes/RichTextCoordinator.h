#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// Stands between a plain-text TextArea and the note it shows. It shows the plain
// characters of `attributedText` (the area's font and colour are the uniform note style,
// so no stored styling is shown), reports every change the person makes as `edited` with
// the text in the uniform style, and takes Return from the area to apply the list rule.
class RichTextCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The TextArea (or TextEdit) to coordinate.
    Q_PROPERTY(QQuickItem *textEdit READ textEdit WRITE setTextEdit NOTIFY textEditChanged)
    // The note to show: an AttributedText; anything else (such as an absent note) shows as
    // an empty note.
    Q_PROPERTY(QVariant attributedText READ attributedText WRITE setAttributedText NOTIFY attributedTextChanged)
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)

public:
    explicit RichTextCoordinator(QObject *parent = nullptr);

    QQuickItem *textEdit() const { return m_textEdit; }
    void setTextEdit(QQuickItem *textEdit);
    QVariant attributedText() const { return m_attributedText; }
    void setAttributedText(const QVariant &attributedText);
    QFont font() const;
    QColor textColor() const;

signals:
    void textEditChanged();
    void attributedTextChanged();
    // The person changed the text; `attributedText` is the new note (an AttributedText).
    void edited(const QVariant &attributedText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the bound note unless the area already shows its characters, so that writing
    // an edit back does not move the caret.
    void showBoundNote();
    void documentChanged();
    // Return typed in the area; true when the list rule made the edit.
    bool typeReturn();

    QPointer<QQuickItem> m_textEdit;
    QPointer<QTextDocument> m_document;
    QVariant m_attributedText;
    QString m_shownText;
    bool m_showing = false;
};
