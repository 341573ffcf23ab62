#pragma once

#include <QObject>
#include <QUrl>

// The application delegate: answers requests to open a URL. Every URL is accepted and
// reported as handled; opening one (re)configures the analytics service and nothing else.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool openUrl(const QUrl &url);
};
