#include "platform/db/NimbraTls.h"

#include "platform/db/NimbraChannel.h"

#include <QFile>
#include <QFileInfo>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>

namespace NimbraTls {

namespace {

// The first "-----BEGIN ... PRIVATE KEY-----" block of pem, or empty.
QByteArray privateKeyBlock(const QByteArray& pem) {
    const qsizetype begin = pem.indexOf("-----BEGIN ");
    for (qsizetype at = begin; at >= 0; at = pem.indexOf("-----BEGIN ", at + 1)) {
        const qsizetype eol = pem.indexOf("-----", at + 11);
        if (eol < 0) break;
        const QByteArray label = pem.mid(at + 11, eol - at - 11);
        if (!label.endsWith("PRIVATE KEY")) continue;
        const QByteArray endMarker = "-----END " + label + "-----";
        const qsizetype end = pem.indexOf(endMarker, eol);
        if (end < 0) break;
        return pem.mid(at, end + endMarker.size() - at);
    }
    return QByteArray();
}

QSslKey readKey(const QByteArray& block, const QString& password) {
    const QByteArray pass = password.toUtf8();
    for (QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        QSslKey key(block, a, QSsl::Pem, QSsl::PrivateKey, pass);
        if (!key.isNull()) return key;
    }
    return QSslKey();
}

struct Material {
    QList<QSslCertificate> anchors;
    QList<QSslCertificate> identity;  // the client's certificate first
    QSslKey key;
};

bool addSetting(const QString& setting, const NimbraConnectSettings& s, Material& m, QString& why) {
    if (setting.isEmpty()) return true;
    QByteArray pem;
    if (!readPem(setting, pem, why)) return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    const QByteArray keyBlock = privateKeyBlock(pem);
    if (certificates.isEmpty()) {
        why = QStringLiteral("The certificate setting holds no PEM certificate.");
        return false;
    }
    if (keyBlock.isEmpty()) {
        m.anchors += certificates;
        return true;
    }
    m.key = readKey(keyBlock, s.sslCertificatePassword);
    if (m.key.isNull()) {
        why = QStringLiteral("The private key of the client certificate could not be read (is its password right?).");
        return false;
    }
    m.identity = certificates;
    return true;
}

bool chainError(QSslError::SslError e) {
    switch (e) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
        return true;
    default:
        return false;
    }
}

// Forgives the errors of a handshake only when the server's own certificate is one of the
// anchors and every error is about the missing chain above it.
void installPinCheck(QSslSocket& socket, const QList<QSslCertificate>& anchors) {
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket, [&socket, anchors](const QList<QSslError>& errors) {
        if (!anchors.contains(socket.peerCertificate())) return;
        for (const QSslError& e : errors)
            if (!chainError(e.error())) return;
        socket.ignoreSslErrors(errors);
    });
}

}  // namespace

bool readPem(const QString& textOrPath, QByteArray& pem, QString& why) {
    if (textOrPath.contains(QLatin1String("-----BEGIN"))) {
        pem = textOrPath.toUtf8();
        return true;
    }
    QFile file(textOrPath);
    if (QFileInfo(file).size() > kMaxPemBytes) {
        why = QStringLiteral("The certificate file %1 is too large.").arg(textOrPath);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("The certificate file %1 could not be read: %2.").arg(textOrPath, file.errorString());
        return false;
    }
    pem = file.read(kMaxPemBytes + 1);
    if (pem.size() > kMaxPemBytes) {
        why = QStringLiteral("The certificate file %1 is too large.").arg(textOrPath);
        return false;
    }
    return true;
}

bool prepare(QSslSocket& socket, const NimbraConnectSettings& s, NimbraError& error) {
    Material m;
    QString why;
    if (!addSetting(s.rootCertificate, s, m, why) || !addSetting(s.sslCertificate, s, m, why)) {
        error = {NimbraWire::kCantOpen, why};
        return false;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m.anchors.isEmpty()) config.setCaCertificates(m.anchors);
    if (!m.identity.isEmpty()) {
        config.setLocalCertificateChain(m.identity);
        config.setPrivateKey(m.key);
    }
    socket.setSslConfiguration(config);
    socket.setPeerVerifyName(s.host);
    if (!m.anchors.isEmpty()) installPinCheck(socket, m.anchors);
    return true;
}

QString handshakeFailure(const QSslSocket& socket, const QString& where) {
    QStringList reasons;
    for (const QSslError& e : socket.sslHandshakeErrors()) reasons << e.errorString();
    if (!reasons.isEmpty())
        return QStringLiteral("The server %1 was not trusted: %2. The connection was closed.")
            .arg(where, reasons.join(QLatin1String("; ")));
    return QStringLiteral("The secure connection to %1 failed: %2.").arg(where, socket.errorString());
}

bool checkCipher(const QSslSocket& socket, int encryption, NimbraError& error) {
    int bits = 0;
    switch (encryption) {
    case 3: bits = 128; break;
    case 4: bits = 192; break;
    case 5: bits = 256; break;
    default: return true;
    }
    const QSslCipher cipher = socket.sessionCipher();
    if (cipher.encryptionMethod().startsWith(QLatin1String("AES")) && cipher.usedBits() >= bits) return true;
    error = {NimbraWire::kCantOpen,
             QStringLiteral("The server chose the cipher %1, which is not the AES-%2 that this connection asks for.")
                 .arg(cipher.name())
                 .arg(bits)};
    return false;
}

}  // namespace NimbraTls
