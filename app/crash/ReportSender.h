#pragma once
// ReportSender: posts one report form to a report endpoint over HTTPS and says whether it
// was delivered.
//
// States: Idle -> Sending -> Idle. Send starts a post (a post still running is dropped
// first); Finished is raised exactly once per Send, always from the event loop (never
// inside Send), unless Abort or the object's end comes first.
//
// Outcomes: Delivered only when an https:// endpoint answered with an HTTP 2xx status
// after its certificate checked out (the system's trust store, or Ssl's CA certificates
// when a caller sets them); the answer's body is not read. NotConfigured when the
// endpoint is empty. Failed for anything else (no https address, refused, a TLS failure,
// no answer within TimeoutMs, an HTTP error), with a reason for the user that names no
// field of the form.
//
// The form is "application/x-www-form-urlencoded": each name and value percent-encoded,
// joined as name=value pairs with "&", in the order given.
//
// Endpoints come from settings with empty defaults: an environment variable, else a
// preference, holding the server's address ("https://reports.example.org"); the fixed
// path is appended. Unset means the feature says it is not configured.

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

using FormFields = std::vector<std::pair<QString, QString>>;

class ReportSender : public QObject {
public:
    enum class Outcome { Delivered, NotConfigured, Failed };

    explicit ReportSender(QObject* parent = nullptr);
    ~ReportSender() override;

    void Send(const QString& endpoint, const FormFields& fields);
    bool IsSending() const;
    // Drops a running post without raising Finished.
    void Abort();

    // The whole post, connecting included, must end within this time.
    int TimeoutMs = 18000;
    // TLS settings of the post; peers are always verified.
    QSslConfiguration Ssl;
    std::function<void(Outcome outcome, const QString& reason)> Finished;

    static QByteArray EncodeForm(const FormFields& fields);

private:
    void finishLater(Outcome outcome, const QString& reason);
    void reply_Finished();
    void timer_Action();

    QNetworkAccessManager* mManager = nullptr;
    QPointer<QNetworkReply> mReply;
    QTimer* mTimer = nullptr;
    bool mTimedOut = false;
    int mGeneration = 0;
};

namespace ReportEndpoints {

constexpr char kReportPath[] = "/code/crash_report.php";
constexpr char kNewsPath[] = "/news/tabloria/index.php";
constexpr char kProductPath[] = "/tabloria/";

// The server that receives crash and feedback reports: TABLORIA_REPORT_SERVER, else the
// preference REPORT_SERVER. Empty when unset.
QString ReportServer();
// The maker's web server (news page, product page, fatal-error reports):
// TABLORIA_WEB_SERVER, else the preference WEB_SERVER. Empty when unset.
QString WebServer();
// server (trailing "/" dropped) followed by path; empty for an empty server.
QString On(const QString& server, const char* path);

}  // namespace ReportEndpoints
