// Qt Quick tests of the note editor and viewer. Each test file gets `notes`, which makes
// stored notes and reads the notes the components hand back.
#include "common/AttributedText.h"
#include "notes/NoteTextStyle.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

class TestNotes : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A stored note without styling.
    Q_INVOKABLE QVariant plainNote(const QString &text) const { return QVariant::fromValue(AttributedText(text)); }
    // A stored note with bold, another font, italic, underline and a colour over parts of it.
    Q_INVOKABLE QVariant styledNote(const QString &text) const
    {
        TextRun bold;
        bold.length = text.size() / 2;
        bold.weight = 700;
        TextRun other;
        other.start = bold.length;
        other.length = text.size() - bold.length;
        other.fontFamily = QStringLiteral("DejaVu Serif");
        other.pointSize = 11;
        other.italic = true;
        other.underline = true;
        other.color = QColor(0x34, 0x78, 0xF6);
        return QVariant::fromValue(AttributedText(text, {bold, other}));
    }
    // The characters of a note handed back; null for anything that is not a note.
    Q_INVOKABLE QString textOf(const QVariant &note) const
    {
        return note.canConvert<AttributedText>() ? note.value<AttributedText>().text() : QString();
    }
    // Whether a note handed back carries exactly the uniform note style.
    Q_INVOKABLE bool isUniform(const QVariant &note) const
    {
        return note.canConvert<AttributedText>() && note.value<AttributedText>() == NoteTextStyle::styled(textOf(note));
    }
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("notes"), &m_notes);
    }

private:
    TestNotes m_notes;
};

QUICK_TEST_MAIN_WITH_SETUP(kithbook_notes_quick, Setup)

#include "quick_main.moc"
