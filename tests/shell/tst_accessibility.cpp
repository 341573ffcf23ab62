/*
 * Builds small pieces of QML in a real window and questions them through Qt's accessibility
 * interfaces and simulated key presses, as a screen reader or a keyboard user would. The install
 * calls and the import path are set up once, before any test runs. Each test then gets its item
 * from show(), which also discards the window of the test before, so tests share the engine but no
 * items. What is on screen is compared through namesUnder(), and what a password input gives away
 * is gathered by textsGiven().
 */
#include "shell/AccessiblePasswordInput.h"
#include "shell/AccessiblePasswordInput.h"
#include "shell/AccessibleWindow.h"
#include "shell/ControlActivation.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// Makes the linker keep the statically linked QML plugin, which no C++ here refers to otherwise;
// the `import Kithbook` in show() relies on it.
Q_IMPORT_QML_PLUGIN(KithbookPlugin)

using namespace Qt::StringLiterals;

// What a screen reader and a keyboard get from the app's windows: every kind of button and
// row acts on the reader's press action and on Return, the reader finds only what is on
// top (a popup, the open side menu), as a sighted user does, and reads a bullet for each
// character of a password, never the password.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others. A slot ending in _data fills the table for
    // the test of the same name, which then runs once for each row.
    void initTestCase();
    void pressActionActs_data();
    void pressActionActs();
    void returnKeyActs_data();
    void returnKeyActs();
    void returnKeyLeavesTextFieldsTheirOwn();
    void readerFindsOnlyWhatIsOnTop();
    void readerFindsOnlyTheTopSheet();
    void passwordGivesNoCharacterAway_data();
    void passwordGivesNoCharacterAway();
    void echoModeChangedWhileShown();

private:
    // The item made from `qml`, shown in a window of its own; null with the error printed.
    QQuickItem *show(const QByteArray &qml);
    // The names under `node` a reader finds, depth first.
    static QStringList namesUnder(QAccessibleInterface *node);
    // Every text `input` gives a reader but its name and description, each with the question
    // that got it.
    static QList<std::pair<QString, QString>> textsGiven(QAccessibleInterface *input);

    QQmlEngine m_engine;
    // Declared after the engine and so destroyed before it: the window takes its QML items with it
    // while the engine that made them still exists.
    std::unique_ptr<QQuickWindow> m_window;
};

void TestAccessibility::initTestCase()
{
    // The offscreen platform has no accessibility bridge, so Qt Quick's controls make no
    // accessibility objects of their own: the controls below name themselves, as the
    // app's do, which makes them.
    ControlActivation::install();
    AccessibleWindow::install();
    AccessiblePasswordInput::install();
    AccessiblePasswordInput::install();
    m_engine.addImportPath(u"qrc:/qt/qml"_s);
}

// The returned item belongs to m_window and lives until the next call, so a test must not keep
// pointers from one call to the next.
QQuickItem *TestAccessibility::show(const QByteArray &qml)
{
    m_window.reset();
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Kithbook\n" + qml,
                      QUrl::fromLocalFile(QDir::current().filePath(u"test.qml"_s)));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(390, 844);
    // The two parents do different jobs: the visual parent puts the item in the window's scene,
    // and the QObject parent gives the window ownership, so that resetting m_window deletes the
    // item too.
    root->setParentItem(m_window->contentItem());
    root->setParent(m_window.get());
    m_window->show();
    // Keys and focus need a window that is really on screen; if it isn't exposed before the
    // timeout, the caller gets null and its QVERIFY stops the test.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return root;
}

// Goes through the tree by recursion, putting a child's name before those of its own children. The
// name of `node` itself is left out, an unnamed child adds nothing but is still searched, and a
// null node gives an empty list.
QStringList TestAccessibility::namesUnder(QAccessibleInterface *node)
{
    QStringList names;
    for (int i = 0; node && i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child)
            continue;
        if (const QString name = child->text(QAccessible::Name); !name.isEmpty())
            names.append(name);
        names += namesUnder(child);
    }
    return names;
}

