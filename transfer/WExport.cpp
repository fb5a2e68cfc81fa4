/*
 * Runs the export dialog: it gathers a source, a format and filters, then sends the output to a
 * file or the clipboard. Layout() builds the controls in two switchable pages, one for delimited
 * text and one for SQL dumps, and SetPanel() fills them from the setup. The Export button fixes
 * the destination first, then DoExportAction() copies the settings into locals, hides the dialog
 * and hands a writer the output device. Success closes the dialog; a failure or a cancel brings it
 * back with its settings intact.
 */
#include "transfer/WExport.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/util/StripedRows.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartBox.h"
#include "editors/SQLiteEditField.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "schema/CheckListAndPopup.h"
#include "schema/DatabaseExtensions.h"
#include "transfer/DelimitedWriter.h"
#include "transfer/RowDropTable.h"
#include "transfer/SqlDumpWriter.h"
#include "transfer/TransferControls.h"
#include "transfer/TransferFields.h"
#include "transfer/TransferFile.h"
#include "transfer/TransferProgress.h"

namespace {

using namespace TransferControls;

// Cuts at the last dot only: "shop.backup.db" gives "shop.backup", a name without a dot is kept
// whole, and ".db" gives an empty name.
QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

}  // namespace

// Layout() has to run before SetPanel(), which writes into the controls it creates. mDBName is the
// base of the file name suggested later.
WExport::WExport(Setup setup, QWidget* parent) : QDialog(parent), mSetup(std::move(setup)) {
    mDBName = withoutExtension(mSetup.databaseName);
    Layout();
    SetPanel();
}

