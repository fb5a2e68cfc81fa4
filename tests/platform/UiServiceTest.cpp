#include "tests/support/TestUiService.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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

// A box shows its text as it stands unless the caller asks for rich text: names, values and
// messages from outside may hold markup, and bidirectional controls are made visible.
TEST(UiService, MessageBoxesShowTheirTextsAsTheyStand) {
    const struct {
        const char* what;
        QString text;
        QString explanation;
        bool richText;
        Qt::TextFormat format;
        QString shownText;
    } cases[] = {
        {"markup", QStringLiteral("<b>bold</b> <img src=\"x.png\">"), QStringLiteral("<a href=\"https://x/\">y</a>"),
         false, Qt::PlainText, QStringLiteral("<b>bold</b> <img src=\"x.png\">")},
        {"a hidden span", QStringLiteral("remove table scratch<span style=\"font-size:1px\">customers</span>?"),
         QString(), false, Qt::PlainText,
         QStringLiteral("remove table scratch<span style=\"font-size:1px\">customers</span>?")},
        {"bidirectional controls", QStringLiteral("evil\u202Etxt.exe"), QStringLiteral("a\u2066b\u2069"), false,
         Qt::PlainText, QStringLiteral("evil\\u202Etxt.exe")},
        {"the caller's own markup", QStringLiteral("<b>Saved</b>"), QStringLiteral("<i>done</i>"), true,
         Qt::RichText, QStringLiteral("<b>Saved</b>")},
    };
    for (const auto& c : cases) {
        MessageBoxRequest request;
        request.title = QStringLiteral("t\u202Eitle");
        request.text = c.text;
        request.explanation = c.explanation;
        request.richText = c.richText;
        QMessageBox box;
        QtUiService::prepareMessageBox(box, request);
        auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr) << c.what;
        EXPECT_EQ(text->textFormat(), c.format) << c.what;
        EXPECT_EQ(text->text(), c.shownText) << c.what;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("t\\u202Eitle")) << c.what;
        if (c.explanation.isEmpty()) continue;
        auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(informative, nullptr) << c.what;
        EXPECT_EQ(informative->textFormat(), c.format) << c.what;
        EXPECT_FALSE(informative->openExternalLinks()) << c.what;
    }
}

}  // namespace
