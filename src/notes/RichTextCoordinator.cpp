/*
 * Keeps a text area's document and the bound note in step, with m_shownText holding the plain text
 * last shown or typed. Both directions compare against it: an incoming note is written only when
 * its characters differ, and a document change is reported only when it alters them. Return passes
 * through an event filter before the area handles it.
 */
#include "notes/RichTextCoordinator.h"

#include "notes/NoteDocument.h"
#include "notes/NoteTextStyle.h"

#include <QKeyEvent>
#include <QQuickTextDocument>
#include <QTextDocument>

RichTextCoordinator::RichTextCoordinator(QObject *parent) : QObject(parent)
{
}

void RichTextCoordinator::setTextEdit(QQuickItem *textEdit)
{
    if (textEdit == m_textEdit)
        return;
    if (m_textEdit)
        m_textEdit->removeEventFilter(this);
    // Otherwise the former document's changes would still run documentChanged, which reads the new
    // one.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_textEdit = textEdit;
    m_document = nullptr;
    if (m_textEdit) {
        m_textEdit->installEventFilter(this);
        if (auto *quickDocument = m_textEdit->property("textDocument").value<QQuickTextDocument *>())
            m_document = quickDocument->textDocument();
        else
            qWarning("RichTextCoordinator: %s has no text document", m_textEdit->metaObject()->className());
    }
    if (m_document) {
        connect(m_document, &QTextDocument::contentsChanged, this, &RichTextCoordinator::documentChanged);
        // Taken before showing the note, so text already in the new document is replaced only if
        // it differs.
        m_shownText = NoteDocument::text(*m_document);
        showBoundNote();
    }
    emit textEditChanged();
}

void RichTextCoordinator::setAttributedText(const QVariant &attributedText)
{
    m_attributedText = attributedText;
    showBoundNote();
    emit attributedTextChanged();
}

QFont RichTextCoordinator::font() const
{
    return NoteTextStyle::font();
}

QColor RichTextCoordinator::textColor() const
{
    return NoteTextStyle::color();
}

void RichTextCoordinator::showBoundNote()
{
    if (!m_document)
        return;
    const QString text = m_attributedText.value<AttributedText>().text();
    if (text == m_shownText)
        return;
    // A contentsChanged raised while setText runs would otherwise be reported as the person's
    // edit.
    m_showing = true;
    NoteDocument::setText(*m_document, text);
    m_showing = false;
    m_shownText = text;
}

void RichTextCoordinator::documentChanged()
{
    if (m_showing)
        return;
    const QString text = NoteDocument::text(*m_document);
    // Layout and format changes notify too; only a change of the characters is an edit.
    if (text == m_shownText)
        return;
    // Set before emitting, so a handler that assigns the edit straight back to attributedText
    // finds equal text.
    m_shownText = text;
    emit edited(QVariant::fromValue(NoteTextStyle::styled(m_shownText)));
}

bool RichTextCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::InsertParagraphSeparator)
        && !m_textEdit->property("readOnly").toBool())
        return typeReturn();
    return QObject::eventFilter(watched, event);
}

bool RichTextCoordinator::typeReturn()
{
    if (!m_document)
        return false;
    // m_showing stays false here, so what the list rule changes is reported through
    // documentChanged like typed text.
    const std::optional<int> caret = NoteDocument::typeReturn(
        *m_document, m_textEdit->property("selectionStart").toInt(), m_textEdit->property("selectionEnd").toInt());
    // Without a caret the key goes on to the area, which handles Return itself.
    if (!caret)
        return false;
    m_textEdit->setProperty("cursorPosition", *caret);
    return true;
}
