/*
 * Fetches one web address and waits for the answer in a local event loop, so other events of the
 * thread still run during the call. A timeout, the size limit or the caller's stop function can
 * abort the request, and each sets its own flag. Once the loop ends, the flags decide the error
 * text.
 */
#include "scripting/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace HttpGet {

bool isWebAddress(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

Result fetch(const QString& url, int timeoutSeconds, long long maxBytes, const std::function<bool()>& stop) {
    Result result;
    if (!isWebAddress(url)) {
        result.error = QStringLiteral("Only http and https addresses can be fetched.");
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);  // owned by the manager
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLong = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // The flag is set before abort(), which itself makes the reply finish with an error; the
        // flags are tested ahead of reply->error() so that the real cause is reported.
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > maxBytes && !tooLong) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool stopped = false;
    QTimer poll;
    if (stop) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (stopped || !stop()) return;
            stopped = true;
            reply->abort();
        });
        poll.start(kStopPollMilliseconds);
    }
    // Zero or a negative timeout means 30 seconds. The limit covers the whole request, as progress
    // does not restart the timer.
    timer.start((timeoutSeconds > 0 ? timeoutSeconds : 30) * 1000);
    // A reply that has already finished would not signal again, and the loop would have nothing to
    // end it.
    if (!reply->isFinished()) loop.exec();
    poll.stop();
    timer.stop();
    if (stopped)
        result.error = QStringLiteral("The request was stopped.");
    else if (timedOut)
        result.error = QStringLiteral("The request timed out.");
    else if (tooLong)
        result.error = QStringLiteral("The answer is larger than allowed.");
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else {
        result.body = reply->readAll();
        // The body's actual size is checked as well as the reported progress; exactly maxBytes is
        // still accepted.
        if (result.body.size() > maxBytes) {
            result.body.clear();
            result.error = QStringLiteral("The answer is larger than allowed.");
        } else {
            result.ok = true;
        }
    }
    return result;
}

}  // namespace HttpGet
