/*
 * Connects and logs in to a Nimbra server, then turns SQL calls into JSON requests and hands
 * results back as rows. openNimbraTransport opens the channel, login() answers the server's
 * challenge, and the transport then sends requests over that channel. A result becomes a row
 * source sharing the channel, so it can outlive the transport and still say why it stopped. Rows
 * come from the batch in hand, and the next batch is fetched when that runs out. A successful
 * database switch raises the channel's generation, which tells older row sources that their cursor
 * is gone.
 */
#include "platform/db/NimbraClient.h"

#include "platform/db/NimbraChannel.h"
#include "platform/db/RowStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>

using namespace NimbraWire;

namespace {

// A missing or non-string type gives an empty string, which matches none of the kinds compared
// below, so such a reply is refused like one of the wrong kind.
QString typeOf(const QJsonObject& message) { return message.value(QLatin1String("type")).toString(); }

// ---- rows -----------------------------------------------------------------------------------

// One result: the batch in hand and, while the server holds more, its cursor.
//
// Bounded: the stop check is asked before every fetch, so a result the server never ends
// stops at the user's Escape; and a record set that keeps every row (its store grows past
// kResultBytes) stops there with a message, the rows before kept. A record set that keeps
// only a few rows (ForwardOnly, a Window) never reaches the bound.
class NimbraRowSource final : public RowSource {
public:
    // Remembers the generation the result was made in, so that a later database switch shows as a
    // difference between the two numbers.
    NimbraRowSource(std::shared_ptr<NimbraChannel> channel, std::vector<Column> columns)
        : mChannel(std::move(channel)), mGeneration(mChannel->generation()), mColumns(std::move(columns)) {}
    ~NimbraRowSource() override { release(); }

    // Takes a "rows" reply; false (with the connection broken off) when it is malformed.
    bool takeBatch(const QJsonObject& reply, NimbraError& error) {
        const QJsonValue rows = reply.value(QLatin1String("rows"));
        const QJsonValue done = reply.value(QLatin1String("done"));
        // Zero stands for no cursor. A reply with done false and cursor 7 passes, one with done
        // false and no cursor is refused, and one with done true needs none.
        const qint64 cursor = integerOf(reply, "cursor", 0);
        if (typeOf(reply) != QLatin1String("rows") || !rows.isArray() || !done.isBool() ||
            (!done.toBool() && cursor <= 0))
            return mChannel->breakOff(kProtocol, QStringLiteral("The server sent a malformed result; the connection was closed."), error);
        // Nothing is stored before the checks have passed, so a refused first batch leaves mDone
        // true and the source with no cursor to release. mNext restarts at 0 because it counts
        // within one batch.
        mRows = rows.toArray();
        mNext = 0;
        mDone = done.toBool();
        mCursor = mDone ? 0 : cursor;
        return true;
    }

    int columnCount() const override { return int(mColumns.size()); }
    QString columnName(int c) const override { return column(c).name; }
    QString columnDeclaredType(int c) const override { return column(c).declaredType; }
    QString columnTableName(int c) const override { return column(c).table; }

    // Puts the next row into out, fetching a batch first when the one in hand is used up. After a
    // failure or release() there are no rows and mDone is set, so a further call answers Done.
    Step step(RowStore& out) override {
        // A result whose connection closed or switched databases stops at the rows already
        // stepped, even when the rest of its batch has arrived.
        if (detached()) return failed(mError);
        // A loop rather than a single test, because a batch may be empty while the server still
        // holds more: no rows with done false leads to another fetch.
        while (mNext >= mRows.size()) {
            if (mDone) return Step::Done;
            if (!fetch()) return Step::Failed;
        }
        const QJsonValue row = mRows.at(mNext++);
        const QJsonArray values = row.toArray();
        // A row must have exactly one value for each column: with three columns, a row of two or
        // four values is malformed. The loop below stops at the first value that putValue refuses.
        bool ok = row.isArray() && values.size() == qsizetype(mColumns.size());
        for (qsizetype c = 0; ok && c < values.size(); ++c) ok = putValue(values[c], out);
        if (ok && out.bytesHeld() > kResultBytes) {
            // The cursor must be released before failed() runs, because failed() sets mCursor to 0
            // and mDone to true, after which release() would have nothing to give back.
            if (!mDone) mChannel->releaseCursor(mCursor);
            return failed({kTooBig, QStringLiteral("The result holds more than %1 MB of rows; reading stopped after "
                                                   "%2 rows. Narrow the query (WHERE, LIMIT) to see the rest.")
                                        .arg(kResultBytes >> 20)
                                        .arg(mRowsHanded)});
        }
        if (ok) {
            // Counted only once the row is accepted, so the count in the size message leaves out
            // the row that went over the bound.
            ++mRowsHanded;
            return Step::Row;
        }
        NimbraError error;
        mChannel->breakOff(kProtocol, QStringLiteral("The server sent a malformed row; the connection was closed."), error);
        return failed(error);
    }

