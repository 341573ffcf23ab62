#pragma once

#include "common/Result.h"
#include "store/ObjectContext.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// What every screen's view model shares: the main context it reads and writes through,
// and the one way a save is made and a failed one reported (a log line, and `saveError`
// for the screen's alert; the change stays pending for the next save).
//
// C++ makes a view model with its collaborators and calls `ready()` at the end of its
// constructor; QML sets the same collaborators as required properties, and `ready()`
// runs once the component is complete.
class ViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen makes its own view model")
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ObjectContext *context MEMBER m_context REQUIRED)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)

public:
    explicit ViewModel(QObject *parent = nullptr) : QObject(parent) {}
    explicit ViewModel(ObjectContext &context, QObject *parent = nullptr) : QObject(parent), m_context(&context) {}

    ObjectContext *context() const { return m_context; }
    // The last save that failed, in words; empty once the alert was seen.
    QString saveError() const { return m_saveError; }
    Q_INVOKABLE void clearSaveError();

    void classBegin() override {}
    void componentComplete() override { ready(); }

signals:
    void saveErrorChanged();

protected:
    // Every collaborator is set: make lists, read what the screen shows.
    virtual void ready() {}
    // Saves the main context (with what `alsoWrite` writes in the same transaction). A
    // failure writes `logPrefix`, the error and `logSuffix` as a log line and sets `saveError`.
    bool saveContext(const QString &logPrefix, const QString &logSuffix = {},
                     const std::function<Result<>(SqliteDatabase &)> &alsoWrite = {});

    ObjectContext *m_context = nullptr;

private:
    QString m_saveError;
};
