#include "PersistentContainer.h"

#include <QDir>

PersistentContainer::PersistentContainer(const QString &name, const QString &folder)
    : m_name(name), m_store(QDir(folder).filePath(name + QStringLiteral(".sqlite"))), m_viewContext(m_store)
{
}

QString PersistentContainer::loadPersistentStores()
{
    const QString error = m_store.open();
    return error.isEmpty() ? m_viewContext.loadAll() : error;
}
