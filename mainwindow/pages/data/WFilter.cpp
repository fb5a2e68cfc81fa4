/*
 * Builds the filter window, keeps the chosen column and condition in members, and writes them as
 * one filter row on Apply. The pop-ups' change signals set those members, so filling a pop-up
 * already changes the state. The constructor therefore connects the signals first, loads the
 * edited filter, fills the pop-ups and only then selects the edited filter's entries. Apply reads
 * the members and the value field, not the pop-ups.
 */
#include "mainwindow/pages/data/WFilter.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/DialogKit.h"
#include "mainwindow/pages/data/FilterRows.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "schema/CheckListAndPopup.h"
#include "schema/DatabaseExtensions.h"

WFilter::WFilter(QWidget* owner, const QString& table, const QString& id, bool update, const QString& columns,
                 Database* database)
    : QDialog(owner), mTable(table), mID(id), mUpdate(update), mColumns(columns), db(database) {
    setWindowTitle(QStringLiteral("Query Filter"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::WindowModal);
    setFixedSize(630, 105);
    const QFont font = DialogKit::smallSystemFont();

    ColumnsButton = new QComboBox(this);
    ColumnsButton->setGeometry(20, 15, 165, 20);
    ConditionlButton = new QComboBox(this);
    ConditionlButton->setGeometry(197, 15, 182, 20);
    ValueField = new QLineEdit(this);
    ValueField->setGeometry(391, 15, 219, 22);
    ButtonsSeparator = DialogKit::separator(this, QRect(20, 49, 590, 4));
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 438, 65, 80);
    AddFilterButton = DialogKit::button(this, QStringLiteral("Apply"), 530, 65, 80);
    for (QWidget* w : {static_cast<QWidget*>(ColumnsButton), static_cast<QWidget*>(ConditionlButton),
                       static_cast<QWidget*>(ValueField), static_cast<QWidget*>(CancelButton),
                       static_cast<QWidget*>(AddFilterButton)})
        w->setFont(font);
    AddFilterButton->setDefault(true);
    // Tab starts at the value, where the focus is set, and goes through Apply and Cancel round to
    // the two pop-ups.
    setTabOrder(ValueField, AddFilterButton);
    setTabOrder(AddFilterButton, CancelButton);
    setTabOrder(CancelButton, ColumnsButton);
    setTabOrder(ColumnsButton, ConditionlButton);

    connect(AddFilterButton, &QPushButton::clicked, this, [this] { AddFilterButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    // Connected before the pop-ups are filled, so that their first selection already reaches the
    // handlers.
    connect(ColumnsButton, &QComboBox::currentIndexChanged, this, [this] { ColumnsButton_Change(); });
    connect(ConditionlButton, &QComboBox::currentIndexChanged, this, [this] { ConditionlButton_Change(); });

    // The edited filter, or the new filter's start.
    std::optional<FilterRows::Filter> edited;
    bool number = false;
    const qint64 filterID = mID.toLongLong(&number);
    // An id that is not a number is not looked up.
    if (mUpdate && db && number) edited = FilterRows::Find(*db, mTable, filterID);
    if (edited) {
        mColumnCondition = edited->condition;
        mColumnName = edited->column;
        mConditionTag = edited->conditiontag;
        mSQLPattern = edited->sqlpattern;
        ValueField->setText(edited->value);
    } else if (!mUpdate) {
        mColumnCondition = QStringLiteral("is");
        mColumnName = QStringLiteral("rowid");
        mConditionTag = QStringLiteral("=");
        mSQLPattern = QStringLiteral("'$'");
    }
    // Copies are needed because filling the pop-ups runs the change handlers, which overwrite both
    // members with the first entries. For an edited filter on "price" with "contains", the members
    // would by then say "is" and the first column, and the edited choice would be lost.
    const QString column = mColumnName;
    const QString condition = mColumnCondition;
    SetUpConditionsButton();
    SetUpColumnsButton();
    if (mUpdate) {
        CheckListAndPopup::SetText(*ColumnsButton, column, 0);
        CheckListAndPopup::SetText(*ConditionlButton, condition, 0);
    }
    ValueField->setFocus();
}

void WFilter::SetUpConditionsButton() {
    for (const FilterRows::ConditionRow& row : FilterRows::Conditions()) {
        // A separator takes up an index of its own, so positions differ from tags; the tag is kept
        // as the entry's data for ConditionlButton_Change.
        if (row.tag == 0) ConditionlButton->insertSeparator(ConditionlButton->count());
        else ConditionlButton->addItem(QString::fromLatin1(row.caption), row.tag);
    }
    // Selecting an index that is already current sends no signal. Going through -1 makes the step
    // to 0 a real change, so the handler runs for the first entry; it ignores the -1 itself.
    ConditionlButton->setCurrentIndex(-1);
    ConditionlButton->setCurrentIndex(0);
}

// Names are split as the list quotes them, so a name holding a "," stays one row.
void WFilter::SetUpColumnsButton() {
    ColumnsButton->addItems(DatabaseExtensions::SplitColumnNames(mColumns));
    // With no columns the second call has no entry to select, and the index stays at -1.
    ColumnsButton->setCurrentIndex(-1);
    ColumnsButton->setCurrentIndex(0);
}

void WFilter::ColumnsButton_Change() {
    // No rows (the table is gone): the column stays what it was, "rowid" for a new filter.
    if (ColumnsButton->currentIndex() < 0) return;
    mColumnName = ColumnsButton->currentText();
}

void WFilter::ConditionlButton_Change() {
    if (ConditionlButton->currentIndex() < 0) return;
    mColumnCondition = ConditionlButton->currentText();
    // Cleared before the lookup, so that leaving a NULL test makes the value count again.
    mIgnoreValue = false;
    const FilterRows::ConditionRow* row = FilterRows::ByTag(ConditionlButton->currentData().toInt());
    if (!row) return;
    mConditionTag = QString::fromLatin1(row->op);
    mSQLPattern = QString::fromLatin1(row->pattern);
    // "is NULL" has an empty pattern, so the value is ignored. The field keeps its text, which is
    // used again once another condition is chosen.
    mIgnoreValue = mSQLPattern.isEmpty();
}

void WFilter::Run() { UiService::instance().runDialog(this); }

void WFilter::AddFilterButton_Action() {
    FilterRows::Filter f;
    f.tablename = mTable;
    f.column = mColumnName;
    f.condition = mColumnCondition;
    f.conditiontag = mConditionTag;
    f.sqlpattern = mSQLPattern;
    f.value = mIgnoreValue ? QString() : ValueField->text();
    // Built from the same operator and pattern that are stored beside it, which keeps its
    // placeholder in step with the value bound later.
    f.sql = FilterRows::ConditionSql(f.column, f.conditiontag, f.sqlpattern);
    // A new filter's empty id becomes 0, which Insert does not write.
    f.id = mID.toLongLong();
    bool ok = false;
    QString statement;
    if (db) {
        ok = mUpdate ? FilterRows::Update(*db, f) : FilterRows::Insert(*db, f);
        statement = mUpdate ? FilterRows::UpdateStatement() : FilterRows::InsertStatement();
    }
    // Set also when the write failed: it tells the opener that Apply was chosen, not that the row
    // was stored.
    applyFilter = true;
    accept();
    if (!ok) {
        // The window is already closed at this point, so the message is shown over its owner.
        const QString message = db ? db->ErrorMessage() : QStringLiteral("The helper database is missing.");
        UiService::instance().showMessage(parentWidget(), QStringLiteral("Query Filter"),
                                          message + QStringLiteral("\n\n") + statement, QString(),
                                          MessageBoxRequest::Critical);
    }
}

void WFilter::CancelButton_Action() {
    applyFilter = false;
    // Names the base class on purpose: a plain reject() would call the override, which comes back
    // here without end.
    QDialog::reject();
}

// Escape and the close box are Cancel.
void WFilter::reject() { CancelButton_Action(); }
