#pragma once
// How an export or an import ended. Failed carries the text shown to the user; Cancelled
// (Escape) shows nothing. rows counts the data rows written or inserted.

#include <QString>

struct TransferResult {
    enum Status { Done, Cancelled, Failed };
    Status status = Done;
    QString message;
    qint64 rows = 0;

    bool done() const { return status == Done; }
    static TransferResult failed(const QString& why) { return {Failed, why, 0}; }
};
