/*
 * Ties a store file to the context over it; a store whose records can't all be loaded is closed
 * again, so no half-read context stays usable.
 */
#include "store/PersistentContainer.h"

#include <QDir>

PersistentContainer::PersistentContainer(const QString &name, const QString &folder)
    : m_name(name), m_store(QDir(folder).filePath(name + QStringLiteral(".sqlite"))), m_viewContext(m_store)
{
}

Result<> PersistentContainer::loadPersistentStores()
{
    if (Result<> opened = m_store.open(); !opened.ok())
        return opened;
    const Result<> loaded = m_viewContext.loadAll();
    if (!loaded.ok())
        m_store.closeRefused();
    return loaded;
}
