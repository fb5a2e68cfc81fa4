#include "tests/support/TestUiService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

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

// Runs work while a timer answers the modal windows it shows, as a user would: each message
// box's text is noted in boxes and its button captioned answer pressed (the last one when
// none is); the first other modal window is handed to first, any later one rejected.
void answeringModals(QStringList& boxes, const QString& answer, const std::function<void(QDialog&)>& first,
                     const std::function<void()>& work) {
    bool handed = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            QAbstractButton* press = box->buttons().value(box->buttons().size() - 1);
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(u'&') == answer) press = b;
            press->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (handed) return dialog->reject();
            handed = true;
            first(*dialog);
        }
    });
    timer.start();
    work();
    timer.stop();
}

// A file chooser of the real service, driven as a user would: the name typed and accepted,
// every box that shows answered with answer ("Yes" or "No") and noted; a chooser shown again
// after a box is cancelled. Answers what the chooser gave.
struct DrivenChooser {
    QString typed, answer;
    QStringList boxes;
    QString start;
    QString run() {
        QString chosen;
        answeringModals(
            boxes, answer,
            [this](QDialog& dialog) {
                static_cast<QFileDialog&>(dialog).selectFile(typed);
                // Queued: the boxes it shows are answered by the timer's later rounds.
                QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
            },
            [&] { chosen = QtUiService().chooseSaveFile(nullptr, QStringLiteral("Save"), start, QString()); });
        return chosen;
    }
};

// A file the program holds open as a database, or a name of its journal, is refused as it is
// chosen, with the reason, before any question about replacing it; an ordinary file that
// exists is asked about, and taken only after a yes.
TEST(UiService, TheSaveChooserRefusesADatabaseInUseBeforeAskingToReplaceIt) {
    TestSupport::TempDir dir;
    const QString held = dir.file("held.db"), plain = dir.file("plain.txt");
    SQLite3Database db(held);
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(a);");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString refusal = QStringLiteral("is (or leads to) a database this program has open");
    const struct {
        QString typed, answer;
        bool refused, asked;
        QString chosen;
    } cases[] = {
        {held, "Yes", true, false, QString()},
        {held + "-journal", "Yes", true, false, QString()},
        {plain, "No", false, true, QString()},
        {plain, "Yes", false, true, plain},
        {dir.file("new.txt"), "Yes", false, false, dir.file("new.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.typed + " " + c.answer).toStdString());
        DrivenChooser chooser{c.typed, c.answer, {}, QString()};
        EXPECT_EQ(chooser.run(), c.chosen);
        ASSERT_EQ(chooser.boxes.size(), c.refused || c.asked ? 1 : 0) << chooser.boxes.join(u'\n').toStdString();
        if (c.refused || c.asked) {
            EXPECT_TRUE(chooser.boxes[0].contains(c.refused ? refusal : QStringLiteral("already exists")))
                << chooser.boxes[0].toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(held + "-journal"));

    // Started at the database, the chooser reads nothing of it: the program's locks stay.
    db.SQLExecute("BEGIN; SELECT count(*) FROM t;");
    DrivenChooser started{dir.file("other.txt"), "Yes", {}, held};
    EXPECT_EQ(started.run(), dir.file("other.txt"));
    EXPECT_TRUE(SqliteTool::tryNow(held, "INSERT INTO t VALUES (2);\n").contains("database is locked"));
    db.SQLExecute("COMMIT;");
}

// Printing into a file that is a database the program holds: the print dialog refuses it
// with the reason before Qt's own check opens it and asks whether to replace it, the
// program's locks stay (another program may not write while the program reads), and the
// completion of the file's name reads no file to learn its type.
TEST(UiService, ThePrintDialogRefusesADatabaseInUseBeforeOpeningIt) {
    TestSupport::TempDir dir;
    const QString held = dir.file("held.db");
    SqliteTool::run(held, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    SQLite3Database db(held);
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("BEGIN; SELECT count(*) FROM t;");
    QPrinter printer;
    printer.setOutputFileName(held);
    QStringList boxes;
    bool namesOnly = false, hasButtons = false;
    answeringModals(
        boxes, QStringLiteral("OK"),
        [&](QDialog& dialog) {
            const auto models = dialog.findChildren<QFileSystemModel*>();
            namesOnly = !models.isEmpty();
            for (auto* model : models) namesOnly = namesOnly && model->iconProvider() == &QtUiService::fileIconProvider();
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            hasButtons = buttons != nullptr;
            if (buttons) QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Ok), "click", Qt::QueuedConnection);
        },
        [&] { EXPECT_FALSE(QtUiService().printDialog(nullptr, &printer)); });
    ASSERT_TRUE(hasButtons);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].contains("is (or leads to) a database this program has open")) << boxes[0].toStdString();
    EXPECT_TRUE(namesOnly);
    EXPECT_TRUE(SqliteTool::tryNow(held, "INSERT INTO t VALUES (2);\n").contains("database is locked"));
    db.SQLExecute("COMMIT;");
    EXPECT_EQ(SqliteTool::run(held, "SELECT count(*) FROM t;"), "1\n");
}

}  // namespace