    int errorCode() const override { return mError.code; }
    QString errorMessage() const override { return mError.message; }

    // Drops the rows in hand and gives the cursor back if the server still holds one. After a
    // database switch the number is not sent, since the cursor went with the old database. A
    // second call does nothing, because mDone is set by then.
    void release() override {
        if (!mDone && mChannel->generation() == mGeneration) mChannel->releaseCursor(mCursor);
        mDone = true;
        mCursor = 0;
        mRows = QJsonArray();
    }

    // Tells whether the rest of the result can no longer be reached, and if so leaves the reason
    // in mError for errorCode() and errorMessage().
    bool detached() const {
        if (mDone) return false;  // every row left is in hand
        if (!mChannel->isOpen()) {
            mError = mChannel->closedReason();
            return true;
        }
        if (mChannel->generation() != mGeneration) {
            mError = {kMisuse, QStringLiteral("The result was closed when the connection switched databases.")};
            return true;
        }
        return false;
    }

private:
    // An index outside the columns gives an empty column instead of reading past the vector, so
    // the name functions above need no range check of their own.
    const Column& column(int c) const {
        static const Column none;
        return c >= 0 && std::size_t(c) < mColumns.size() ? mColumns[std::size_t(c)] : none;
    }

    // Replaces the used-up batch with the next one. On false the reason is in mError, and step()
    // only has to pass the failure on.
    bool fetch() {
        if (detached()) return false;
        // Asked before the request goes out, so a stop costs no round trip here. The cursor is
        // still live on the server at this point and has to be released by hand, before failed()
        // forgets it.
        if (mChannel->stopAsked()) {
            mChannel->releaseCursor(mCursor);
            failed({kInterrupt, QStringLiteral("interrupted")});
            return false;
        }
        QJsonObject reply;
        NimbraError error;
        const QJsonObject request{{QStringLiteral("type"), QStringLiteral("fetch")}, {QStringLiteral("cursor"), mCursor}};
        // Either call fills error when it fails: request() for an error reply or a break,
        // takeBatch() for a malformed batch.
        if (!mChannel->request(request, reply, error) || !takeBatch(reply, error)) {
            failed(error);
            return false;
        }
        return true;
    }

    // Ends the result for good. With mDone set, neither release() nor the destructor releases the
    // cursor again, so a caller whose cursor is still live must release it first.
    Step failed(const NimbraError& error) {
        mError = error;
        mDone = true;  // the server finalizes a cursor whose fetch failed
        mCursor = 0;
        mRows = QJsonArray();
        return Step::Failed;
    }

    // The bytes of rows a record set may keep of one result.
    static constexpr std::size_t kResultBytes = std::size_t(64) << 20;

    std::shared_ptr<NimbraChannel> mChannel;
    // Declared after mChannel on purpose: members are initialised in this order, and the
    // constructor reads the generation through mChannel.
    int mGeneration;
    long long mRowsHanded = 0;
    std::vector<Column> mColumns;
    QJsonArray mRows;
    qsizetype mNext = 0;
    // True until a batch says otherwise, so a source destroyed before its first good batch
    // releases no cursor.
    bool mDone = true;
    qint64 mCursor = 0;
    // Mutable because detached() is const yet records why the result ended.
    mutable NimbraError mError;
};

// ---- statements the client turns into requests ------------------------------------------------

enum class Special { None, Ping, Databases, Use };

// Recognises the few statements that have their own request type and fills database for a switch.
// Anything else answers None and goes to the server as plain SQL.
Special specialOf(const QString& sql, QString& database) {
    // The name is matched lazily so that trailing blanks and one semicolon stay out of it: USE
    // DATABASE "sales" ; captures "sales" with its quotes, which are taken off below.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(?:(PING)|(SHOW\s+DATABASES)|USE\s+DATABASE\s+(.*?))\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Long SQL skips the pattern altogether, so a statement of more than 4096 characters goes out
    // as plain SQL even if it begins like one of these.
    if (sql.size() > 4096) return Special::None;
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch()) return Special::None;
    if (m.capturedLength(1)) return Special::Ping;
    if (m.capturedLength(2)) return Special::Databases;
    database = m.captured(3);
    // A quoted name is an SQL identifier: two double quotes inside stand for one. A single
    // one stays as it is, so a name sent unescaped still arrives whole.
    if (database.size() >= 2 && database.startsWith(QLatin1Char('"')) && database.endsWith(QLatin1Char('"')))
        database = database.mid(1, database.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    // An empty name, as in USE DATABASE "", is not turned into a switch; the text goes to the
    // server as written.
    return database.isEmpty() ? Special::None : Special::Use;
}

// ---- the transport --------------------------------------------------------------------------

class NimbraTcpTransport final : public NimbraTransport {
public:
    explicit NimbraTcpTransport(std::shared_ptr<NimbraChannel> channel) : mChannel(std::move(channel)) {
        // The callback holds a bare pointer to this transport, while the channel may live on in a
        // row source. That is why close() clears it, and why the destructor calls close().
        mChannel->Lost = [this](const NimbraError& e) {
            if (ConnectionLost) ConnectionLost(e.code, e.message);
        };
    }
    ~NimbraTcpTransport() override { close(); }

