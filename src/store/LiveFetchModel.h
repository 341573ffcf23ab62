#pragma once

#include "FetchRequest.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class ManagedObject;
class ObjectContext;

// A list model over a fetch that follows every change of its context. Changes are
// reported row by row (inserts, removals, moves), so lists animate and keep their place.
class LiveFetchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view model that owns the list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RecordRole = Qt::UserRole + 1 };

    LiveFetchModel(ObjectContext *context, FetchRequest request, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_records.size()); }
    Q_INVOKABLE ManagedObject *recordAt(int row) const;
    const QList<ManagedObject *> &records() const { return m_records; }

    const FetchRequest &request() const { return m_request; }
    void setRequest(const FetchRequest &request);
    // Fetches again now, instead of at the context's next change notice.
    void refresh();
    // The last fetch error, empty when the last fetch worked.
    const QString &fetchError() const { return m_fetchError; }

signals:
    void countChanged();

private:
    void applyDifference(const QList<ManagedObject *> &next);

    ObjectContext *m_context;
    FetchRequest m_request;
    QList<ManagedObject *> m_records;
    QString m_fetchError;
};
