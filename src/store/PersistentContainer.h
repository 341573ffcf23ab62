#pragma once

#include "store/ObjectContext.h"
#include "store/SqliteStore.h"

#include <QString>

// A named store file and the main context over it. The name picks the file:
// `<folder>/<name>.sqlite`.
class PersistentContainer
{
public:
    PersistentContainer(const QString &name, const QString &folder);

    const QString &name() const { return m_name; }
    QString storePath() const { return m_store.path(); }

    // Opens the store and reads its records into the main context. On failure the file is
    // left as it was.
    Result<> loadPersistentStores();

    ObjectContext *viewContext() { return &m_viewContext; }
    SqliteStore &store() { return m_store; }
    const SqliteStore &store() const { return m_store; }

private:
    QString m_name;
    SqliteStore m_store;
    ObjectContext m_viewContext;
};
