#include "support/ShownTypes.h"

#include <QDir>
#include <QMetaObject>
#include <QQuickItem>
#include <QRegularExpression>

namespace {
// Where qt_add_qml_module puts the module's files.
const QString kModuleFolder = QStringLiteral(":/qt/qml/Kithbook");

// "SettingsView" for a class QML made from SettingsView.qml ("SettingsView_QMLTYPE_12").
QString qmlTypeName(const QMetaObject *meta)
{
    const QString name = QString::fromLatin1(meta->className());
    const qsizetype cut = name.indexOf(QLatin1String("_QML"));
    return cut > 0 ? name.left(cut) : QString();
}

void collect(const QObject *object, showntypes::Made made, QSet<const QObject *> &seen, QSet<QString> &types)
{
    if (!object || seen.contains(object))
        return;
    // Items and popups alike say by `visible` whether they are shown.
    const QVariant visible = object->property("visible");
    if (made == showntypes::Made::Shown && visible.isValid() && !visible.toBool())
        return;
    seen.insert(object);
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QString name = qmlTypeName(meta);
        if (!name.isEmpty())
            types.insert(name);
    }
    for (const QObject *child : object->children())
        collect(child, made, seen, types);
    // An item shown somewhere else than under its owner (a popup's, or one given a parent).
    if (const auto *item = qobject_cast<const QQuickItem *>(object))
        for (const QQuickItem *child : item->childItems())
            collect(child, made, seen, types);
}
} // namespace

namespace showntypes {

QStringList moduleTypes()
{
    QStringList types;
    for (const QString &file : QDir(kModuleFolder).entryList({QStringLiteral("*.qml")}, QDir::Files))
        types.append(file.chopped(4));
    types.sort();
    return types;
}

QStringList screenTypes()
{
    static const QRegularExpression screen(QStringLiteral("(View|Sheet|Window|Picker)$"));
    return moduleTypes().filter(screen);
}

QSet<QString> typesUnder(const QObject *root, Made made)
{
    QSet<const QObject *> seen;
    QSet<QString> types;
    collect(root, made, seen, types);
    return types;
}

QStringList missing(const QStringList &wanted, const QSet<QString> &shown)
{
    QStringList absent;
    for (const QString &type : wanted)
        if (!shown.contains(type))
            absent.append(type);
    return absent;
}

} // namespace showntypes
