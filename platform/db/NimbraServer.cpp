#include "platform/db/NimbraServer.h"

namespace {
NimbraServer::TransportFactory& factory() {
    static NimbraServer::TransportFactory f;
    return f;
}
}  // namespace

void NimbraServer::SetTransportFactory(TransportFactory f) { factory() = std::move(f); }

NimbraServer::~NimbraServer() { Close(); }

bool NimbraServer::Connect() {
    clearError();
    if (IsConnected()) return true;
    if (Host.trimmed().isEmpty()) {
        setError(kMisuse, QStringLiteral("No server host was given."));
        return false;
    }
    if (Port < 1 || Port > 65535) {
        setError(kMisuse, QStringLiteral("The port %1 is not a valid port number (1 to 65535).").arg(Port));
        return false;
    }
    if (!factory()) {
        setError(kError, QStringLiteral("Unable to connect to %1:%2: the Nimbra client is not available.")
                             .arg(Host).arg(Port));
        return false;
    }
    int code = 0;
    QString message;
    mTransport = factory()(*this, code, message);
    if (!mTransport) {
        setError(code, message.isEmpty() ? QStringLiteral("Unable to connect to %1:%2.").arg(Host).arg(Port) : message);
        return false;
    }
    return true;
}

void NimbraServer::Close() {
    if (mTransport) mTransport->close();
    mTransport.reset();
    mInTransaction = false;
}

bool NimbraServer::run(const QString& sql, const SqlParams& params, std::unique_ptr<RecordSet>* rows,
                       RecordSet::Retention retention) {
    clearError();
    if (!mTransport) {
        setError(kMisuse, QStringLiteral("The database is not connected."));
        return false;
    }
    emitTrace(sql);
    std::unique_ptr<RowSource> source;
    int code = 0;
    QString message;
    if (!mTransport->execute(sql, params, rows ? &source : nullptr, code, message)) {
        setError(code, message);
        return false;
    }
    if (rows) {
        auto rs = std::make_unique<RecordSet>(std::move(source), retention);
        if (rs->Error()) {
            setError(rs->ErrorCode(), rs->ErrorMessage());
            return false;
        }
        *rows = std::move(rs);
    }
    return true;
}

std::unique_ptr<RecordSet> NimbraServer::SQLSelect(const QString& sql, const SqlParams& params,
                                                   RecordSet::Retention retention) {
    std::unique_ptr<RecordSet> rs;
    return run(sql, params, &rs, retention) ? std::move(rs) : nullptr;
}

void NimbraServer::SQLExecute(const QString& sql, const SqlParams& params) { run(sql, params, nullptr); }

bool NimbraServer::BeginTransaction() {
    mInTransaction = run(QStringLiteral("BEGIN TRANSACTION;"), {}, nullptr);
    return mInTransaction;
}

bool NimbraServer::endTransaction(const char* sql) {
    if (mInTransaction) {
        mInTransaction = false;
        return run(QString::fromLatin1(sql), {}, nullptr);
    }
    clearError();
    if (IsConnected()) return true;  // nothing open: nothing to do
    setError(kMisuse, QStringLiteral("The database is not connected."));
    return false;
}

bool NimbraServer::Commit() { return endTransaction("COMMIT;"); }

bool NimbraServer::Rollback() { return endTransaction("ROLLBACK;"); }
