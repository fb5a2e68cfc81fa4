/*
 * Answers one client's requests on a test database server by running them on a SQLite connection
 * that belongs to the session. Bytes from the socket go through a frame reader to a dispatcher,
 * which accepts only a login until that succeeds and then releases cursors before it serves the
 * request. A result that does not fit one batch stays behind as a live statement that later
 * fetches step further, so statements must go before the connection they were compiled on.
 * Settings shared with the server can silence the session, cut a result short, repeat it without
 * end or replace a reply, and shared counters show what is open. Ending goes through one path that
 * may be entered again while it runs.
 */
#include "tests/support/NimbraTestSession.h"

#include "platform/db/SQLite3Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpSocket>

using namespace NimbraWire;

namespace {
// Soft limit of a batch, tested after a row is added, so the row that crosses it still goes out.
// With rows of 400000 bytes the sum runs 400000, 800000, 1200000, and the batch closes after the
// third because 1200000 is above 1048576.
constexpr qint64 kBatchBytes = qint64(1) << 20;
constexpr qint64 kRowLimit = kMaxMessage - 4096;  // room for the rest of the reply

// A missing or non-text type gives an empty string, which matches no request and so ends up as an
// unknown one.
QString typeOf(const QJsonObject& m) { return m.value(QLatin1String("type")).toString(); }

QByteArray randomBytes(int n) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(b.begin(), b.end());
    return b;
}
}  // namespace

NimbraTestSession::NimbraTestSession(QTcpSocket* socket, NimbraTestServer::Shared& shared, QObject* parent)
    : QObject(parent), mSocket(socket), mShared(shared) {
    // The session owns the socket from here on, so deleting the session deletes the socket too.
    mSocket->setParent(this);
    // Counts sessions started; neither endSession nor the destructor lowers it.
    ++mShared.sessions;
    connect(mSocket, &QTcpSocket::readyRead, this, [this] { readable(); });
    connect(mSocket, &QTcpSocket::disconnected, this, [this] {
        if (mEnded) deleteLater();  // what was written has gone out
        else endSession();
    });
    // A session that starts stalled sends no challenge and has no nonce, so a hello is refused
    // even if the stall is lifted later.
    if (!mShared.stalled) greet();
}

// Keeps the shared cursor count right when the session is deleted without endSession. After
// endSession the map is empty and nothing is subtracted.
NimbraTestSession::~NimbraTestSession() { closeAllCursors(); }

void NimbraTestSession::greet() {
    // Kept until login, which computes the expected proof from the same bytes.
    mNonce = randomBytes(kNonceBytes);
    QJsonArray versions;
    for (int v : mShared.options.versions) versions.append(v);
    reply({{QStringLiteral("type"), QStringLiteral("challenge")},
           {QStringLiteral("versions"), versions},
           {QStringLiteral("nonce"), QString::fromLatin1(mNonce.toBase64())},
           {QStringLiteral("server"), QStringLiteral("Nimbra test server")}});
}

void NimbraTestSession::readable() {
    const QByteArray bytes = mSocket->readAll();
    {
        QMutexLocker lock(&mShared.mutex);
        // Recorded before parsing, so bytes of bad, partial or ignored frames are in the record as
        // well.
        mShared.received += bytes;
    }
    mReader.append(bytes);
    QJsonObject request;
    // One read may bring several frames or only part of one, so the loop runs until the reader
    // wants more. It tests mEnded because a handled request can end the session, and frames behind
    // it must not be served.
    while (!mEnded) {
        switch (mReader.next(request)) {
        case FrameReader::Result::NeedMore: return;
        // The abort can emit disconnected at once and reach endSession through that signal; the
        // second call then returns without effect.
        case FrameReader::Result::Bad: mSocket->abort(); return endSession();
        case FrameReader::Result::Message:
            // While stalled, complete requests are taken out of the reader and dropped without an
            // answer, so lifting the stall does not bring them back.
            if (!mShared.stalled) handle(request);
            break;
        }
    }
}

