#pragma once
// NimbraTls: how a Nimbra connection sets up and checks TLS (NimbraProtocol.md,
// "Encryption and certificates").
//
// Trust: the certificates of RootCertificate, and of SSLCertificate when it holds no
// private key, are the only anchors when any are given; the server's certificate must
// equal one of them (a pin: the chain errors that an unknown issuer causes are then
// forgiven, nothing else) or chain to one. With none given the system's store decides.
// The host name is always checked, TLS 1.2 is the least version, and no option ignores
// certificate errors: any other error fails the handshake.
// Client identity: SSLCertificate holding a private key (PEM: certificates, then the key,
// which SSLCertificatePassword opens when it is encrypted).

#include <QByteArray>
#include <QString>

class QSslSocket;
struct NimbraConnectSettings;
struct NimbraError;

namespace NimbraTls {

constexpr qint64 kMaxPemBytes = qint64(1) << 20;

// The PEM of a setting that holds either the text itself ("-----BEGIN" in it) or the path
// of a file of at most kMaxPemBytes. False with why (naming the file, never its content).
bool readPem(const QString& textOrPath, QByteArray& pem, QString& why);

// Configures socket for connecting to settings.host: versions, anchors, the client's
// identity and the certificate check. False with error (code 14) for unusable settings.
bool prepare(QSslSocket& socket, const NimbraConnectSettings& settings, NimbraError& error);

// The message for a handshake that failed.
QString handshakeFailure(const QSslSocket& socket, const QString& where);

// After the handshake: for the AES codes 3, 4 and 5, the cipher must be AES with at least
// 128, 192 or 256 bits. False with error otherwise.
bool checkCipher(const QSslSocket& socket, int encryption, NimbraError& error);

}  // namespace NimbraTls