// Name and description are left out because the caller looks for single characters: the name
// "Password" itself has an "s" and a "w" in common with the test's password. That test checks
// those two separately. The question in each pair serves the failure message.
QList<std::pair<QString, QString>> TestAccessibility::textsGiven(QAccessibleInterface *input)
{
    QList<std::pair<QString, QString>> given;
    for (const auto type : {QAccessible::Value, QAccessible::Help, QAccessible::Accelerator})
        given.append({u"text(%1)"_s.arg(type), input->text(type)});
    // An input without a text interface is judged by the three general texts alone.
    QAccessibleTextInterface *text = input->textInterface();
    if (!text)
        return given;
    const int count = text->characterCount();
    given.append({u"text(0, -1)"_s, text->text(0, -1)});
    given.append({u"text(1, 3)"_s, text->text(1, 3)});
    for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        // Goes one past the last character, where the cursor can stand too. Nine bullets give
        // offsets 0 to 9, and an empty text is still asked once, at offset 0.
        for (int offset = 0; offset <= count; ++offset) {
            int start = 0;
            int end = 0;
            const QString at = u"%1 at %2"_s.arg(boundary).arg(offset);
            given.append({u"before, "_s + at, text->textBeforeOffset(offset, boundary, &start, &end)});
            given.append({u"at, "_s + at, text->textAtOffset(offset, boundary, &start, &end)});
            given.append({u"after, "_s + at, text->textAfterOffset(offset, boundary, &start, &end)});
            given.append({u"attributes at %1"_s.arg(offset), text->attributes(offset, &start, &end)});
        }
    }
    for (int i = 0; i < text->selectionCount(); ++i) {
        int start = 0;
        int end = 0;
        // The selection gives just two positions, so the text between them is asked for as well,
        // as a reader would do to speak it.
        text->selection(i, &start, &end);
        given.append({u"selection %1"_s.arg(i), text->text(start, end)});
    }
    return given;
}

// One control of each kind the screens use, counting its activations.
void TestAccessibility::pressActionActs_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("clicks");
    QTest::newRow("text button") << QByteArray("Button { text: 'Save'; Accessible.name: text }") << 1;
    QTest::newRow("icon button") << QByteArray("SymbolButton { symbol: 'plus'; accessibleName: 'Add Group' }") << 1;
    QTest::newRow("form row") << QByteArray("FormButton { text: 'Import from contacts' }") << 1;
    // The delegate counts its own clicks, since the Connections object in the test listens to the
    // first child, which here is the list and not the row.
    QTest::newRow("list row") << QByteArray(
        "ListView { width: 300; height: 300; model: 1; "
        "delegate: ListRow { width: 300; text: 'Anna Berg'; Accessible.name: text; onClicked: root.clicks++ } }")
                              << 1;
    QTest::newRow("link") << QByteArray("AbstractButton { width: 100; height: 40; Accessible.role: Accessible.Link; "
                                        "Accessible.name: 'Hauptstr. 1' }")
                          << 1;
    // A disabled button must still offer the press action, as the test checks for it in every row,
    // but pressing it must change nothing.
    QTest::newRow("disabled button")
        << QByteArray("Button { text: 'Save'; Accessible.name: text; enabled: false }") << 0;
}

void TestAccessibility::pressActionActs()
{
    QFETCH(QByteArray, control);
    QFETCH(int, clicks);
    // Connections is not a visual item, so children[0] is the control although it is written
    // second. Unknown signals are ignored for the sake of the list, which has no clicked signal.
    QQuickItem *root = show("Item { id: root; property int clicks: 0\n"
                            "  Connections { target: root.children[0]; ignoreUnknownSignals: true; function "
                            "onClicked() { root.clicks++ } }\n"
                            + control + " }");
    QVERIFY(root);
    // The first row of a list is made a moment after the list.
    QQuickItem *target = root->childItems().constFirst();
    // From here on the target is the row and not the list; the wait goes on until currentItem is
    // no longer null.
    if (QQuickItem *list = target; list->inherits("QQuickListView"))
        QTRY_VERIFY((target = qvariant_cast<QQuickItem *>(list->property("currentItem"))));

    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(target);
    QVERIFY(reader);
    QAccessibleActionInterface *actions = reader->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
             qPrintable(actions->actionNames().join(u", "_s)));
    // The count is compared right after this call without waiting, so the action has to take
    // effect before doAction() returns.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(root->property("clicks").toInt(), clicks);
}

void TestAccessibility::returnKeyActs_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    // Enter on the keypad comes with KeypadModifier set, so code that turned away every modifier
    // would lose this key.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Space, as before") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
}

void TestAccessibility::returnKeyActs()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QQuickItem *root = show("Item { id: root; property int clicks: 0\n"
                            "  ListView { width: 300; height: 300; model: 2\n"
                            "    delegate: ListRow { width: 300; text: 'Row ' + index; onClicked: root.clicks++ } } }");
    QVERIFY(root);
    QQuickWindow *window = root->window();
    QQuickItem *list = root->childItems().constFirst();
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = qvariant_cast<QQuickItem *>(list->property("currentItem"))));
    // Puts the focus on the row itself, so that the key goes there and not to the list around it.
    row->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key(key), modifiers);
    // Exactly one: a key press handled twice, by the row and again by a general handler, would
    // give 2.
    QCOMPARE(root->property("clicks").toInt(), 1);
    // Return with a modifier is someone else's shortcut.
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(root->property("clicks").toInt(), 1);
}

