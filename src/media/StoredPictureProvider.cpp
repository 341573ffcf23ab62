/*
 * Turns an image id into the two functions a worker runs: one reads the addressed bytes from the
 * store, the other, set only when the query has `fit`, frames the decoded picture.
 */
#include "media/StoredPictureProvider.h"

#include "media/StoredPictures.h"
#include "store/StoredPictureAddress.h"
#include "store/StoredPictureReader.h"

#include <QUrlQuery>

PictureProvider::Source StoredPictureProvider::source(const QString &id) const
{
    Source source;
    // The address is parsed on the calling thread, but a bad one is reported only when the worker
    // calls this.
    source.open = [storePath = m_storePath, id,
                   address = StoredPictureAddress::parse(id)]() -> Result<std::unique_ptr<QIODevice>> {
        if (!address)
            return Failure{QStringLiteral("No stored picture is called %1").arg(id)};
        const Result<QByteArray> data = storedPictureReader::read(storePath, *address);
        if (!data.ok())
            return data.failure();
        return bytes(data.value());
    };
    // Without a `?` indexOf() gives -1, so the whole id is parsed as the query.
    const QUrlQuery query(id.mid(id.indexOf(QLatin1Char('?')) + 1));
    if (query.hasQueryItem(QStringLiteral("fit"))) {
        const auto fit = query.queryItemValue(QStringLiteral("fit")) == QLatin1String("fill") ? StoredPictures::Fill
                                                                                              : StoredPictures::Stretch;
        // A missing or unreadable radius converts to 0, and a negative one is raised to 0.
        const qreal radius = qMax(0.0, query.queryItemValue(QStringLiteral("radius")).toDouble());
        source.shape = [fit, radius](const QImage &decoded, QSize size) {
            return StoredPictures::frame(decoded, size, radius, fit);
        };
    }
    return source;
}
