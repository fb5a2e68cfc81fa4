#pragma once
// QueryReport: prints the result of one SQL statement as a table: its row name as
// title, the statement as subtitle, its columns as headings.
//
// The statement only reads: it is checked before it runs (ReportQuery) and the error page
// says why when it is refused or fails ("DB Error: " and the engine's message). It runs
// anew for each walk of the table report (measuring, paging, each fill or run), forward
// only, inside a read scope of its own that ends with the walk, so no lock is held between
// runs and nothing of the result is kept.
//
// Cells are read by column index (two columns of one name print their own values), by
// their storage class: NULL empty, integers and reals as numbers, texts trimmed; a column
// declared DATE, DATETIME or TIMESTAMP reads a text or number that parses as a date as a
// date, one declared BOOL or BOOLEAN reads 0/1/true/false as a boolean. A BLOB that decodes
// as a picture in memory is a picture cell; any other non-empty BLOB prints "(BLOB)".

#include <QString>
#include <memory>

#include "printing/TableReport.h"

class QueryReport : public TableReport {
public:
    // The statement first, the title (the print window's row name) second.
    QueryReport(const QString& sql, const QString& title,
                      std::shared_ptr<const PrintOptions> options = nullptr);
    ~QueryReport() override;

    const QString mSQL;
    const QString mTitle;

    // Checks and runs the statement once: empty, or the text of the error page.
    virtual QString GetRecordset();
    void GetFields() override;
    std::unique_ptr<TableRowCursor> GetContent() override;

protected:
    void Build() override;
    void Run_Open() override;
    void Run_Close() override;

private:
    struct Query;
    std::unique_ptr<Query> mQuery;
};
