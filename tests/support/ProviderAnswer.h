#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QString>
#include <QUrl>
#include <memory>

// What an asynchronous image provider answers for `address` at `size`, waited for as an
// Image waits; `came` is false, and the error says so, when no answer came in time.
struct ProviderAnswer
{
    bool came = false;
    QImage image;
    QString error;
};

inline ProviderAnswer askProvider(QQuickAsyncImageProvider &provider, const QUrl &address, QSize size)
{
    const QString id = address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(5000))
        return {false, {}, QStringLiteral("no answer")};
    std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    return {true, texture ? texture->image() : QImage(), response->errorString()};
}
