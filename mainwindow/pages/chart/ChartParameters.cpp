/*
 * Builds the pieces of a chart request, each a text starting with "&" that ChartRequest can join
 * to the URL. The type and sub-type lists come from two fixed tables tied together by the type
 * key. Data, title and colours go through Encode, while the separators are added outside it.
 * GetSize brings a canvas size within the limits on side and area.
 */
#include "mainwindow/pages/chart/ChartParameters.h"

#include <algorithm>

#include "app/util/GeneralHelpers.h"
#include "platform/db/RecordSet.h"

namespace ChartParameters {

namespace {

struct Kind {
    const char* key;   // the type key, or the sub-type's type key
    const char* name;
    const char* code;  // sub-types: the server's code
};

// Key and code are equal in each row, and callers use the code from this table as the key for
// kSubTypes. A row where they differed would find no sub-types.
const Kind kTypes[] = {{"bar", "Bar Chart", "bar"},         {"line", "Line Chart", "line"},
                       {"pie", "Pie Chart", "pie"},         {"radar", "Radar Chart", "radar"},
                       {"scatter", "Scatter Chart", "scatter"}, {"venn", "Venn Chart", "venn"},
                       {"qr", "QR Code", "qr"}};

// Table order is list order, and the first row of a type is the one the page selects.
const Kind kSubTypes[] = {
    {"bar", "Horizontal", "bhs"},         {"bar", "Vertical", "bvs"},       {"bar", "Vertical stacked", "bvo"},
    {"bar", "Horizontal grouped", "bhg"}, {"bar", "Vertical grouped", "bvg"}, {"line", "Default", "lc"},
    {"line", "Sparklines", "ls"},         {"pie", "2D", "p"},               {"pie", "3D", "p3"},
    {"pie", "Concentric", "pc"},          {"radar", "Straight lines", "r"}, {"radar", "Curved lines", "rs"},
    {"scatter", "Default", "s"},          {"venn", "Default", "v"},         {"qr", "Default", "qr"},
};

constexpr qint64 kMaxSide = 1000;
constexpr qint64 kMaxArea = 300000;

}  // namespace

void GetChartTypes(QStringList& names, QStringList& codes, QList<QImage>& pictures) {
    names.clear();
    codes.clear();
    pictures.clear();
    for (const Kind& k : kTypes) {
        names << QString::fromLatin1(k.name);
        codes << QString::fromLatin1(k.code);
        pictures << QImage();
    }
}

// The three lists stay equally long, with a null picture per entry. An unknown key leaves all
// three empty.
void GetChartSubTypes(const QString& typeKey, QStringList& names, QStringList& codes, QList<QImage>& pictures) {
    names.clear();
    codes.clear();
    pictures.clear();
    for (const Kind& k : kSubTypes) {
        if (typeKey != QLatin1String(k.key)) continue;
        names << QString::fromLatin1(k.name);
        codes << QString::fromLatin1(k.code);
        pictures << QImage();
    }
}

QString Encode(const QString& value) { return Utils::URLEncode(value).replace(QLatin1String("%20"), QLatin1String("+")); }

// Each row becomes one series: rows (1, 2) and (3, 4) give "&chd=t:1,2|3,4". The result set is
// read from where it stands and left after its last row, so it serves one call.
QString GetDataPoint(RecordSet& rs, QString* problem) {
    const int n = rs.FieldCount();
    QStringList series;
    for (long long row = 1; !rs.AfterLastRow(); rs.MoveNext(), ++row) {
        QStringList values;
        for (int i = 1; i <= n; ++i) {
            const QString value = rs.IdxField(i).StringValue();
            // Tested on the raw value, before encoding. A single such value refuses the whole
            // result, and problem may be null.
            if (value.contains(u',') || value.contains(u'|')) {
                if (problem)
                    *problem = QStringLiteral("The value in row %1, column %2 holds \",\" or \"|\", which the chart "
                                              "server reads as a separator.")
                                   .arg(row)
                                   .arg(i);
                return QString();
            }
            values << Encode(value);
        }
        series << values.join(u',');
    }
    return QStringLiteral("&chd=t:") + series.join(u'|');
}

QString GetSize(qint64 W, qint64 H) {
    qint64 w = W, h = H;
    if (W <= kMaxSide && H <= kMaxSide && W * H <= kMaxArea) {
        // fits as it is
    } else if (W <= kMaxSide && H <= kMaxSide) {
        // Each side divided by the area ratio W*H/kMaxArea, in whole numbers (exact).
        w = W * kMaxArea / (W * H);
        h = H * kMaxArea / (W * H);
    } else if (W * H <= kMaxArea) {
        // The longer side brought to kMaxSide, the other in proportion.
        const qint64 longer = std::max(W, H);
        // 2000 x 100 becomes 1000 x 50.
        w = W * kMaxSide / longer;
        h = H * kMaxSide / longer;
    } else {
        double dw, dh;
        if (W > H) {
            dw = 1000.0;
            dh = 1000.0 * double(H) / double(W);
        } else {
            dh = 1000.0;
            dw = 1000.0 * double(W) / double(H);
        }
        // With both limits exceeded the side goes first, then the area: 2000 x 1000 becomes 1000 x
        // 500, whose area of 500,000 gives a factor of 0.6 and a result of 600 x 300.
        if (dw * dh >= double(kMaxArea)) {
            const double factor = double(kMaxArea) / (dw * dh);
            dw *= factor;
            dh *= factor;
        }
        // The values meant are exact; a hair keeps 299.99999... from truncating to 299.
        w = qint64(dw + 1e-9);
        h = qint64(dh + 1e-9);
    }
    return QStringLiteral("&chs=%1x%2").arg(w).arg(h);
}

// The "|" between the lines is added after encoding, so it stays a separator. Two empty lines give
// no parameter at all.
QString GetTitle(const QString& line1, const QString& line2) {
    QString t = Encode(line1);
    if (!line2.isEmpty()) t += u'|' + Encode(line2);
    return t.isEmpty() ? QString() : QStringLiteral("&chtt=") + t;
}

// Drops the first four characters and puts the rest in upper case, so "abcdff8800" gives "FF8800".
// A text of four characters or fewer gives an empty result.
QString ConvertColor(const QString& colour) { return Encode(colour.mid(4).toUpper()); }

}  // namespace ChartParameters
