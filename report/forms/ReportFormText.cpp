// The report document's form file saving: the document's header, sections, page setup and
// pages handed to the form file writer.

#include "report/document/ReportDocument.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/forms/FormReportData.h"
#include "report/forms/FormFileWriter.h"

namespace {

// Copies the report's header values, page setup, section list and pages into a FormReportData,
// which saveAsText hands to the form file writer together with the page choice and the all-keys
// switch. The writer's result is then turned into a ReportOutcome for the caller.
FormReportData formDataOfReport(const ReportDocument& report) {
    FormReportData d;
    d.Name = report.Name;
    d.Title = report.Title;
    d.Topic = report.Topic;
    d.Description = report.Description;
    d.Hint = report.Hint;
    d.Author = report.Author;
    d.Copyright = report.Copyright;
    d.Edition = report.Edition;
    d.Datasource = report.Datasource;
    d.Designer_Version = report.Designer_Version;
    d.Designer_App = report.Designer_App;
    d.Appversion = report.Appversion;
    d.PWD = report.PWD;
    d.PictureFolder_Extension = report.PictureFolder_Extension;
    d.Dataselection = report.Dataselection;
    d.Expirydate = report.Expirydate;
    d.Mod_Timestamp = report.Mod_Timestamp;
    d.PictureInFolder = report.PictureInFolder;
    d.BrightNess = report.BrightNess();
    d.PaperFormat = report.Get_PaperFormat();
    d.PageOrientation = report.Get_PageOrientation();
    const PrintGlobals& g = PrintGlobals::instance();
    // The borders come from the shared PrintGlobals instance, not from the report, so the file
    // gets the values in force at the moment of saving. They are held there in pixels, while the
    // form data wants millimetres.
    d.LeftBorder_MM = ReportUnits::PixelToMM(g.mLeftBorder);
    d.TopBorder_MM = ReportUnits::PixelToMM(g.mTopBorder);
    d.RightBorder_MM = ReportUnits::PixelToMM(g.mRightBorder);
    d.BottomBorder_MM = ReportUnits::PixelToMM(g.mBottomBorder);
    d.List_Section = report.List_Section();
    // Page_Get counts from 1, hence the inclusive bound; a Page_Count of 0 leaves Pages empty.
    // Every page is gathered even when one is asked for, as the writer does the choosing.
    for (qint64 p = 1; p <= report.Page_Count; ++p) d.Pages.push_back(report.Page_Get(p));
    return d;
}

}  // namespace

ReportOutcome ReportDocument::saveAsText(const FolderItem& file, qint64 page, bool complete) {
    // No file chosen counts as done, not as a failure: nothing is written and no message is set.
    if (file.isNone()) return ReportOutcome::done();
    const FormFileWriter::SaveResult result =
        FormFileWriter::ReportAsTextFile(file.path(), formDataOfReport(*this), page, complete);
    if (!result.ok) return ReportOutcome::failed(result.message);
    ReportOutcome outcome = ReportOutcome::done();
    // Lost characters don't fail the save: the outcome stays done but carries a message, so a
    // caller has to look at the message on success too.
    if (result.lostCharacters > 0) {
        outcome.message = QStringLiteral("%1 character(s) that Windows-1252 cannot hold were written as \"?\".")
                              .arg(result.lostCharacters);
    }
    return outcome;
}
