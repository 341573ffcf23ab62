/*
 * Runs the held request against the context at construction, on every new request and at each
 * objectsDidChange, handing the whole result to setRecords.
 */
#include "store/LiveFetchModel.h"

#include "store/ObjectContext.h"

LiveFetchModel::LiveFetchModel(ObjectContext *context, FetchRequest request, QObject *parent)
    : RecordListModel(parent), m_context(context), m_request(std::move(request))
{
    refresh();
    connect(m_context, &ObjectContext::objectsDidChange, this, &LiveFetchModel::refresh);
}

void LiveFetchModel::setRequest(const FetchRequest &request)
{
    m_request = request;
    refresh();
}

void LiveFetchModel::refresh()
{
    setRecords(m_context->fetch(m_request));
}
