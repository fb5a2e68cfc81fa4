// TLS: the server's certificate is checked against what the connection was given, and
// every failure closes the connection with the reason.

#include "NimbraFixture.h"

#include <QFile>

namespace {

// Adds certificates to the fixture: startTls runs the server with a certificate from the test
// data, and tlsClient makes a client with encryption on that the test still has to connect.
class NimbraTls : public NimbraFixture {
protected:
    // One name stands for two files: "server" gives server.pem and server-key.pem. With clientCa
    // set, the server also demands a certificate from the client.
    void startTls(const QString& name, const QString& clientCa = QString()) {
        NimbraTestServer::Options o;
        o.certificateFile = data(name + ".pem");
        o.keyFile = data(name + "-key.pem");
        if (!clientCa.isEmpty()) o.clientCaFile = data(clientCa);
        startServer(o);
    }
    // Returned unconnected so that a test can change more settings before Connect. These tests use
    // ssl in two ways: as PEM text of a certificate to trust, or as the file with the client's own
    // identity.
    std::unique_ptr<NimbraServer> tlsClient(const QString& root, const QString& ssl = QString()) const {
        auto db = client();
        db->Encryption = NimbraServer::kSSL;
        db->RootCertificate = root;
        db->SSLCertificate = ssl;
        return db;
    }
    static QString text(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Trust may come from either setting, as a file or as PEM text, and from the issuer or the
// server's certificate itself. The query after Connect shows that the encrypted connection also
// carries a large count correctly.
TEST_F(NimbraTls, ServerIsTrustedThroughItsIssuerOrItsOwnCertificate) {
    startTls("server");
    const struct {
        QString root;
        QString ssl;
        int encryption;
    } cases[] = {
        {data("ca.pem"), QString(), NimbraServer::kSSL},         // chains to the given CA (a file)
        {QString(), text(data("ca.pem")), NimbraServer::kSSL},    // the same as PEM text
        {QString(), text(data("server.pem")), NimbraServer::kSSL},  // the server's own certificate
        {data("ca.pem"), QString(), 5},                           // AES-256 asked for
    };
    for (const auto& c : cases) {
        auto db = tlsClient(c.root, c.ssl);
        // Replaces the kSSL set by tlsClient, which matters for the last case.
        db->Encryption = c.encryption;
        ASSERT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
        auto rs = db->SQLSelect("SELECT count(*) FROM big");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), 20000);
    }
}

// A connection that can be cancelled waits through the event loop while connecting: the
// handshake and its checks are the same.
TEST_F(NimbraTls, ACancellableConnectionChecksTheServerTheSameWay) {
    startTls("server");
    int asked = 0;
    auto trusted = tlsClient(data("ca.pem"));
    // The counter starts at 0 and only grows, so this is never true and nothing is cancelled.
    // Setting the callback is enough to make Connect take the cancellable way.
    trusted->ConnectCancelled = [&asked] { return ++asked < 0; };
    ASSERT_TRUE(trusted->Connect()) << trusted->ErrorMessage().toStdString();
    auto rs = trusted->SQLSelect("SELECT count(*) FROM big");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 20000);

    auto untrusted = tlsClient(data("other-ca.pem"));
    untrusted->ConnectCancelled = [&asked] { return ++asked < 0; };
    EXPECT_FALSE(untrusted->Connect());
    EXPECT_EQ(untrusted->ErrorCode(), 14);
    EXPECT_TRUE(untrusted->ErrorMessage().endsWith("The connection was closed.")) << untrusted->ErrorMessage().toStdString();
}

// Each case must fail in Connect, leave the client unconnected and end its message the same way.
// The last one hands over the server's own certificate, which is enough for "server" in the test
// above, but here the name does not match.
TEST_F(NimbraTls, UntrustedServersFailClosed) {
    const struct {
        const char* serverName;
        QString root;
        const char* why;
    } cases[] = {
        {"server", NimbraFixture::data("other-ca.pem"), "The server 127.0.0.1:"},             // the wrong certificate
        {"server", QString(), "The server 127.0.0.1:"},                                       // not in the system's store
        {"wronghost", NimbraFixture::data("ca.pem"), "host name did not match"}, // name mismatch
        {"wronghost", NimbraFixture::data("wronghost.pem"), "host name did not match"}, // a pin does not excuse it
    };
    for (const auto& c : cases) {
        // Starts a new server for the case's certificate; the client made next is aimed at that
        // one.
        startTls(c.serverName);
        auto db = tlsClient(c.root);
        EXPECT_FALSE(db->Connect()) << c.serverName;
        EXPECT_EQ(db->ErrorCode(), 14);
        EXPECT_TRUE(db->ErrorMessage().contains(QLatin1String(c.why))) << db->ErrorMessage().toStdString();
        EXPECT_TRUE(db->ErrorMessage().endsWith("The connection was closed.")) << db->ErrorMessage().toStdString();
        EXPECT_FALSE(db->IsConnected());
    }
}

// Three clients meet one server that demands a certificate: one has none, one cannot open its key,
// and one has both the identity and the right password.
TEST_F(NimbraTls, ClientCertificateWithItsKeyPassword) {
    startTls("server", "ca.pem");
    auto without = tlsClient(data("ca.pem"));
    EXPECT_FALSE(without->Connect());  // the server asks for a certificate

    auto wrongPassword = tlsClient(data("ca.pem"), data("client-identity.pem"));
    wrongPassword->SSLCertificatePassword = "not-it";
    EXPECT_FALSE(wrongPassword->Connect());
    // The message speaks of the key, not of the server, so a wrong password can be told from a
    // refused certificate.
    EXPECT_EQ(wrongPassword->ErrorMessage(),
              "The private key of the client certificate could not be read (is its password right?).");

    auto db = tlsClient(data("ca.pem"), data("client-identity.pem"));
    db->SSLCertificatePassword = "fixture-pass";
    ASSERT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
    EXPECT_TRUE(db->SQLSelect("SELECT 1"));
}

// The server's certificate is a good one, so the failure can only come from the client's setting.
// The first value is taken as a path, the second as PEM text because of its BEGIN line.
TEST_F(NimbraTls, UnreadableCertificateSettings) {
    startTls("server");
    const struct {
        QString setting;
        const char* message;
    } cases[] = {
        {"/nowhere/ca.pem", "The certificate file /nowhere/ca.pem could not be read"},
        {"-----BEGIN CERTIFICATE-----\nbroken\n-----END CERTIFICATE-----\n", "The certificate setting holds no PEM certificate."},
    };
    for (const auto& c : cases) {
        auto db = tlsClient(c.setting);
        EXPECT_FALSE(db->Connect());
        // Only the start is compared, which leaves room for a reason after the file name.
        EXPECT_TRUE(db->ErrorMessage().startsWith(QLatin1String(c.message))) << db->ErrorMessage().toStdString();
    }
}

}  // namespace
