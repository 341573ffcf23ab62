#pragma once

#include "FetchRequest.h"
#include "RecordListModel.h"

class ObjectContext;

// The records of a fetch as a list model that follows every change of its context.
class LiveFetchModel : public RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view model that owns the list")

public:
    LiveFetchModel(ObjectContext *context, FetchRequest request, QObject *parent = nullptr);

    const FetchRequest &request() const { return m_request; }
    void setRequest(const FetchRequest &request);
    // Fetches again now, instead of at the context's next change notice.
    void refresh();
    // The last fetch error, empty when the last fetch worked.
    const QString &fetchError() const { return m_fetchError; }

private:
    ObjectContext *m_context;
    FetchRequest m_request;
    QString m_fetchError;
};