void NimbraTestSession::handle(const QJsonObject& request) {
    const qint64 id = integerOf(request, "id", -1);
    const QString type = typeOf(request);
    if (!mLoggedIn) {
        if (type == QLatin1String("hello") && !mNonce.isEmpty()) return login(id, request);
        fail(id, kMisuse, QStringLiteral("Log in first."));
        return endSession();
    }
    // Must come before the dispatch: a client at the cursor limit can release one and open another
    // in the same request.
    releaseCursors(request);
    if (type == QLatin1String("execute")) execute(id, request);
    else if (type == QLatin1String("fetch")) fetch(id, request);
    else if (type == QLatin1String("prepare")) prepare(id, request);
    else if (type == QLatin1String("databases")) databases(id);
    else if (type == QLatin1String("use")) use(id, request);
    else if (type == QLatin1String("ping"))
        reply({{QStringLiteral("type"), QStringLiteral("pong")}, {QStringLiteral("id"), id}, {QStringLiteral("transaction"), inTransaction()}});
    else if (type == QLatin1String("close")) {
        // The goodbye is written before the session ends, since disconnectFromHost still sends
        // what is waiting in the socket.
        reply({{QStringLiteral("type"), QStringLiteral("bye")}, {QStringLiteral("id"), id}});
        endSession();
    } else {
        fail(id, kProtocol, QStringLiteral("Unknown request '%1'.").arg(type));
        endSession();
    }
}

// ---- login ----------------------------------------------------------------------------------

void NimbraTestSession::login(qint64 id, const QJsonObject& r) {
    const auto& o = mShared.options;
    const int version = int(integerOf(r, "version"));
    if (!o.versions.contains(version)) {
        fail(id, kCantOpen, QStringLiteral("This server does not speak protocol version %1.").arg(version));
        return endSession();
    }
    const QString user = r.value(QLatin1String("user")).toString();
    const QString token = r.value(QLatin1String("token")).toString();
    {
        QMutexLocker lock(&mShared.mutex);
        // Stored before the checks, so the token of a refused login can be read too.
        mShared.lastToken = token;
    }
    const QByteArray proof = QByteArray::fromBase64(r.value(QLatin1String("proof")).toString().toLatin1());
    // Every check runs, whatever the others found, so that the time tells nothing.
    const bool userOk = constantTimeEquals(user.toUtf8(), o.user.toUtf8());
    // The proof is computed with the configured user, not the one sent, so a wrong name does not
    // change this comparison.
    const bool proofOk = constantTimeEquals(proof, loginProof(o.password, mNonce, o.user));
    // With no token configured, whatever the client sends is accepted.
    const bool tokenOk = o.token.isEmpty() || constantTimeEquals(token.toUtf8(), o.token.toUtf8());
    // Uses up the challenge, so this nonce serves for one login attempt.
    mNonce.clear();
    // The single & joins results that are already computed, and the message does not say which
    // check failed.
    if (!(userOk & proofOk & tokenOk)) {
        fail(id, kAuth, QStringLiteral("Access denied for user '%1'.").arg(user));
        return endSession();
    }
    const QString database = r.value(QLatin1String("database")).toString();
    // The database is optional. Without one mDb stays null, and execute and prepare refuse until a
    // use request selects one.
    if (!database.isEmpty()) {
        mDb = openDatabase(database);
        if (!mDb) {
            fail(id, kCantOpen, QStringLiteral("Unknown database '%1'.").arg(database));
            return endSession();
        }
    }
    // Set only after the checks and the opening have succeeded, so a refused client never counts
    // as logged in.
    mLoggedIn = true;
    mVersion = version;
    reply({{QStringLiteral("type"), QStringLiteral("welcome")},
           {QStringLiteral("id"), id},
           {QStringLiteral("version"), version},
           {QStringLiteral("session"), QString::fromLatin1(randomBytes(16).toHex())},
           {QStringLiteral("database"), database}});
}

// Gives the session a connection of its own. Null stands both for an unknown name and for a file
// that did not connect, and the callers report the two alike.
std::unique_ptr<SQLite3Database> NimbraTestSession::openDatabase(const QString& name) const {
    for (const auto& [dbName, file] : mShared.options.databases) {
        if (dbName != name) continue;
        auto db = std::make_unique<SQLite3Database>(file);
        if (db->Connect()) return db;
    }
    return nullptr;
}

// ---- statements -----------------------------------------------------------------------------

bool NimbraTestSession::inTransaction() const { return mDb && mDb->InTransaction(); }

// Steps a statement whose rows nobody wants. On false the error has already been sent, so the
// caller must return without another reply.
bool NimbraTestSession::runToEnd(SQLite3VM& vm, qint64 id) {
    int rc;
    while ((rc = vm.VMStep()) == SQLite3VM::kRow) {}
    if (rc == SQLite3VM::kDone) return true;
    fail(id, vm.ErrorCode(), vm.ErrorMessage());
    return false;
}

