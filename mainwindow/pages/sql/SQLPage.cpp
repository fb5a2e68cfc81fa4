// The SQL page's life and its panel: the editor's keys and text, the four buttons, the
// history menu's choice and the splitter.

#include "mainwindow/pages/sql/SQLPage.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

#include "app/util/SqlTextHelpers.h"
#include "controls/chrome/Splitter.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/LogMasking.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "platform/EdgeLocks.h"
#include "platform/db/SQLite3Database.h"
#include "platform/KeyState.h"

namespace {
constexpr char kPlanPrefix[] = "EXPLAIN QUERY PLAN ";

// Control+Return in the editor runs its text; a plain Return types a line end.
class RunKeyFilter : public QObject {
public:
    RunKeyFilter(QObject* parent, std::function<void()> run) : QObject(parent), mRun(std::move(run)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
                mRun();
                k->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> mRun;
};
}  // namespace

SQLPage::SQLPage(WDatabase& window) : DBPage(window, WDatabase::kPageSQL) {}
SQLPage::~SQLPage() {
    QObject::disconnect(mThumbReleased);
    delete mFillTimer.data();
    delete mWalkTimer.data();
    delete mThumbRestTimer.data();
}

FormattedText* SQLPage::Editor() const { return mWindow.SQLField(); }

void SQLPage::AttachHandlers() {
    attachPanel();
    attachGrid();
}

void SQLPage::Open() {
    SQLListBox_Open();
    SQLSplitter_Open();
    mWindow.SQLExportButton()->setEnabled(false);
}

void SQLPage::attachPanel() {
    CodeEditField* field = mWindow.SQLField();
    field->TextChanged = [this](FormattedText&) { SQLField_TextChanged(); };
    field->DoCommand = [this](const QString& selector) { return SQLField_DoCommand(selector); };
    auto* filter = new RunKeyFilter(field, [this] { mWindow.SQLExecuteButton()->click(); });
    field->installEventFilter(filter);
    mKeyFilter = filter;
    QObject::connect(mWindow.SQLExecuteButton(), &QPushButton::clicked, &mWindow, [this] { SQLExecuteButton_Action(); });
    QObject::connect(mWindow.SQLQueryPlanButton(), &QPushButton::clicked, &mWindow,
                     [this] { SQLQueryPlanButton_Action(); });
    QObject::connect(mWindow.SQLExportButton(), &QPushButton::clicked, &mWindow, [this] { SQLExportButton_Action(); });
    QObject::connect(mWindow.SQLHistoryButton(), &QPushButton::clicked, &mWindow,
                     [this] { SQLHistoryButton_Action(); });
    Splitter* splitter = mWindow.SQLSplitter();
    splitter->Moved = [this](int position) { SQLSplitter_Moved(position); };
}

// ---- the editor's text ------------------------------------------------------------------------

QString SQLPage::editorText() const { return mWindow.SQLField()->text(); }

// Replacing the text is a change like typing: the buttons follow it.
void SQLPage::setEditorText(const QString& text) {
    mWindow.SQLField()->setText(text);
    SQLField_TextChanged();
}

void SQLPage::SQLField_TextChanged() {
    // Every keystroke: the field tells emptiness without making its whole text.
    const bool any = !mWindow.SQLField()->isEmpty();
    mWindow.SQLExecuteButton()->setEnabled(any);
    mWindow.SQLQueryPlanButton()->setEnabled(any);
    mWindow.SQLExportButton()->setEnabled(false);
}

bool SQLPage::SQLField_DoCommand(const QString& selector) {
    if (selector != QLatin1String("insertNewlineIgnoringFieldEditor:")) return false;
    mWindow.SQLExecuteButton()->click();
    return true;
}

// ---- buttons ------------------------------------------------------------------------------------

void SQLPage::SQLExecuteButton_Action() {
    const QString text = editorText().trimmed();
    if (text.isEmpty()) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return;
    }
    if (mRunning) return;
    const QString sql = Utils::FixSQLiteEOL(text);
    // Logged once as typed, after the run, the statements it runs staying out of the log:
    // the engine has then told which statements brought a key, so that a spelling of a key
    // the text does not show is masked too (LogMasking.h). Keys are masked there.
    TracePause pause(mWindow);
    Database* const db = mWindow.db.get();
    SQLiteConnection* const sqlite = db ? db->Local() : nullptr;
    const long long keyedBefore = sqlite ? sqlite->KeyedStatements() : 0;
    PerformSQLQuery(sql, QueryRows::kRunAsTyped);
    // Another connection now (or none): what the engine found is unknown, so every
    // statement whose text shows no key counts as having brought one.
    const int keyed = mWindow.db.get() == db && sqlite ? LogMasking::keyedSince(keyedBefore, sqlite->KeyedStatements())
                                                       : LogMasking::kEveryStatement;
    // The log masks what its text shows itself (LogPage); the engine's count is the run's.
    mWindow.AddLog(keyed > 0 ? LogMasking::maskKeys(sql, keyed) : sql);
}

void SQLPage::SQLQueryPlanButton_Action() {
    const QString text = editorText().trimmed();
    if (text.isEmpty()) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return;
    }
    if (mRunning) return;
    PerformSQLQuery(QString::fromLatin1(kPlanPrefix) + Utils::FixSQLiteEOL(text), QueryRows::kRunAsPlan);
}

void SQLPage::SQLHistoryButton_Action() {
    const std::optional<QString> chosen = mWindow.ChooseFromHistory(mWindow.SQLHistoryButton());
    if (!chosen) return;
    setEditorText(*chosen);
    mWindow.SQLField()->setFocus();  // Ctrl+Return runs the chosen text at once
}

// ---- splitter -----------------------------------------------------------------------------------

void SQLPage::SQLSplitter_Open() {
    Splitter* splitter = mWindow.SQLSplitter();
    splitter->Attach(mWindow.SQLField(), false);
    splitter->Attach(mWindow.SQLListBox(), false);
}

// Plan and Export follow the editor's bottom edge; Execute and History stay at the top.
void SQLPage::SQLSplitter_Moved(int) {
    CodeEditField* field = mWindow.SQLField();
    QPushButton* plan = mWindow.SQLQueryPlanButton();
    QPushButton* exportButton = mWindow.SQLExportButton();
    plan->move(plan->x(), field->height() - 20);
    exportButton->move(exportButton->x(), plan->y() - 26);
    EdgeLocks& locks = mWindow.locksOf(mWindow.DBPagePanel()->widget(index()));
    for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(mWindow.SQLListBox()),
                       static_cast<QWidget*>(mWindow.SQLSplitter()), static_cast<QWidget*>(plan),
                       static_cast<QWidget*>(exportButton)})
        locks.rebase(w);
    field->updateFull();
}
