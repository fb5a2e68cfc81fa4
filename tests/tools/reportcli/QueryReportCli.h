#pragma once
// reportcli query DB SQL OUT.pdf [OUT.png] [--letter] [--landscape] [--fit] [--grid] [--no-sql]
//     [--font FAMILY SIZE] [--key KEY]: the query report of SQL on the database file DB, saved
//     as a compressed PDF, and its first page as a PNG at 144 dpi. Prints the page count. A
//     statement that is refused or fails (its error page's text) goes to standard error with
//     exit code 1, and nothing is written. Arguments it does not take (a SIZE other than the
//     print window offers, an OUT.png that is no .png) are refused with exit code 2 and the
//     reason, before anything is read or written.

#include <QStringList>

namespace QueryReportCli {
int run(const QStringList& args);
// A font size of text: whole points from first to last; false with the reason on standard
// error.
bool fontPoints(const QString& text, int first, int last, int& points);
}
