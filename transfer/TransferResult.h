#pragma once
// How an export or an import ended. Failed carries the text shown to the user; Cancelled
// (Escape) shows nothing. rows counts the data rows written or inserted. report is what a
// Done run has to tell besides (the lines an import read in a way the user should know
// of), shown as a plain message; empty when there is nothing to tell.

#include <QString>

struct TransferResult {
    enum Status { Done, Cancelled, Failed };
    Status status = Done;
    QString message;
    qint64 rows = 0;
    QString report;

    bool done() const { return status == Done; }
    static TransferResult failed(const QString& why) { return {Failed, why, 0, {}}; }
};
