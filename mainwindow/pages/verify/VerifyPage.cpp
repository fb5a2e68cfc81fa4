/*
 * Drives the Verify page: a click on the button runs the integrity check and writes its verdict to
 * the field, and entering the page rebuilds the settings table. Both work on the window's own
 * connection, mWindow.db, and both accept its being null: the check then shows "N/A" and the table
 * stays empty.
 */
#include "mainwindow/pages/verify/VerifyPage.h"

#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>

#include "app/dialogs/StatementProgress.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/verify/InternalSettings.h"
#include "mainwindow/pages/verify/Verify.h"
#include "platform/Clock.h"
#include "platform/EdgeLocks.h"

VerifyPage::VerifyPage(WDatabase& window) : DBPage(window, WDatabase::kPageVerify) {}

void VerifyPage::AttachHandlers() {
    // The button is also the context object, so Qt drops the connection when the button is
    // destroyed.
    QObject::connect(mWindow.IntegrityCheckButton(), &QPushButton::clicked, mWindow.IntegrityCheckButton(),
                     [this] { IntegrityCheckButton_Action(); });
}

// The progress bar spans the field below it.
void VerifyPage::Open() {
    QProgressBar* bar = mWindow.IntegrityCheckProgressBar();
    const QRect field = mWindow.IntegrityCheckField()->geometry();
    // Only the left edge and the width come from the field; the bar keeps its own top and height.
    mWindow.locksOf(bar->parentWidget()).setGeometry(bar, QRect(field.left(), bar->y(), field.width(), bar->height()));
}

void VerifyPage::Entered() { SetUpInternalSettingsListBox(); }

void VerifyPage::IntegrityCheckButton_Action() {
    QPushButton* button = mWindow.IntegrityCheckButton();
    QProgressBar* bar = mWindow.IntegrityCheckProgressBar();
    CodeEditField* field = mWindow.IntegrityCheckField();
    button->setEnabled(false);
    // A range of 0 to 0 makes the bar show a busy indicator instead of a percentage;
    // setMaximum(100) below ends it.
    bar->setMaximum(0);
    field->setText(QString());
    field->setText(Verify::progressText(1));
    field->setText(Verify::progressText(2));
    QString verdict = QStringLiteral("N/A");
    bool closeAfter = false;
    // cancelled() and closeWanted() have to be read inside this block, as the progress object goes
    // at its end, before the verdict is written.
    if (mWindow.db) {
        // The check reads the whole file: the window answers meanwhile, a progress window
        // shows after a moment, and Escape stops the check.
        StatementProgress progress(&mWindow, mWindow.db.get(), QStringLiteral("Checking the integrity of the database..."));
        progress.SetAnswerBeforeShown(true);
        verdict = Verify::IntegrityVerdict(*mWindow.db);
        // A stopped statement may leave an engine message or part of the rows as the verdict, so
        // the cancel overrides whatever came back.
        if (progress.cancelled()) verdict = QString::fromLatin1(Verify::kStopped);
        closeAfter = progress.closeWanted();
    }
    field->setText(Verify::progressText(3));
    field->setText(verdict);
    bar->setMaximum(100);
    bar->setValue(0);
    button->setEnabled(true);
    // Comes last, when the field, the bar and the button are back in their resting state.
    if (closeAfter) StatementProgress::closeLater(&mWindow);
}

void VerifyPage::SetUpInternalSettingsListBox() {
    QTableWidget* list = mWindow.InternalSettingsListBox();
    // Dropping the rows deletes their items, so without a database the list is empty and not out
    // of date.
    list->setRowCount(0);
    if (!mWindow.db) return;
    const auto rows = InternalSettings::Rows(*mWindow.db);
    list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QColor background = r % 2 == 0 ? QColor::fromRgb(kEvenRow) : QColor(Qt::white);
        auto* name = new QTableWidgetItem(rows[r].first);
        name->setForeground(QColor::fromRgb(kNameColour));
        auto* value = new QTableWidgetItem(rows[r].second);
        for (QTableWidgetItem* item : {name, value}) {
            item->setBackground(background);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
        // The table takes ownership of both items.
        list->setItem(r, 0, name);
        list->setItem(r, 1, value);
    }
    // Read through Clock, so a ManualClock with a pinned wall clock fixes the time shown.
    const QString now = QLocale::system().toString(Clock::instance().wallClock().time(), QLocale::LongFormat);
    mWindow.SetStatusMessage(InternalSettings::updatedMessage(now), WDatabase::kStatusMessage);
}
