#pragma once
// Shared by the tests of the preview's input editing and saved input sets: a report whose
// pages are described by the test, editable fields, and a fixture holding a preview with the
// fake store attached, answers through TestUiService, and the dialogs' shared record reset.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <vector>

#include "tests/support/ElementsTestSupport.h"
#include "PreviewFakeStore.h"
#include "report/dialogs/StorePreferencesDialog.h"
#include "report/dialogs/TextEditDialog.h"
#include "report/dialogs/ReportDialogs.h"
#include "report/document/ReportDocument.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/preview/PrintPreview.h"
#include "tests/support/TestUiService.h"

// A report whose pages the test lays out: one call per page, with its page ID.
class InputsReport : public ReportDocument {
public:
    struct PagePlan {
        qint64 pageId = 1;
        std::function<void(ReportPage&)> fill;
    };
    std::vector<PagePlan> pages;
    std::vector<qint64> saves;   // the isNew flag of every UserInputs_Save
    std::vector<qint64> recalculated;   // pages whose formula fields were recalculated

    QString saveFailure;   // not empty: saving fails with this message
    ReportOutcome UserInputs_Save(bool isNew) override {
        saves.push_back(isNew ? 1 : 0);
        return saveFailure.isEmpty() ? ReportOutcome::done() : ReportOutcome::failed(saveFailure);
    }
    void FormulaFields_CalculateNew(qint64 page) override { recalculated.push_back(page); }

protected:
    void Build() override {
        for (const PagePlan& plan : pages) {
            Page_AddNew();
            Page_Last->setCurrentPageID(plan.pageId);
            if (plan.fill) plan.fill(*Page_Last);
        }
    }
};

inline std::shared_ptr<CheckboxElement> inputsBox(const QString& name, bool value, const QString& group = QString(),
                                                bool initial = false, double topMM = 10) {
    auto box = std::make_shared<CheckboxElement>(10, topMM, 5, 5);
    box->Name = name;
    box->setAllowUserEdit(true);
    box->setValue(value);
    box->Value_Initial = initial;
    box->setCheckGroup(group);
    return box;
}

inline std::shared_ptr<TextElement> inputsText(const QString& name, const QString& text, const QString& initial = QString(),
                                             double topMM = 40) {
    auto field = std::make_shared<TextElement>(10, topMM, text, 10, QStringLiteral("Arial"));
    field->Name = name;
    field->Width_Pixel = 200;
    field->setAllowUserEdit(true);
    field->Text_Initial = initial;
    return field;
}

class PreviewInputsFixture : public PrintGlobalsTest {
protected:
    void SetUp() override {
        PrintGlobalsTest::SetUp();
        ReportDialogs::ModalValues.Clear();
        ReportDialogs::ModalResult = 0;
        preview = std::make_unique<PrintPreview>();
        store = std::make_shared<FakePreviewStore>();
        preview->Store_Interface = store;
    }
    void TearDown() override {
        preview.reset();
        ReportDialogs::ModalValues.Clear();
        ReportDialogs::ModalResult = 0;
        PrintGlobalsTest::TearDown();
    }

public:
    // Builds the report and puts it on show at that page, as a delivery leaves it, with
    // editing allowed (the store's answer for a chosen set).
    std::shared_ptr<InputsReport> showReport(std::vector<InputsReport::PagePlan> pages, qint64 page = 1) {
        auto report = std::make_shared<InputsReport>();
        report->pages = std::move(pages);
        report->Execute();
        preview->mCurrentReport = report;
        goToPage(page);
        preview->mCanEditElements = true;
        return report;
    }
    void goToPage(qint64 page) {
        preview->CurrentPage = page;
        preview->Page = preview->mCurrentReport->Page_Get(page);
    }
    // The pointer over the element of that name on the page on show.
    void pointAt(const QString& name) { preview->mElementUnderMouse = preview->Page->Element_Find(name); }

    std::shared_ptr<CheckboxElement> boxOn(qint64 page, const QString& name) const {
        return std::dynamic_pointer_cast<CheckboxElement>(preview->mCurrentReport->Page_Get(page)->Element_Find(name));
    }
    std::shared_ptr<TextElement> textOn(qint64 page, const QString& name) const {
        return std::dynamic_pointer_cast<TextElement>(preview->mCurrentReport->Page_Get(page)->Element_Find(name));
    }
    // Runs the editing item of that caption as the page menu would.
    bool menuAction(const QString& caption) {
        PopupItem item;
        item.text = caption;
        item.name = caption;
        return preview->Edit_ContextualMenuAction(&item);
    }
    // The information boxes shown, as "title|text".
    QStringList messages() const {
        QStringList out;
        for (const auto& q : ui.askedOf(QStringLiteral("message"))) out << q.title + QLatin1Char('|') + q.text;
        return out;
    }

    TestUiService ui;
    std::unique_ptr<PrintPreview> preview;
    std::shared_ptr<FakePreviewStore> store;
};