    bool execute(const QString& sql, const SqlParams& params, bool singleStatement, std::unique_ptr<RowSource>* rows,
                 int& errorCode, QString& errorMessage) override {
        QString database;
        // Only a call without parameters and without the single-statement demand may become a
        // special request; otherwise the text is sent as SQL together with both.
        const Special special = params.empty() && !singleStatement ? specialOf(sql, database) : Special::None;
        QJsonObject request;
        switch (special) {
        case Special::Ping: request = {{QStringLiteral("type"), QStringLiteral("ping")}}; break;
        case Special::Databases: request = {{QStringLiteral("type"), QStringLiteral("databases")}}; break;
        case Special::Use: request = {{QStringLiteral("type"), QStringLiteral("use")}, {QStringLiteral("database"), database}}; break;
        case Special::None:
            request = {{QStringLiteral("type"), QStringLiteral("execute")},
                       {QStringLiteral("sql"), sql},
                       {QStringLiteral("params"), encodeValues(params)},
                       {QStringLiteral("rows"), rows != nullptr},
                       {QStringLiteral("single"), singleStatement}};
            break;
        }
        // The database list comes back as rows even when the caller wants none. The other special
        // requests bring no rows, whatever the caller passed.
        const bool rowsCome = special == Special::Databases || (special == Special::None && rows);
        QJsonObject reply;
        NimbraError error;
        if (!mChannel->request(request, reply, error) || !answer(reply, rowsCome, rows, error)) {
            errorCode = error.code;
            errorMessage = error.message;
            return false;
        }
        // Raised only after the server has confirmed the switch, so a refused one leaves open
        // results readable.
        if (special == Special::Use) mChannel->nextGeneration();
        return true;
    }

    // Both lists are written only on success; after a failure they still hold what the caller put
    // there.
    bool prepare(const QString& sql, QStringList& parameterNames, QStringList& columnNames, int& errorCode,
                 QString& errorMessage) override {
        QJsonObject reply;
        NimbraError error;
        const QJsonObject request{{QStringLiteral("type"), QStringLiteral("prepare")}, {QStringLiteral("sql"), sql}};
        std::vector<Column> columns;
        if (mChannel->request(request, reply, error)) {
            if (typeOf(reply) == QLatin1String("prepared") && reply.value(QLatin1String("parameters")).isArray() &&
                decodeColumns(reply.value(QLatin1String("columns")), columns)) {
                parameterNames.clear();
                // An entry that is not a string becomes an empty name rather than being skipped,
                // so the positions of the others do not shift.
                for (const QJsonValue& p : reply.value(QLatin1String("parameters")).toArray()) parameterNames << p.toString();
                columnNames.clear();
                for (const Column& c : columns) columnNames << c.name;
                return true;
            }
            mChannel->breakOff(kProtocol, QStringLiteral("The server answered a statement with a malformed message; the connection was closed."), error);
        }
        errorCode = error.code;
        errorMessage = error.message;
        return false;
    }

    void close() override {
        // Cleared before the channel closes, so that closing on purpose is not reported as a lost
        // connection.
        mChannel->Lost = nullptr;
        mChannel->close();
    }
    void setStopCheck(std::function<bool()> check) override { mChannel->setStopCheck(std::move(check)); }
    bool isOpen() const override { return mChannel->isOpen(); }
    bool inTransaction() const override { return mChannel->inTransaction(); }

private:
    // Checks the reply's kind and, when rows were asked for, makes their source.
    bool answer(const QJsonObject& reply, bool rowsCome, std::unique_ptr<RowSource>* rows, NimbraError& error) {
        const QString type = typeOf(reply);
        if (!rowsCome) {
            if (type != QLatin1String("done") && type != QLatin1String("pong"))
                return mChannel->breakOff(kProtocol, QStringLiteral("The server answered with an unexpected message; the connection was closed."), error);
            // The caller asked for rows but this request has none, so it gets an empty source
            // instead of a null pointer.
            if (rows) *rows = std::make_unique<MemoryRowSource>(QStringList(), std::vector<SqlParams>());
            return true;
        }
        std::vector<Column> columns;
        if (!decodeColumns(reply.value(QLatin1String("columns")), columns))
            return mChannel->breakOff(kProtocol, QStringLiteral("The server sent a malformed result; the connection was closed."), error);
        auto source = std::make_unique<NimbraRowSource>(mChannel, std::move(columns));
        // The reply's type is checked in here, together with the first batch. If the caller wants
        // no rows, the source is dropped on return and its destructor releases any open cursor.
        if (!source->takeBatch(reply, error)) return false;
        if (rows) *rows = std::move(source);
        return true;
    }

