#include "report/forms/FormFileReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "report/elements/CQULCheckbox.h"
#include "report/elements/CQULFont.h"
#include "report/elements/CQULImage.h"
#include "report/elements/CQULLine.h"
#include "report/elements/CQULOval.h"
#include "report/elements/CQULRectangle.h"
#include "report/elements/TextElement.h"
#include "report/forms/FormReportData.h"
#include "report/pages/CQULPage.h"
#include "report/settings/CNamedValues.h"
#include "report/settings/CSettingsIni.h"
#include "report/settings/CSettingsStream.h"
#include "report/util/modConvert.h"
#include "report/util/modFiles.h"
#include "report/util/modStrings.h"

namespace {

QString unquoted(const QString& text) { return modStrings::ReadQuotedString(text, QStringLiteral("\"")); }

// The number at the start of a record name after "pg": "pg12.3" gives 12 and the rest.
bool pageOfRecord(const QString& record, qint64& page, QString& rest) {
    if (!record.startsWith(QLatin1String("pg"), Qt::CaseInsensitive)) return false;
    qsizetype i = 2;
    while (i < record.size() && record.at(i).isDigit()) ++i;
    if (i == 2 || i - 2 > 9) return false;
    page = record.mid(2, i - 2).toLongLong();
    rest = record.mid(i);
    return true;
}

// A simple font from the font keys of a record.
void readFontKeys(CSettings& s, const QString& r, CQULFont& font, bool withSize) {
    const QString name = s.AsString(r + QStringLiteral("=font="));
    if (!name.isEmpty()) font.FontName = name;
    font.FontColor = s.AsColor(r + QStringLiteral("=fontcolor=000000"));
    font.Bold = s.AsBoolean(r + QStringLiteral("=fontbold=0"));
    font.Italic = s.AsBoolean(r + QStringLiteral("=fontitalic=0"));
    font.Underline = s.AsBoolean(r + QStringLiteral("=fontunderline=0"));
    if (withSize) font.FontSize = s.AsInteger(r + QStringLiteral("=fontsize=10"));
}

}  // namespace

FormFileReader::FormFileReader() = default;
FormFileReader::~FormFileReader() = default;

bool FormFileReader::LoadFile(const QString& path) {
    const QFileInfo info(path);
    auto store = std::make_unique<CSettingsIni>();
    store->WindowsANSI = true;
    store->SetFile(FolderItem::fromNative(info.absoluteFilePath()));
    store->Init();
    eoSettings = std::move(store);
    eoIniFile = info.absoluteFilePath();
    scanRecords();
    return info.isFile() && info.isReadable();
}

void FormFileReader::LoadText(const QString& text) {
    auto store = std::make_unique<CSettingsStream>();
    store->Stream = text;
    store->Init();
    eoSettings = std::move(store);
    eoIniFile.clear();
    scanRecords();
}

void FormFileReader::scanRecords() {
    eiLastPageRecord = 0;
    eoLastElementRecord.clear();
    if (!eoSettings) return;
    for (qint64 i = 0; i < eoSettings->Section_Count(); ++i) {
        qint64 page = 0;
        QString rest;
        if (!pageOfRecord(eoSettings->Section_Name(i), page, rest)) continue;
        if (rest.isEmpty()) {
            eiLastPageRecord = std::max(eiLastPageRecord, page);
        } else if (rest.startsWith(u'.')) {
            bool ok = false;
            const qint64 k = rest.mid(1).section(u'.', 0, 0).toLongLong(&ok);
            if (ok && k > 0) eoLastElementRecord[page] = std::max(eoLastElementRecord[page], k);
        }
    }
}

bool FormFileReader::asBoolean(const QString& text) const {
    return ValueAsBoolean ? ValueAsBoolean(text) : modConvert::AlphaToBoolean(text);
}

void FormFileReader::addElement(CQULPage& page, const std::shared_ptr<CQULPrintElement>& element) {
    if (AddElement) AddElement(page, element);
    else page.Element_Add(element);
}