// Runs the statements of the text in turn and sends one reply for the whole request. A failure
// stops the rest, but what earlier statements did is not undone here.
void NimbraTestSession::execute(qint64 id, const QJsonObject& r) {
    SqlParams params;
    if (!r.value(QLatin1String("sql")).isString() || !decodeValues(r.value(QLatin1String("params")), params))
        return fail(id, kProtocol, QStringLiteral("Malformed request."));
    if (!mDb) return fail(id, kError, QStringLiteral("No database is selected."));
    const bool wantRows = r.value(QLatin1String("rows")).toBool();
    const bool single = r.value(QLatin1String("single")).toBool();
    // Tested before anything runs, so a script is not carried out halfway only to find no room for
    // its result.
    if (wantRows && mCursors.size() >= std::size_t(kMaxCursors))
        return fail(id, kError, QStringLiteral("Too many open results (%1); close some first.").arg(kMaxCursors));
    const QByteArray utf8 = r.value(QLatin1String("sql")).toString().toUtf8();
    qsizetype offset = 0;
    for (bool first = true;; first = false) {
        // Each statement is compiled only after the one before it has run. In "CREATE TABLE t(a);
        // SELECT a FROM t" the second could not compile earlier, because t would not exist yet.
        std::unique_ptr<SQLite3VM> vm = mDb->CompileNext(utf8, offset);
        if (!vm && mDb->Error()) return fail(id, mDb->ErrorCode(), mDb->ErrorMessage());
        if (!vm) break;  // nothing but blanks left
        // The offset counts UTF-8 bytes, hence the comparison with the encoded text. With single
        // set, the first statement is the last and text behind it is ignored.
        const bool last = single || offset >= utf8.size();
        // Parameters need a statement that is both first and last. In a script the test already
        // fails at the first statement, before anything has run.
        if (!params.empty() && !(first && last))
            return fail(id, kMisuse, QStringLiteral("Only a single statement can take parameters."));
        // Only a surplus is refused. With fewer values than placeholders the rest stay unbound,
        // which SQLite reads as NULL.
        if (int(params.size()) > vm->BindParameterCount())
            return fail(id, kMisuse, QStringLiteral("The statement takes %1 parameters, %2 were given.")
                                         .arg(vm->BindParameterCount()).arg(params.size()));
        for (std::size_t i = 0; i < params.size(); ++i)
            if (!vm->Bind(int(i) + 1, params[i])) return fail(id, vm->ErrorCode(), vm->ErrorMessage());
        if (last && wantRows) {
            // Ids count up and are not reused within the session, so a fetch with an old id cannot
            // hit a newer result.
            const qint64 cursorId = mNextCursor++;
            Cursor& cursor = mCursors[cursorId];
            cursor.vm = std::move(vm);
            ++mShared.cursors;
            return sendRows(id, cursorId, cursor, true);
        }
        if (!runToEnd(*vm, id)) return;
        if (last) break;
    }
    // Rows were wanted but the loop ran out of text before a last statement could open a cursor,
    // as with blank text. The client still gets a complete, empty result.
    if (wantRows)
        return reply({{QStringLiteral("type"), QStringLiteral("rows")}, {QStringLiteral("id"), id},
                      {QStringLiteral("columns"), QJsonArray()}, {QStringLiteral("rows"), QJsonArray()},
                      {QStringLiteral("done"), true}, {QStringLiteral("transaction"), inTransaction()}});
    reply({{QStringLiteral("type"), QStringLiteral("done")}, {QStringLiteral("id"), id},
           {QStringLiteral("changes"), qint64(mDb->Changes())}, {QStringLiteral("transaction"), inTransaction()}});
}

