/*
 * Turns a built report into the records and keys of a form file and saves them as text.
 * ReportAsTextFile chooses the picture folder, has ReportWriteToSettings fill a store with header,
 * sections and pages, counts the characters the encoding cannot hold, and saves. Elements go
 * through DataFromElement, which writes the common keys and passes on to the writer for the kind;
 * a group comes back to it for its members. Without allKeys, many keys are left out at their
 * default. The picture folder and the page being written are file-level variables, so two writes
 * must not overlap.
 */
#include "report/forms/FormFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/TextEncoding.h"
#include "report/charts/AxisChart.h"
#include "report/charts/BarChart.h"
#include "report/charts/LineChart.h"
#include "report/charts/ChartPoints.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ReportFont.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/PrintElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TriangleElement.h"
#include "report/elements/ReportUnits.h"
#include "report/forms/FormReportData.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/settings/NamedValues.h"
#include "report/settings/IniSettingsStore.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportPaths.h"

namespace FormFileWriter {

namespace {

// Where collectPicture puts its copies. ReportAsTextFile sets it when allKeys is given, and it
// keeps its value after the save.
QString gPictureFolder;
// The page whose elements are being written: a calculated text writes its formula from it.
ReportPage* gWritingPage = nullptr;

// Writes one record's keys: each setter takes the key and whether it is written.
class RecordWriter {
public:
    // With allKeys set, a setter's written argument loses its effect and the key goes in
    // regardless; otherwise the caller's condition decides, usually "differs from the default". A
    // key left out has to mean that same default to the reader, so changing a condition changes
    // how files read back.
    RecordWriter(SettingsStore* store, QString record, bool allKeys)
        : mStore(store), mRecord(std::move(record)), mAll(allKeys) {}

