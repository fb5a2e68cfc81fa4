// Posting reports to a loopback HTTPS server: what is delivered, and every way a post can
// fail without being taken for a delivery.

#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include "app/crash/ReportSender.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/LoopbackReportServer.h"

namespace {

// Posts a form to a loopback HTTPS server and checks how the sender reports the result. Each Post
// joins a sender to a record of its Finished calls: a test calls send, waits with waitDone, then
// reads outcome and reason. The callback captures the Post's own address, so a Post must stay
// where it was built. The server's request count shows separately whether anything arrived, which
// the outcome alone cannot tell.
struct Post {
    ReportSender sender;
    int finished = 0;
    std::optional<ReportSender::Outcome> outcome;
    QString reason;

    Post() {
        // Set before any send, so the server's Trusted certificate is accepted; the Untrusted one
        // is still refused under this same configuration.
        sender.Ssl = LoopbackReportServer::trustingClient();
        sender.Finished = [this](ReportSender::Outcome o, const QString& r) {
            // A count rather than a flag, so that tests can tell no call, one call and a repeated
            // call apart.
            ++finished;
            outcome = o;
            reason = r;
        };
    }
    void send(const QString& endpoint) {
        // The message carries a space, "&", "=", a line break and a non-ASCII letter, each of
        // which would be damaged or split the form if sent unescaped.
        sender.Send(endpoint, {{"subject", "Bug report"}, {"message", "a b&c=d\nü"}});
        EXPECT_EQ(finished, 0);  // never raised inside Send
    }
    // Callers assert on this, because outcome stays empty until Finished has run.
    bool waitDone() {
        return waitFor([this] { return finished > 0; });
    }
};

}  // namespace

TEST(ReportSender, AFormIsEncodedFieldByFieldInOrder) {
    // A raw "&" or "=" inside a value would start a new field or value on the server. A space
    // becomes %20 rather than "+", and "ü" takes two escapes because it is two bytes in UTF-8.
    EXPECT_EQ(ReportSender::EncodeForm({{"subject", "Crash report"}, {"message", "a&b=c/ü\n"}}),
              "subject=Crash%20report&message=a%26b%3Dc%2F%C3%BC%0A");
    EXPECT_EQ(ReportSender::EncodeForm({}), "");
}

TEST(ReportSender, ADeliveredReportReachesTheServerAsAForm) {
    LoopbackReportServer server;
    Post post;
    post.send(server.address() + "/code/crash_report.php");
    EXPECT_TRUE(post.sender.IsSending());
    ASSERT_TRUE(post.waitDone());
    EXPECT_EQ(post.outcome, ReportSender::Outcome::Delivered) << post.reason.toStdString();
    EXPECT_FALSE(post.sender.IsSending());
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(server.method, "POST");
    EXPECT_EQ(server.path, "/code/crash_report.php");
    EXPECT_EQ(server.contentType, "application/x-www-form-urlencoded");
    const auto fields = LoopbackReportServer::formFields(server.body);
    EXPECT_EQ(fields.value("subject"), "Bug report");
    EXPECT_EQ(fields.value("message"), "a b&c=d\nü");
    // Looked up by name, the decoded fields say nothing about order, so the raw body is checked
    // for it.
    EXPECT_TRUE(server.body.startsWith("subject="));
}

