/*
 * Posts a form over HTTPS and turns what happens into one outcome with a reason. Send clears the
 * earlier post through Abort, checks the address, then leaves the work to the network manager and
 * a single-shot timer; a finished reply and a time-out both arrive in reply_Finished. Outcomes
 * leave through finishLater, tagged with mGeneration, so one overtaken by a later Send or Abort is
 * thrown away. The helpers at the end build the address from settings.
 */
#include "app/crash/ReportSender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"

ReportSender::ReportSender(QObject* parent)
    : QObject(parent), Ssl(QSslConfiguration::defaultConfiguration()) {
    mManager = new QNetworkAccessManager(this);
    mTimer = new QTimer(this);
    mTimer->setSingleShot(true);
    connect(mTimer, &QTimer::timeout, this, [this] { timer_Action(); });
}

ReportSender::~ReportSender() { Abort(); }

QByteArray ReportSender::EncodeForm(const FormFields& fields) {
    QStringList pairs;
    for (const auto& [name, value] : fields) pairs << Utils::URLEncode(name) + u'=' + Utils::URLEncode(value);
    return pairs.join(u'&').toLatin1();
}

bool ReportSender::IsSending() const { return mReply != nullptr; }

void ReportSender::Abort() {
    ++mGeneration;  // a queued outcome of an earlier Send is dropped
    mTimer->stop();
    if (QNetworkReply* reply = mReply.data()) {
        // mReply is cleared and the signals are cut before abort(), because abort() emits finished
        // and reply_Finished would then report a post that was dropped on purpose.
        mReply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ReportSender::finishLater(Outcome outcome, const QString& reason) {
    const int generation = mGeneration;
    // With this as the timer's context, the call is dropped when the sender is destroyed first.
    // Finished is looked up only when the timer fires.
    QTimer::singleShot(0, this, [this, generation, outcome, reason] {
        if (generation == mGeneration && Finished) Finished(outcome, reason);
    });
}

void ReportSender::Send(const QString& endpoint, const FormFields& fields) {
    Abort();
    if (endpoint.trimmed().isEmpty()) {
        finishLater(Outcome::NotConfigured, QStringLiteral("No report address is set."));
        return;
    }
    // The report carries the user's text and e-mail address: only a checked TLS peer gets it.
    const QUrl url(endpoint.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        finishLater(Outcome::Failed,
                    QStringLiteral("The report address \"%1\" is no https:// address.").arg(endpoint.trimmed()));
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Verification is forced on a copy: a caller's Ssl can bring its own CA certificates but not a
    // looser verify mode.
    QSslConfiguration ssl = Ssl;
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);

    mTimedOut = false;
    mReply = mManager->post(request, EncodeForm(fields));
    connect(mReply, &QNetworkReply::finished, this, [this] { reply_Finished(); });
    mTimer->start(std::max(1, TimeoutMs));
}

void ReportSender::timer_Action() {
    mTimedOut = true;
    if (mReply) mReply->abort();  // finishes the reply, which reports the time-out
}

void ReportSender::reply_Finished() {
    QNetworkReply* reply = mReply.data();
    if (!reply) return;
    mReply = nullptr;
    mTimer->stop();
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Outcome outcome = Outcome::Failed;
    QString reason;
    // Tested first, since the abort from timer_Action would otherwise read as a cancelled
    // operation. Seconds are rounded up: 1500 ms gives 2, 18000 ms gives 18.
    if (mTimedOut) {
        reason = QStringLiteral("The report server did not answer within %1 seconds.").arg((TimeoutMs + 999) / 1000);
    } else if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        outcome = Outcome::Delivered;
    } else if (status != 0 && (status < 200 || status >= 300)) {
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        reason = QStringLiteral("The report server answered %1 %2.").arg(status).arg(phrase).trimmed();
    } else {
        // Reached when no status came (connection refused, TLS failure) or when a 2xx answer broke
        // off.
        reason = reply->errorString();
    }
    finishLater(outcome, reason);
}

namespace ReportEndpoints {
namespace {
QString endpointSetting(const char* environment, const char* preference) {
    const QString fromEnvironment = qEnvironmentVariable(environment).trimmed();
    // A blank variable counts as unset, and the preference is read instead.
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return Pref::Get(QLatin1String(preference)).toString().trimmed();
}
}  // namespace

QString ReportServer() { return endpointSetting("TABLORIA_REPORT_SERVER", "REPORT_SERVER"); }

QString WebServer() { return endpointSetting("TABLORIA_WEB_SERVER", "WEB_SERVER"); }

QString On(const QString& server, const char* path) {
    QString base = server.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    // Tested after the slashes are dropped, so a server of "/" alone also gives an empty address,
    // which Send answers with NotConfigured.
    if (base.isEmpty()) return QString();
    return base + QLatin1String(path);
}

}  // namespace ReportEndpoints
