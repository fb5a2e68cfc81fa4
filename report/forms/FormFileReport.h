#pragma once
// FormFileReport: the form report whose form is a report form file (".dvf") or a text in
// the same syntax. Its build reads the header and the data sections, then builds each page
// from its record and element list (FormFileReader); the form report's builders and hooks
// (values, formulas, rows, pictures) answer the reader.
//
// Loading: a file or text whose first seven characters are "[report" (letter case ignored)
// is loaded; anything else leaves the report as it was and builds no pages. The page count
// is bounded by the page records the form holds.

#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "report/document/FormReport.h"
#include "report/forms/FormFileReader.h"
#include "report/forms/FormReportData.h"

class FormFileReport : public FormReport {
public:
    explicit FormFileReport(std::shared_ptr<ReportPreviewContainer> preview = nullptr);
    ~FormFileReport() override;

    static bool FileIsReportFile(const QString& path);
    static bool StreamIsReportStream(const QString& text);

    // Loads a form file by path; false (nothing changed) when it is no form file, false with
    // the store attached when it holds no record "report" (an empty store, with LoadError
    // saying why, when the form was too large to read).
    bool Load(const QString& path) override;
    bool LoadStream(const QString& text);
    QString LoadError() const { return mFormReader.loadError(); }

    QString PropertyOfElement(const QString& section, const QString& key, const QString& defaultValue) override;
    QString PropertyOfPage(const QString& section, const QString& key, const QString& defaultValue) override;
    QString PropertyOfReport(const QString& key, const QString& defaultValue) override;
    // A condition term: one value compared with alternatives separated by ";".
    QString OnGetValueAsBoolean(const QString& term) override;

    // Stores each changed page's inputs through OnSaveValues; a page is marked saved only
    // when the hook stored its inputs.
    ReportOutcome UserInputs_Save(bool newEntry) override;

    qint64 Current_StoreID = 0;
    QString Report_FilenameOfDVF() const { return mFormReader.iniFile(); }
    QString PictFolder() const { return mFormReader.pictFolder(); }
    // The folder pictures are looked up in while no form file names one (a form from text).
    void setPictFolder(const QString& folder) { mFormReader.setPictFolder(folder); }
    bool IsLoaded() const { return mFormReader.settings() != nullptr; }

protected:
    void Build() override;
    void Build_Init() override;
    void Build_Page(qint64 number) override;

    void OnAddElement(const std::shared_ptr<PrintElement>& element) override;

private:
    class Builders;
    void connectReader();
    std::unique_ptr<Builders> mBuilders;
    // Text margins of the rectangle being added, handed over when it is added.
    std::optional<std::pair<double, double>> mPendingMargins;
    FormFileReader mFormReader;
    FormReportData mFormData;
};
