// Benchmarks of the note editor: Return in a 5,000-word note, on an item in the middle of
// it that continues the list and on an empty item that ends it. Measured on the text
// document alone (the list rule and the edit), and through the real editor's text area
// (also its layout and the edit written back to the owner), beside a letter typed there.
// Runs with no arguments.

#include "common/AttributedText.h"
#include "notes/NoteDocument.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextDocument>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {

constexpr int kWords = 5000;

// A note of kWords words: paragraphs of prose, each followed by a short bulleted list.
QString longNote()
{
    static const char *const words[] = {"call",    "Ana",   "about", "the",     "move",   "to",
                                        "Leipzig", "and",   "ask",   "whether", "her",    "sister",
                                        "still",   "plays", "cello", "on",      "Sundays"};
    QString note;
    int count = 0;
    int line = 0;
    while (count < kWords) {
        const bool item = line % 6 != 0;
        if (!note.isEmpty())
            note += u'\n';
        if (item)
            note += QStringLiteral("• ");
        const int length = item ? 6 : 40;
        for (int i = 0; i < length && count < kWords; ++i, ++count) {
            if (i > 0)
                note += u' ';
            note += QLatin1String(words[(count * 7 + line) % std::size(words)]);
        }
        ++line;
    }
    return note;
}

// Where Return goes: after the item halfway through the note, or after an empty item put
// there.
struct Caret
{
    QString note;
    int position;
};

Caret onItemWithContent()
{
    const QString note = longNote();
    const int middle = int(note.indexOf(QStringLiteral("\n• "), note.size() / 2));
    return {note, int(note.indexOf(u'\n', middle + 1))};
}

Caret onEmptyItem()
{
    Caret caret = onItemWithContent();
    caret.note.insert(caret.position, QStringLiteral("\n• "));
    caret.position += 3;
    return caret;
}

void returnInDocument(benchmark::State &state, const Caret &caret)
{
    QTextDocument document;
    NoteDocument::setText(document, caret.note);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<int> result = NoteDocument::typeReturn(document, caret.position, caret.position);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!result) {
            state.SkipWithError("Return was not taken by the list rule");
            break;
        }
        document.undo();
    }
    state.counters["characters"] = double(caret.note.size());
}

void BM_ReturnContinuesListInDocument(benchmark::State &state)
{
    returnInDocument(state, onItemWithContent());
}
BENCHMARK(BM_ReturnContinuesListInDocument)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReturnEndsListInDocument(benchmark::State &state)
{
    returnInDocument(state, onEmptyItem());
}
BENCHMARK(BM_ReturnEndsListInDocument)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The editor in a window as an owner holds it: the note bound, every edit written back.
struct EditorWindow
{
    explicit EditorWindow(const QString &note)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Kithbook
            Window {
                property var note
                width: 390
                height: 844
                RichTextEditor {
                    anchors.fill: parent
                    attributedText: note
                    onEdited: value => note = value
                }
            })",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            qWarning("%s", qPrintable(component.errorString()));
            return;
        }
        window->setProperty("note", QVariant::fromValue(AttributedText(note)));
        area = window->findChild<QQuickItem *>(QStringLiteral("noteTextArea"));
        document = area->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        window->show();
        area->forceActiveFocus();
    }

    // A key typed into the text area, as the window hands it a key press.
    void type(Qt::Key key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(area, &press);
    }
    void typeReturn() { type(Qt::Key_Return, QStringLiteral("\r")); }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *area = nullptr;
    QTextDocument *document = nullptr;
};

// From the key press to the edit written back to the owner, before drawing.
void typeInTextArea(benchmark::State &state, const Caret &caret, Qt::Key key, const QString &text)
{
    EditorWindow editor(caret.note);
    if (!editor.area) {
        state.SkipWithError("The editor did not load");
        return;
    }
    for (auto _ : state) {
        editor.area->setProperty("cursorPosition", caret.position);
        const qsizetype before = editor.document->characterCount();
        QElapsedTimer timer;
        timer.start();
        editor.type(key, text);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (editor.document->characterCount() == before) {
            state.SkipWithError("The key changed nothing");
            break;
        }
        editor.document->undo();
    }
}

void BM_ReturnContinuesListInTextArea(benchmark::State &state)
{
    typeInTextArea(state, onItemWithContent(), Qt::Key_Return, QStringLiteral("\r"));
}
BENCHMARK(BM_ReturnContinuesListInTextArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReturnEndsListInTextArea(benchmark::State &state)
{
    typeInTextArea(state, onEmptyItem(), Qt::Key_Return, QStringLiteral("\r"));
}
BENCHMARK(BM_ReturnEndsListInTextArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For comparison: a letter typed at the same place, which the list rule does not touch.
void BM_LetterInTextArea(benchmark::State &state)
{
    typeInTextArea(state, onItemWithContent(), Qt::Key_S, QStringLiteral("s"));
}
BENCHMARK(BM_LetterInTextArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
