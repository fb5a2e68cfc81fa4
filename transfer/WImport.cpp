/*
 * Builds the import window, keeps its column map in step with the options, and turns the map into
 * the settings of one import run. A change in a control goes through refresh to UpdateImportList,
 * which reads the table's columns and a preview of the file and writes both into the map's cells.
 * Those cells are the only store of the pairing: clicks and drops edit their user data, and
 * DoImportAction reads it back through takesPart. mState is 1 while the code itself sets controls,
 * 2 when idle and 3 during a run, while mRunning blocks rebuilds and a second start. Layout must
 * come before SetPanel, which fills the controls it creates.
 */
#include "transfer/WImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartBox.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"
#include "transfer/ImportPreview.h"
#include "transfer/ImportRun.h"
#include "transfer/ImportValues.h"
#include "transfer/RowDropTable.h"
#include "transfer/TransferControls.h"
#include "transfer/TransferProgress.h"

namespace {

using namespace TransferControls;

// The arrow of the map's middle column: blue for a row that takes part, grey otherwise.
const QIcon& arrowIcon(bool enabled) {
    // Both pictures are painted once, on the first call, and then shared by the rows. The shaft
    // ends at x = 9 and the head starts at x = 8, so they overlap by one pixel and leave no gap.
    static const auto make = [](const QColor& colour) {
        QPixmap picture(16, 12);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(0, 4, 9, 4));
        p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(16, 6), QPointF(8, 12)}));
        return QIcon(picture);
    };
    static const QIcon on = make(QColor(0x3B, 0x6F, 0xD6));
    static const QIcon off = make(QColor(0xB8, 0xB8, 0xB8));
    return enabled ? on : off;
}

// Keeps a map cell on one line: "a", CR, LF, "b" becomes "ab". The header's names pass through
// here too, so a new table's column names hold no line breaks either.
QString withoutLineBreaks(QString text) {
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

}  // namespace

// Layout has already connected the signals when SetPanel fills the controls, so mState must be 1
// by then or the guarded handlers would rebuild the map several times over. No table is named yet,
// so the map starts empty and is first built when the user picks or types one.
WImport::WImport(Setup setup, QWidget* parent) : QDialog(parent), mSetup(std::move(setup)) {
    Layout();
    mState = 1;
    SetPanel();
    mState = 2;
    TablesPopup->setFocus();
}

