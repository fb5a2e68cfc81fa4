#pragma once
// reportcli query DB SQL OUT.pdf [OUT.png] [--letter] [--landscape] [--fit] [--grid] [--no-sql]
//     [--font FAMILY SIZE] [--key KEY]: the query report of SQL on the database file DB, saved
//     as a compressed PDF, and its first page as a PNG at 144 dpi. Prints the page count and
//     the error page's text, when there is one.

#include <QStringList>

namespace QueryReportCli {
int run(const QStringList& args);
}
