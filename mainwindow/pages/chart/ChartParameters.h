#pragma once
// ChartParameters: the parameters of a chart request to the chart-image server, as plain functions of
// their arguments (no state). Each builder returns its parameter with its leading "&" and
// key, ready to append; one with nothing to add returns empty text.
//
// Every value put into the request is percent-encoded (letters and digits stay), so no
// stored text or query value can add a parameter of its own; the separators the server
// reads ("," between values, "|" between series and lines) are the builders' own. A data
// value that itself holds "," or "|" would be read as two values: GetDataPoint refuses it
// and names its row and column.
//
// Size limits of the requested picture: at most 1000 pixels a side, 300000 in all.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class RecordSet;

namespace ChartParameters {

// The chart types (name, type key) in menu order; pictures get one null entry a row.
void GetChartTypes(QStringList& names, QStringList& codes, QList<QImage>& pictures);
// The sub-types of a type key (name, the server's chart-type code); none for an unknown key.
void GetChartSubTypes(const QString& typeKey, QStringList& names, QStringList& codes, QList<QImage>& pictures);

// "&chd=t:" then the rows of rs from its current one, a row a series ("|" between), its
// columns the values ("," between). Reads rs to its end. A value holding "," or "|" gives
// empty text and problem names its row and column (both from 1).
QString GetDataPoint(RecordSet& rs, QString* problem = nullptr);
// "&chs=WxH": the area fitted into the server's limits.
QString GetSize(qint64 width, qint64 height);
// "&chtt=" then the lines ("|" between; a space reads "+"), or empty for two empty lines.
QString GetTitle(const QString& line1, const QString& line2);
// A stored colour "&hAARRGGBB" as the server's "RRGGBB" (upper case); empty when short.
QString ConvertColor(const QString& colour);

// One value as the request carries it: percent-encoded, a space as "+".
QString Encode(const QString& value);

}  // namespace ChartParameters
