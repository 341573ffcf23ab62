#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QObject;

// Which of the app's QML files a test has shown, so that a test meant to cover every screen
// fails when a new one is added without it. The files are read from the QML module itself:
// there is no list to keep.
namespace showntypes {
// The names of the module's QML files, "GroupListView" for GroupListView.qml, sorted.
QStringList moduleTypes();
// The module's screens: the files named as pages, sheets and windows are (…View, …Sheet,
// …Window, …Picker).
QStringList screenTypes();
// The QML types made from `root` on (every object under it, its items and their popups),
// or only those shown (hidden ones and all under them left out), with the QML types each
// derives from ("SettingsView", "Sheet", ...).
enum class Made { Any, Shown };
QSet<QString> typesUnder(const QObject *root, Made made);
// Those of `wanted` not in `shown`.
QStringList missing(const QStringList &wanted, const QSet<QString> &shown);
} // namespace showntypes
