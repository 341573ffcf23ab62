#pragma once

#include "common/Log.h"
#include "store/PersistenceController.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A store in a folder of its own that goes away with the test.
class TestStore
{
public:
    TestStore() { open(); }

    // Opens the store again as a new launch would, dropping the current controller first.
    void reopen()
    {
        m_controller.reset();
        open();
    }
    void close() { m_controller.reset(); }

    PersistenceController &controller() { return *m_controller; }
    ObjectContext &context() { return *m_controller->viewContext(); }
    QString folder() const { return m_folder.path(); }
    QString storePath() const { return m_folder.filePath(QStringLiteral("Kithbook_2.sqlite")); }

private:
    void open() { m_controller = std::make_unique<PersistenceController>(m_folder.path()); }

    QTemporaryDir m_folder;
    std::unique_ptr<PersistenceController> m_controller;
};

// Collects log lines while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        setLogSink([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { setLogSink({}); }
    QStringList lines;
};

inline QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
