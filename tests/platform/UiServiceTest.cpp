#include "platform/UiService.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(UiService, TestServiceAnswersInOrderAndRecords) {
    TestUiService ui;
    EXPECT_EQ(&UiService::instance(), &ui);

    ui.buttonAnswers = {1};
    MessageBoxRequest r;
    r.title = QStringLiteral("Save changes?");
    r.text = QStringLiteral("The table was changed.");
    r.buttons = {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
    r.cancelButton = 2;
    EXPECT_EQ(ui.messageBox(nullptr, r), 1);
    EXPECT_EQ(ui.messageBox(nullptr, r), 2) << "no answer queued: the cancel button";

    ui.buttonAnswers = {0};
    EXPECT_TRUE(ui.askYesNo(nullptr, QStringLiteral("Drop"), QStringLiteral("Drop table t?")));
    EXPECT_FALSE(ui.askYesNo(nullptr, QStringLiteral("Drop"), QStringLiteral("Drop table t?")));

    ui.textAnswers = {QStringLiteral("secret"), std::nullopt};
    EXPECT_EQ(ui.askText(nullptr, QStringLiteral("Key"), QStringLiteral("Key:"), QString(), true), QStringLiteral("secret"));
    EXPECT_FALSE(ui.askText(nullptr, QStringLiteral("Key"), QStringLiteral("Key:"), QString(), true).has_value());

    ui.fileAnswers = {QStringLiteral("/tmp/a.db")};
    EXPECT_EQ(ui.chooseOpenFile(nullptr, QStringLiteral("Open"), QString(), QString()), QStringLiteral("/tmp/a.db"));
    EXPECT_TRUE(ui.chooseSaveFile(nullptr, QStringLiteral("Save"), QString(), QString()).isEmpty());

    ui.colorAnswers = {Color(1, 2, 3)};
    EXPECT_EQ(ui.chooseColor(nullptr, Colors::White, QString()), Color(1, 2, 3));

    QList<PopupItem> items{{QStringLiteral("Copy"), QStringLiteral("copy")},
                           {QStringLiteral("-")},
                           {QStringLiteral("More"), QString(), {}, true, false,
                            {{QStringLiteral("Paste"), QStringLiteral("paste")}}}};
    ui.popupAnswers = {QStringLiteral("paste"), QStringLiteral("missing")};
    EXPECT_EQ(ui.popupMenu(nullptr, QPoint(), items)->name, QStringLiteral("paste"));
    EXPECT_FALSE(ui.popupMenu(nullptr, QPoint(), items).has_value());

    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    ui.dialogAnswers = {[&](QDialog* d) {
        edit->setText(QStringLiteral("filled"));
        return int(d == &dialog ? QDialog::Accepted : QDialog::Rejected);
    }};
    EXPECT_EQ(ui.runDialog(&dialog), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("filled"));
    EXPECT_EQ(ui.runDialog(&dialog), QDialog::Rejected);

    EXPECT_EQ(ui.askedOf(QStringLiteral("message")).size(), 4u);
    EXPECT_EQ(ui.askedOf(QStringLiteral("message"))[0].options.size(), 3);
    EXPECT_EQ(ui.askedOf(QStringLiteral("popup"))[0].options,
              (QStringList{QStringLiteral("Copy"), QStringLiteral("-"), QStringLiteral("More")}));
}

TEST(UiService, InstanceFallsBackToQtWhenTestServiceGoes) {
    UiService* before = nullptr;
    {
        TestUiService ui;
        before = &UiService::instance();
    }
    EXPECT_NE(&UiService::instance(), before);
    EXPECT_NE(dynamic_cast<QtUiService*>(&UiService::instance()), nullptr);
}

}  // namespace