QString FormFileReader::resolve(const QString& text) const { return OnGetValue ? OnGetValue(text) : text; }

qint64 FormFileReader::PageCount() const {
    if (!eoSettings) return 0;
    const qint64 count = eoSettings->AsInteger(QStringLiteral("report=pagecount=0"));
    return std::clamp<qint64>(count, 0, std::min(eiLastPageRecord, kMaxPages));
}

void FormFileReader::Build(FormReportData& report) {
    report.Pages.clear();
    if (!eoSettings) return;
    Build_Init(report);
    if (!asBoolean(eoSettings->AsString(QStringLiteral("report=visible=1")))) return;
    const qint64 pages = PageCount();
    for (qint64 p = 1; p <= pages; ++p) Build_Page(report, p);
}

void FormFileReader::Build_Init(FormReportData& report) {
    if (!eoSettings) return;
    CSettings& s = *eoSettings;
    const QString now = modConvert::DateTimeToAlpha(ReportDate::fromDateTime(QDateTime::currentDateTime()));
    report.Name = s.AsString(QStringLiteral("report=name="));
    report.Title = s.AsString(QStringLiteral("report=title="));
    report.Topic = s.AsString(QStringLiteral("report=topic="));
    report.Description = s.AsText(QStringLiteral("report=description="));
    report.Hint = s.AsText(QStringLiteral("report=hint="));
    report.Author = s.AsString(QStringLiteral("report=author="));
    report.Copyright = s.AsString(QStringLiteral("report=copyright="));
    report.Edition = s.AsString(QStringLiteral("report=edition="));
    report.Datasource = s.AsString(QStringLiteral("report=datasource="));
    report.Dataselection = s.AsInteger(QStringLiteral("report=dataselection=0"));
    report.Expirydate = s.AsDateTime(QStringLiteral("report=expirydate=") + now);
    report.Mod_Timestamp = s.AsDateTime(QStringLiteral("report=mod_timestamp=") + now);
    report.Designer_Version = s.AsString(QStringLiteral("report=version=2010.1"));
    if (report.Designer_Version.isEmpty()) report.Designer_Version = QStringLiteral("2010.1");
    report.Designer_App = s.AsString(QStringLiteral("report=app=Dervant Formular-Designer"));
    report.Appversion = s.AsString(QStringLiteral("report=appversion="));
    report.PWD = modConvert::HexStringToBinary(s.AsString(QStringLiteral("report=apptype=")));
    report.BrightNess = s.AsInteger(QStringLiteral("report=brightness=100"));
    report.PictureInFolder = s.AsBoolean(QStringLiteral("report=pict2folder=1"));

    if (!eoIniFile.isEmpty()) {
        const QFileInfo file(eoIniFile);
        eoPictFolder = file.absolutePath();
        if (report.PictureInFolder) {
            eoPictFolder = file.absolutePath() + u'/' + file.completeBaseName() + u' ' + report.PictureFolder_Extension;
        }
    }

    if (s.Section_Exists(QStringLiteral("section"))) {
        // Bounded by the section records present: a missing record gives a section of
        // defaults, but no more than one past the records there are.
        const qint64 count = std::min(s.AsInteger(QStringLiteral("section=count=0")), s.Section_Count());
        if (count >= 1) {
            auto list = std::make_shared<CNamedValues>();
            for (qint64 n = 1; n <= count; ++n) {
                const QString r = QStringLiteral("section") + QString::number(n);
                auto values = std::make_shared<CNamedValues>();
                values->Append(QStringLiteral("datasource"), s.AsText(r + QStringLiteral("=datasource=")), false);
                values->Append(QStringLiteral("condition"), s.AsText(r + QStringLiteral("=condition=")), false);
                values->Append(QStringLiteral("repetitions"), s.AsInteger(r + QStringLiteral("=repetitions=99")), false);
                values->Append(QStringLiteral("verticalshift"), s.AsInteger(r + QStringLiteral("=verticalshift=5")), false);
                values->Append(QStringLiteral("newcolumn"), s.AsBoolean(r + QStringLiteral("=newcolumn=0")), false);
                values->Append(QStringLiteral("newcolumnafter"), s.AsInteger(r + QStringLiteral("=newcolumnafter=20")), false);
                values->Append(QStringLiteral("newcolumnhorizontalshift"),
                               s.AsInteger(r + QStringLiteral("=newcolumnhorizontalshift=100")), false);
                list->Append(s.AsText(r + QStringLiteral("=name=")),
                             ReportValue(std::static_pointer_cast<ReportObject>(values)), false);
            }
            report.List_Section = list;
        }
    }
    ebPageInited = false;
}

