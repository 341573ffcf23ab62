#pragma once

#include "store/FetchRequest.h"
#include "store/RecordListModel.h"

class ObjectContext;

// The records of a fetch as a list model that follows every change of its context. A
// screen's list is one of these, owned by its view model; a change of sort order is a
// new request (`setRequest`), never a list rebuilt by hand.
class LiveFetchModel : public RecordListModel
{
    Q_OBJECT

public:
    LiveFetchModel(ObjectContext *context, FetchRequest request, QObject *parent = nullptr);

    const FetchRequest &request() const { return m_request; }
    void setRequest(const FetchRequest &request);
    // Fetches again now, instead of at the context's next change notice.
    void refresh();

private:
    ObjectContext *m_context;
    FetchRequest m_request;
};