void WExport::Layout() {
    setWindowTitle(QStringLiteral("Export"));
    setFixedSize(533, 519);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMaximizeButtonHint) |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // Each box is created before the controls it frames. Sibling widgets made later are stacked on
    // top, so a box made after its controls would lie over them.
    FilterBox = new SmartBox(this);
    FilterBox->setGeometry(20, 328, 493, 137);
    FilterBox->Title = QStringLiteral("Export Filters");
    label(this, QStringLiteral("Search:"), QRect(34, 368, 80, 20));
    RegExSearchField = field(this, QRect(126, 367, 366, 22));
    label(this, QStringLiteral("Replace:"), QRect(34, 401, 80, 20));
    RegExReplaceField = field(this, QRect(126, 400, 366, 22));
    // The separator is row 1 here, so LF, CR and CRLF are rows 2, 3 and 4. lineEnd() switches on
    // these numbers; adding or moving a row means changing it as well.
    NewLinePopup = popup(this, QRect(126, 433, 276, 20),
                         {QStringLiteral("Current"), QStringLiteral("-"), QStringLiteral("MacOS X and Unix (LF - 0x0A)"),
                          QStringLiteral("Old MacOS (CR - 0x0D)"), QStringLiteral("Windows (CRLF - 0x0D0A)")});
    label(this, QStringLiteral("New Line:"), QRect(34, 434, 80, 20));

    OptionsBox = new SmartBox(this);
    OptionsBox->setGeometry(20, 14, 493, 302);
    OptionsBox->Title = QStringLiteral("Export Options");

    // Page 0: table, query, column names, delimiters.
    auto& page0 = mPages[0];
    page0.push_back(label(this, QStringLiteral("Query:"), QRect(34, 124, 80, 20)));
    TablePopup = popup(this, QRect(126, 95, 276, 20), {});
    page0.push_back(TablePopup);
    page0.push_back(label(this, QStringLiteral("Table:"), QRect(34, 96, 80, 20)));
    SeparatorField = field(this, QRect(126, 282, 45, 22));
    page0.push_back(SeparatorField);
    page0.push_back(label(this, QStringLiteral("Separator:"), QRect(34, 281, 80, 20)));
    page0.push_back(label(this, QStringLiteral("Wrap:"), QRect(175, 282, 44, 20)));
    WrapField = field(this, QRect(231, 283, 45, 22));
    page0.push_back(WrapField);
    page0.push_back(label(this, QStringLiteral("Escape:"), QRect(280, 281, 58, 20)));
    EscapeField = field(this, QRect(350, 282, 45, 22));
    page0.push_back(EscapeField);
    ExportColumnNamesCheck = check(this, QStringLiteral("Export column names"), QRect(124, 256, 366, 20), true);
    ExportColumnNamesCheck->setFont(DialogKit::systemFont());
    page0.push_back(ExportColumnNamesCheck);
    QuerySQL = TransferFields::sqlField(this);
    QuerySQL->setGeometry(126, 124, 366, 120);
    page0.push_back(QuerySQL);

    // Page 1: the tables and the kinds of object of a dump.
    auto& page1 = mPages[1];
    // Rows dragged into another order set the order of the dump; the stripes stay with the
    // row positions, the ticks go with their tables.
    auto* tables = new RowDropTable(0, 2, this);
    // The table only reports the drag through this callback; the row itself is moved by
    // TablesListbox_DragReorderRows().
    tables->Dropped = [this](int dragged, int dropped) { TablesListbox_DragReorderRows(dragged, dropped); };
    TablesListbox = tables;
    TablesListbox->setItemDelegate(new StripedRowsDelegate(TablesListbox));
    TablesListbox->setGeometry(34, 117, 330, 186);
    TablesListbox->horizontalHeader()->hide();
    TablesListbox->verticalHeader()->hide();
    TablesListbox->verticalHeader()->setDefaultSectionSize(22);
    TablesListbox->setColumnWidth(0, 50);
    TablesListbox->horizontalHeader()->setStretchLastSection(true);
    TablesListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    TablesListbox->setSelectionBehavior(QAbstractItemView::SelectRows);
    TablesListbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablesListbox->setShowGrid(false);
    TablesListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TablesListbox->setFont(DialogKit::smallSystemFont());
    TablesListbox->setContextMenuPolicy(Qt::CustomContextMenu);
    page1.push_back(TablesListbox);
    CheckCreateTables = check(this, QStringLiteral("CREATE TABLES"), QRect(371, 195, 137, 20), true);
    CheckViews = check(this, QStringLiteral("Export VIEWS"), QRect(371, 239, 137, 20), true);
    CheckIndexes = check(this, QStringLiteral("Export INDEXES"), QRect(371, 261, 137, 20), true);
    CheckTriggers = check(this, QStringLiteral("Export TRIGGERS"), QRect(371, 283, 137, 20), true);
    TablesHeader = new HeaderListBox(this);
    TablesHeader->setGeometry(34, 96, 330, 22);
    CheckData = check(this, QStringLiteral("Export DATA"), QRect(371, 217, 137, 20), true);
    page1.insert(page1.end(), {CheckCreateTables, CheckViews, CheckIndexes, CheckTriggers, TablesHeader, CheckData});

    // The order of these rows must match the format constants (kCSV, kSQL, kTab, kCustom) that
    // currentIndex() is compared with throughout this class.
    FormatPopup = popup(this, QRect(126, 49, 238, 20),
                        {QStringLiteral("CSV"), QStringLiteral("SQL"), QStringLiteral("TAB DELIMITED"),
                         QStringLiteral("CUSTOM DELIMITED")});
    label(this, QStringLiteral("Format:"), QRect(34, 50, 80, 20));
    DialogKit::separator(this, QRect(63, 79, 301, 4));
    ExportButton = DialogKit::fixedButton(this, QStringLiteral("Export"), QRect(433, 477, 80, 20));
    ExportButton->setDefault(true);
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(341, 477, 80, 20));
    ExportToClipboard = check(this, QStringLiteral("Export to Clipboard"), QRect(20, 477, 137, 20), false);
    showPage(0);

    // currentIndexChanged also fires on changes made by code, activated only on a pick by the
    // user. So SetPanel() can fill and preset TablePopup without rewriting the query, and has to
    // call TablePopup_Change() itself. Connecting after FormatPopup has its rows keeps its initial
    // selection from triggering a change.
    connect(FormatPopup, &QComboBox::currentIndexChanged, this, [this] { FormatPopup_Change(); });
    connect(TablePopup, &QComboBox::activated, this, [this] { TablePopup_Change(); });
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(TablesListbox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The second value of each item is the tag the handler receives as a number: "1" ticks all
        // rows, "2" clears them.
        PopupItem all{QStringLiteral("Select All"), QStringLiteral("1")};
        PopupItem none{QStringLiteral("Unselect All"), QStringLiteral("2")};
        const auto chosen =
            UiService::instance().popupMenu(TablesListbox, TablesListbox->viewport()->mapToGlobal(at), {all, none});
        if (chosen) TablesListbox_ContextualMenuAction(chosen->name.toInt());
    });
}