bool FormFileReader::PageWanted(FormReportData& report, qint64 pageNumber) {
    if (!eoSettings) return false;
    CSettings& s = *eoSettings;
    const QString pg = QStringLiteral("pg") + QString::number(pageNumber);
    if (!s.Section_Exists(pg)) return false;
    if (pageNumber == 1 && !ebPageInited) {
        report.PageOrientation = s.AsInteger(pg + QStringLiteral("=pageorientation=2"));
        report.PaperFormat = s.AsInteger(pg + QStringLiteral("=pageformat=4"));
        report.LeftBorder_MM = s.AsDouble(pg + QStringLiteral("=leftborder_mm=0"));
        report.RightBorder_MM = s.AsDouble(pg + QStringLiteral("=rightborder_mm=0"));
        report.TopBorder_MM = s.AsDouble(pg + QStringLiteral("=topborder_mm=0"));
        report.BottomBorder_MM = s.AsDouble(pg + QStringLiteral("=bottomborder_mm=0"));
        ebPageInited = true;
        ebSetupTaken = true;
    }
    return asBoolean(s.AsString(pg + QStringLiteral("=visible=1")));
}

void FormFileReader::BuildElements(FormReportData& report, CQULPage& page, qint64 pageNumber) {
    if (!eoSettings) return;
    CSettings& s = *eoSettings;
    const QString pg = QStringLiteral("pg") + QString::number(pageNumber);
    const QString list = pg + QStringLiteral(".elements");
    if (!s.Section_Exists(list)) return;
    const auto last = eoLastElementRecord.find(pageNumber);
    const qint64 present = last == eoLastElementRecord.end() ? 0 : last->second;
    const qint64 count = std::clamp<qint64>(s.AsInteger(list + QStringLiteral("=count=0")), 0,
                                            std::min(present, kMaxElements));
    for (qint64 k = 1; k <= count; ++k) ElementToReport(report, page, pg, QString::number(k));
}

std::shared_ptr<CQULPage> FormFileReader::Build_Page(FormReportData& report, qint64 pageNumber) {
    if (!PageWanted(report, pageNumber)) return nullptr;
    auto page = std::make_shared<CQULPage>();
    page->setCurrentPageID(pageNumber);
    page->VisibleAsString = QStringLiteral("1");
    page->setBrightNess(report.BrightNess);
    report.Pages.push_back(page);
    BuildElements(report, *page, pageNumber);
    return page;
}

void FormFileReader::ElementToReport(FormReportData& report, CQULPage& page, const QString& pageRecord,
                                     const QString& position) {
    if (!eoSettings || pageRecord.isEmpty() || position.isEmpty()) return;
    CSettings& s = *eoSettings;
    const QString entry = s.AsString_ByNames(pageRecord + QStringLiteral(".elements"), position, QString());
    const QString record = pageRecord + u'.' + position;
    if (!s.Section_Exists(record)) return;
    const QString kind = entry.isEmpty() ? s.AsString_ByNames(record, QStringLiteral("element"), QString()) : entry;
    const auto is = [&](const char* word) { return kind.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("Checkbox")) Build_CheckBox(report, page, record);
    else if (is("Image")) Build_Image(report, page, record);
    else if (is("Line")) Build_Line(report, page, record);
    else if (is("Rectangle")) Build_Rectangle(report, page, record);
    else if (is("Text")) Build_Text(report, page, record);
    else if (is("Oval")) Build_Oval(report, page, record);
}

