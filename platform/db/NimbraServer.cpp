/*
 * Runs SQL for the program over a replaceable transport and keeps the outcome as an error state on
 * the server object. Connect() checks the settings, asks the factory for a logged-in transport and
 * hooks up its callbacks. Statements then pass through requireOpen(), which clears the last error,
 * and run(), which wraps any rows in a RecordSet. A lost connection only records its error; the
 * dead transport stays until Connect() or Close() drops it.
 */
#include "platform/db/NimbraServer.h"

#include "platform/CoreDumps.h"
#include "platform/db/NimbraClient.h"
#include "platform/db/NimbraStatement.h"
#include "platform/db/NimbraWire.h"

namespace {
// A static inside the function is set up on first use, so it is ready even when called while other
// globals are still being initialised.
NimbraServer::TransportFactory& factory() {
    static NimbraServer::TransportFactory f = NimbraServer::DefaultTransportFactory();
    return f;
}

const QString kNotConnected = QStringLiteral("The database is not connected.");
}  // namespace

// Takes effect at the next Connect() that opens a connection; a live transport stays. An empty
// function makes Connect() fail with the message that the client is not available.
void NimbraServer::SetTransportFactory(TransportFactory f) { factory() = std::move(f); }

NimbraServer::TransportFactory NimbraServer::DefaultTransportFactory() { return &openNimbraTransport; }

NimbraServer::~NimbraServer() { Close(); }

// Does nothing but clear the error when already connected, so changed settings need a Close()
// first.
bool NimbraServer::Connect() {
    clearError();
    if (IsConnected()) return true;
    mTransport.reset();  // one that broke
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
    if (!Password.isEmpty() || !SSLCertificatePassword.isEmpty()) CoreDumps::keyEntered();
    int code = 0;
    QString message;
    std::unique_ptr<NimbraTransport> transport = factory()(*this, code, message);
    if (!transport) {
        // The transport's own message wins; the general one fills in only when it gave none.
        setError(code, message.isEmpty() ? QStringLiteral("Unable to connect to %1:%2.").arg(Host).arg(Port) : message);
        return false;
    }
    // Set only after a successful login, so a failure while connecting arrives through code and
    // message instead. The callback holds this object's pointer, so Close() must clear it.
    transport->ConnectionLost = [this](int c, const QString& m) { connectionLost(c, m); };
    // Passes on a check that was set before there was a connection.
    transport->setStopCheck(mStopCheck);
    mTransport = std::move(transport);
    return true;
}

// The interval is ignored. The check is kept here as well as in the transport, so that it survives
// a reconnect.
bool NimbraServer::SetProgressHandler(int, std::function<bool()> check) {
    mStopCheck = std::move(check);
    if (mTransport) mTransport->setStopCheck(mStopCheck);
    return true;
}

void NimbraServer::Close() {
    if (!mTransport) return;
    mTransport->ConnectionLost = nullptr;
    mTransport->close();
    mTransport.reset();
}

bool NimbraServer::IsConnected() const { return mTransport && mTransport->isOpen(); }

void NimbraServer::connectionLost(int code, const QString& message) { setError(code, message); }

bool NimbraServer::requireOpen() {
    clearError();
    if (IsConnected()) return true;
    setError(kMisuse, kNotConnected);
    return false;
}

// A null rows tells the server that no rows are wanted. The trace is emitted before sending, so a
// statement that fails is traced too, but not one refused for want of a connection.
bool NimbraServer::run(const QString& sql, const SqlParams& params, std::unique_ptr<RecordSet>* rows,
                       RecordSet::Retention retention) {
    if (!requireOpen()) return false;
    emitTrace(sql);
    std::unique_ptr<RowSource> source;
    int code = 0;
    QString message;
    if (!mTransport->execute(sql, params, false, rows ? &source : nullptr, code, message)) {
        setError(code, message);
        return false;
    }
    if (rows) {
        auto rs = std::make_unique<RecordSet>(std::move(source), retention);
        // The record set can already carry an error once built; it is then reported as the
        // statement's own and rows is left untouched.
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

// Returns nothing, so a caller learns of a failure only from the error state.
void NimbraServer::SQLExecute(const QString& sql, const SqlParams& params) { run(sql, params, nullptr); }

bool NimbraServer::BeginTransaction() { return run(QStringLiteral("BEGIN TRANSACTION;"), {}, nullptr); }

// Without an open transaction this succeeds and sends nothing. The open check comes first because
// mTransport may be null.
bool NimbraServer::Commit() {
    if (!requireOpen()) return false;
    return mTransport->inTransaction() ? run(QStringLiteral("COMMIT;"), {}, nullptr) : true;
}

bool NimbraServer::Rollback() {
    if (!requireOpen()) return false;
    return mTransport->inTransaction() ? run(QStringLiteral("ROLLBACK;"), {}, nullptr) : true;
}

bool NimbraServer::InTransaction() const { return IsConnected() && mTransport->inTransaction(); }

bool NimbraServer::prepareStatement(const QString& sql, QStringList& parameters, QStringList& columns) {
    if (!requireOpen()) return false;
    int code = 0;
    QString message;
    if (mTransport->prepare(sql, parameters, columns, code, message)) return true;
    setError(code, message);
    return false;
}

// Asks the server at once, so bad SQL gives nullptr and an error here, before any statement object
// exists.
std::unique_ptr<NimbraPreparedStatement> NimbraServer::Prepare(const QString& sql) {
    QStringList parameters, columns;
    if (!prepareStatement(sql, parameters, columns)) return nullptr;
    return std::unique_ptr<NimbraPreparedStatement>(
        new NimbraPreparedStatement(this, mTransport, sql, std::move(parameters), std::move(columns)));
}

std::unique_ptr<NimbraVM> NimbraServer::Compile(const QString& sql) {
    QStringList parameters, columns;
    if (!prepareStatement(sql, parameters, columns)) return nullptr;
    return std::unique_ptr<NimbraVM>(new NimbraVM(this, mTransport, sql, std::move(parameters), std::move(columns)));
}

namespace NimbraPlugin {
QString Version() { return QStringLiteral("1.0 (protocol %1)").arg(NimbraWire::kVersion); }
}  // namespace NimbraPlugin