// Shows the controls of one page and hides those of the other. Controls in neither list, such as
// the format popup, the filters and the buttons, stay visible on both, so a new control meant for
// one page must be added to its list in Layout().
void WExport::showPage(int page) {
    for (int p = 0; p < 2; ++p)
        for (QWidget* w : mPages[p]) w->setVisible(p == page);
}

// ---- filling and presets --------------------------------------------------------------------

void WExport::SetPanel() {
    // Fills the table popup and the tick list from the same names, with every table ticked at
    // first. Without a database both stay empty, and only a query from the setup reaches the SQL
    // field.
    TablesHeader->SetHeader(QStringLiteral(",Table"), TablesListbox);
    QStringList tables;
    if (mSetup.db) Quietly(*mSetup.db, [&] { return DatabaseExtensions::GetTables(*mSetup.db, tables); });
    // Every cell may start a row's drag and take one's drop.
    constexpr Qt::ItemFlags kRowFlags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    int chosen = 0;
    for (int i = 0; i < tables.size(); ++i) {
        TablePopup->addItem(tables[i]);
        TablesListbox->insertRow(i);
        auto* tick = new QTableWidgetItem();
        // setFlags() replaces the default flags as a whole, which also leaves out editing. Only
        // this first cell is checkable; the name cell beside it is not.
        tick->setFlags(Qt::ItemIsUserCheckable | kRowFlags);
        tick->setCheckState(Qt::Checked);
        TablesListbox->setItem(i, 0, tick);
        auto* name = new QTableWidgetItem(tables[i]);
        name->setFlags(kRowFlags);
        TablesListbox->setItem(i, 1, name);
        // Matched without regard to case, as SQLite compares table names. When nothing matches,
        // chosen stays 0 and the first table is preselected.
        if (!mSetup.table.isEmpty() && tables[i].compare(mSetup.table, Qt::CaseInsensitive) == 0) chosen = i;
    }
    if (!tables.isEmpty()) {
        TablePopup->setCurrentIndex(chosen);
        TablePopup_Change();
    }
    // Comes after TablePopup_Change(), which has just put a SELECT for the chosen table into the
    // field; the other way round, the caller's query would be overwritten.
    if (!mSetup.query.isEmpty()) QuerySQL->setText(mSetup.query);
    DoSetUpOptions();
}

// Loads the delimiter presets of the chosen format, replacing whatever was typed into the three
// fields. SQL has no delimiters, so it leaves them alone.
void WExport::DoSetUpOptions() {
    switch (FormatPopup->currentIndex()) {
    case kCSV:
        SeparatorField->setText(QStringLiteral(","));
        WrapField->setText(QStringLiteral("\""));
        EscapeField->setText(QStringLiteral("\""));
        break;
    case kTab:
        // The field gets two visible characters, a backslash and a t, rather than a real tab.
        SeparatorField->setText(QStringLiteral("\\t"));
        WrapField->clear();
        EscapeField->clear();
        break;
    case kCustom:
        SeparatorField->setText(QStringLiteral(";"));
        WrapField->clear();
        EscapeField->clear();
        break;
    default:
        break;
    }
}

// Supplies the suffix of the suggested file name: "shop.db" exported as CSV is offered as
// "shop.csv". Custom delimited text falls to the default, ".txt".
QString WExport::ComputeExtension() const {
    switch (FormatPopup->currentIndex()) {
    case kCSV: return QStringLiteral(".csv");
    case kSQL: return QStringLiteral(".sql");
    case kTab: return QStringLiteral(".tab");
    default: return QStringLiteral(".txt");
    }
}

