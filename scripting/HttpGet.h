#pragma once
// One synchronous HTTP GET for scripts and the help viewer: http and https only, the
// system's certificate checks, redirects only to addresses no less safe, the whole request
// bounded by the time-out, the body capped. Waits in a local event loop, which lets input
// through so the caller's stop (Escape) is seen: a stop asked for ends the wait within
// kStopPollMilliseconds.

#include <QByteArray>
#include <QString>
#include <functional>

namespace HttpGet {

struct Result {
    bool ok = false;
    QByteArray body;
    QString error;  // why ok is false
};

constexpr int kStopPollMilliseconds = 30;

// timeoutSeconds <= 0 means 30 seconds. A body longer than maxBytes fails the request.
// stop, when set, is asked every kStopPollMilliseconds while the request runs; true aborts it.
Result fetch(const QString& url, int timeoutSeconds, long long maxBytes, const std::function<bool()>& stop = {});
// True for http and https addresses with a host.
bool isWebAddress(const QString& url);

}  // namespace HttpGet
