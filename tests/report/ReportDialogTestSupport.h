#pragma once
// Shared by the report dialogs' tests: the modal seam answered in code, and the shared
// record and result reset before and after each test (they live as long as the program).

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

#include "report/dialogs/ReportDialogs.h"
#include "tests/support/TestUiService.h"

class ReportDialogFixture : public ::testing::Test {
protected:
    void SetUp() override { resetModal(); }
    void TearDown() override { resetModal(); }
    static void resetModal() {
        ReportDialogs::ModalValues.Clear();
        ReportDialogs::ModalResult = 0;
        ReportDialogs::ModalParameter = 0;
    }

    // Shows dialog through Dialog_Show; while it runs, act works on it as the user would.
    template <typename D>
    void showWith(D& dialog, const std::function<void(D&)>& act) {
        mUi.dialogAnswers.push_back([&act](QDialog* shown) {
            act(*static_cast<D*>(shown));
            return shown->result();
        });
        ReportDialogs::Dialog_Show(&dialog, 0, nullptr);
    }

    static void press(QWidget* window, const char* name) {
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    TestUiService mUi;
};
