/*
 * Turns the stored chart settings into request text, works out the server address and fetches the
 * picture. ReadSettings supplies the rows that SettingsQuery folds into parameters, QueryText puts
 * type, data and size in front of them, and Url joins the result to the address from Server.
 * ChartFetcher then runs the GET: mReply marks the current request, and its completion, time-out
 * and size cut-off meet in one finished handler that reports through Finished.
 */
#include "mainwindow/pages/chart/ChartRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "app/prefs/Pref.h"
#include "mainwindow/pages/chart/ChartParameters.h"
#include "platform/db/Database.h"

namespace ChartRequest {

QList<Setting> ReadSettings(Database& dbm) {
    QList<Setting> out;
    const auto rs = dbm.SQLSelect(QStringLiteral("SELECT cidx, ckey, cvalue FROM charts ORDER BY ckey, cidx"));
    // A null result set ends the loop before it starts, so a failed query reads as no settings.
    for (; rs && !rs->AfterLastRow(); rs->MoveNext())
        out.append({rs->IdxField(1).IntegerValue(), rs->IdxField(2).StringValue(), rs->IdxField(3).StringValue()});
    return out;
}

// One pass over the rows. Switches and background go straight to appended in row order; titles,
// grid steps, legends and labels are collected first, because their parameters join several rows.
// Label rows "Jan" and "Feb" under x_label, with no y_label, end as "&chxt=x&chxl=0:|Jan|Feb".
QString SettingsQuery(const QList<Setting>& settings) {
    QString appended, title1, title2, xGrid, yGrid;
    QStringList legendTexts, legendColours, xLabels, yLabels;
    for (const Setting& s : settings) {
        const QString& v = s.value;
        if (s.key == QLatin1String("automatic_scaling")) appended += QStringLiteral("&chds=a");
        else if (s.key == QLatin1String("background_color")) appended += QStringLiteral("&chf=bg,s,") + ChartParameters::ConvertColor(v);
        else if (s.key == QLatin1String("legend_color")) {
            // More than one character is required, which drops both empty text and the " " that
            // stands for no colour.
            if (v.size() > 1) legendColours << ChartParameters::ConvertColor(v);
        } else if (s.key == QLatin1String("legend_text")) {
            if (!v.isEmpty() && v != QLatin1String(" ")) legendTexts << ChartParameters::Encode(v);
        } else if (s.key == QLatin1String("title")) {
            // Titles stay raw here because GetTitle does the encoding; encoding them twice would
            // garble them.
            if (s.cidx == 1) title1 = v;
            else if (s.cidx == 2) title2 = v;
        } else if (s.key == QLatin1String("vertical_legends")) appended += QStringLiteral("&chdlp=t");
        else if (s.key == QLatin1String("x_grid")) xGrid = v;
        else if (s.key == QLatin1String("y_grid")) yGrid = v;
        else if (s.key == QLatin1String("x_label")) {
            if (!v.isEmpty()) xLabels << ChartParameters::Encode(v);
        } else if (s.key == QLatin1String("y_label")) {
            if (!v.isEmpty()) yLabels << ChartParameters::Encode(v);
        }
    }
    QString q = appended;
    // The grid parameter carries both steps as a pair, so one step alone adds nothing.
    if (!xGrid.isEmpty() && !yGrid.isEmpty())
        q += QStringLiteral("&chg=") + ChartParameters::Encode(xGrid) + u',' + ChartParameters::Encode(yGrid);
    q += ChartParameters::GetTitle(title1, title2);
    if (!legendTexts.isEmpty()) q += QStringLiteral("&chdl=") + legendTexts.join(u'|');
    if (!legendColours.isEmpty()) q += QStringLiteral("&chco=") + legendColours.join(u',');
    // The number before each label list is the axis's position in chxt: with both axes y is 1, but
    // alone it is 0.
    if (!xLabels.isEmpty() && !yLabels.isEmpty())
        q += QStringLiteral("&chxt=x,y&chxl=0:|") + xLabels.join(u'|') + QStringLiteral("|1:|") + yLabels.join(u'|');
    else if (!xLabels.isEmpty()) q += QStringLiteral("&chxt=x&chxl=0:|") + xLabels.join(u'|');
    else if (!yLabels.isEmpty()) q += QStringLiteral("&chxt=y&chxl=0:|") + yLabels.join(u'|');
    return q;
}

QString QueryText(const QString& subTypeCode, const QString& dataParameter, const QString& sizeParameter,
                  const QList<Setting>& settings) {
    // Only the type code is encoded here; the data and size parameters arrive finished, with their
    // own "&" and key.
    return QStringLiteral("?chof=png&cht=") + ChartParameters::Encode(subTypeCode) + dataParameter + sizeParameter +
           SettingsQuery(settings);
}

QString Server() {
    // Trimming comes before the test, so a variable of blanks counts as unset and the preference
    // decides.
    const QString fromEnvironment = qEnvironmentVariable(kServerVariable).trimmed();
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return Pref::Get(QLatin1String(kServerPreference)).toString().trimmed();
}

QUrl Url(const QString& server, const QString& query, QString* why) {
    QString base = server.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    const QUrl check(base, QUrl::StrictMode);
    if (!check.isValid() || check.scheme() != QLatin1String("https") || check.host().isEmpty() ||
        !check.query().isEmpty() || !check.fragment().isEmpty()) {
        if (why) *why = QStringLiteral("The chart server \"%1\" is no https:// address.").arg(base);
        return QUrl();
    }
    // The query text is percent-encoded already; TolerantMode keeps it as it is.
    return QUrl(base + QLatin1String(kPath) + query, QUrl::TolerantMode);
}

}  // namespace ChartRequest

