#include "media/PhotoLibrary.h"

#include "media/UnreadablePictureFormats.h"

#include <QDir>
#include <QImageReader>
#include <QStandardPaths>

QUrl PhotoLibrary::folder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath());
}

QStringList PhotoLibrary::picturePatterns()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format);
        patterns << QStringLiteral("*.") + suffix.toLower() << QStringLiteral("*.") + suffix.toUpper();
    }
    // Listed too, so that picking one says what it is rather than the photo not being there.
    patterns << unreadableFormatPatterns();
    patterns.removeDuplicates();
    return patterns;
}
