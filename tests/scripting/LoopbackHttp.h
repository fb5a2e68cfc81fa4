#pragma once
// A loopback HTTP server for tests: answers every request with the given body (status 200)
// and records the request paths. Runs on the test's event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttp : public QTcpServer {
public:
    explicit LoopbackHttp(QByteArray body) : mBody(std::move(body)) {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    mRequest += socket->readAll();
                    if (!mRequest.contains("\r\n\r\n")) return;
                    paths << QString::fromLatin1(mRequest.split(' ').value(1));
                    mRequest.clear();
                    if (silent) return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(mBody.size()) + "\r\n\r\n" + mBody);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path = QStringLiteral("/")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    QStringList paths;
    bool silent = false;  // take requests and never answer

private:
    QByteArray mBody;
    QByteArray mRequest;
};
