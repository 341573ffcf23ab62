#include "platform/UrlHandOff.h"

#include <QDesktopServices>
#include <QProcess>
#include <QTimer>

namespace {
constexpr int kQueryTimeoutMs = 3000;
}

void DesktopUrlHandOff::open(const QUrl &url, std::function<void(bool taken)> done)
{
    // The scheme is a fixed word of ours, never text the user typed; still it goes in as
    // one argument, with no shell between.
    auto *query = new QProcess;
    auto finish = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto answer = [query, url, finish](bool declared) {
        if (!*finish)
            return;
        const std::function<void(bool)> report = std::exchange(*finish, {});
        query->deleteLater();
        report(declared && QDesktopServices::openUrl(url));
    };
    QObject::connect(query, &QProcess::finished, query, [query, answer](int exitCode, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && exitCode == 0 && !query->readAllStandardOutput().trimmed().isEmpty());
    });
    // Without xdg-mime nothing can be asked: leave it to QDesktopServices alone.
    QObject::connect(query, &QProcess::errorOccurred, query, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(true);
    });
    QTimer::singleShot(kQueryTimeoutMs, query, [query, answer] {
        query->kill();
        answer(true);
    });
    query->start(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + url.scheme()});
}
