#pragma once
// reportcli query DB SQL OUT.pdf [OUT.png] [--letter] [--landscape] [--fit] [--grid] [--no-sql]
//     [--font FAMILY SIZE] [--key KEY]: the query report of SQL on the database file DB, saved
//     as a compressed PDF, and its first page as a PNG at 144 dpi. Prints the page count. A
//     statement that is refused or fails (its error page's text) goes to standard error with
//     exit code 1, and nothing is written.

#include <QStringList>

namespace QueryReportCli {
int run(const QStringList& args);
}