TEST(ReportSender, EveryFailureIsReportedAsNotDelivered) {
    // The last three cases carry status 200, so their failure cannot come from the status;
    // reasonPart pins down the cause. The stalling case runs with a limit of 400 ms, which the
    // reason is expected to give as 1 second.
    const struct {
        const char* name;
        LoopbackReportServer::Certificate certificate;
        LoopbackReportServer::Mode mode;
        int status;
        const char* reasonPart;
    } cases[] = {
        {"server error", LoopbackReportServer::Certificate::Trusted, LoopbackReportServer::Mode::Answer, 500, "500"},
        {"not found", LoopbackReportServer::Certificate::Trusted, LoopbackReportServer::Mode::Answer, 404, "404"},
        {"untrusted certificate", LoopbackReportServer::Certificate::Untrusted, LoopbackReportServer::Mode::Answer, 200,
         "certificate"},
        {"stalls", LoopbackReportServer::Certificate::Trusted, LoopbackReportServer::Mode::Stall, 200,
         "did not answer within 1 seconds"},
        {"drops mid-answer", LoopbackReportServer::Certificate::Trusted, LoopbackReportServer::Mode::Drop, 200, "closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackReportServer server(c.certificate);
        server.mode = c.mode;
        server.status = c.status;
        Post post;
        // Only the stalling server should meet the time-out; the others get time to spare on a
        // loaded machine.
        post.sender.TimeoutMs = c.mode == LoopbackReportServer::Mode::Stall ? 400 : 5000;
        post.send(server.address() + "/code/crash_report.php");
        ASSERT_TRUE(post.waitDone());
        EXPECT_EQ(post.outcome, ReportSender::Outcome::Failed);
        EXPECT_FALSE(post.reason.isEmpty());
        EXPECT_TRUE(post.reason.contains(QLatin1String(c.reasonPart))) << post.reason.toStdString();
        EXPECT_FALSE(post.reason.contains("message")) << "the form stays out of the reason";
        // Nothing more comes later.
        QTest::qWait(50);
        // A second call would make this 2, which outcome could not show if both calls said Failed.
        EXPECT_EQ(post.finished, 1);
    }
}

TEST(ReportSender, AnUntrustedCertificateNeverGetsTheForm) {
    LoopbackReportServer server(LoopbackReportServer::Certificate::Untrusted);
    Post post;
    post.send(server.address() + "/code/crash_report.php");
    ASSERT_TRUE(post.waitDone());
    EXPECT_EQ(post.outcome, ReportSender::Outcome::Failed);
    // A Failed outcome would also fit a form sent first and rejected later; zero requests shows
    // that the form never got there.
    EXPECT_EQ(server.requests, 0);
}

TEST(ReportSender, NoAddressOrNoHttpsAddressSendsNothing) {
    LoopbackReportServer server;
    // Same host and port as the running server, so a sender that ignored the scheme would be
    // aiming at a live listener.
    const QString plain = QString(server.address()).replace("https://", "http://");
    // An empty or blank endpoint counts as not configured, while one that is given but unusable is
    // a failure: plain http, no scheme, or no host between the slashes. Each still answers through
    // Finished, after Send has returned.
    const struct {
        QString endpoint;
        ReportSender::Outcome outcome;
    } cases[] = {
        {"", ReportSender::Outcome::NotConfigured},
        {"   ", ReportSender::Outcome::NotConfigured},
        {plain + "/code/crash_report.php", ReportSender::Outcome::Failed},
        {"reports.example.org/code/crash_report.php", ReportSender::Outcome::Failed},
        {"https:///code/crash_report.php", ReportSender::Outcome::Failed},
    };
    for (const auto& c : cases) {
        Post post;
        post.send(c.endpoint);
        ASSERT_TRUE(post.waitDone()) << c.endpoint.toStdString();
        EXPECT_EQ(post.outcome, c.outcome) << c.endpoint.toStdString();
    }
    EXPECT_EQ(server.requests, 0);
}

TEST(ReportSender, AnAbortedPostFinishesNever) {
    LoopbackReportServer server;
    server.mode = LoopbackReportServer::Mode::Stall;
    Post post;
    post.send(server.address() + "/code/crash_report.php");
    // Waits until the request has arrived, so that Abort meets a post in flight and not one still
    // connecting.
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    post.sender.Abort();
    EXPECT_FALSE(post.sender.IsSending());
    QTest::qWait(100);
    EXPECT_EQ(post.finished, 0);
}

TEST(ReportSender, EndpointsComeFromTheEnvironmentBeforeThePreferences) {
    AppFixture f;
    // Overrides both variables for the whole test, so values set on the machine running it cannot
    // hide the preferences.
    ScopedEnvironment noReport("TABLORIA_REPORT_SERVER", QString());
    ScopedEnvironment noWeb("TABLORIA_WEB_SERVER", QString());
    EXPECT_EQ(ReportEndpoints::ReportServer(), "");
    EXPECT_EQ(ReportEndpoints::WebServer(), "");
    Pref::Set("REPORT_SERVER", " https://reports.example.org/ ");
    Pref::Set("WEB_SERVER", "https://www.example.org");
    EXPECT_EQ(ReportEndpoints::ReportServer(), "https://reports.example.org/");
    // The preference lost its surrounding blanks but kept its trailing slash, and joining it to
    // the path must not double that slash.
    EXPECT_EQ(ReportEndpoints::On(ReportEndpoints::ReportServer(), ReportEndpoints::kReportPath),
              "https://reports.example.org/code/crash_report.php");
    {
        // Only the report variable is set here, so the web server still comes from its preference:
        // each endpoint falls back on its own.
        ScopedEnvironment report("TABLORIA_REPORT_SERVER", "https://127.0.0.1:4443");
        EXPECT_EQ(ReportEndpoints::ReportServer(), "https://127.0.0.1:4443");
        EXPECT_EQ(ReportEndpoints::WebServer(), "https://www.example.org");
    }
    // Without a server the result is empty and not a bare path, so Send would see it as not
    // configured rather than as a bad address.
    EXPECT_EQ(ReportEndpoints::On("", ReportEndpoints::kReportPath), "");
}
