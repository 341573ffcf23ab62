/*
 * Looks for the icon's drawing in three places in turn and turns the path found into the file
 * address that notifications carry; an empty path stays empty throughout.
 */
#include "common/AppIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString kThemeFile = QStringLiteral("icons/hicolor/scalable/apps/kithbook.svg");
} // namespace

QString appIconFile(const QString &programFolder)
{
    // For /usr/bin this gives /usr/bin/../share/icons/..., which cleanPath shortens to
    // /usr/share/icons/... before it is returned.
    const QString beside = QDir(programFolder).filePath(QStringLiteral("../share/") + kThemeFile);
    if (QFileInfo::exists(beside))
        return QDir::cleanPath(beside);
    const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation, kThemeFile);
    if (!installed.isEmpty())
        return installed;
    // Compiled in for runs from the build tree; an installed program finds its own first.
    const QString source = QStringLiteral(KITHBOOK_ICON_SOURCE);
    return QFileInfo::exists(source) ? source : QString();
}

QString notificationAppIcon()
{
    const QString file = appIconFile();
    return file.isEmpty() ? QString() : QUrl::fromLocalFile(file).toString();
}