// The field must receive Return itself and emit accepted once, even with ControlActivation
// installed.
void TestAccessibility::returnKeyLeavesTextFieldsTheirOwn()
{
    QQuickItem *root = show("Item { property int accepted: 0\n"
                            "  TextField { focus: true; onAccepted: parent.accepted++ } }");
    QVERIFY(root);
    QQuickWindow *window = root->window();
    QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->inherits("QQuickTextField"));
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(root->property("accepted").toInt(), 1);
}

void TestAccessibility::readerFindsOnlyWhatIsOnTop()
{
    QQuickItem *root =
        show("Item { anchors.fill: parent; property alias popup: popup; property alias menuOpen: layer.active\n"
             "  Button { text: 'Menu'; Accessible.name: text }\n"
             "  Pane { id: menu; y: 100; width: 200; height: 200; Button { text: 'Search friends'; Accessible.name: "
             "text } }\n"
             "  ModalLayer { id: layer; item: menu }\n"
             "  Popup { id: popup; modal: true; width: 300; height: 300; Button { text: 'Save'; Accessible.name: text "
             "} } }");
    QVERIFY(root);
    // The same window interface is asked again after each change below, so its children have to
    // follow what is open at that moment.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(root->window());
    QVERIFY(reader);
    QCOMPARE(namesUnder(reader), (QStringList{u"Menu"_s, u"Search friends"_s}));

    // The side menu open: the page beside it is not found.
    root->setProperty("menuOpen", true);
    QCOMPARE(namesUnder(reader), QStringList{u"Search friends"_s});

    // A popup over both: only the popup.
    auto *popup = qvariant_cast<QObject *>(root->property("popup"));
    QMetaObject::invokeMethod(popup, "open");
    // `opened` turns true when the enter transition has finished, so the names are read from a
    // popup at rest.
    QTRY_VERIFY(popup->property("opened").toBool());
    QCOMPARE(namesUnder(reader), QStringList{u"Save"_s});

    QMetaObject::invokeMethod(popup, "close");
    root->setProperty("menuOpen", false);
    // A closing popup stays visible until its exit transition ends, and the page counts as
    // uncovered after that.
    QTRY_VERIFY(!popup->property("visible").toBool());
    QCOMPARE(namesUnder(reader), (QStringList{u"Menu"_s, u"Search friends"_s}));
}

void TestAccessibility::readerFindsOnlyTheTopSheet()
{
    // Sheets are requested through Navigation and appear in SheetHost, so the test covers the way
    // from one to the other as well.
    QQuickItem *root = show("Item { anchors.fill: parent; property alias host: host\n"
                            "  function present(text) { Navigation.presentSheet(sheet, {text: text}) }\n"
                            "  Component { id: sheet; Item { property string text; property string title: text\n"
                            "    Button { text: parent.text; Accessible.name: text } } }\n"
                            "  SheetHost { id: host } }");
    QVERIFY(root);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(root->window());
    QVERIFY(reader);
    auto *host = qvariant_cast<QObject *>(root->property("host"));
    const auto present = [&](const QString &text) {
        QMetaObject::invokeMethod(root, "present", Q_ARG(QVariant, text));
        // This wait tells something for the first sheet only. For the second the host is already
        // open and it passes at once, which is why the search for "Above" has a wait of its own.
        QTRY_VERIFY(host->property("opened").toBool());
    };

    present(u"Below"_s);
    QVERIFY(namesUnder(reader).contains(u"Below"_s));

    // A sheet over it: only the top one is found.
    present(u"Above"_s);
    QTRY_VERIFY(namesUnder(reader).contains(u"Above"_s));
    QVERIFY(!namesUnder(reader).contains(u"Below"_s));

    // Closed again: the one beneath is found once more.
    QMetaObject::invokeMethod(host, "closeTop");
    // Depth counts the sheets in the host: two were presented, so closing the top one leaves 1.
    QTRY_COMPARE(host->property("depth").toInt(), 1);
    QTRY_VERIFY(namesUnder(reader).contains(u"Below"_s));
    QVERIFY(!namesUnder(reader).contains(u"Above"_s));
    QMetaObject::invokeMethod(host, "closeAll");
    QTRY_COMPARE(host->property("depth").toInt(), 0);
}

