#pragma once
// FormReportData: what a report form file holds of a report, apart from the elements: the
// header, the data sections, the page setup and the pages. The form writer reads it and the
// form reader fills it, so both sides work on a report without depending on the document
// class that owns it.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "report/util/ReportDate.h"

class NamedValues;
class ReportPage;

struct FormReportData {
    QString Name;
    QString Title;
    QString Topic;
    QString Description;
    QString Hint;
    QString Author;
    QString Copyright;
    QString Edition;
    QString Datasource;
    QString Designer_Version;
    QString Designer_App;
    QString Appversion;
    QString PWD;
    QString PictureFolder_Extension = QStringLiteral("pictures");
    qint64 Dataselection = 0;
    std::optional<ReportDate> Expirydate;
    std::optional<ReportDate> Mod_Timestamp;
    bool PictureInFolder = true;
    qint64 BrightNess = 100;

    // Page setup: the paper format code (3 A3, 4 A4, ...), the orientation (1 landscape,
    // anything else portrait) and the borders in millimetres.
    qint64 PaperFormat = 4;
    qint64 PageOrientation = 2;
    double LeftBorder_MM = 15;
    double TopBorder_MM = 15;
    double RightBorder_MM = 15;
    double BottomBorder_MM = 15;

    // One item per data section, named by the section, holding a NamedValues of its values;
    // null when the report has none.
    std::shared_ptr<NamedValues> List_Section;
    std::vector<std::shared_ptr<ReportPage>> Pages;
};
