#include "store/PersistenceController.h"

#include "common/Log.h"

#include <QStandardPaths>

PersistenceController &PersistenceController::shared()
{
    static PersistenceController *instance = new PersistenceController(defaultStoreFolder());
    return *instance;
}

PersistenceController::PersistenceController(const QString &folder, QObject *parent)
    : QObject(parent), m_container(QString::fromLatin1(kContainerName), folder)
{
    const Result<> loaded = m_container.loadPersistentStores();
    m_loadError = loaded.error();
    if (!loaded.ok())
        logLine(QStringLiteral("Error loading persistent stores: ") + m_loadError);
}

Result<> PersistenceController::save()
{
    Result<> saved = viewContext()->save();
    if (!saved.ok())
        logLine(QStringLiteral("Error saving context: ") + saved.error());
    return saved;
}

QString PersistenceController::defaultStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