// ---- the common prologue and the section binding --------------------------------------------

FormFileReader::CommonKeys FormFileReader::readCommon(const QString& r) const {
    CSettings& s = *eoSettings;
    CommonKeys c;
    c.left = s.AsDouble(r + QStringLiteral("=left_mm=0"));
    c.top = s.AsDouble(r + QStringLiteral("=top_mm=0"));
    c.visiblePreview = asBoolean(s.AsString(r + QStringLiteral("=visible_preview=1")));
    c.visiblePrinting = asBoolean(s.AsString(r + QStringLiteral("=visible_printing=1")));
    c.name = s.AsString_ByNames(r, QStringLiteral("name"), r);
    if (ebDervant_Report) c.visiblePreview = c.visiblePrinting;
    return c;
}

void FormFileReader::bind(FormReportData& report, const QString& record, const QString& name, double left, double top,
                          const std::function<void(const QString&, double, double, bool)>& add) {
    const QString section = eoSettings->AsString(record + QStringLiteral("=section="));
    if (section.isEmpty()) {
        add(name, left, top, false);
        return;
    }
    if (!report.List_Section) return;
    const auto values = report.List_Section->ValueOfName(section).objectAs<CNamedValues>();
    if (!values) return;
    QString source = values->ValueOfName(QStringLiteral("datasource")).toText();
    if (source.isEmpty()) source = QStringLiteral("wiederholungen");
    const QString condition = values->ValueOfName(QStringLiteral("condition")).toText();
    const qint64 limit = values->ValueOfName(QStringLiteral("repetitions")).toInteger();
    const qint64 columnLength = values->ValueOfName(QStringLiteral("newcolumnafter")).toInteger();
    const double rowStep = values->ValueOfName(QStringLiteral("verticalshift")).toDouble();
    const double columnStep = values->ValueOfName(QStringLiteral("newcolumnhorizontalshift")).toDouble();
    const bool columns = values->ValueOfName(QStringLiteral("newcolumn")).toBoolean();
    if (!OnSection_LoadDataSet) return;
    const std::vector<ReportValue> rows = OnSection_LoadDataSet(source, limit);
    QString current = name;
    double x = left;
    double y = top;
    qint64 c = 0;
    for (qint64 j = 0; j < qint64(rows.size()); ++j) {
        if (OnSection_SelectRow && !OnSection_SelectRow(source, rows[size_t(j)])) continue;
        if (!condition.isEmpty()) {
            const QString answer = OnGetValueAsBoolean ? OnGetValueAsBoolean(condition)
                                                       : modConvert::BooleanToAlpha(asBoolean(condition));
            if (!modConvert::AlphaToBoolean(answer)) continue;
        }
        add(current, x, y, true);
        current = name + u'.' + modConvert::IntToAlpha(j + 1);
        if (columns && c == columnLength - 1) {
            y = top;
            x += columnStep;
            c = 0;
        } else {
            y += rowStep;
            ++c;
        }
        if (limit > 0 && j == limit - 1) return;
    }
}

// ---- the builders ------------------------------------------------------------------------------

