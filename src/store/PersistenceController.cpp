#include "PersistenceController.h"

#include "Log.h"

#include <QStandardPaths>

PersistenceController &PersistenceController::shared()
{
    static PersistenceController *instance = new PersistenceController(defaultStoreFolder());
    return *instance;
}

PersistenceController::PersistenceController(const QString &folder, QObject *parent)
    : QObject(parent), m_container(QString::fromLatin1(kContainerName), folder)
{
    m_loadError = m_container.loadPersistentStores();
    if (!m_loadError.isEmpty())
        logLine(QStringLiteral("Error loading persistent stores: ") + m_loadError);
}

bool PersistenceController::save()
{
    const SaveResult result = viewContext()->save();
    if (!result.ok())
        logLine(QStringLiteral("Error saving context: ") + result.error);
    return result.ok();
}

QString PersistenceController::defaultStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
