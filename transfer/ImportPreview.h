#pragma once
// The first lines of an import file for the column map: the header line's names (when the
// first row holds them) and the first data line's fields, read through the parser's
// one-line preview mode (never more than its 10240 bytes). A parser error is handed back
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
    QString error;
};

namespace ImportPreview {
ImportPreviewLines read(const QString& file, const ImportPreviewOptions& options);
}
