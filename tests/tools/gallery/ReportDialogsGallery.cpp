// The report layer's own dialogs as they open: the text field edit dialog in its four input
// modes and the input set settings dialog for a new and an existing set, each under a strip
// that shows its window title. The record is filled as the preview fills it, the buttons are
// laid out and the dialog loads itself, as Dialog_Show does before the modal run.

#include "Gallery.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "report/dialogs/StorePreferencesDialog.h"
#include "report/dialogs/TextEditDialog.h"
#include "report/dialogs/ReportDialogs.h"
#include "tests/support/ReportDialogRecords.h"
#include "report/util/ReportDate.h"
#include "report/util/ReportValue.h"

namespace {

constexpr int kGalleryTitleHeight = 24;


// The loaded dialog embedded under a title strip.
QWidget* galleryFramed(QWidget* host, QDialog* dialog, SelfLoadingDialog* loading) {
    ReportDialogs::Dialog_AlignButtons(dialog);
    loading->Load();
    auto* frame = new QWidget(host);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("  ") + dialog->windowTitle(), frame);
    title->setFixedHeight(kGalleryTitleHeight);
    title->setStyleSheet(QStringLiteral("background: #3c4a5c; color: white;"));
    layout->addWidget(title);
    dialog->setParent(frame, Qt::Widget);
    layout->addWidget(dialog);
    return frame;
}

QWidget* galleryTextEdit(QWidget* host, const TextEditRecord& record) {
    record.fill();
    auto* dialog = new TextEditDialog;
    return galleryFramed(host, dialog, dialog);
}

QWidget* galleryPreferences(QWidget* host, bool existing, bool showOptions) {
    using ReportDialogs::ModalValues;
    ModalValues.Clear();
    if (existing) ModalValues.Append(QStringLiteral("storeID"), ReportValue(qint64(12)), false);
    ModalValues.Append(QStringLiteral("caption"), ReportValue(QStringLiteral("Quartalsbericht März")), false);
    ModalValues.Append(QStringLiteral("date"), ReportValue(ReportDate::fromFields(2024, 3, 5, 9, 30, 0)), false);
    ModalValues.Append(QStringLiteral("privat"), ReportValue(false), false);
    ModalValues.Append(QStringLiteral("editable"), ReportValue(true), false);
    ModalValues.Append(QStringLiteral("showoptions"), ReportValue(showOptions), false);
    auto* dialog = new StorePreferencesDialog;
    return galleryFramed(host, dialog, dialog);
}

QSize galleryDialogSize(int height) { return QSize(427, height + kGalleryTitleHeight); }

GalleryRegistration reportDialogsRegistration("ReportDialogs", [] {
    return std::vector<GalleryState>{
        {"text-multiline", galleryDialogSize(427), [](QWidget* host) {
             return galleryTextEdit(host, {"Lieferung an die Hauptadresse.\nBitte vorher anrufen.", "", "", false, true, "", true});
         }},
        {"text-list", galleryDialogSize(427), [](QWidget* host) {
             return galleryTextEdit(host, {"Beta", "Zahlungsart#10#13laut Vertrag", "a=Alpha;b=Beta;c=Gamma;", false, false, "Alpha", true});
         }},
        {"text-free-input", galleryDialogSize(184), [](QWidget* host) {
             return galleryTextEdit(host, {"Eilig", "", "Normal;Eilig;Sehr eilig", true, false, "Normal", true});
         }},
        {"text-single-line", galleryDialogSize(184), [](QWidget* host) {
             TextEditRecord f{"Kunde 4711", "", "", false, false, "Kunde 4711", false};
             return galleryTextEdit(host, f);
         }},
        {"preferences-new", galleryDialogSize(213), [](QWidget* host) { return galleryPreferences(host, false, true); }},
        {"preferences-existing-no-options", galleryDialogSize(129),
         [](QWidget* host) { return galleryPreferences(host, true, false); }},
    };
});

}  // namespace
