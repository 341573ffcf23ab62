#include "media/PhotoLibrary.h"

#include "media/UnreadablePictureFormats.h"

#include <QDir>
#include <QImageReader>
#include <QSet>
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

bool PhotoLibrary::isPictureName(const QString &name)
{
    // Made once, as the grid asks for each file of a folder and the thumbnails' workers for each cell.
    static const QSet<QString> suffixes = [] {
        QSet<QString> lowered;
        for (const QString &pattern : picturePatterns())
            lowered.insert(pattern.mid(2).toLower()); // past "*."
        return lowered;
    }();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && suffixes.contains(name.mid(dot + 1).toLower());
}