void WExport::FormatPopup_Change() {
    showPage(FormatPopup->currentIndex() == kSQL ? 1 : 0);
    DoSetUpOptions();
}

// Replaces the whole query, including any edits, with a SELECT of the chosen table. The name goes
// through SQLiteEscape() because a table name need not be a plain identifier.
void WExport::TablePopup_Change() {
    QuerySQL->setText(QStringLiteral("SELECT * FROM ") +
                                           DatabaseExtensions::SQLiteEscape(TablePopup->currentText()) +
                                           QStringLiteral(";"));
}

void WExport::TablesListbox_ContextualMenuAction(int tag) {
    for (int row = 0; row < TablesListbox->rowCount(); ++row)
        if (QTableWidgetItem* item = TablesListbox->item(row, 0)) item->setCheckState(tag == 1 ? Qt::Checked : Qt::Unchecked);
}

// With five rows, a drop below the last one arrives as a negative number and becomes row 4.
void WExport::TablesListbox_DragReorderRows(int dragged, int dropped) {
    // Below the last row means to the end of the list.
    RowDropTable::moveRow(*TablesListbox, dragged, dropped < 0 ? TablesListbox->rowCount() - 1 : dropped);
}

QString WExport::SelectOutputFile() {
    return UiService::instance().chooseSaveFile(this, QStringLiteral("Create export file"), mDBName + ComputeExtension(),
                                                QString());
}

// Trimmed because DoExportAction() compares it with the equally trimmed query of the setup: blanks
// or line breaks around the text must not count as an edit.
QString WExport::queryText() const { return QuerySQL->text().trimmed(); }

QByteArray WExport::lineEnd() const {
    switch (NewLinePopup->currentIndex()) {
    case 3: return "\r";
    case 4: return "\r\n";
    case 1: return QByteArray();
    default: return "\n";  // "Current" on this platform, and LF
    }
}

// ---- the run --------------------------------------------------------------------------------

void WExport::ExportButton_Action() {
    // The export runs pending events while it polls for Escape, so another click could arrive
    // before the first run has ended.
    if (mRunning) return;
    mInMemory = ExportToClipboard->isChecked();
    if (!mInMemory) {
        // Asked while the dialog is still visible; an empty path means no file was chosen, and the
        // dialog stays open as it was.
        mUserFolder = SelectOutputFile();
        if (mUserFolder.isEmpty()) return;
    }
    DoExportAction();
}