    const QString& record() const { return mRecord; }
    // Record and key are joined by an equals sign, the address form the store takes: "pg1.3" and
    // "width_mm" give "pg1.3=width_mm".
    QString at(const QString& key) const { return mRecord + u'=' + key; }
    void mm(const QString& key, double value, bool written) {
        if (mAll || written) mStore->SetAsDouble(at(key), Data_Format_MM(value));
    }
    void number(const QString& key, double value, bool written) {
        if (mAll || written) mStore->SetAsDouble(at(key), value);
    }
    void integer(const QString& key, qint64 value, bool written) {
        if (mAll || written) mStore->SetAsInteger(at(key), value);
    }
    void flag(const QString& key, bool value, bool written) {
        if (mAll || written) mStore->SetAsBoolean(at(key), value);
    }
    void color(const QString& key, const Color& value, bool written) {
        if (mAll || written) mStore->SetAsColor(at(key), value);
    }
    void string(const QString& key, const QString& value, bool written) {
        if (mAll || written) mStore->SetAsString(at(key), value);
    }
    void lined(const QString& key, const QString& value, bool written) {
        if (mAll || written) mStore->SetAsText(at(key), value);
    }
    // The quotes become part of the stored value; what lies between them is passed on unchanged.
    void quoted(const QString& key, const QString& value, bool written) {
        if (mAll || written) mStore->SetAsText(at(key), u'"' + value + u'"');
    }

private:
    SettingsStore* mStore;
    QString mRecord;
    bool mAll;
};

// Compares with a default-built Color, the value for which the writers leave a colour key out.
bool isBlack(const Color& c) { return c == Color(); }
bool sameWord(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Shared by rectangles and checkboxes, as a checkbox is a RectangleElement too. Sizes of 0, the
// default colour and a thickness of 1 are left out of the short form.
void writeRectangleKeys(RecordWriter& w, const RectangleElement& r) {
    w.mm(QStringLiteral("width_mm"), r.Width_MM(), r.Width_MM() != 0);
    w.mm(QStringLiteral("height_mm"), r.Height_MM(), r.Height_MM() != 0);
    w.color(QStringLiteral("bordercolor"), r.BorderColor, !isBlack(r.BorderColor));
    w.number(QStringLiteral("borderthickness_px"), r.BorderThickness_Pixel, r.BorderThickness_Pixel != 1);
}

void DataFromRectangle(SettingsStore* store, const RectangleElement& r, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    writeRectangleKeys(w, r);
    // In the short form a fill colour is kept just for a filled rectangle, and black is left out
    // even then. A filled black rectangle thus has "fill" alone, a filled red one has both keys
    // and an unfilled one neither.
    w.color(QStringLiteral("fillcolor"), r.FillColor, !isBlack(r.FillColor) && r.FillRectangle);
    w.flag(QStringLiteral("fill"), r.FillRectangle, r.FillRectangle);
    w.mm(QStringLiteral("cornerradius_mm"), r.RoundCornerRadius_MM(), r.RoundCornerRadius_MM() != 0);
    w.quoted(QStringLiteral("text"), r.Text, !r.Text.isEmpty());
    w.mm(QStringLiteral("textmargin_mm"), r.TextMargin_MM(), r.TextMargin_MM() != 0);
    w.mm(QStringLiteral("textmargintop_mm"), r.TextMarginTop_MM(), r.TextMarginTop_MM() != 0);
    w.string(QStringLiteral("textalign"), r.TextAlign, !sameWord(r.TextAlign, QStringLiteral("center")));
    // Without a font the size counts as 10, the default that needs no key. It is written here
    // because DataFromFont leaves the size out.
    const qint64 size = r.Font ? r.Font->FontSize : 10;
    w.integer(QStringLiteral("fontsize"), size, size != 10);
    if (r.Font) DataFromFont(store, r.Font.get(), record, allKeys);
}

void DataFromCheckbox(SettingsStore* store, const CheckboxElement& c, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    writeRectangleKeys(w, c);
    w.color(QStringLiteral("checklinecolor"), c.CheckColor, !isBlack(c.CheckColor));
    w.number(QStringLiteral("checklinethickness_px"), c.CheckLineThickness_Pixel, c.CheckLineThickness_Pixel != 1);
    // Written in the short form too, so a checkbox record states its value whatever that is.
    w.string(QStringLiteral("value"), c.ValueAsString, true);
    w.string(QStringLiteral("editable"), c.AllowUserEditAsString, c.AllowUserEditAsString != QLatin1String("0"));
    w.string(QStringLiteral("checkgroup"), c.CheckGroup(), !c.CheckGroup().isEmpty());
}

void DataFromTriangle(SettingsStore* store, const TriangleElement& t, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    // The stored box is widened to take in the three corners: a width of 20 mm with corners at 0,
    // 35 and 10 is stored as 35. Corners within the box leave it as it is.
    const double width = std::max({t.Width_MM(), t.PointX1_MM(), t.PointX2_MM(), t.PointX3_MM()});
    const double height = std::max({t.Height_MM(), t.PointY1_MM(), t.PointY2_MM(), t.PointY3_MM()});
    w.mm(QStringLiteral("width_mm"), width, width != 0);
    w.mm(QStringLiteral("height_mm"), height, height != 0);
    w.color(QStringLiteral("bordercolor"), t.BorderColor, !isBlack(t.BorderColor));
    w.number(QStringLiteral("borderthickness_px"), t.BorderThickness_Pixel, t.BorderThickness_Pixel != 1);
    w.color(QStringLiteral("fillcolor"), t.FillColor, !isBlack(t.FillColor) && t.FillTriangle);
    // The short form writes this flag when the triangle is not filled, the opposite of the
    // rectangle, so a missing key stands for filled. Ovals follow the same rule.
    w.flag(QStringLiteral("fill"), t.FillTriangle, !t.FillTriangle);
    w.mm(QStringLiteral("point_x1_mm"), t.PointX1_MM(), t.PointX1_MM() != 0);
    w.mm(QStringLiteral("point_y1_mm"), t.PointY1_MM(), t.PointY1_MM() != 0);
    w.mm(QStringLiteral("point_x2_mm"), t.PointX2_MM(), t.PointX2_MM() != 0);
    w.mm(QStringLiteral("point_y2_mm"), t.PointY2_MM(), t.PointY2_MM() != 0);
    w.mm(QStringLiteral("point_x3_mm"), t.PointX3_MM(), t.PointX3_MM() != 0);
    w.mm(QStringLiteral("point_y3_mm"), t.PointY3_MM(), t.PointY3_MM() != 0);
    w.flag(QStringLiteral("showrectangle"), t.showRectangle, t.showRectangle);
}

void DataFromLine(SettingsStore* store, const LineElement& l, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    w.mm(QStringLiteral("leftend_mm"), l.LeftEnd_MM(), l.LeftEnd_MM() != 0);
    w.mm(QStringLiteral("topend_mm"), l.TopEnd_MM(), l.TopEnd_MM() != 0);
    // Spelt as form files have always stored it; the reader looks for this key.
    w.mm(QStringLiteral("lenght_mm"), l.Length_MM(), l.Length_MM() != 0);
    w.color(QStringLiteral("color"), l.LineColor, !isBlack(l.LineColor));
    w.number(QStringLiteral("thickness_px"), l.Thickness_Pixel, l.Thickness_Pixel != 1);
    // The comparison ignores letter case, so "Horizontal" is left out as well. A black horizontal
    // line of style 1, one pixel thick and without dot spacing, needs little more than its
    // position and length.
    w.string(QStringLiteral("straight"), l.Straight, !sameWord(l.Straight, QStringLiteral("horizontal")));
    w.integer(QStringLiteral("style"), l.LineStyle, l.LineStyle != 1);
    w.mm(QStringLiteral("dotspace_mm"), l.DotSpace_MM(), l.DotSpace_MM() != 0);
}

void DataFromOval(SettingsStore* store, const OvalElement& o, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    w.mm(QStringLiteral("width_mm"), o.Width_MM(), o.Width_MM() != 0);
    w.mm(QStringLiteral("height_mm"), o.Height_MM(), o.Height_MM() != 0);
    w.color(QStringLiteral("bordercolor"), o.BorderColor, !isBlack(o.BorderColor));
    w.number(QStringLiteral("borderthickness_px"), o.BorderThickness_Pixel, o.BorderThickness_Pixel != 1);
    w.color(QStringLiteral("fillcolor"), o.FillColor, !isBlack(o.FillColor) && o.FillOval);
    w.flag(QStringLiteral("fill"), o.FillOval, !o.FillOval);
}

void DataFromText(SettingsStore* store, TextElement& t, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    // The layout keys record the element's last layout (laid out here when it has none).
    const QString missing = t.Text_Missing();
    const QString cut = t.Text_Shortened();
    w.mm(QStringLiteral("width_mm"), t.Width_MM(), t.Width_MM() != 0);
    w.mm(QStringLiteral("height_mm"), t.Height_MM(), t.Height_MM() != 0);
    // The condition is the missing text, not the height itself: in the short form the text's own
    // height is recorded when part of the text did not fit.
    w.mm(QStringLiteral("textheight_mm"), t.TextHeight_MM(), !missing.isEmpty());
    // A calculated text keeps its formula, not the result it showed, so it calculates again.
    QString text = t.Text();
    // The formula is found by the element's name on the page being written. When DataFromElement
    // is called outside ReportWriteToSettings, gWritingPage is null and the shown text is stored
    // instead.
    if (t.CalculatedTextField() && gWritingPage && gWritingPage->Formula_List().contains(t.Name)) {
        text = gWritingPage->Formula_List().value(t.Name);
    }
    w.quoted(QStringLiteral("text"), text, true);
    // Spelt as form files have always stored it.
    w.lined(QStringLiteral("text_cutted"), cut, !cut.isEmpty());
    w.lined(QStringLiteral("text_missed"), missing, !missing.isEmpty());
    w.string(QStringLiteral("align"), t.Align, !sameWord(t.Align, QStringLiteral("left")));
    w.string(QStringLiteral("verticalalign"), t.VerticalAlign, !sameWord(t.VerticalAlign, QStringLiteral("bottom")));
    // The set size and the size used in the layout are kept apart. A text of size 12 shrunk to 9
    // stores fontsize 12 and fontsize_used 9; one shrunk from 10 to 8 stores just the 8 in the
    // short form, because 10 is the default.
    const qint64 size = t.FontSize_Default();
    w.integer(QStringLiteral("fontsize"), size, size != 10);
    w.integer(QStringLiteral("fontsize_min"), t.FontSize_Min(), t.FontSize_Min() != 0 && t.Font_AutoSize());
    w.integer(QStringLiteral("fontsize_used"), t.FontSize_Used(), t.FontSize_Used() != size);
    w.flag(QStringLiteral("fontautosize"), t.Font_AutoSize(), t.Font_AutoSize());
    w.flag(QStringLiteral("fontresized"), t.Font_Resized(), t.Font_Resized());
    w.flag(QStringLiteral("wraplines"), t.WrapLines, t.WrapLines);
    w.flag(QStringLiteral("cuttingtextwithpoints"), t.CuttingTextWithPoints, !t.CuttingTextWithPoints);
    // Left out only at the reader's own default, so every factor reads back as it was.
    w.number(QStringLiteral("linespace"), t.LineSpace, t.LineSpace != 1.15);
    w.number(QStringLiteral("rotateangle"), t.RotateAngle(), t.RotateAngle() != 0);
    w.string(QStringLiteral("editable"), t.AllowUserEditAsString, t.AllowUserEditAsString != QLatin1String("0"));
    w.quoted(QStringLiteral("inputdescription"), t.UserInput_Description, !t.UserInput_Description.isEmpty());
    w.quoted(QStringLiteral("textmaterials"), t.TextMaterials, !t.TextMaterials.isEmpty());
    // The default is "1" here, whereas "editable" and "calculatedfield" are left out at "0".
    w.string(QStringLiteral("freeinputs"), t.AllowFreeInputsAsString, t.AllowFreeInputsAsString != QLatin1String("1"));
    w.string(QStringLiteral("calculatedfield"), t.CalculatedTextFieldAsString(),
             t.CalculatedTextFieldAsString() != QLatin1String("0"));
    w.flag(QStringLiteral("textcleaning"), t.TextCleaning(), t.TextCleaning());
    if (t.Font) DataFromFont(store, t.Font.get(), record, allKeys);
}

// Sizes are compared first, so files of different length are told apart without reading them; the
// hashes settle the rest. A file that cannot be opened or read counts as different, which makes
// collectPicture go on to the next name instead of reusing a file it could not compare.
bool sameFileContents(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    if (fa.size() != fb.size()) return false;
    QCryptographicHash ha(QCryptographicHash::Sha256), hb(QCryptographicHash::Sha256);
    return ha.addData(&fa) && hb.addData(&fb) && ha.result() == hb.result();
}

// Copies a picture file into the picture folder and answers the name it has there: its own
// name, or, when another file already has that name, the first free "name N.ext". A file
// with the same contents already there is used as it is.
QString collectPicture(const QString& source, const QString& name) {
    // Without a folder or a name there is nothing to copy, and the name comes back as it was. The
    // same holds below for a source that is no file.
    if (gPictureFolder.isEmpty() || name.isEmpty()) return name;
    const QFileInfo info(source);
    if (!info.isFile()) return name;
    const QDir folder(gPictureFolder);
    // Canonical paths have links and ".." resolved, so a picture already lying in the target
    // folder is recognised under another spelling of the path and not copied next to itself.
    if (QFileInfo(info.absolutePath()).canonicalFilePath() == QFileInfo(folder.absolutePath()).canonicalFilePath()) {
        return name;
    }
    const QString base = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    // The first try is the plain name, later ones add a number: "logo.png", "logo 2.png", "logo
    // 3.png". The name is cut at its last dot, so "a.b.png" becomes "a.b 2.png". When 9999 names
    // are taken, the plain name is answered without a copy.
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name
                                         : base + u' ' + QString::number(n) + (suffix.isEmpty() ? QString() : u'.' + suffix);
        const QString target = folder.filePath(candidate);
        // exists() follows links and is false for one whose target is gone, so links are asked for
        // separately and such a name counts as taken.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            if (sameFileContents(source, target)) return candidate;
            continue;
        }
        // If copying to the free name fails, the answer is the plain name and no further number is
        // tried.
        return QFile::copy(source, target) ? candidate : name;
    }
    return name;
}

void DataFromImage(SettingsStore* store, const ImageElement& img, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    QString folderPart, namePart;
    ReportPaths::File_SplitPathFilename(img.PictureFilePath(), folderPart, namePart);
    // A path beginning with "[" is kept whole instead of being cut down to its last part, and it
    // is left out of the copying below.
    const bool symbol = img.PictureFilePath().startsWith(u'[');
    if (symbol) namePart = img.PictureFilePath();
    w.mm(QStringLiteral("width_mm"), img.Width_MM(), img.Width_MM() != 0);
    w.mm(QStringLiteral("height_mm"), img.Height_MM(), img.Height_MM() != 0);
    // Goes through the millimetre setter although its default is 100; the value stays as it is as
    // long as Data_Format_MM returns what it gets.
    w.mm(QStringLiteral("scalefactor"), img.ScaleFactor, img.ScaleFactor != 100);
    // The two scaled sizes go to the store directly, so allKeys does not force them in: their
    // presence tells that the scaled size differs from the plain one.
    if (img.Width_Pixel_Scaled() != img.Width_Pixel()) {
        store->SetAsDouble(w.at(QStringLiteral("width_mm_scaled")),
                           Data_Format_MM(ReportUnits::PixelToMM(img.Width_Pixel_Scaled())));
    }
    if (img.Height_Pixel_Scaled() != img.Height_Pixel()) {
        store->SetAsDouble(w.at(QStringLiteral("height_mm_scaled")),
                           Data_Format_MM(ReportUnits::PixelToMM(img.Height_Pixel_Scaled())));
    }
    // Pictures are collected just for a full save. The copy may get another name, so this has to
    // come before filepath is written.
    if (allKeys && !img.PictureFilePath().isEmpty() && !symbol) {
        namePart = collectPicture(img.PictureFilePath(), namePart);
    }
    // The name is stored without its folder, so a file picture has to be looked up in a folder
    // known when the form is read.
    w.string(QStringLiteral("filepath"), namePart, !img.PictureFilePath().isEmpty());
    // These are the measures of the loaded image, not of the element. Without a loaded image the
    // three keys are missing even with allKeys.
    if (img.Picture) {
        const qint64 h = img.Picture->image.height();
        const qint64 wd = img.Picture->image.width();
        const qint64 transparent = img.Picture->image.hasAlphaChannel() ? 1 : 0;
        w.integer(QStringLiteral("picture.height"), h, h != 0);
        w.integer(QStringLiteral("picture.width"), wd, wd != 0);
        w.integer(QStringLiteral("picture.transparent"), transparent, transparent != 0);
    }
    w.string(QStringLiteral("horizontal"), img.Align_Horizontal(), !sameWord(img.Align_Horizontal(), QStringLiteral("left")));
    w.string(QStringLiteral("vertical"), img.Align_Vertical(), !sameWord(img.Align_Vertical(), QStringLiteral("top")));
}

void DataFromRtf(SettingsStore* store, StyledTextElement& r, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    w.mm(QStringLiteral("width_mm"), r.Width_MM(), r.Width_MM() != 0);
    const double height = r.Height_MM();
    w.mm(QStringLiteral("height_mm"), height, height != 0);
    // Unlike a TextElement, this kind gets no font keys beside its text; rtfdata is stored along
    // with the plain text.
    const QString text = r.Text();
    w.quoted(QStringLiteral("text"), text, !text.isEmpty());
    const QString rtf = r.RTFData();
    w.quoted(QStringLiteral("rtfdata"), rtf, !rtf.isEmpty());
}

// Writes the font of one chart caption under a prefix: "axisx_caption" gives
// "axisx_caption_fontsize". A caption without a font gets the values of a default ReportFont, so
// the keys are complete either way. The conditions are all true, so the short form holds them too.
void chartFontKeys(RecordWriter& w, const QString& prefix, const ReportFont* font) {
    const ReportFont plain;
    const ReportFont& f = font ? *font : plain;
    w.string(prefix + QStringLiteral("_font"), f.FontName, true);
    w.integer(prefix + QStringLiteral("_fontsize"), f.FontSize, true);
    w.color(prefix + QStringLiteral("_fontcolor"), f.FontColor, true);
    w.flag(prefix + QStringLiteral("_fontbold"), f.Bold, true);
    w.flag(prefix + QStringLiteral("_fontitalic"), f.Italic, true);
    w.flag(prefix + QStringLiteral("_fontunderline"), f.Underline, true);
}

// Serves both axes: xAxis picks the tick list and axis supplies the key prefix, so the two
// arguments have to agree.
void chartTickKeys(RecordWriter& w, const QString& axis, AxisChart& chart, bool xAxis) {
    const qint64 count = xAxis ? chart.AxisX_Points_Count() : chart.AxisY_Points_Count();
    w.integer(axis + QStringLiteral("_points_count"), count, true);
    for (qint64 i = 0; i < (xAxis ? chart.AxisX_Points_Count() : chart.AxisY_Points_Count()); ++i) {
        const ChartAxisPoint* tick = xAxis ? chart.AxisX_Points(i) : chart.AxisY_Points(i);
        // A missing tick is passed over but keeps its number: if the second of three is null, keys
        // are written for 1 and 3 and the count still says 3.
        if (!tick) continue;
        const QString key = axis + QStringLiteral("_points_") + QString::number(i + 1);
        w.lined(key + QStringLiteral("_caption"), tick->Caption, true);
        w.number(key + QStringLiteral("_point"), tick->Point, true);
        w.mm(key + QStringLiteral("_offset_mm"), tick->Offset_MM(), true);
    }
}

void DataFromChart(SettingsStore* store, AxisChart& chart, const QString& record, bool allKeys) {
    RecordWriter w(store, record, allKeys);
    // The bar type is tried first, the line type just for a chart that is no bar chart. One that
    // is neither gets an empty type and the shared keys, without a data part.
    auto* bars = dynamic_cast<BarChart*>(&chart);
    auto* lines = bars ? nullptr : dynamic_cast<LineChart*>(&chart);
    // a form file's words for the chart kinds
    w.string(QStringLiteral("type"), bars ? QStringLiteral("CQULChart_Bars") : lines ? QStringLiteral("CQULChart_Lines") : QString(),
             true);
    // DataFromElement leaves a position of 0 out of the short form; a chart states its position in
    // either form.
    w.mm(QStringLiteral("left_mm"), chart.Left_MM(), true);
    w.mm(QStringLiteral("top_mm"), chart.Top_MM(), true);
    w.mm(QStringLiteral("width_mm"), chart.Width_MM(), chart.Width_MM() != 0);
    w.mm(QStringLiteral("height_mm"), chart.Height_MM(), chart.Height_MM() != 0);
    w.number(QStringLiteral("scale"), chart.Scale, chart.Scale != 100);
    w.flag(QStringLiteral("gridlines_vertical"), chart.GridLinesVertical_Visible, true);
    w.flag(QStringLiteral("gridlines_horizontal"), chart.GridLinesHorizontal_Visible, true);
    w.lined(QStringLiteral("caption"), chart.Caption(), true);
    w.lined(QStringLiteral("caption_align"), chart.Caption_Align, true);
    chartFontKeys(w, QStringLiteral("caption"), chart.Caption_Font.get());
    w.lined(QStringLiteral("axisx_caption"), chart.AxisX_Title(), true);
    w.flag(QStringLiteral("axisx_caption_center"), chart.AxisX_Title_Center, true);
    chartFontKeys(w, QStringLiteral("axisx_caption"), chart.AxisX_Title_Font.get());
    // Stored for the X axis alone; the Y keys below have no counterpart.
    w.flag(QStringLiteral("axisx_caption_vertical"), chart.AxisX_Vertical, true);
    chartTickKeys(w, QStringLiteral("axisx"), chart, true);
    w.lined(QStringLiteral("axisy_caption"), chart.AxisY_Title(), true);
    w.flag(QStringLiteral("axisy_caption_center"), chart.AxisY_Title_Center, true);
    chartFontKeys(w, QStringLiteral("axisy_caption"), chart.AxisY_Title_Font.get());
    chartTickKeys(w, QStringLiteral("axisy"), chart, false);
    if (bars) {
        w.number(QStringLiteral("bar_borderthickness_px"), bars->BarBorder_Thickness_Pixel, true);
        w.color(QStringLiteral("bar_bordercolor"), bars->BarBorder_Color, true);
        w.integer(QStringLiteral("bar_count"), bars->ChartBars_Count(), true);
        for (qint64 i = 0; i < bars->ChartBars_Count(); ++i) {
            const ChartBar* bar = bars->ChartBars(i);
            if (!bar) continue;
            // Keys number the bars from 1 while the list counts from 0, so the first bar gives
            // "bar1_caption". Width and offsets are held in pixels and stored in millimetres;
            // PointX and PointY go in as they are.
            const QString key = QStringLiteral("bar") + QString::number(i + 1) + u'_';
            w.lined(key + QStringLiteral("caption"), bar->Caption, true);
            w.color(key + QStringLiteral("color"), bar->BarColor, true);
            w.mm(key + QStringLiteral("width_mm"), ReportUnits::PixelToMM(bar->BarWidth), true);
            w.number(key + QStringLiteral("pointx"), bar->PointX, true);
            w.mm(key + QStringLiteral("pointx_offset_mm"), ReportUnits::PixelToMM(bar->PointXOffset), true);
            w.number(key + QStringLiteral("pointy"), bar->PointY, true);
            w.mm(key + QStringLiteral("pointy_offset_mm"), ReportUnits::PixelToMM(bar->PointYOffset), true);
        }
    } else if (lines) {
        w.integer(QStringLiteral("lines_count"), lines->ChartLine_Count(), true);
        for (qint64 i = 0; i < lines->ChartLine_Count(); ++i) {
            const QString line = QStringLiteral("line") + QString::number(i + 1) + u'_';
            w.number(line + QStringLiteral("thickness_px"), lines->ChartLine_Thickness(i), true);
            w.color(line + QStringLiteral("color"), lines->ChartLine_Color(i), true);
            const std::vector<ChartLinePoint>* points = lines->ChartLine(i);
            // Thickness and colour are already written at this point, so a line without a point
            // list still has its record part and the numbering stays in step with lines_count.
            if (!points) continue;
            for (size_t j = 0; j < points->size(); ++j) {
                const ChartLinePoint& p = (*points)[j];
                // Points are numbered from 0, unlike lines, bars and ticks, which begin at 1: the
                // first point of the first line is "line1_point0_". No key states how many points
                // a line has, but the numbers run without gaps.
                const QString key = line + QStringLiteral("point") + QString::number(j) + u'_';
                w.lined(key + QStringLiteral("caption"), p.Caption, true);
                w.number(key + QStringLiteral("pointx"), p.PointX, true);
                w.mm(key + QStringLiteral("pointx_offset_mm"), ReportUnits::PixelToMM(p.PointXOffset), true);
                w.number(key + QStringLiteral("pointy"), p.PointY, true);
                w.mm(key + QStringLiteral("pointy_offset_mm"), ReportUnits::PixelToMM(p.PointYOffset), true);
                w.color(key + QStringLiteral("fillcolor"), p.FillColor, true);
                w.integer(key + QStringLiteral("type"), p.Type, true);
            }
        }
    }
}

// Writes the group's own record, then its members through DataFromElement, which calls back here
// for a group inside a group. With the list "pg1.elements" and the position "3", the group's
// record is "pg1.3" and that of its second member "pg1.3.2".
void DataFromGroup(SettingsStore* store, const ReportGroup& g, const QString& listName, const QString& position,
                   bool allKeys) {
    const QString page = listName.section(u'.', 0, 0);
    RecordWriter w(store, page + u'.' + position, allKeys);
    w.integer(QStringLiteral("elementcount"), g.Element_Count(), true);
    const double left = ReportUnits::PixelToMM(g.Left_Pixel());
    const double top = ReportUnits::PixelToMM(g.Top_Pixel());
    w.mm(QStringLiteral("left_mm"), left, left != 0);
    w.mm(QStringLiteral("top_mm"), top, top != 0);
    w.mm(QStringLiteral("height_mm"), g.Height_MM(), g.Height_MM() != 0);
    // In the short form this key appears just when scaling has changed the height.
    w.mm(QStringLiteral("height_mm_scaled"), g.Height_MM_Scaled(), g.Height_MM_Scaled() != g.Height_MM());
    w.number(QStringLiteral("scale"), g.Scale, g.Scale != 100);
    // A group's tag goes bare, unlike an element's.
    const QString tag = g.Tag.isValid() ? g.Tag.toString() : QString();
    w.lined(QStringLiteral("tag"), tag, !tag.isEmpty());
    for (qint64 i = 1; i <= g.Element_Count(); ++i) {
        const ReportItem* member = g.Element(i).get();
        const QString memberPosition = position + u'.' + QString::number(i);
        // A full save also enters the member in the page's element list, as in "pg1.elements=3.2".
        // The short form does without, since the member's own record names its kind.
        if (allKeys) store->SetAsString(listName + u'=' + memberPosition, ReportUnits::ElementType(member));
        DataFromElement(store, member, listName, memberPosition, allKeys);
    }
}

// Windows-1252 keeps ASCII and U+00A0 to U+00FF at their own codes; the rest is asked of
// the encoder, one character at a time.
qint64 lostIn(const QString& text, const TextEncoding& ansi) {
    qint64 lost = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // These codes are passed without asking the encoder, which spares it the bulk of ordinary
        // text. U+0080 to U+009F are asked about, as Windows-1252 uses those bytes for other
        // characters, such as the euro sign.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) continue;
        qsizetype n = 1;
        // A character beyond U+FFFF takes two units in a QString. Passing both together has it
        // judged as one character and counted once; the step at the end of the loop skips its
        // second half. An unpaired half goes to the encoder alone.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) n = 2;
        bool ok = true;
        ansi.fromUnicode(QStringView(text).mid(i, n), &ok);
        if (!ok) ++lost;
        i += n - 1;
    }
    return lost;
}

}  // namespace