// Steps the cursor for one batch (all of it in the legacy protocol) and sends it.
void NimbraTestSession::sendRows(qint64 id, qint64 cursorId, Cursor& cursor, bool withColumns) {
    SQLite3VM& vm = *cursor.vm;
    const int columns = vm.ColumnCount();
    const bool legacy = mVersion == kLegacyVersion;
    QJsonArray rows;
    qint64 bytes = 0;
    bool done = false;
    // Read once so that the limit stays the same for the whole batch, even if it is changed from
    // outside meanwhile.
    const long long dropAfter = mShared.dropAfter;
    while (legacy || rows.size() < mShared.options.batchRows) {
        // The limit counts rows over the whole session, not per result. With dropAfter 5 and
        // batches of 3 rows, the first reply carries 3, the second 2, and the next fetch finds no
        // row to send and is cut off.
        if (dropAfter >= 0 && mRowsSent >= dropAfter) {
            if (rows.isEmpty()) return cutOff();
            break;
        }
        int rc = vm.VMStep();
        // Starts the statement over so the result does not end. An empty result is done again on
        // the second step and ends normally. The legacy protocol is left out because its loop has
        // no batch limit to stop it.
        if (rc == SQLite3VM::kDone && mShared.endless && !legacy && vm.Reset()) rc = vm.VMStep();
        if (rc == SQLite3VM::kDone) {
            done = true;
            break;
        }
        if (rc != SQLite3VM::kRow) {
            // The rows read before the failure go out first; the error waits in the cursor for the
            // next fetch. With no rows in the batch it is reported below at once.
            cursor.pendingCode = vm.ErrorCode();
            cursor.pendingMessage = vm.ErrorMessage();
            break;
        }
        QJsonArray row;
        for (int c = 0; c < columns; ++c) row.append(encodeValue(vm.Column(c).ToSqlValue()));
        bytes += QJsonDocument(row).toJson(QJsonDocument::Compact).size();
        if (bytes > kRowLimit) {
            closeCursor(cursorId);
            return fail(id, kTooBig, legacy ? QStringLiteral("The result is too large for one message of the legacy protocol.")
                                            : QStringLiteral("A row of the result is larger than one message may carry."));
        }
        rows.append(row);
        ++mRowsSent;
        if (!legacy && bytes >= kBatchBytes) break;
    }
    if (cursor.pendingCode && rows.isEmpty()) {
        // Copied first, because closeCursor destroys the cursor that holds the message.
        const int code = cursor.pendingCode;
        const QString message = cursor.pendingMessage;
        closeCursor(cursorId);
        return fail(id, code, message);
    }
    QJsonObject m{{QStringLiteral("type"), QStringLiteral("rows")}, {QStringLiteral("id"), id},
                  {QStringLiteral("rows"), rows}, {QStringLiteral("done"), done}};
    // Only the first reply describes the columns. This has to happen before the cursor is closed,
    // since closing destroys the statement that vm refers to.
    if (withColumns) {
        std::vector<Column> cols;
        for (int c = 0; c < columns; ++c) cols.push_back({vm.ColumnName(c), vm.ColumnDeclaredType(c), vm.ColumnTableName(c)});
        m.insert(QStringLiteral("columns"), encodeColumns(cols));
    }
    // A finished result carries no cursor id, so the client has nothing to fetch or release.
    if (done) closeCursor(cursorId);
    else m.insert(QStringLiteral("cursor"), cursorId);
    m.insert(QStringLiteral("transaction"), inTransaction());
    reply(m);
}

void NimbraTestSession::fetch(qint64 id, const QJsonObject& r) {
    const qint64 cursorId = integerOf(r, "cursor");
    auto it = mCursors.find(cursorId);
    if (it == mCursors.end()) return fail(id, kMisuse, QStringLiteral("The result is no longer open on the server."));
    Cursor& cursor = it->second;
    // The batch before this one stopped at an error and was sent without it, so this fetch reports
    // it and closes the cursor instead of stepping the statement again.
    if (cursor.pendingCode) {
        const int code = cursor.pendingCode;
        const QString message = cursor.pendingMessage;
        closeCursor(cursorId);
        return fail(id, code, message);
    }
    sendRows(id, cursorId, cursor, false);
}

// Compiles the first statement only to describe it. It is not stepped and is dropped on return, so
// executing means sending the text again.
void NimbraTestSession::prepare(qint64 id, const QJsonObject& r) {
    if (!mDb) return fail(id, kError, QStringLiteral("No database is selected."));
    qsizetype offset = 0;
    std::unique_ptr<SQLite3VM> vm = mDb->CompileNext(r.value(QLatin1String("sql")).toString().toUtf8(), offset);
    // Null without a database error means the text held only blanks.
    if (!vm) return fail(id, mDb->Error() ? mDb->ErrorCode() : kMisuse,
                         mDb->Error() ? mDb->ErrorMessage() : QStringLiteral("The text holds no statement."));
    QJsonArray parameters;
    // SQLite numbers parameters from 1 but columns from 0.
    for (int i = 1; i <= vm->BindParameterCount(); ++i) parameters.append(vm->BindParameterName(i));
    std::vector<Column> cols;
    for (int c = 0; c < vm->ColumnCount(); ++c) cols.push_back({vm->ColumnName(c), vm->ColumnDeclaredType(c), vm->ColumnTableName(c)});
    reply({{QStringLiteral("type"), QStringLiteral("prepared")}, {QStringLiteral("id"), id},
           {QStringLiteral("parameters"), parameters}, {QStringLiteral("columns"), encodeColumns(cols)},
           {QStringLiteral("transaction"), inTransaction()}});
}

