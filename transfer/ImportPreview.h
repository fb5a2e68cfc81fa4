#pragma once
// The first records of an import file for the column map: the header line's names (when
// the first row holds names), the first data line's fields, and the width of the file: the
// header's field count, or without a header the widest of the data lines read. A blank
// line is a line of one empty field (the run imports it as a row); the fields shown are
// those of the first line that holds something, or of a blank one when no line does.
//
// The preview runs on every change of an option, so it is bounded: at most kRecords data
// lines and kBytes of the file, and it reads whole records only (a record is never cut; a
// first record longer than kBytes is said to be too long). A parser error is handed back
// in error with the same wording as the run's.

#include <QByteArray>
#include <QList>
#include <QString>

struct ImportPreviewOptions {
    QString separator;   // as the parser takes it (a tab, not the typed \t)
    QString enclosure;
    QString escape;
    bool firstRowHeaders = false;
};

struct ImportPreviewLines {
    bool haveHead = false;
    bool haveRow = false;
    QList<QByteArray> head;
    QList<QByteArray> row;
    int width = 0;  // file columns: the header's, or the widest data line read
    QString error;
};

namespace ImportPreview {

constexpr qint64 kRecords = 100;
constexpr qint64 kBytes = 16 * 1024 * 1024;

ImportPreviewLines read(const QString& file, const ImportPreviewOptions& options);

}  // namespace ImportPreview