void FormFileReader::Build_CheckBox(FormReportData& report, CQULPage& page, const QString& r) {
    CSettings& s = *eoSettings;
    const CommonKeys c = readCommon(r);
    const double width = s.AsDouble(r + QStringLiteral("=width_mm=0"));
    const double height = s.AsDouble(r + QStringLiteral("=height_mm=0"));
    const Color border = s.AsColor(r + QStringLiteral("=bordercolor=000000"));
    const double borderThickness = s.AsDouble(r + QStringLiteral("=borderthickness_px=1"));
    const Color check = s.AsColor(r + QStringLiteral("=checklinecolor=000000"));
    const double checkThickness = s.AsDouble(r + QStringLiteral("=checklinethickness_px=1"));
    const QString valueText = s.AsString(r + QStringLiteral("=value=1"));
    const bool value = asBoolean(valueText);
    const bool editable = asBoolean(s.AsString(r + QStringLiteral("=editable=0")));
    const QString group = s.AsString(r + QStringLiteral("=checkgroup="));
    bind(report, r, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool repeated) {
        auto box = std::make_shared<CQULCheckbox>(x, y, width, height);
        box->Name = name;
        box->setVisibleByPrinting(c.visiblePrinting);
        box->setVisibleByPreview(c.visiblePreview);
        box->BorderColor = border;
        box->BorderThickness_Pixel = borderThickness;
        box->CheckColor = check;
        box->CheckLineThickness_Pixel = checkThickness;
        // A repeated box ticks by its own row.
        const bool ticked = repeated ? asBoolean(s.AsString(r + QStringLiteral("=value=1"))) : value;
        box->setValue(ticked);
        box->Value_Initial = ticked;
        box->setAllowUserEdit(repeated ? false : editable);
        box->setCheckGroup(group);
        addElement(page, box);
    });
}

void FormFileReader::Build_Rectangle(FormReportData& report, CQULPage& page, const QString& r) {
    CSettings& s = *eoSettings;
    const CommonKeys c = readCommon(r);
    const double width = s.AsDouble(r + QStringLiteral("=width_mm=0"));
    const double height = s.AsDouble(r + QStringLiteral("=height_mm=0"));
    const Color border = s.AsColor(r + QStringLiteral("=bordercolor=000000"));
    const double borderThickness = s.AsDouble(r + QStringLiteral("=borderthickness_px=1"));
    const Color fillColor = s.AsColor(r + QStringLiteral("=fillcolor=000000"));
    const bool fill = s.AsBoolean(r + QStringLiteral("=fill=0"));
    const double radius = s.AsDouble(r + QStringLiteral("=cornerradius_mm=0"));
    const QString rawText = unquoted(s.AsText(r + QStringLiteral("=text=")));
    const QString text = resolve(rawText);
    const QString align = s.AsString(r + QStringLiteral("=textalign=center"));
    // The margins come back too, so a box keeps its text where it was.
    const double margin = s.AsDouble(r + QStringLiteral("=textmargin_mm=0"));
    const double marginTop = s.AsDouble(r + QStringLiteral("=textmargintop_mm=0"));
    CQULFont font;
    if (!text.isEmpty()) readFontKeys(s, r, font, true);
    bind(report, r, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool repeated) {
        auto box = std::make_shared<CQULRectangle>(x, y, width, height);
        box->Name = name;
        box->setVisibleByPrinting(c.visiblePrinting);
        box->setVisibleByPreview(c.visiblePreview);
        box->BorderColor = border;
        box->BorderThickness_Pixel = borderThickness;
        box->FillColor = fillColor;
        box->FillRectangle = fill;
        box->setRoundCornerRadius_MM(radius);
        box->setTextMargin_MM(margin);
        box->setTextMarginTop_MM(marginTop);
        const QString shown = repeated ? resolve(rawText) : text;
        if (!shown.isEmpty()) {
            box->Text = shown;
            box->TextAlign = align;
            box->Font = std::make_shared<CQULFont>(font);
        }
        addElement(page, box);
    });
}

