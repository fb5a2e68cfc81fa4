#include "platform/db/NimbraStatement.h"

#include "platform/Exceptions.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/RowStore.h"

// ---- NimbraPreparedStatement ------------------------------------------------------------------

NimbraPreparedStatement::NimbraPreparedStatement(NimbraServer* server, std::weak_ptr<NimbraTransport> transport,
                                                 QString sql, QStringList parameterNames, QStringList columnNames)
    : mServer(server),
      mTransport(std::move(transport)),
      mSql(std::move(sql)),
      mParameterNames(std::move(parameterNames)),
      mColumnNames(std::move(columnNames)),
      mValues(std::size_t(mParameterNames.size())) {}

NimbraPreparedStatement::~NimbraPreparedStatement() = default;

bool NimbraPreparedStatement::fail(int code, const QString& message) {
    mErrorCode = code == 0 ? Database::kError : code;
    mErrorMessage = message;
    return false;
}

std::shared_ptr<NimbraTransport> NimbraPreparedStatement::ready() {
    mErrorCode = 0;
    mErrorMessage.clear();
    std::shared_ptr<NimbraTransport> transport = mFinalized ? nullptr : mTransport.lock();
    if (transport && transport->isOpen()) return transport;
    fail(Database::kMisuse, mFinalized ? QStringLiteral("The statement was finalized.") : QStringLiteral("The database is not connected."));
    return nullptr;
}

bool NimbraPreparedStatement::Bind(int index1, const SqlValue& value) {
    if (!ready()) return false;
    if (index1 < 1 || index1 > BindParameterCount()) return fail(kRange, QStringLiteral("column index out of range"));
    mValues[std::size_t(index1 - 1)] = value;
    return true;
}

int NimbraPreparedStatement::BindParameterIndex(const QString& name) const {
    if (name.isEmpty()) return 0;
    const int i = int(mParameterNames.indexOf(name));
    return i < 0 ? 0 : i + 1;
}

bool NimbraPreparedStatement::ClearBindings() {
    if (!ready()) return false;
    std::fill(mValues.begin(), mValues.end(), SqlValue());
    return true;
}

bool NimbraPreparedStatement::run(std::unique_ptr<RowSource>* rows) {
    const std::shared_ptr<NimbraTransport> transport = ready();
    if (!transport) return false;
    mServer->emitTrace(mSql);
    int code = 0;
    QString message;
    return transport->execute(mSql, mValues, true, rows, code, message) || fail(code, message);
}

std::unique_ptr<RecordSet> NimbraPreparedStatement::SQLSelect(RecordSet::Retention retention) {
    std::unique_ptr<RowSource> source;
    if (!run(&source)) return nullptr;
    auto rs = std::make_unique<RecordSet>(std::move(source), retention);
    if (rs->Error()) {
        fail(rs->ErrorCode(), rs->ErrorMessage());
        return nullptr;
    }
    return rs;
}

bool NimbraPreparedStatement::SQLExecute() { return run(nullptr); }

void NimbraPreparedStatement::Finalize() { mFinalized = true; }

// ---- NimbraVM ---------------------------------------------------------------------------------

NimbraVM::~NimbraVM() { endRun(); }

void NimbraVM::endRun() {
    if (mSource) mSource->release();
    mSource.reset();
    mStore.reset();
    mHasRow = false;
}

bool NimbraVM::Bind(int index1, const SqlValue& value) {
    if (mSource && !IsFinalized()) return fail(Database::kMisuse, QStringLiteral("The statement is running; reset it before binding."));
    return NimbraPreparedStatement::Bind(index1, value);
}

int NimbraVM::VMStep() {
    if (!ready()) {
        endRun();
        return ErrorCode();
    }
    if (!mSource) {
        if (!run(&mSource)) return ErrorCode();
        mStore.reset();
    }
    // A fresh store now and then keeps memory flat however many rows go by.
    if (!mStore || mStore->rowCount() >= kRowsKept) mStore = std::make_unique<RowStore>(mSource->columnCount());
    RowSource::Step step = mSource->step(*mStore);
    switch (step) {
    case RowSource::Step::Row:
        mStore->endRow();
        mStore->decodeRow(mStore->positionOf(mStore->rowCount() - 1), mValues);
        mHasRow = true;
        return kRow;
    case RowSource::Step::Done:
        endRun();
        return kDone;
    case RowSource::Step::Failed:
        break;
    }
    fail(mSource->errorCode(), mSource->errorMessage());
    endRun();
    return ErrorCode();
}

bool NimbraVM::Reset() {
    endRun();
    return ready() != nullptr;
}

void NimbraVM::Finalize() {
    endRun();
    NimbraPreparedStatement::Finalize();
}

void NimbraVM::checkColumn(int column0) const {
    if (column0 < 0 || column0 >= ColumnCount()) throwOutOfBounds(column0, ColumnCount());
}

QString NimbraVM::ColumnName(int column0) const {
    checkColumn(column0);
    return columnNames()[column0];
}

DatabaseField NimbraVM::Column(int column0) const {
    checkColumn(column0);
    if (!mHasRow || std::size_t(column0) >= mValues.size()) return DatabaseField(ColumnName(column0), SqlValue());
    return DatabaseField(ColumnName(column0), mValues[std::size_t(column0)]);
}

int NimbraVM::ColumnType(int column0) const { return Column(column0).ColumnType(); }
