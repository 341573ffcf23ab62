/*
 * Saves through the shared context and holds the last error text for the screen. A later
 * successful save leaves that text in place; clearSaveError() is what empties it here.
 */
#include "ui/ViewModel.h"

#include "common/Log.h"

void ViewModel::clearSaveError()
{
    if (m_saveError.isEmpty())
        return;
    m_saveError.clear();
    emit saveErrorChanged();
}

bool ViewModel::saveContext(const QString &logPrefix, const QString &logSuffix,
                            const std::function<Result<>(SqliteDatabase &)> &alsoWrite)
{
    const Result<> saved = m_context->save(alsoWrite);
    if (saved.ok())
        return true;
    logLine(logPrefix + saved.error() + logSuffix);
    m_saveError = saved.error();
    emit saveErrorChanged();
    return false;
}