void FormFileReader::Build_Line(FormReportData& report, CQULPage& page, const QString& r) {
    CSettings& s = *eoSettings;
    const CommonKeys c = readCommon(r);
    const double leftEnd = s.AsDouble(r + QStringLiteral("=leftend_mm=0"));
    const double topEnd = s.AsDouble(r + QStringLiteral("=topend_mm=0"));
    const double length = s.AsDouble(r + QStringLiteral("=lenght_mm=0"));
    const Color color = s.AsColor(r + QStringLiteral("=color=000000"));
    const double thickness = s.AsDouble(r + QStringLiteral("=thickness_px=1"));
    const QString straight = s.AsString(r + QStringLiteral("=straight=horizontal"));
    const qint64 style = s.AsInteger(r + QStringLiteral("=style=1"));
    const double dotSpace = s.AsDouble(r + QStringLiteral("=dotspace_mm=0"));
    bind(report, r, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool) {
        auto line = std::make_shared<CQULLine>();
        line->Name = name;
        line->setVisibleByPrinting(c.visiblePrinting);
        line->setVisibleByPreview(c.visiblePreview);
        line->setLeft_MM(x);
        line->setTop_MM(y);
        line->setLeftEnd_MM(leftEnd);
        line->setTopEnd_MM(topEnd);
        line->setLength_MM(length);
        line->LineColor = color;
        line->Thickness_Pixel = thickness;
        line->Straight = straight;
        line->LineStyle = style;
        line->setDotSpace_MM(dotSpace);
        addElement(page, line);
    });
}

void FormFileReader::Build_Oval(FormReportData& report, CQULPage& page, const QString& r) {
    CSettings& s = *eoSettings;
    const CommonKeys c = readCommon(r);
    const double width = s.AsDouble(r + QStringLiteral("=width_mm=0"));
    const double height = s.AsDouble(r + QStringLiteral("=height_mm=0"));
    const Color border = s.AsColor(r + QStringLiteral("=bordercolor=000000"));
    const double borderThickness = s.AsDouble(r + QStringLiteral("=borderthickness_px=1"));
    const Color fillColor = s.AsColor(r + QStringLiteral("=fillcolor=000000"));
    const bool fill = s.AsBoolean(r + QStringLiteral("=fill=1"));
    bind(report, r, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool) {
        auto oval = std::make_shared<CQULOval>();
        oval->Name = name;
        oval->setVisibleByPrinting(c.visiblePrinting);
        oval->setVisibleByPreview(c.visiblePreview);
        oval->setLeft_MM(x);
        oval->setTop_MM(y);
        oval->setWidth_MM(width);
        oval->setHeight_MM(height);
        oval->BorderColor = border;
        oval->BorderThickness_Pixel = borderThickness;
        oval->FillColor = fillColor;
        oval->FillOval = fill;
        addElement(page, oval);
    });
}

void FormFileReader::Build_Image(FormReportData& report, CQULPage& page, const QString& r) {
    CSettings& s = *eoSettings;
    const CommonKeys c = readCommon(r);
    const QString stored = s.AsString(r + QStringLiteral("=filepath="));
    const double scale = s.AsDouble(r + QStringLiteral("=scalefactor=100"));
    double boxWidth = s.AsDouble(r + QStringLiteral("=width_mm_scaled=-1"));
    double boxHeight = s.AsDouble(r + QStringLiteral("=height_mm_scaled=-1"));
    const QString horizontal = s.AsString(r + QStringLiteral("=horizontal=left"));
    const QString vertical = s.AsString(r + QStringLiteral("=vertical=top"));
    QString path;
    if (stored.startsWith(QLatin1String("[symbol."), Qt::CaseInsensitive)) {
        path = stored;
    } else {
        // The file name alone, looked up in the picture folder: a stored folder part, "..",
        // or an absolute path never leads anywhere else.
        QString folderPart, namePart;
        modFiles::File_SplitPathFilename(stored, folderPart, namePart);
        if (namePart == QLatin1String("..") || namePart == QLatin1String(".")) namePart.clear();
        if (!eoPictFolder.isEmpty()) path = QDir(eoPictFolder).filePath(namePart);
        boxWidth = 0;
        boxHeight = 0;
    }
    bind(report, r, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool) {
        auto image = std::make_shared<CQULImage>();
        image->Name = name;
        image->setVisibleByPrinting(c.visiblePrinting);
        image->setVisibleByPreview(c.visiblePreview);
        image->setLeft_MM(x);
        image->setTop_MM(y);
        if (!path.isEmpty()) image->setPictureFilePath(path);
        if (boxWidth != 0 && boxHeight != 0) image->ScaleTo(boxWidth, boxHeight);
        else image->ScaleFactor = scale;
        image->setAlign_Horizontal(horizontal);
        image->setAlign_Vertical(vertical);
        addElement(page, image);
    });
}

