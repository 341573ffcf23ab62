#pragma once

#include "platform/addressbook/AddressBookReading.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// vCard text with the CR LF line ends exporters write; each "\n" of `text` is a line end.
inline QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// `line` folded as writers fold long lines: `width` bytes to a line, each further line
// starting with `indent`. Lines end in "\n" (see crlf).
inline QByteArray folded(const QByteArray &line, int width = 75, const QByteArray &indent = " ")
{
    QByteArray result = line.left(width);
    for (qsizetype at = width; at < line.size(); at += width - indent.size())
        result += "\n" + indent + line.mid(at, width - indent.size());
    return result;
}

// One card of `version` around `properties` (lines ending in "\n").
inline QByteArray card(const QByteArray &properties, const QByteArray &version = "3.0")
{
    return "BEGIN:VCARD\nVERSION:" + version + "\n" + properties + "END:VCARD\n";
}

// Files in a temporary folder that goes away with the test; each write makes a new file, so
// that the photos of entries read earlier stay readable.
class VCardFiles
{
public:
    bool isValid() const { return m_folder.isValid(); }
    QString folder() const { return m_folder.path(); }

    QString write(const QByteArray &bytes, const QString &name = {})
    {
        const QString path = m_folder.filePath(name.isEmpty() ? QStringLiteral("cards%1.vcf").arg(++m_count) : name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    AddressBookContents read(const QByteArray &bytes) { return readAddressBook(write(bytes)); }

private:
    QTemporaryDir m_folder;
    int m_count = 0;
};
