// Exporting the SQL page's result: the rows the page holds, handed to the export window as
// a record set of their own. Running the text again could change the database a second
// time (an INSERT ... RETURNING) or give other rows (a text of several statements), so the
// export reads what the grid shows.

#include "mainwindow/pages/sql/SQLPage.h"

#include <QPointer>

#include "controls/grid/QueryRecords.h"
#include "mainwindow/WDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

// Steps through the page's result row by row, with edited cells as read back. It reads
// the result of one generation only: once the page holds another (or none), its next step
// fails and the export says why.
class HeldResultSource final : public RowSource {
public:
    HeldResultSource(SQLPage& page, quint64 generation) : mPage(page), mGeneration(generation) {
        if (const RecordSet* rs = held())
            for (int c = 0; c < rs->FieldCount(); ++c) mNames << rs->ColumnName(c);
    }
    int columnCount() const override { return int(mNames.size()); }
    QString columnName(int column) const override { return mNames.value(column); }

    Step step(RowStore& out) override {
        RecordSet* rs = held();
        if (!rs) {
            mError = QStringLiteral("The result was replaced while it was being exported; run the text again.");
            return Step::Failed;
        }
        SQLQuery& q = *mPage.mSQLQuery;
        if (mNext >= q.numRecords) return Step::Done;
        // The grid's rows and this one share the record set: the grid seeks again.
        q.currentSeek = -1;
        if (!mPage.mWindow.db || !mPage.mWindow.db->GoToRow(rs, mNext + 1)) {
            mError = QStringLiteral("Row %1 of the result could not be read.").arg(mNext + 1);
            return Step::Failed;
        }
        for (int c = 0; c < columnCount(); ++c) {
            const auto edited = mPage.mEdited.constFind({mNext, qint64(c)});
            out.put(edited != mPage.mEdited.constEnd() ? edited->ToSqlValue() : rs->IdxField(c + 1).ToSqlValue());
        }
        ++mNext;
        return Step::Row;
    }
    long long countAll() override { return held() ? mPage.mSQLQuery->numRecords : -1; }
    int errorCode() const override { return mError.isEmpty() ? 0 : Database::kError; }
    QString errorMessage() const override { return mError; }

private:
    RecordSet* held() const {
        if (mPage.mResultGeneration != mGeneration || !mPage.mSQLQuery) return nullptr;
        return mPage.mSQLQuery->rs.get();
    }

    SQLPage& mPage;
    quint64 mGeneration;
    QStringList mNames;
    qint64 mNext = 0;
    QString mError;
};

std::unique_ptr<RecordSet> SQLPage::heldRows() {
    if (!mSQLQuery || !mSQLQuery->rs) return nullptr;
    return std::make_unique<RecordSet>(std::make_unique<HeldResultSource>(*this, mResultGeneration),
                                       RecordSet::Retention::ForwardOnly);
}

// Without a current result (after a failed run) Export does nothing.
void SQLPage::SQLExportButton_Action() {
    if (!mSQLQuery) return;
    // The export writes every row of the result: the rest is read first.
    finishFill();
    if (!mSQLQuery) return;
    const quint64 generation = mResultGeneration;
    mWindow.DoExport(mSQLQuery->tableName, mSQLQuery->sql,
                     [window = QPointer<WDatabase>(&mWindow), generation]() -> std::unique_ptr<RecordSet> {
                         if (!window || window->sqlPage().mResultGeneration != generation) return nullptr;
                         return window->sqlPage().heldRows();
                     });
}