// Empty until a save with allKeys has run; after that the folder chosen by the latest such save,
// whether or not a picture was copied.
QString PictureFolder() { return gPictureFolder; }

// Millimetre values pass through here on their way into the store and are returned unchanged.
// Rounding added here would reach the millimetre keys of the whole form, and the image's
// scalefactor with them.
double Data_Format_MM(double value) { return value; }

// Adds font keys to a record the caller fills as well; the size is not among them and stays the
// caller's task. In the short form, Arial in the default colour without styles leaves no key.
void DataFromFont(SettingsStore* store, const ReportFont* font, const QString& record, bool allKeys) {
    if (!store || !font) return;
    RecordWriter w(store, record, allKeys);
    w.string(QStringLiteral("font"), font->FontName, !sameWord(font->FontName, QStringLiteral("Arial")));
    w.color(QStringLiteral("fontcolor"), font->FontColor, !isBlack(font->FontColor));
    w.flag(QStringLiteral("fontbold"), font->Bold, font->Bold);
    w.flag(QStringLiteral("fontitalic"), font->Italic, font->Italic);
    w.flag(QStringLiteral("fontunderline"), font->Underline, font->Underline);
}

// Writes the element's kind, then the keys common to print elements, then those of its class. The
// record's name joins the page part of the list name to the position: "pg2.elements" and "4" give
// "pg2.4". A null store or element, or an empty name or position, writes nothing.
void DataFromElement(SettingsStore* store, const ReportItem* element, const QString& listName, const QString& position,
                     bool allKeys) {
    if (!store || !element || listName.isEmpty() || position.isEmpty()) return;
    const QString record = listName.section(u'.', 0, 0) + u'.' + position;
    const QString kind = ReportUnits::ElementType(element);
    store->SetAsString(record + QStringLiteral("=element"), kind);
    // The element classes are written through, as the layout keys lay texts out anew.
    auto* item = const_cast<ReportItem*>(element);
    // The cast goes by class and the switch below by reportKind, so an item that is no
    // PrintElement skips the common keys and still gets those of its kind.
    if (auto* pe = dynamic_cast<PrintElement*>(item)) {
        RecordWriter w(store, record, allKeys);
        w.mm(QStringLiteral("left_mm"), pe->Left_MM(), pe->Left_MM() != 0);
        w.mm(QStringLiteral("top_mm"), pe->Top_MM(), pe->Top_MM() != 0);
        const QString tag = pe->Tag.isValid() ? pe->Tag.toString() : QString();
        w.quoted(QStringLiteral("tag"), tag, !tag.isEmpty());
        w.lined(QStringLiteral("name"), pe->Name, !pe->Name.isEmpty());
        w.string(QStringLiteral("visible_preview"), pe->VisibleByPreviewAsString,
                 pe->VisibleByPreviewAsString != QLatin1String("1"));
        w.string(QStringLiteral("visible_printing"), pe->VisibleByPrintingAsString,
                 pe->VisibleByPrintingAsString != QLatin1String("1"));
        w.string(QStringLiteral("section"), pe->Section, !pe->Section.isEmpty());
    }
    // The static casts rely on the kind, so a class has to answer the kind that belongs to it. A
    // chart is checked by dynamic_cast instead, and one that is no AxisChart keeps just the keys
    // written above.
    switch (element->reportKind()) {
    case ElementKind::Checkbox:
        DataFromCheckbox(store, *static_cast<const CheckboxElement*>(element), record, allKeys);
        break;
    case ElementKind::Group:
        DataFromGroup(store, *static_cast<const ReportGroup*>(element), listName, position, allKeys);
        break;
    case ElementKind::Image: DataFromImage(store, *static_cast<const ImageElement*>(element), record, allKeys); break;
    case ElementKind::Line: DataFromLine(store, *static_cast<const LineElement*>(element), record, allKeys); break;
    case ElementKind::Rectangle:
        DataFromRectangle(store, *static_cast<const RectangleElement*>(element), record, allKeys);
        break;
    case ElementKind::Text: DataFromText(store, *static_cast<TextElement*>(item), record, allKeys); break;
    case ElementKind::Oval: DataFromOval(store, *static_cast<const OvalElement*>(element), record, allKeys); break;
    case ElementKind::Chart:
        if (auto* chart = dynamic_cast<AxisChart*>(item)) DataFromChart(store, *chart, record, allKeys);
        break;
    case ElementKind::Triangle:
        DataFromTriangle(store, *static_cast<const TriangleElement*>(element), record, allKeys);
        break;
    case ElementKind::Rtf: DataFromRtf(store, *static_cast<StyledTextElement*>(item), record, allKeys); break;
    // A horizontal bar chart keeps only its kind word; an item of no kind keeps an empty one.
    case ElementKind::Chart_Horizontal:
    case ElementKind::None: break;
    }
}

