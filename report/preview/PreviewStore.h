#pragma once
// PreviewStore: what a host keeps the preview's saved input sets with. The preview
// (PrintPreview) asks it for the list of sets of a report, for permissions and for a
// set's details, tells it of new, changed and deleted sets, and reports every field value
// the user changes. Where the sets live, how identifiers and permissions are decided and
// when a set's values go into the report are the store's business.
//
// Every operation receives the calling preview first. Identifiers go out as values holding
// a 64-bit integer; 0 stands for no set (a new one). Only OnStore_CanEditElements receives
// the selected entry's key as the list holds it.
//
// The preview holds its store by a counted reference and drops it when it dies; nothing in
// the program attaches one, so every store action of a plain preview ends at once.

#include <QString>
#include <QtGlobal>
#include <memory>

#include "report/util/ReportDate.h"
#include "report/util/ReportValue.h"

class NamedValues;
class ReportDocument;
class PrintPreview;

class PreviewStore {
public:
    virtual ~PreviewStore() = default;

    // May the user create a set? False ends the new-set action silently.
    virtual bool OnStore_CanCreateNew(PrintPreview* preview) = 0;
    // May the selected set be deleted? False shows an error box.
    virtual bool OnStore_CanDelete(PrintPreview* preview, const ReportValue& id) = 0;
    // May the user change the fields of the set just selected (key as the list holds it)?
    virtual bool OnStore_CanEditElements(PrintPreview* preview, const ReportValue& key) = 0;
    // May the settings of the selected set be changed? False shows an error box.
    virtual bool OnStore_CanEditPreferences(PrintPreview* preview, const ReportValue& id) = 0;
    // Deletes the selected set (after OnStore_CanDelete said yes).
    virtual void OnStore_Delete(PrintPreview* preview, const ReportValue& id) = 0;
    // True: the store edited the settings its own way; false: the preview shows its dialog.
    virtual bool OnStore_Edit(PrintPreview* preview, const ReportValue& id) = 0;
    // A field's value was changed by the user: page from 1, the field's name, Booleans for
    // check boxes and texts for text fields.
    virtual void OnStore_ElementValueChanged(PrintPreview* preview, qint64 page, const QString& name,
                                             const ReportValue& newValue, const ReportValue& oldValue) = 0;
    // The caption of a set; empty keeps the caption the user typed.
    virtual QString OnStore_GetCaption(PrintPreview* preview, const ReportValue& id) = 0;
    // The sets of a report, caption = name and key = value of each pair, or null for none.
    // Setting selection names the entry to select.
    virtual std::shared_ptr<NamedValues> OnStore_GetList(PrintPreview* preview, const QString& reportKey,
                                                          ReportDocument* report, ReportValue& selection) = 0;
    // True: the store created a set its own way; false: the preview shows its dialog.
    virtual bool OnStore_New(PrintPreview* preview) = 0;
    // The details of a set (0: the defaults of a new one); what the store leaves alone keeps
    // the preview's defaults (now, empty caption, all false).
    virtual void OnStore_ReadDetails(PrintPreview* preview, const ReportValue& id, ReportDate& date,
                                     QString& caption, bool& isPrivate, bool& editable, bool& showoptions) = 0;
    // Writes a set (0: a new one) and answers its identifier; 0 means nothing was written.
    virtual ReportValue OnStore_Write(PrintPreview* preview, const ReportValue& id, const ReportDate& date,
                                      const QString& caption, bool isPrivate, bool editable) = 0;
};
