#include "LiveFetchModel.h"

#include "ObjectContext.h"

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
    const FetchResult result = m_context->fetch(m_request);
    m_fetchError = result.error;
    if (result.ok()) // on failure keep showing what was there
        setRecords(result.objects);
}