// A pageNumber of 0 writes the whole report, another number that page alone. With 0 and three
// pages, pg1 to pg3 are written and pagecount is 3; with 2, the second page is written as pg1 and
// pagecount is 1.
void ReportWriteToSettings(SettingsStore* store, const FormReportData& report, qint64 pageNumber, bool allKeys) {
    if (!store) return;
    const qint64 pageCount = qint64(report.Pages.size());
    const qint64 first = pageNumber == 0 ? 1 : pageNumber;
    const qint64 last = pageNumber == 0 ? pageCount : pageNumber;

    RecordWriter h(store, QStringLiteral("report"), allKeys);
    h.string(QStringLiteral("name"), report.Name, true);
    h.string(QStringLiteral("title"), report.Title, true);
    h.integer(QStringLiteral("pagecount"), pageNumber == 0 ? pageCount : 1, true);
    h.string(QStringLiteral("topic"), report.Topic, !report.Topic.isEmpty());
    h.lined(QStringLiteral("description"), report.Description, !report.Description.isEmpty());
    h.lined(QStringLiteral("hint"), report.Hint, !report.Hint.isEmpty());
    h.string(QStringLiteral("author"), report.Author, !report.Author.isEmpty());
    h.string(QStringLiteral("copyright"), report.Copyright, !report.Copyright.isEmpty());
    h.string(QStringLiteral("edition"), report.Edition, !report.Edition.isEmpty());
    h.string(QStringLiteral("datasource"), report.Datasource, !report.Datasource.isEmpty());
    // These three are left out of the short form whatever they hold. The two dates go to the store
    // directly, as RecordWriter has no setter for dates.
    if (allKeys) {
        h.integer(QStringLiteral("dataselection"), report.Dataselection, true);
        store->SetAsDateTime(h.at(QStringLiteral("expirydate")), report.Expirydate);
        store->SetAsDateTime(h.at(QStringLiteral("mod_timestamp")), report.Mod_Timestamp);
    }
    h.string(QStringLiteral("version"), report.Designer_Version, !report.Designer_Version.isEmpty());
    h.string(QStringLiteral("app"), report.Designer_App, !report.Designer_App.isEmpty());
    h.string(QStringLiteral("appversion"), report.Appversion, !report.Appversion.isEmpty());
    h.string(QStringLiteral("apptype"), ReportConvert::BinaryToHexString(report.PWD, true), !report.PWD.isEmpty());
    h.integer(QStringLiteral("brightness"), report.BrightNess, report.BrightNess != 100);
    // Left out of the short form when true, so a missing key stands for true.
    h.flag(QStringLiteral("pict2folder"), report.PictureInFolder, !report.PictureInFolder);
    h.string(QStringLiteral("pictfolderext"), report.PictureFolder_Extension, true);

    if (report.List_Section && report.List_Section->Count() > 0) {
        const qint64 count = report.List_Section->Count();
        // The sections have a count of their own and records named section1, section2 and so on.
        // The list counts from 0, so section1 comes from Value(0).
        store->SetAsInteger(QStringLiteral("section=count"), count);
        for (qint64 n = 1; n <= count; ++n) {
            // Each section writes its own values, also when another one has the same name.
            const auto values = report.List_Section->Value(n - 1).objectAs<NamedValues>();
            // Built with allKeys true, so a section is written in full in the short form too.
            RecordWriter s(store, QStringLiteral("section") + QString::number(n), true);
            // Without a NamedValues object behind the entry, a lookup gives an empty ReportValue.
            // The numbers below then take fixed defaults instead: 99 repetitions, a vertical shift
            // of 5, a new column after 20 and a column shift of 100. These replace a missing
            // object, not a single missing name.
            const auto item = [&](const char* key) {
                return values ? values->ValueOfName(QLatin1String(key)) : ReportValue();
            };
            s.lined(QStringLiteral("name"), report.List_Section->Name(n - 1), true);
            s.lined(QStringLiteral("datasource"), item("datasource").toText(), true);
            s.lined(QStringLiteral("condition"), item("condition").toText(), true);
            s.integer(QStringLiteral("repetitions"), values ? item("repetitions").toInteger() : 99, true);
            s.number(QStringLiteral("verticalshift"), values ? item("verticalshift").toDouble() : 5, true);
            s.flag(QStringLiteral("newcolumn"), item("newcolumn").toBoolean(), true);
            s.integer(QStringLiteral("newcolumnafter"), values ? item("newcolumnafter").toInteger() : 20, true);
            s.number(QStringLiteral("newcolumnhorizontalshift"),
                     values ? item("newcolumnhorizontalshift").toDouble() : 100, true);
        }
    }

    for (qint64 p = first; p <= last; ++p) {
        // Keeps the index p - 1 inside Pages: with three pages, a pageNumber of 7 writes no page
        // record.
        if (p < 1 || p > pageCount) continue;
        // A page written alone is page 1 of its file.
        const QString pg = QStringLiteral("pg") + QString::number(pageNumber == 0 ? p : 1);
        RecordWriter w(store, pg, allKeys);
        // Paper and borders are held once for the report and repeated in the record of each page
        // written.
        w.integer(QStringLiteral("pageformat"), report.PaperFormat, true);
        w.integer(QStringLiteral("pageorientation"), report.PageOrientation, true);
        w.mm(QStringLiteral("leftborder_mm"), report.LeftBorder_MM, report.LeftBorder_MM != 0);
        w.mm(QStringLiteral("topborder_mm"), report.TopBorder_MM, report.TopBorder_MM != 0);
        w.mm(QStringLiteral("rightborder_mm"), report.RightBorder_MM, report.RightBorder_MM != 0);
        w.mm(QStringLiteral("bottomborder_mm"), report.BottomBorder_MM, report.BottomBorder_MM != 0);
        const std::shared_ptr<ReportPage>& page = report.Pages[size_t(p - 1)];
        // An empty slot in the page list stops here, with paper and borders written but no element
        // count.
        if (!page) continue;
        w.string(QStringLiteral("visible"), page->VisibleAsString, page->VisibleAsString != QLatin1String("1"));
        w.flag(QStringLiteral("locked"), page->Locked, page->Locked);
        // The elements are refreshed first, so the layout keys record their present layout.
        page->GetDrawPageObject(true);
        // The count takes in what stands directly on the page; members of a group are counted in
        // the group's own elementcount.
        const QString list = pg + QStringLiteral(".elements");
        store->SetAsInteger(list + QStringLiteral("=count"), page->Element_Count());
        // Set for the length of the loop, so that DataFromText finds the page's formulas, also for
        // texts inside groups. Cleared afterwards, so that no pointer to the page is kept.
        gWritingPage = page.get();
        for (qint64 k = 1; k <= page->Element_Count(); ++k) {
            DataFromElement(store, page->Element(k).get(), list, QString::number(k), allKeys);
        }
        gWritingPage = nullptr;
    }
}

