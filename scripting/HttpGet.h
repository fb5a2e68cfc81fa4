#pragma once
// One synchronous HTTP GET for scripts and the help viewer: http and https only, the
// system's certificate checks, redirects only to addresses no less safe, the whole request
// bounded by the time-out, the body capped. Waits in a local event loop.

#include <QByteArray>
#include <QString>

namespace HttpGet {

struct Result {
    bool ok = false;
    QByteArray body;
    QString error;  // why ok is false
};

// timeoutSeconds <= 0 means 30 seconds. A body longer than maxBytes fails the request.
Result fetch(const QString& url, int timeoutSeconds, long long maxBytes);
// True for http and https addresses with a host.
bool isWebAddress(const QString& url);

}  // namespace HttpGet