void WImport::Layout() {
    setWindowTitle(QStringLiteral("Import"));
    setFixedSize(577, 519);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMaximizeButtonHint) |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    FilterBox = new SmartBox(this);
    FilterBox->setGeometry(20, 356, 537, 109);
    FilterBox->Title = QStringLiteral("RegEx Filters");
    label(this, QStringLiteral("Search:"), QRect(34, 398, 80, 20));
    RegExSearchField = field(this, QRect(126, 397, 410, 22));
    label(this, QStringLiteral("Replace:"), QRect(34, 431, 80, 20));
    RegExReplaceField = field(this, QRect(126, 430, 410, 22));

    OptionsBox = new SmartBox(this);
    OptionsBox->setGeometry(20, 14, 537, 330);
    OptionsBox->Title = QStringLiteral("Import Options");
    TablesPopup = new QComboBox(this);
    TablesPopup->setEditable(true);
    // A typed name stays in the edit field and is not added to the list, which thus keeps to the
    // tables read from the database.
    TablesPopup->setInsertPolicy(QComboBox::NoInsert);
    TablesPopup->setGeometry(126, 43, 269, 22);
    TablesPopup->setFont(DialogKit::systemFont());
    label(this, QStringLiteral("Table:"), QRect(34, 44, 80, 20));
    FormatPopup = popup(this, QRect(407, 43, 129, 22),
                        {QStringLiteral("CSV"), QStringLiteral("TAB DELIMITED"), QStringLiteral("CUSTOM DELIMITED")});
    EscapeField = field(this, QRect(350, 74, 45, 22));
    label(this, QStringLiteral("Escape:"), QRect(280, 73, 58, 20));
    label(this, QStringLiteral("Wrap:"), QRect(175, 74, 44, 20));
    WrapField = field(this, QRect(231, 75, 45, 22));
    SeparatorField = field(this, QRect(126, 74, 45, 22));
    label(this, QStringLiteral("Separator:"), QRect(34, 73, 80, 20));

    MapHeader = new HeaderListBox(this);
    MapHeader->setGeometry(126, 105, 410, 22);
    // The three columns are the file's value, the arrow and the target column. The outer two share
    // the width left over by the arrow's fixed 30 pixels.
    auto* map = new RowDropTable(0, 3, this);
    MapListbox = map;
    MapListbox->setGeometry(126, 126, 410, 184);
    MapListbox->horizontalHeader()->hide();
    MapListbox->verticalHeader()->hide();
    MapListbox->verticalHeader()->setDefaultSectionSize(24);
    MapListbox->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    MapListbox->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    MapListbox->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    MapListbox->setColumnWidth(1, 30);
    MapListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MapListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    MapListbox->setSelectionBehavior(QAbstractItemView::SelectRows);
    MapListbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MapListbox->setShowGrid(false);
    MapListbox->setFont(DialogKit::smallSystemFont());
    MapListbox->setIconSize(QSize(16, 12));
    // A row dropped on another swaps their target names; the rows stay where they are.
    map->Dropped = [this](int from, int to) {
        // A negative row means the drop hit no row, so there is no name to swap with.
        if (to >= 0) MapListbox_DragReorderRows(from, to);
    };

    FirstRowCheck = new QCheckBox(QStringLiteral("First row contains column names"), this);
    FirstRowCheck->setGeometry(126, 317, 366, 20);
    FirstRowCheck->setFont(DialogKit::systemFont());
    EncodingPopup = popup(this, QRect(407, 75, 129, 22), {});

    ImportButton = DialogKit::fixedButton(this, QStringLiteral("Import"), QRect(477, 477, 80, 20));
    ImportButton->setDefault(true);
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(385, 477, 80, 20));

    // For controls that DoSetUpOptions, GetSeparator or SetPanel also set. The state is read when
    // the signal arrives, so a change made under mState 1 passes without a rebuild. The two filter
    // fields and the first-row box are changed by the user alone and need no such test.
    const auto guarded = [this] {
        if (mState != 1) refresh();
    };
    connect(RegExSearchField, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(RegExReplaceField, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(FirstRowCheck, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(TablesPopup, &QComboBox::currentTextChanged, this, guarded);
    connect(SeparatorField, &QLineEdit::textChanged, this, guarded);
    connect(WrapField, &QLineEdit::textChanged, this, guarded);
    connect(EscapeField, &QLineEdit::textChanged, this, guarded);
    connect(EncodingPopup, &QComboBox::currentIndexChanged, this, guarded);
    connect(FormatPopup, &QComboBox::currentIndexChanged, this, [this] { FormatPopup_Change(); });
    connect(MapListbox, &QTableWidget::cellClicked, this, [this](int row, int column) { MapListbox_CellClick(row, column); });
    connect(ImportButton, &QPushButton::clicked, this, [this] { ImportButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });

    // Each pair starts with the widget that ended the pair before, so the calls form one chain and
    // must stay in this order.
    setTabOrder(RegExSearchField, RegExReplaceField);
    setTabOrder(RegExReplaceField, TablesPopup);
    setTabOrder(TablesPopup, FormatPopup);
    setTabOrder(FormatPopup, SeparatorField);
    setTabOrder(SeparatorField, WrapField);
    setTabOrder(WrapField, EscapeField);
    setTabOrder(EscapeField, MapListbox);
    setTabOrder(MapListbox, FirstRowCheck);
    setTabOrder(FirstRowCheck, EncodingPopup);
    setTabOrder(EncodingPopup, ImportButton);
    setTabOrder(ImportButton, CancelButton);
}

void WImport::SetPanel() {
    MapHeader->SetHeader(QStringLiteral("Data in ") + QFileInfo(mSetup.file).fileName() +
                             QStringLiteral(",,  Table Column"),
                         MapListbox);
    QStringList tables;
    if (mSetup.db) Quietly(*mSetup.db, [&] { return DatabaseExtensions::GetTables(*mSetup.db, tables); });
    TablesPopup->addItems(tables);
    // Filling an empty combo box selects its first entry. Clearing that makes the user name the
    // table, instead of importing into whichever comes first.
    TablesPopup->setCurrentIndex(-1);
    TablesPopup->setEditText(QString());
    TablesPopup->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // The first entry is the choice if the list has no UTF-8. The item just added sits at count()
    // - 1, and its data is the code that chosenEncoding reads back.
    int utf8 = 0;
    for (const TextEncoding& encoding : TextEncoding::all()) {
        EncodingPopup->addItem(encoding.ianaName(), encoding.code());
        if (encoding.ianaName().toUpper() == QLatin1String("UTF-8")) utf8 = EncodingPopup->count() - 1;
    }
    EncodingPopup->setCurrentIndex(utf8);
    DoSetUpOptions();
}

// Each preset reads what the export's preset of the same name writes. The export without a
// wrap (TAB, CUSTOM) still puts double quotes around a value holding a quote, a line break,
// the separator or the text NULL, so every preset wraps in the double quote; a field
// without one is read as it stands. No preset escapes: the parser already reads "" inside
// quotes as one quote, and an escape of "" would take a value's own doubled quotes away.
void WImport::DoSetUpOptions() {
    switch (FormatPopup->currentIndex()) {
    // The field gets two characters, a backslash and a t, which the user can see and edit.
    // GetSeparator passes them through ImportRun::separatorOf before they are used.
    case kTab: SeparatorField->setText(QStringLiteral("\\t")); break;
    case kCustom: SeparatorField->setText(QStringLiteral(";")); break;
    default: SeparatorField->setText(QStringLiteral(",")); break;
    }
    WrapField->setText(QStringLiteral("\""));
    EscapeField->clear();
}

void WImport::FormatPopup_Change() {
    // The preset can change several fields, each with its own signal. With mState 1 those are
    // ignored and the single refresh below rebuilds the map with all the new values together.
    mState = 1;
    DoSetUpOptions();
    mState = 2;
    refresh();
}

// Returns the separator in use and, as a side effect, puts a comma into an empty field.
// UpdateImportList calls this halfway through a rebuild, so the field is set under mState 1;
// otherwise its signal would start a second rebuild inside the first. It leaves mState at 2, so
// DoImportAction calls it before setting 3.
QString WImport::GetSeparator() {
    const QString typed = SeparatorField->text();
    if (!typed.isEmpty()) return ImportRun::separatorOf(typed);
    mState = 1;
    SeparatorField->setText(QStringLiteral(","));
    mState = 2;
    return QStringLiteral(",");
}

TextEncoding WImport::chosenEncoding() const {
    const TextEncoding chosen = TextEncoding::fromCode(EncodingPopup->currentData().toInt());
    // The encoding given by the opener stands in when the pop-up's code matches none.
    return chosen.isNull() ? mSetup.encoding : chosen;
}

void WImport::refresh() {
    // The map is left alone during a run, so a failed import comes back with its switches and
    // swaps.
    if (mRunning) return;
    UpdateImportList();
}

// ---- the map --------------------------------------------------------------------------------

void WImport::UpdateImportList() {
    ++refreshes;
    MapListbox->setRowCount(0);
    const QString table = TablesPopup->currentText();
    if (table.isEmpty() || !mSetup.db) return;
    QStringList columns;
    bool exists = false;
    {
        // The block ends the pause before the file is read, so it covers these two reads and no
        // more.
        const ConnectionLogPause ownReads(*mSetup.db);  // the window's own reads, out of the log
        exists = DatabaseExtensions::TableExists(*mSetup.db, table);
        if (exists) DatabaseExtensions::GetTableColumns(*mSetup.db, table, columns);
    }

    const ImportPreviewOptions options{GetSeparator(), WrapField->text(), EscapeField->text(), FirstRowCheck->isChecked()};
    const ImportPreviewLines lines = ImportPreview::read(mSetup.file, options);
    // Decodes without the filter. The search and replace is applied further down to the shown
    // values only, so it does not alter the names taken from the header.
    const ImportValues plain(chosenEncoding(), std::nullopt);
    if (lines.haveHead) {
        mHead.clear();
        for (const QByteArray& value : lines.head) mHead << withoutLineBreaks(plain.value(value));
    }
    if (lines.haveRow) {
        mRow.clear();
        for (const QByteArray& value : lines.row) mRow << withoutLineBreaks(plain.value(value));
    }
    // Head, row and width are each replaced only when the preview delivers them; otherwise the
    // earlier ones stay and the map is built from those, even after an error message.
    if (lines.haveHead || lines.haveRow) mWidth = lines.width;
    if (!lines.error.isEmpty()) {
        QApplication::beep();
        Dialogs::ShowMessage(lines.error);
    }

    // The file's columns: the header's, or the widest line the preview read.
    const int b = mWidth - 1;
    // a and b are the last column indexes of table and file, and the longer side sets the number
    // of rows. A table of 5 and a file of 3 give a = 4, b = 2 and five rows, the last two without
    // file data. A new table takes the file's width, so with nothing read a is -1 and the map
    // stays empty.
    const int a = exists ? int(columns.size()) - 1 : b;
    if (a < 0) return;
    const int n = std::max(a, b);
    const auto filter = TransferFilter::fromFields(RegExSearchField->text(), RegExReplaceField->text());
    for (int i = 0; i <= n; ++i) {
        MapListbox->insertRow(i);
        MapListbox->setItem(i, 0, new QTableWidgetItem());
        MapListbox->setItem(i, 1, new QTableWidgetItem());
        MapListbox->setItem(i, 2, new QTableWidgetItem());
        if (i <= b) {
            // The single space marks a row whose column exists in the file; takesPart and paintRow
            // test for it, so it must not be trimmed or replaced by other text.
            MapListbox->item(i, 1)->setText(QStringLiteral(" "));
            // A data line shorter than the file's width yields an empty string here, not an error.
            const QString value = mRow.value(i);
            MapListbox->item(i, 0)->setText(filter ? filter->apply(value) : value);
        }
        QString target;
        if (!exists) {
            // A column without a name in the header still lands, under a made-up one.
            if (FirstRowCheck->isChecked()) target = mHead.value(i);
            // The header id,,name gives id, column2 and name; without a header row the same file
            // gives column1, column2 and column3.
            if (target.isEmpty()) target = QStringLiteral("column%1").arg(i + 1);
        } else if (i <= a)
            target = columns[i];
        // The two spaces are only an indent for display. The name that the run uses is the user
        // data set next, and it stays empty for a file column beyond the table's last.
        MapListbox->item(i, 2)->setText(QStringLiteral("  ") + target);
        MapListbox->item(i, 2)->setData(Qt::UserRole, target);
        paintRow(i);
    }
}

bool WImport::takesPart(int row) const {
    const QTableWidgetItem* arrow = MapListbox->item(row, 1);
    const QTableWidgetItem* target = MapListbox->item(row, 2);
    return arrow && target && arrow->text() == QLatin1String(" ") &&
           arrow->data(Qt::UserRole).toString() != QLatin1String(kDisabled) &&
           !target->data(Qt::UserRole).toString().isEmpty();
}

// Shows the state but does not hold it, so it has to be called again after a change to a row's
// user data. It expects the target cell to exist wherever the arrow cell does, which
// UpdateImportList ensures by creating all three cells first.
void WImport::paintRow(int row) {
    const QColor stripe = row % 2 == 0 ? QColor(0xED, 0xF3, 0xFE) : QColor(Qt::white);
    for (int column = 0; column < 3; ++column)
        if (QTableWidgetItem* item = MapListbox->item(row, column)) item->setBackground(stripe);
    if (QTableWidgetItem* arrow = MapListbox->item(row, 1)) {
        const bool off = arrow->data(Qt::UserRole).toString() == QLatin1String(kDisabled) ||
                         MapListbox->item(row, 2)->data(Qt::UserRole).toString().isEmpty();
        arrow->setIcon(arrow->text().isEmpty() ? QIcon() : arrowIcon(!off));
    }
}

void WImport::MapListbox_CellClick(int row, int column) {
    if (row < 0 || column != 1) return;
    QTableWidgetItem* arrow = MapListbox->item(row, 1);
    if (!arrow) return;
    const bool off = arrow->data(Qt::UserRole).toString() == QLatin1String(kDisabled);
    // The switch belongs to the row, that is to the file's column. A later swap moves the target
    // names and leaves the switch where it is.
    arrow->setData(Qt::UserRole, off ? QString() : QString::fromLatin1(kDisabled));
    paintRow(row);
}

void WImport::MapListbox_DragReorderRows(int dragged, int dropped) {
    QTableWidgetItem* a = MapListbox->item(dragged, 2);
    QTableWidgetItem* b = MapListbox->item(dropped, 2);
    // A row outside the map has no item, and a row dropped on itself has nothing to swap.
    if (!a || !b || a == b) return;
    const QString first = a->data(Qt::UserRole).toString();
    const QString second = b->data(Qt::UserRole).toString();
    // With row 0 going to id and row 1 to name, dropping one on the other sends file column 0 to
    // name and column 1 to id. An empty target swaps as well, which is how a file column beyond
    // the table's last can get a name while the other row drops out.
    a->setData(Qt::UserRole, second);
    a->setText(QStringLiteral("  ") + second);
    b->setData(Qt::UserRole, first);
    b->setText(QStringLiteral("  ") + first);
    paintRow(dragged);
    paintRow(dropped);
}

// ---- the run --------------------------------------------------------------------------------

void WImport::ImportButton_Action() {
    if (mRunning) return;
    // Caught here because an unnamed table also means an empty map, for which DoImportAction would
    // complain about columns instead.
    if (TablesPopup->currentText().isEmpty()) {
        QApplication::beep();
        Dialogs::ShowMessage(QStringLiteral("Please specify a valid table name where to import data."));
        return;
    }
    DoImportAction();
}

TransferResult WImport::DoImportAction() {
    ImportOptions options;
    options.table = TablesPopup->currentText();
    // The two lists run in parallel: entry k of fileColumns is the file column that feeds entry k
    // of targets. With three rows to id, age and name and the middle one switched off, they hold
    // id, name and 0, 2.
    for (int row = 0; row < MapListbox->rowCount(); ++row) {
        if (!takesPart(row)) continue;
        options.targets << MapListbox->item(row, 2)->data(Qt::UserRole).toString();
        options.fileColumns << row;
    }
    // Leaves before mRunning is set and the window hidden, so the user can correct the map at
    // once.
    if (options.targets.isEmpty() || !mSetup.db) {
        QApplication::beep();
        Dialogs::ShowMessage(ImportRun::noColumnsMessage());
        return TransferResult::failed(ImportRun::noColumnsMessage());
    }
    options.separator = GetSeparator();
    options.enclosure = WrapField->text();
    options.escape = EscapeField->text();
    options.firstRowHeaders = FirstRowCheck->isChecked();
    options.fileWidth = mWidth;
    options.encoding = chosenEncoding();
    options.filter = TransferFilter::fromFields(RegExSearchField->text(), RegExReplaceField->text());

    mRunning = true;
    QWidget* owner = parentWidget();
    hide();
    WProgress window(QStringLiteral("Importing data from ") + QFileInfo(mSetup.file).fileName() + QStringLiteral("..."),
                     false);
    window.ShowWithin(owner);
    WProgressTransfer progress(window);
    // This window may be destroyed while the run goes on. After the run no member may be touched
    // until the pointer is checked; the progress window and the result are locals and stay usable.
    QPointer<WImport> alive(this);
    mState = 3;
    bool created = false;
    const TransferResult result = ImportRun::run(*mSetup.db, options, mSetup.file, progress, &created);
    window.close();
    if (!alive) return result;
    mState = 2;
    mRunning = false;
    if (result.done()) {
        // Told before accept, because accept leads to done, which resumes the trace. The callback
        // and the report thus come while the trace is still paused.
        if (created && mSetup.structModified) mSetup.structModified(1);
        if (!result.report.isEmpty()) Dialogs::ShowMessage(result.report);
        accept();
        return result;
    }
    // Qt applies a new modality only to a hidden window, so this has to come before show.
    if (owner) setWindowModality(Qt::WindowModal);
    show();
    // A result that is neither done nor failed brings the window back without a message.
    if (result.status == TransferResult::Failed) {
        QApplication::beep();
        Dialogs::ShowMessage(result.message);
    }
    return result;
}

void WImport::CancelButton_Action() { reject(); }

void WImport::done(int result) {
    // accept, reject and the close box all end here, while the hide during a run does not, so the
    // trace stays paused until the window is finished. The flag is set before the callback so that
    // a nested call cannot resume it twice.
    if (!mTraceResumed) {
        mTraceResumed = true;
        if (mSetup.resumeTrace) mSetup.resumeTrace();
    }
    QDialog::done(result);
}

#include "moc_WImport.cpp"