// Looks at record names, key names and values, since all three become text in the file. Each
// occurrence counts: one unsuited letter used in five values adds 5.
qint64 CountLostCharacters(SettingsStore* store) {
    if (!store) return 0;
    const TextEncoding ansi = TextEncoding::fromCode(TextEncoding::Windows1252);
    qint64 lost = 0;
    for (qint64 i = 0; i < store->Section_Count(); ++i) {
        const QString name = store->Section_Name(i);
        lost += lostIn(name, ansi);
        const auto section = store->Section_Find(name);
        if (!section) continue;
        for (const NamedValues::Entry& entry : section->entries()) {
            lost += lostIn(entry.name, ansi);
            lost += lostIn(entry.value.toText(), ansi);
        }
    }
    return lost;
}

// Fills a store in memory and then saves it; the result tells separately whether the file was
// saved and how many characters it could not hold. An empty path is refused before the shared
// picture folder is touched.
SaveResult ReportAsTextFile(const QString& filePath, const FormReportData& report, qint64 pageNumber, bool allKeys) {
    SaveResult result;
    if (filePath.isEmpty()) {
        result.message = QStringLiteral("No file was given.");
        return result;
    }
    const QFileInfo target(filePath);
    if (allKeys) {
        gPictureFolder = target.absolutePath();
        bool hasRealPicture = false;
        // Null pages are passed over, and once one page has answered yes the others are no longer
        // asked.
        for (const auto& page : report.Pages) hasRealPicture = hasRealPicture || (page && page->HasRealPicture());
        // The copies get a folder beside the file: "May.dvf" with the extension "pics" gives "May
        // pics". If it cannot be made, the file's own folder, set above, stays in use.
        if (hasRealPicture && report.PictureInFolder) {
            const QString folder = target.absolutePath() + u'/' + target.completeBaseName() + u' ' +
                                   report.PictureFolder_Extension;
            if (QDir().mkpath(folder)) gPictureFolder = folder;
        }
    }
    IniSettingsStore store;
    // Goes together with CountLostCharacters, which checks against Windows-1252; a change of
    // encoding has to reach both.
    store.WindowsANSI = true;
    // Started before the file is bound, so a file already there is replaced whole, never
    // read in and merged with.
    store.Init();
    store.SetFile(FolderItem::fromNative(target.absoluteFilePath()));
    // With allKeys set this also copies the pictures, so the picture folder has to be settled
    // before the call.
    ReportWriteToSettings(&store, report, pageNumber, allKeys);
    // Counted from the store before saving, so the number is in the result even when the save
    // fails. Lost characters alone do not make it fail.
    result.lostCharacters = CountLostCharacters(&store);
    const qint64 code = store.Save();
    // Codes of 0 and above count as saved, and so does -8. The code -9 has a message of its own,
    // and the other negative codes share one.
    if (code == -9) {
        result.message = QStringLiteral("The file \"%1\" cannot be written.").arg(target.fileName());
    } else if (code < 0 && code != -8) {
        result.message = QStringLiteral("The file \"%1\" could not be saved.").arg(target.fileName());
    } else {
        result.ok = true;
    }
    return result;
}

}  // namespace FormFileWriter
