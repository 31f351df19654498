#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <limits>
#include <utility>

// One HTTP GET as NetworkEngine sends it. Redirects are followed only to the same scheme,
// host and port: an address may carry a key, and must never take it to another host.
struct HttpRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // No answer in this long (between any two pieces of it) ends the request.
    int timeoutMilliseconds = 30000;
    // A PEM file whose certificates are trusted besides the system's; none when empty.
    QString extraCaCertificatesFile;
    // A body longer than this ends the request.
    qint64 maximumBodyBytes = std::numeric_limits<qint64>::max();
};
