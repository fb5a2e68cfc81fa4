#pragma once
// The chart request of the Chart page: its query text from the sub-type, the data, the
// size and the window's chart settings (the rows of dbm's table charts, WChartSettings.h),
// the server it goes to, and the fetch itself.
//
// Server: TABLORIA_CHART_SERVER, else the preference CHART_SERVER, both empty by default;
// "https://host[:port]" only, and "/chart" plus the query text are added. Unset, nothing is
// sent and the page says where to set it.
//
// Fetch (ChartFetcher): one GET at a time; its peer's certificate is checked (the system's
// trust store, or Ssl's CA certificates when a caller sets them); the whole request must end
// within TimeoutMs (20 seconds); a reply body over kMaxReply bytes is dropped. Finished is
// raised exactly once per Get, from the event loop, unless the fetcher goes first.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>

class Database;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace ChartRequest {

struct Setting {
    qint64 cidx = 0;
    QString key;
    QString value;
};

// The rows of charts, ordered by key and cidx; none when the query fails.
QList<Setting> ReadSettings(Database& dbm);
// The parameters the settings add (grid, title, legends, colours, axes), in request order.
QString SettingsQuery(const QList<Setting>& settings);
// "?chof=png&cht=" + the sub-type's code, then data, size and settings.
QString QueryText(const QString& subTypeCode, const QString& dataParameter, const QString& sizeParameter,
                  const QList<Setting>& settings);

constexpr char kServerVariable[] = "TABLORIA_CHART_SERVER";
constexpr char kServerPreference[] = "CHART_SERVER";
constexpr char kPath[] = "/chart";
// The configured server, trimmed; empty when unset.
QString Server();
// server + kPath + query, or an invalid URL (and why) when server is no https:// address.
QUrl Url(const QString& server, const QString& query, QString* why = nullptr);

}  // namespace ChartRequest

class ChartFetcher : public QObject {
public:
    explicit ChartFetcher(QObject* parent = nullptr);
    ~ChartFetcher() override;

    // body: the reply's bytes (empty on failure, time-out or an oversized reply); status:
    // the HTTP status (0 without one).
    std::function<void(const QByteArray& body, int status)> Finished;

    void Get(const QUrl& url);
    bool IsFetching() const { return !mReply.isNull(); }

    int TimeoutMs = 20000;
    static constexpr qint64 kMaxReply = 8 * 1024 * 1024;
    // TLS settings of the request; peers are always verified.
    QSslConfiguration Ssl;

private:
    void finish(const QByteArray& body, int status);

    QNetworkAccessManager* mManager = nullptr;
    QPointer<QNetworkReply> mReply;
    QTimer* mTimer = nullptr;
};
