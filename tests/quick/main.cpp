// Qt Quick tests of the app's screens. Each test file gets the app's objects over a
// store and settings of its own.
#include "GroupEntity.h"
#include "Kithbook_2App.h"
#include "NotificationDelegate.h"
#include "PersistenceController.h"
#include "UserDefaults.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

// Links in the static plugin of the app's QML module; without the import its types could be
// missing at run time.
Q_IMPORT_QML_PLUGIN(KithbookPlugin)

// Lets QML tests arrange the store: start empty, add groups.
class TestStoreHelper : public QObject
{
    Q_OBJECT

public:
    // Keeps a reference without owning it, so the controller must outlive the helper.
    explicit TestStoreHelper(PersistenceController &persistence) : m_persistence(persistence) {}

    // Marks the contacts and then the groups for removal, and saves once at the end.
    Q_INVOKABLE void reset()
    {
        ObjectContext *context = m_persistence.viewContext();
        for (const char *entity : {"ContactEntity", "GroupEntity"})
            for (ManagedObject *record : context->fetch(FetchRequest::all(QString::fromLatin1(entity))).objects)
                context->remove(record);
        m_persistence.save();
    }
    // The caller chooses the order value, while each group gets a fresh id. The group is saved
    // before it is returned to QML.
    Q_INVOKABLE GroupEntity *addGroup(const QString &name, const QString &color, int order)
    {
        GroupEntity *group = m_persistence.viewContext()->insertGroup();
        group->setName(name);
        group->setGroupColor(color);
        group->setOrder(order);
        group->setId(QUuid::createUuid());
        m_persistence.save();
        return group;
    }
    Q_INVOKABLE int groupCount() const
    {
        // Counts by fetching the records; the size is narrowed to int, a type QML handles
        // directly.
        return int(m_persistence.viewContext()->fetch(FetchRequest::all(QStringLiteral("GroupEntity"))).objects.size());
    }

private:
    PersistenceController &m_persistence;
};

// Qt Quick Test finds these slots by name and calls them itself.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, hence here
    // and not with the engine.
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The store and the settings both lie in this folder, so it is created first.
        m_folder = std::make_unique<QTemporaryDir>();
        m_persistence = std::make_unique<PersistenceController>(m_folder->filePath(QStringLiteral("store")));
        m_defaults = std::make_unique<UserDefaults>(m_folder->filePath(QStringLiteral("settings.ini")));
        m_delegate = std::make_unique<NotificationDelegate>();
        m_app = std::make_unique<Kithbook_2App>(*m_defaults, *m_delegate);
        m_storeHelper = std::make_unique<TestStoreHelper>(*m_persistence);
        // Context properties are visible by name in the test files. The context doesn't take
        // ownership; the pointers stay with the members below.
        QQmlContext *context = engine->rootContext();
        context->setContextProperty(QStringLiteral("testApp"), m_app.get());
        context->setContextProperty(QStringLiteral("testDefaults"), m_defaults.get());
        context->setContextProperty(QStringLiteral("testStore"), m_storeHelper.get());
        context->setContextProperty(QStringLiteral("testDelegate"), m_delegate.get());
        context->setContextProperty(QStringLiteral("testPersistence"), m_persistence.get());
    }

private:
    // Members are destroyed in reverse order: the helper and the app go before the objects they
    // were built from, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<NotificationDelegate> m_delegate;
    std::unique_ptr<Kithbook_2App> m_app;
    std::unique_ptr<TestStoreHelper> m_storeHelper;
};

QUICK_TEST_MAIN_WITH_SETUP(kithbook_quick, Setup)

#include "main.moc"