void FormFileReader::Build_Text(FormReportData& report, CQULPage& page, const QString& r) {
    CSettings& s = *eoSettings;
    CQULFont font;
    const bool calculated = asBoolean(s.AsString(r + QStringLiteral("=calculatedfield=0")));
    const CommonKeys c = readCommon(r);
    const double width = s.AsDouble(r + QStringLiteral("=width_mm=0"));
    const double height = s.AsDouble(r + QStringLiteral("=height_mm=0"));
    const QString source = unquoted(s.AsText(r + QStringLiteral("=text=")));
    const bool cleaning = s.AsBoolean(r + QStringLiteral("=textcleaning=0"));
    const auto display = [&] {
        QString shown = calculated ? (OnSolve_CalcFormula ? OnSolve_CalcFormula(source) : source) : resolve(source);
        if (cleaning) shown = modStrings::TrimChars(shown.trimmed(), QStringLiteral("-/,;")).trimmed();
        return shown;
    };
    const QString shown = display();
    const QString align = s.AsString(r + QStringLiteral("=align=left"));
    const QString verticalAlign = s.AsString(r + QStringLiteral("=verticalalign=bottom"));
    const bool autoSize = s.AsBoolean(r + QStringLiteral("=fontautosize=0"));
    const qint64 minimum = autoSize ? s.AsInteger(r + QStringLiteral("=fontsize_min=6")) : 0;
    const bool wrap = s.AsBoolean(r + QStringLiteral("=wraplines=0"));
    const double lineSpace = s.AsDouble(r + QStringLiteral("=linespace=1.15"));
    const double angle = s.AsDouble(r + QStringLiteral("=rotateangle=0"));
    readFontKeys(s, r, font, true);
    const bool editable = asBoolean(s.AsString(r + QStringLiteral("=editable=0")));
    const QString materials = resolve(unquoted(s.AsText(r + QStringLiteral("=textmaterials="))));
    const bool freeInputs = asBoolean(s.AsString(r + QStringLiteral("=freeinputs=1")));
    const QString description = unquoted(s.AsText(r + QStringLiteral("=inputdescription=")));
    bind(report, r, c.name, c.left, c.top, [&](const QString& name, double x, double y, bool repeated) {
        auto text = std::make_shared<CQULText>();
        text->Name = name;
        text->setVisibleByPrinting(c.visiblePrinting);
        text->setVisibleByPreview(c.visiblePreview);
        text->setLeft_MM(x);
        text->setTop_MM(y);
        text->setWidth_MM(width);
        text->setHeight_MM(height);
        text->Font->Assign(&font);
        text->Align = align;
        text->LineSpace = lineSpace;
        text->WrapLines = wrap;
        text->setRotateAngel(angle);
        text->VerticalAlign = verticalAlign;
        text->setAllowUserEdit(repeated ? false : editable);
        text->TextMaterials = materials;
        text->setAllowFreeInputs(freeInputs);
        text->UserInput_Description = description;
        text->setCalculatedTextField(calculated);
        text->setTextCleaning(cleaning);
        const QString value = repeated ? display() : shown;
        text->setText(value);
        text->Text_Initial = value;
        if (minimum > 0) text->Font_AutoSize(minimum);
        if (calculated) page.AddToFormulaList(name, source);
        addElement(page, text);
    });
}