    std::shared_ptr<NimbraChannel> mChannel;
};

// ---- login ----------------------------------------------------------------------------------

bool speaks(const QJsonObject& challenge, int version) {
    // A missing list counts as empty, and an entry that is not a whole number reads as -1, which
    // equals no version asked for.
    for (const QJsonValue& v : challenge.value(QLatin1String("versions")).toArray())
        if (v.toInteger(-1) == version) return true;
    return false;
}

// Answers the challenge that was read when the channel opened. A version mismatch only sets error
// and leaves the channel open for the caller to close; a malformed message breaks it off here.
bool login(NimbraChannel& channel, const NimbraServer& server, QDeadlineTimer deadline, NimbraError& error) {
    const int version = server.LegacyProtocol ? kLegacyVersion : kVersion;
    const QJsonObject& challenge = channel.challenge();
    if (!speaks(challenge, version)) {
        error = {kCantOpen, server.LegacyProtocol
                                ? QStringLiteral("The server does not speak the legacy Nimbra protocol; turn the legacy protocol off for this connection.")
                                : QStringLiteral("The server speaks only the legacy Nimbra protocol; turn the legacy protocol on for this connection.")};
        return false;
    }
    // Strict decoding: one invalid character fails the whole nonce instead of being skipped, and
    // the length must then be exactly kNonceBytes.
    const auto nonce = QByteArray::fromBase64Encoding(challenge.value(QLatin1String("nonce")).toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!nonce || nonce.decoded.size() != kNonceBytes)
        return channel.breakOff(kProtocol, QStringLiteral("The server sent a malformed greeting; the connection was closed."), error);
    // The password is not a field of this message; only the result of loginProof over password,
    // nonce and user name is sent.
    const QJsonObject hello{
        {QStringLiteral("type"), QStringLiteral("hello")},
        {QStringLiteral("version"), version},
        {QStringLiteral("user"), server.UserName},
        {QStringLiteral("proof"), QString::fromLatin1(loginProof(server.Password, *nonce, server.UserName).toBase64())},
        {QStringLiteral("database"), server.DatabaseName},
        {QStringLiteral("token"), server.Token},
        {QStringLiteral("client"), QStringLiteral("Tabloria %1").arg(QCoreApplication::applicationVersion())}};
    QJsonObject reply;
    // The deadline is passed on so that login shares the time of connecting: if opening took 10 of
    // 30 seconds, 20 are left here. Without it the request would get a fresh one.
    if (!channel.request(hello, reply, error, deadline)) return false;
    // The server must confirm the very version that was offered; any other number ends the
    // connection.
    if (typeOf(reply) != QLatin1String("welcome") || integerOf(reply, "version") != version)
        return channel.breakOff(kProtocol, QStringLiteral("The server answered the login with an unexpected message; the connection was closed."), error);
    return true;
}

}  // namespace

std::unique_ptr<NimbraTransport> openNimbraTransport(const NimbraServer& server, int& errorCode, QString& errorMessage) {
    NimbraConnectSettings settings;
    settings.host = server.Host;
    settings.port = server.Port;
    settings.encryption = server.Encryption;
    settings.timeoutSeconds = server.Timeout;
    settings.rootCertificate = server.RootCertificate;
    settings.sslCertificate = server.SSLCertificate;
    settings.sslCertificatePassword = server.SSLCertificatePassword;
    settings.cancelled = server.ConnectCancelled;
    // Taken once, before the socket is opened, so that it bounds connecting and login together.
    const QDeadlineTimer deadline = settings.deadline();
    NimbraError error;
    std::shared_ptr<NimbraChannel> channel = NimbraChannel::open(settings, deadline, error);
    const bool loggedIn = channel && login(*channel, server, deadline, error);
    if (channel) channel->stopPolling();  // later requests block, as the record sets expect
    if (loggedIn) return std::make_unique<NimbraTcpTransport>(std::move(channel));
    // Needed after a refused login, where the channel is still open; if it has already broken,
    // this does nothing.
    if (channel) channel->close();
    errorCode = error.code;
    errorMessage = error.message;
    return nullptr;
}