void NimbraTestSession::databases(qint64 id) {
    QJsonArray rows;
    for (const auto& entry : mShared.options.databases) rows.append(QJsonArray{entry.first});
    reply({{QStringLiteral("type"), QStringLiteral("rows")}, {QStringLiteral("id"), id},
           {QStringLiteral("columns"), encodeColumns({{QStringLiteral("name"), QString(), QString()}})},
           {QStringLiteral("rows"), rows}, {QStringLiteral("done"), true}, {QStringLiteral("transaction"), inTransaction()}});
}

void NimbraTestSession::use(qint64 id, const QJsonObject& r) {
    const QString name = r.value(QLatin1String("database")).toString();
    // The new database is opened before the old one is touched, so a failed switch leaves the
    // current connection and its cursors in use.
    std::unique_ptr<SQLite3Database> db = openDatabase(name);
    if (!db) return fail(id, kCantOpen, QStringLiteral("Unknown database '%1'.").arg(name));
    // The cursors are statements of the old connection and must go before it is replaced.
    closeAllCursors();
    mDb = std::move(db);
    reply({{QStringLiteral("type"), QStringLiteral("done")}, {QStringLiteral("id"), id},
           {QStringLiteral("changes"), 0}, {QStringLiteral("transaction"), false}});
}

// ---- cursors --------------------------------------------------------------------------------

void NimbraTestSession::releaseCursors(const QJsonObject& request) {
    // A value that is not an integer becomes 0, and since ids start at 1 it closes nothing.
    for (const QJsonValue& v : request.value(QLatin1String("release")).toArray()) closeCursor(v.toInteger());
}

void NimbraTestSession::closeCursor(qint64 cursorId) {
    // The shared count drops only if the id was really open, so releasing a cursor twice does no
    // harm.
    if (mCursors.erase(cursorId)) --mShared.cursors;
}

void NimbraTestSession::closeAllCursors() {
    // The count covers all sessions, so only this session's share is taken off.
    mShared.cursors -= int(mCursors.size());
    mCursors.clear();
}

// ---- output ---------------------------------------------------------------------------------

void NimbraTestSession::reply(QJsonObject message) {
    QByteArray frame;
    if (typeOf(message) != QLatin1String("bye")) {  // a goodbye may come late from an earlier client
        QMutexLocker lock(&mShared.mutex);
        // The swap empties the shared bytes under the lock, so a planted frame replaces just one
        // reply.
        frame.swap(mShared.raw);
    }
    if (frame.isEmpty() && !encodeFrame(message, frame)) {
        // The oversized answer is replaced by a short error under the same id, so the client can
        // still match it to its request.
        encodeFrame(errorReply(integerOf(message, "id"), kTooBig, QStringLiteral("The answer is too large.")), frame);
    }
    mSocket->write(frame);
}

void NimbraTestSession::fail(qint64 id, int code, const QString& message) { reply(errorReply(id, code, message)); }

// A reply that stops halfway, then the connection drops.
void NimbraTestSession::cutOff() {
    mSocket->write(QByteArray::fromHex("00001000") + QByteArray("{\"type\":\"rows\",\"rows\":[[1"));
    // Pushes the partial reply out first, because abort discards whatever is still in the write
    // buffer.
    mSocket->flush();
    mSocket->abort();
    endSession();
}

void NimbraTestSession::endSession() {
    if (mEnded) return;
    // Set before anything is closed: disconnecting can emit disconnected at once, and the handler
    // must then find the session ended and delete it.
    mEnded = true;
    closeAllCursors();
    mDb.reset();  // rolls back what the client left open
    // An unconnected socket will not emit disconnected any more, so the session deletes itself
    // here. It uses deleteLater because callers such as readable still use the object after this
    // returns.
    if (mSocket->state() == QAbstractSocket::UnconnectedState) deleteLater();
    else mSocket->disconnectFromHost();  // after the last answer went out; then "disconnected"
}