// Each kind of input that hides what is typed, with the password typed into it and selected.
void TestAccessibility::passwordGivesNoCharacterAway_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("showsBullets");
    QTest::newRow("the forms' password field") << QByteArray("PasswordField { Accessible.name: 'Password' }") << true;
    QTest::newRow("text field in password mode")
        << QByteArray("TextField { echoMode: TextInput.Password; Accessible.name: 'Password' }") << true;
    // This mode shows the characters on screen while the field is edited; the reader must get
    // bullets even then.
    QTest::newRow("shown while edited") << QByteArray("TextInput { width: 200; height: 40; "
                                                      "echoMode: TextInput.PasswordEchoOnEdit; "
                                                      "Accessible.name: 'Password' }")
                                        << true;
    // Binding the description to the text would hand the password over by another way than the
    // text interface.
    QTest::newRow("described by its text")
        << QByteArray("PasswordField { Accessible.name: 'Password'; Accessible.description: text }") << true;
    // With no echo not even the length may show, so the expected text is empty and not a row of
    // bullets.
    QTest::newRow("no echo") << QByteArray("TextInput { width: 200; height: 40; echoMode: TextInput.NoEcho; "
                                           "Accessible.name: 'Password' }")
                             << false;
}

void TestAccessibility::passwordGivesNoCharacterAway()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, showsBullets);
    const QString password = u"s3cr3t!Pw"_s;
    QQuickItem *root = show("Item { width: 300; height: 100\n" + input + " }");
    QVERIFY(root);
    QQuickItem *field = root->childItems().constFirst();
    field->forceActiveFocus(Qt::TabFocusReason);
    // Typed key by key instead of set as a property, so the field is in the state of being edited
    // when the reader asks.
    for (const char character : password.toLatin1())
        QTest::keyClick(root->window(), character);
    // Proves that the typing arrived; with an empty field the checks for leaked characters would
    // pass without testing anything.
    QCOMPARE(field->property("text").toString(), password);
    QMetaObject::invokeMethod(field, "selectAll");

    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
    QVERIFY(reader);
    QAccessibleTextInterface *text = reader->textInterface();
    QVERIFY(text);
    // Uses the field's own masking character, repeated nine times for "s3cr3t!Pw". Length, cursor
    // and selection are then held to this string, so all of them must agree with what is read out.
    const QString bullets =
        showsBullets ? field->property("passwordCharacter").toString().repeated(password.size()) : QString();
    QCOMPARE(text->text(0, -1), bullets);
    QCOMPARE(text->characterCount(), bullets.size());
    QCOMPARE(text->cursorPosition(), bullets.size());
    QCOMPARE(text->selectionCount(), showsBullets ? 1 : 0);
    for (const auto &[question, answer] : textsGiven(reader)) {
        // Checks character by character, so an answer that leaks a single letter fails, not just
        // one with the whole password.
        for (const QChar character : password)
            QVERIFY2(!answer.contains(character), qPrintable(question + u" gave "_s + answer));
    }

    // Still read as a password field by its name, and one to type in.
    QCOMPARE(reader->role(), QAccessible::EditableText);
    QCOMPARE(reader->text(QAccessible::Name), u"Password"_s);
    QVERIFY(!reader->text(QAccessible::Description).contains(password));
    const QAccessible::State state = reader->state();
    QVERIFY(state.passwordEdit);
    QVERIFY(state.focusable && state.focused && state.editable && !state.readOnly && !state.invisible);
}

// A text input that starts showing its text and turns to hiding it, and back.
void TestAccessibility::echoModeChangedWhileShown()
{
    QQuickItem *root = show("Item { width: 300; height: 100\n"
                            "  TextInput { width: 200; height: 40; text: 's3cr3t'; Accessible.name: 'Entry' } }");
    QVERIFY(root);
    QQuickItem *field = root->childItems().constFirst();
    // Asks for the interface anew on each call, so no pointer is held across a change of mode. The
    // "(no text)" answer keeps a missing text interface apart from an empty text, which is the
    // right result for NoEcho at the end.
    const auto readText = [field] {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
        return reader && reader->textInterface() ? reader->textInterface()->text(0, -1) : u"(no text)"_s;
    };
    QCOMPARE(readText(), u"s3cr3t"_s);

    field->setProperty("echoMode", 2); // TextInput.Password
    QCOMPARE(readText(), field->property("passwordCharacter").toString().repeated(6));
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
    QCOMPARE(reader->text(QAccessible::Name), u"Entry"_s);
    QVERIFY(reader->state().passwordEdit);

    // Going back must undo both effects: the plain text is readable again and the password state
    // is cleared.
    field->setProperty("echoMode", 0); // TextInput.Normal
    QCOMPARE(readText(), u"s3cr3t"_s);
    QVERIFY(!QAccessible::queryAccessibleInterface(field)->state().passwordEdit);
    field->setProperty("echoMode", 1); // TextInput.NoEcho
    QCOMPARE(readText(), QString());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
