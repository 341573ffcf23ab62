#pragma once

#include "platform/UrlHandOff.h"

#include <QList>
#include <QSet>
#include <QString>

// Stands in for the apps on the device: records every address handed off and takes those
// whose scheme is in `takenSchemes`.
class RecordingUrlHandOff final : public UrlHandOff
{
public:
    void open(const QUrl &url, std::function<void(bool taken)> done) override
    {
        opened.append(url);
        done(takenSchemes.contains(url.scheme()));
    }

    QList<QUrl> opened;
    QSet<QString> takenSchemes;
};