ChartFetcher::ChartFetcher(QObject* parent)
    : QObject(parent), Ssl(QSslConfiguration::defaultConfiguration()) {
    mManager = new QNetworkAccessManager(this);
    mTimer = new QTimer(this);
    mTimer->setSingleShot(true);
    // The time-out only aborts; abort raises finished, and that handler reports the result with an
    // empty body.
    connect(mTimer, &QTimer::timeout, this, [this] {
        if (mReply) mReply->abort();
    });
}

ChartFetcher::~ChartFetcher() {
    // Cleared first because abort raises finished at once, which would otherwise call back into an
    // owner that may be going away itself.
    Finished = nullptr;
    if (mReply) mReply->abort();
}

void ChartFetcher::Get(const QUrl& url) {
    if (mReply) {
        QNetworkReply* old = mReply.data();
        // Cleared before abort so that the old reply's finished handler sees a reply that is no
        // longer current and returns without raising Finished or stopping the timer.
        mReply = nullptr;
        old->abort();
        old->deleteLater();
    }
    QNetworkRequest request(url);
    // Redirects from https to plain http are refused, so the scheme check in Url holds for the
    // whole chain.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QSslConfiguration ssl = Ssl;
    // Set on the copy, after the caller's settings, so Ssl can bring its own CA certificates but
    // cannot switch the check off.
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    QNetworkReply* reply = mManager->get(request);
    mReply = reply;
    // A reply that grows past the cap is cut off at once.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (reply == mReply && received > kMaxReply) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != mReply) return;
        // Request state is reset before finish, so a Finished callback can call Get again without
        // its new reply or timer being undone here.
        mReply = nullptr;
        mTimer->stop();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted reply is closed and has nothing to read. Other errors still hand over what
        // arrived, along with the HTTP status.
        QByteArray body = reply->error() == QNetworkReply::OperationCanceledError ? QByteArray() : reply->readAll();
        if (body.size() > kMaxReply) body.clear();
        finish(body, status);
    });
    // Starting a running timer restarts it, so a replacing request gets its full time.
    mTimer->start(std::max(1, TimeoutMs));
}

void ChartFetcher::finish(const QByteArray& body, int status) {
    if (Finished) Finished(body, status);
}