// Expects mInMemory, and for a file mUserFolder, to be set beforehand, as ExportButton_Action()
// does. The result is also returned to the caller.
TransferResult WExport::DoExportAction() {
    if (!mSetup.db) return TransferResult::failed(QStringLiteral("No database."));
    if (!mInMemory && mUserFolder.isEmpty()) {
        Dialogs::ShowError(QStringLiteral("Unable to setup output file."), QString(), this);
        return TransferResult::failed(QStringLiteral("Unable to setup output file."));
    }
    // Each return between here and the run must clear this flag again, or the Export button would
    // stay without effect for as long as the dialog lives.
    mRunning = true;
    const auto filter = TransferFilter::fromFields(RegExSearchField->text(), RegExReplaceField->text());
    const bool dump = FormatPopup->currentIndex() == kSQL;

    // The settings, read before the window hides.
    SqlDumpOptions dumpOptions;
    DelimitedOptions delimited;
    QString sql = queryText();
    SqlParams params;
    std::unique_ptr<RecordSet> held;
    if (dump) {
        CheckListAndPopup::GetSelected(*TablesListbox, dumpOptions.tables);
        dumpOptions.createTables = CheckCreateTables->isChecked();
        dumpOptions.data = CheckData->isChecked();
        dumpOptions.views = CheckViews->isChecked();
        dumpOptions.indexes = CheckIndexes->isChecked();
        dumpOptions.triggers = CheckTriggers->isChecked();
        dumpOptions.lineEnd = lineEnd();
        dumpOptions.filter = filter;
        dumpOptions.encoding = mSetup.encoding;
        if (dumpOptions.tables.isEmpty()) {
            mRunning = false;
            QApplication::beep();
            Dialogs::ShowError(SqlDumpWriter::noTableMessage(), QString(), this);
            return TransferResult::failed(SqlDumpWriter::noTableMessage());
        }
    } else {
        delimited.separator = SeparatorField->text();
        delimited.wrap = WrapField->text();
        delimited.escape = EscapeField->text();
        delimited.header = ExportColumnNamesCheck->isChecked();
        delimited.lineEnd = lineEnd();
        delimited.filter = filter;
        delimited.encoding = mSetup.encoding;
        delimited.label = TablePopup->currentText();
        // An emptied query field falls back to the whole table chosen in the popup. The setup's
        // parameters go along only with its own unedited query, since changed text may no longer
        // have the same placeholders.
        if (sql.isEmpty())
            sql = QStringLiteral("SELECT * FROM ") + DatabaseExtensions::SQLiteEscape(TablePopup->currentText()) +
                  QStringLiteral(";");
        else if (sql == mSetup.query.trimmed())
            params = mSetup.params;
        // Rows held by the caller stand for its original query only, so an edited query is run
        // afresh instead. A null answer ends the export with a message rather than silently
        // running the query again.
        if (mSetup.heldRows && sql == mSetup.query.trimmed()) {
            held = mSetup.heldRows();
            if (!held) {
                mRunning = false;
                const QString gone = QStringLiteral("The rows of this query are no longer shown; run it again, then export.");
                Dialogs::ShowError(gone, QString(), this);
                return TransferResult::failed(gone);
            }
        }
    }

    QWidget* owner = parentWidget();
    // Hiding is not closing, so a dialog set to delete itself on close survives and can be shown
    // again after a failure or a cancel.
    hide();
    WProgress window(QStringLiteral("Exporting database..."), false);
    window.ShowWithin(owner);
    WProgressTransfer progress(window);
    // Events handled during the export may destroy this dialog. The guarded pointer turns null
    // then, which a plain this could not tell.
    QPointer<WExport> alive(this);
    // One callable serves all three sources, so the clipboard and file paths below differ only in
    // the device they pass. Held rows take precedence over the SQL text.
    const auto writer = [&](QIODevice& out) {
        return dump ? SqlDumpWriter::write(*mSetup.db, dumpOptions, out, progress)
                    : held ? DelimitedWriter::write(*held, delimited, out, progress)
                           : DelimitedWriter::write(*mSetup.db, sql, params, delimited, out, progress);
    };
    TransferResult result;
    QByteArray text;
    if (mInMemory) {
        QBuffer buffer(&text);
        buffer.open(QIODevice::WriteOnly);
        result = writer(buffer);
    } else {
        result = TransferFile::write(mUserFolder, writer);
    }
    window.close();
    // Members are used from here on, so a destroyed dialog must return now, with nothing but the
    // local result.
    if (!alive) return result;
    mRunning = false;
    if (result.done()) {
        // Reached only for a finished export, so a failed or cancelled one leaves the clipboard as
        // it was. The bytes are decoded with the setup's encoding, or as UTF-8 when that is null.
        if (mInMemory)
            QGuiApplication::clipboard()->setText(mSetup.encoding.isNull() ? QString::fromUtf8(text)
                                                                           : mSetup.encoding.toUnicode(text));
        accept();
        return result;
    }
    // The dialog is still hidden, which is when Qt accepts a modality; it takes effect with the
    // show() below. A cancelled run returns here too, but without a message.
    if (owner) setWindowModality(Qt::WindowModal);
    show();
    if (result.status == TransferResult::Failed) Dialogs::ShowError(result.message, QString(), this);
    return result;
}

void WExport::CancelButton_Action() { reject(); }

// Every way out resumes the main window's trace, once.
void WExport::done(int result) {
    // Both accept() and reject() end up here. The flag is set before the callback is called, so a
    // nested done() could not resume the trace twice.
    if (!mTraceResumed) {
        mTraceResumed = true;
        if (mSetup.resumeTrace) mSetup.resumeTrace();
    }
    QDialog::done(result);
}

#include "moc_WExport.cpp"
