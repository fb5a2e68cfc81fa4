/*
 * Runs a modal dialog that lists a database's tables as pairs of name and SQL statement, collects
 * print options and a logo, and passes the selected rows to the print preview. ShowForDatabase
 * takes the shared window, SetUp stores the connection and fills the list, and a modal run follows
 * until done() drops the connection and schedules deletion. Print copies the selected rows into
 * selName and selSQL before the preview opens. The widgets themselves hold the options, and
 * values() reads them into a plain record on request, while the window registers itself as the
 * current PrintOptionsSource.
 */
#include "printing/WPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "app/dialogs/DialogKit.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartBox.h"
#include "controls/chrome/SmartColorWell.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "printing/WPrintPreview.h"
#include "schema/DatabaseExtensions.h"

// A QPointer goes null by itself when the window is destroyed, for instance along with its parent,
// so instance() then builds a new one and doesn't hand out a dangling pointer.
QPointer<WPrint> WPrint::mShared;

namespace {

// The schema row: the statement of every object but the engine's own; the underscore is
// escaped, as LIKE would otherwise take it for any one character.
const char* const kInternalsSQL = "SELECT sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\';";

constexpr int kNameColumnWidth = 200;
// Both ends come from PrintOptionValues, so the size popup offers exactly the range declared
// there.
constexpr int kFirstFontSize = PrintOptionValues::kFirstFontPoints;
constexpr int kLastFontSize = PrintOptionValues::kLastFontPoints;
// Has to lie between the first and last sizes: BuildFontPopup finds its row by subtracting the
// first size. It is also what values() falls back to when the size text is not a positive number.
constexpr int kDefaultFontSize = 11;

// The group box's children are placed in window coordinates less the box's corner.
constexpr int kBoxLeft = 20;
constexpr int kBoxTop = 14;

// Lets Layout write window coordinates for widgets that are children of the group box. The format
// label's (26, 48) becomes (6, 34) inside the box, so moving the box's corner constants leaves the
// widgets where they were in the window.
QRect inBox(int left, int top, int width, int height) {
    return QRect(left - kBoxLeft, top - kBoxTop, width, height);
}

QLabel* optionLabel(QWidget* parent, const QString& text, const QRect& r) {
    return DialogKit::label(parent, text, r, DialogKit::smallSystemFont(true), Qt::AlignRight | Qt::AlignVCenter);
}

QCheckBox* optionCheck(QWidget* parent, const QString& text, const QRect& r, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(r);
    box->setFont(DialogKit::smallSystemFont());
    box->setChecked(checked);
    return box;
}

QComboBox* optionPopup(QWidget* parent, const QStringList& rows, const QRect& r) {
    auto* popup = new QComboBox(parent);
    popup->setGeometry(r);
    popup->setFont(DialogKit::smallSystemFont());
    popup->addItems(rows);
    popup->setCurrentIndex(0);
    return popup;
}

SmartColorWell* colorWell(QWidget* parent, const QRect& r, std::uint32_t rgb) {
    auto* well = new SmartColorWell(parent);
    well->setGeometry(r);
    well->ColorSelected = Color::fromInteger(rgb);
    well->EnableColorDrag = false;
    well->AlsoDimColor = false;
    well->setAcceptDrops(false);
    return well;
}

// The empty-logo placeholder: a light grey box with a darker outline; the last column and
// row are left transparent, as the outline covers the box's own size.
QImage logoPlaceholder(int width, int height) {
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on. For the 133 by 63 canvas the grey box is 132 by 62.
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    const QRect box(0, 0, width - 1, height - 1);
    g.fillRect(box, QColor(0xEA, 0xEA, 0xEA));
    g.setPen(QColor(0xC3, 0xC3, 0xC3));
    // drawRect with a one-pixel pen paints one pixel beyond the given width and height, so the
    // rectangle is shrunk by one to keep the outline on the edge of the filled box.
    g.drawRect(box.adjusted(0, 0, -1, -1));
    return picture;
}

}  // namespace

// ---- the shared instance ------------------------------------------------------------------------

WPrint* WPrint::instance(QWidget* parent) {
    // An existing window is moved to the new parent with its flags passed along, because the
    // one-argument setParent would clear them and turn the dialog into an embedded child. A null
    // parent leaves the present one in place.
    if (!mShared) mShared = new WPrint(parent);
    else if (parent && mShared->parentWidget() != parent) mShared->setParent(parent, mShared->windowFlags());
    return mShared;
}

// Null when no window is open; unlike instance(), this does not create one.
WPrint* WPrint::existing() { return mShared; }

// Blocks until the dialog has been answered. The guard is needed because the window may be gone by
// the time runDialog returns. After an ordinary close done() has already emptied mShared, so the
// comparison fails and done() is not run a second time.
void WPrint::ShowForDatabase(QWidget* window, Database& connection) {
    WPrint* print = instance(window);
    print->SetUp(&connection);
    const QPointer<WPrint> guard(print);
    UiService::instance().runDialog(print);
    // Answered without closing (a test's answer), the window still lets go of the
    // connection and ends.
    if (guard && mShared == guard) guard->done(QDialog::Rejected);
}

// Layout has to come first: ClearLogo draws at the canvas's size and the heading call needs the
// list, and both widgets are made there.
WPrint::WPrint(QWidget* parent) : QDialog(parent) {
    Layout();
    ClearLogo();
    // The window's open: the list's headings.
    PrintListBoxHeader->SetHeader(QStringLiteral("Name,SQL"), TablesListbox);
    PrintOptionsSource::setCurrent(this);
}

// Covers a window destroyed without passing through done(). The comparison leaves the registration
// alone if another source has taken over in the meantime.
WPrint::~WPrint() {
    if (PrintOptionsSource::current() == this) PrintOptionsSource::setCurrent(nullptr);
}

// Closing ends the instance: the connection is let go at once, the window goes when the
// event loop comes back to it, and the next call of instance() makes a fresh one.
void WPrint::done(int result) {
    // The connection and both shared pointers are dropped before QDialog::done, so code that
    // reacts to the dialog finishing finds neither this window nor its database through them.
    db = nullptr;
    if (mShared == this) mShared = nullptr;
    if (PrintOptionsSource::current() == this) PrintOptionsSource::setCurrent(nullptr);
    QDialog::done(result);
    // Deferred deletion, since this runs inside the dialog's own signal handling and callers up
    // the stack still use the object.
    deleteLater();
}

// Works on the dialog passed in and touches no member. Call it before the window is shown, as
// setWindowFlags hides a visible widget.
void WPrint::SetUpWindow(QDialog& window, const QString& title, const QSize& size, const QSize& minimum) {
    window.setWindowTitle(title);
    window.resize(size);
    window.setMinimumSize(minimum);
    window.setMaximumSize(32000, 32000);
    window.setModal(true);
    window.setWindowFlags((window.windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint);
}

// Creates every widget with its starting value, then makes the connections, so setting the initial
// states runs none of the handlers. Sizes and positions refer to the 814 by 574 window set first.
void WPrint::Layout() {
    SetUpWindow(*this, QStringLiteral("Print"), QSize(814, 574), QSize(600, 400));
    mLocks = new EdgeLocks(this);
    const QFont small = DialogKit::smallSystemFont();

    TablesListbox = new QTableWidget(0, 2, this);
    TablesListbox->setGeometry(20, 224, 774, 298);
    TablesListbox->setFont(small);
    // The table's own headings stay hidden because PrintListBoxHeader, placed just above, shows
    // them instead.
    TablesListbox->horizontalHeader()->hide();
    TablesListbox->verticalHeader()->hide();
    TablesListbox->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TablesListbox->verticalHeader()->setDefaultSectionSize(kRowHeight);
    TablesListbox->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    TablesListbox->horizontalHeader()->setStretchLastSection(true);
    TablesListbox->setColumnWidth(0, kNameColumnWidth);
    TablesListbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TablesListbox->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt starts no edit on its own; TablesListbox_DoubleClick opens the editor, so that it can
    // choose the row.
    TablesListbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TablesListbox->setShowGrid(false);
    TablesListbox->setWordWrap(false);
    TablesListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TablesListbox->setContextMenuPolicy(Qt::CustomContextMenu);
    mLocks->lock(TablesListbox, true, true, true, true);

    PrintButton = DialogKit::fixedButton(this, QStringLiteral("Print"), QRect(714, 534, 80, 20));
    PrintButton->setDefault(true);
    PrintButton->setAutoDefault(true);
    // Nothing is selected yet; TablesListbox_Change enables the button with the first selected
    // row.
    PrintButton->setEnabled(false);
    mLocks->lock(PrintButton, false, false, true, true);
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Close"), QRect(622, 534, 80, 20));
    // Push buttons in a QDialog are auto-default unless told otherwise and would take over the
    // Enter key when focused. Turning this off here and on the logo buttons leaves Print as the
    // default.
    CancelButton->setAutoDefault(false);
    mLocks->lock(CancelButton, false, false, true, true);

    PrintGroupBox = new SmartBox(this);
    PrintGroupBox->setGeometry(kBoxLeft, kBoxTop, 774, 177);
    PrintGroupBox->Title = QStringLiteral("Print Options");
    PrintGroupBox->NewStyle = false;
    mLocks->lock(PrintGroupBox, true, true, true, false);
    QWidget* box = PrintGroupBox;

    PaperFormatLabel = optionLabel(box, QStringLiteral("Paper Format:"), inBox(26, 48, 86, 20));
    PopupFormat = optionPopup(box, {QStringLiteral("A4"), QStringLiteral("Letter")}, inBox(124, 48, 225, 20));
    OrientationLabel = optionLabel(box, QStringLiteral("Orientation:"), inBox(26, 79, 86, 20));
    PopupOrientation =
        optionPopup(box, {QStringLiteral("Portrait"), QStringLiteral("Landscape")}, inBox(124, 79, 225, 20));
    CheckScale = optionCheck(box, QStringLiteral("Fit to Page Width"), inBox(375, 49, 125, 17), false);
    CheckGrid = optionCheck(box, QStringLiteral("Grid and Background colors"), inBox(375, 77, 179, 19), false);
    LogoLabel = optionLabel(box, QStringLiteral("Your logo:"), inBox(26, 110, 86, 20));
    LogoCanvas = new QLabel(box);
    LogoCanvas->setGeometry(inBox(124, 110, 133, 63));
    LogoCanvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LogoCanvas->setAttribute(Qt::WA_TranslucentBackground);
    CheckPrintSQL = optionCheck(box, QStringLiteral("Print SQL statements"), inBox(375, 105, 148, 19), true);
    HeaderColorWell = colorWell(box, inBox(554, 74, 36, 22), 0xE3E3E3);
    EvenRowColorWell = colorWell(box, inBox(602, 74, 36, 22), 0xC3E7FF);
    OddRowColorWell = colorWell(box, inBox(650, 74, 36, 22), 0xBFBFBF);
    ChooseLogoButton = new QPushButton(QStringLiteral("Choose..."), box);
    ChooseLogoButton->setGeometry(inBox(269, 111, 80, 20));
    ChooseLogoButton->setFont(small);
    ChooseLogoButton->setAutoDefault(false);
    CheckPrintNames = optionCheck(box, QStringLiteral("Print Column Names"), inBox(375, 133, 148, 19), true);
    ClearLogoButton = new QPushButton(QStringLiteral("Clear"), box);
    ClearLogoButton->setGeometry(inBox(269, 142, 80, 20));
    ClearLogoButton->setFont(small);
    ClearLogoButton->setAutoDefault(false);
    CheckChangeFont = optionCheck(box, QStringLiteral("Change Font"), inBox(375, 161, 95, 19), false);
    // A single row stands in until Change Font is first ticked, so that values() already reads
    // Arial and 11 points without the system's fonts having been listed.
    FontPopupMenu = optionPopup(box, {QStringLiteral("Arial")}, inBox(474, 161, 136, 20));
    FontPopupMenu->setEnabled(false);
    FontSizePopupMenu = optionPopup(box, {QString::number(kDefaultFontSize)}, inBox(622, 161, 64, 20));
    FontSizePopupMenu->setEnabled(false);

    PrintListBoxHeader = new HeaderListBox(this);
    // Spans y 203 up to 225, which overlaps the list's top edge at 224 by one pixel.
    PrintListBoxHeader->setGeometry(20, 203, 774, 22);
    mLocks->lock(PrintListBoxHeader, true, true, true, false);

    connect(TablesListbox, &QTableWidget::itemSelectionChanged, this, [this] { TablesListbox_Change(); });
    connect(TablesListbox, &QTableWidget::cellDoubleClicked, this,
            [this](int, int column) { TablesListbox_DoubleClick(column); });
    // For a scroll area the requested position is relative to the viewport, not the table, hence
    // the mapping through viewport().
    connect(TablesListbox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        TablesListbox_ConstructContextualMenu(TablesListbox->viewport()->mapToGlobal(at));
    });
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(ChooseLogoButton, &QPushButton::clicked, this, [this] { ChooseLogoButton_Action(); });
    connect(ClearLogoButton, &QPushButton::clicked, this, [this] { ClearLogoButton_Action(); });
    connect(CheckChangeFont, &QCheckBox::toggled, this, [this] { CheckChangeFont_Action(); });

    DialogKit::centreOnScreen(this);
}

// ---- the list -----------------------------------------------------------------------------------

void WPrint::SetUp(Database* connection) {
    db = connection;
    SetUpListBox();
    PrintOptionsSource::setCurrent(this);
}

// Rows are added after those already there, so this expects a freshly made list. Without a
// connection the list still gets its Internals row.
void WPrint::SetUpListBox() {
    QStringList names;
    if (db) {
        const ConnectionLogPause ownRead(*db);
        DatabaseExtensions::GetTables(*db, names);
    }
    appendRow(QStringLiteral("Internals"), QString::fromLatin1(kInternalsSQL));
    // The first column keeps the raw name, while the statement uses the escaped one, so that names
    // with special characters still form valid SQL.
    for (const QString& name : names)
        appendRow(name, QStringLiteral("SELECT * FROM ") + DatabaseExtensions::SQLiteEscape(name) + QLatin1Char(';'));
    paintRows();
}

// Cells hold their texts as they stand: a name with markup or quotes shows as typed.
void WPrint::appendRow(const QString& name, const QString& sql) {
    const int row = TablesListbox->rowCount();
    TablesListbox->insertRow(row);
    TablesListbox->setItem(row, 0, new QTableWidgetItem(name));
    TablesListbox->setItem(row, 1, new QTableWidgetItem(sql));
}

// Colours belong to the items, not to positions, so this runs once all rows are in. A row inserted
// or moved later would need another pass to keep the stripes alternating.
void WPrint::paintRows() {
    for (int row = 0; row < TablesListbox->rowCount(); ++row) {
        QColor color;
        if (!TablesListbox_CellBackgroundPaint(row, color)) continue;
        for (int column = 0; column < 2; ++column)
            if (QTableWidgetItem* item = TablesListbox->item(row, column)) item->setBackground(color);
    }
}

// Rows count from 0, so the 1st, 3rd and 5th are tinted; false means the row keeps its default
// background.
bool WPrint::TablesListbox_CellBackgroundPaint(int row, QColor& color) {
    if (row % 2 != 0) return false;
    color = QColor(0xED, 0xF3, 0xFE);
    return true;
}

// Gives the topmost selected row, or -1 when there is none. The selection model promises no order,
// so the smallest is searched for: rows selected as 5, 2, 7 give 2.
int WPrint::selectedRow() const {
    const auto rows = TablesListbox->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

// The row edited is the selected one, not the one under the pointer.
void WPrint::TablesListbox_DoubleClick(int column) {
    if (column != 0 && column != 1) return;
    const int row = selectedRow();
    if (row < 0) return;
    if (QTableWidgetItem* item = TablesListbox->item(row, column)) {
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The cell is made current with NoUpdate so that a selection of several rows survives the
        // edit. What is typed stays in the item, and DoPrint reads the item, so an edited
        // statement is the one handed to the preview.
        TablesListbox->setCurrentCell(row, column, QItemSelectionModel::NoUpdate);
        TablesListbox->editItem(item);
    }
}

bool WPrint::TablesListbox_ConstructContextualMenu(const QPoint& globalPos) {
    PopupItem all;
    all.text = all.name = QStringLiteral("Select All Tables");
    all.tag = 1;
    PopupItem none;
    none.text = none.name = QStringLiteral("Unselect All Tables");
    none.tag = 2;
    const auto chosen = UiService::instance().popupMenu(TablesListbox, globalPos, {all, none});
    // A menu dismissed without a choice leaves the selection as it was.
    if (chosen) TablesListbox_ContextualMenuAction(chosen->tag.toInt());
    return true;
}

// Tag 1 selects everything and any other tag clears. Either way the table's selection signal
// updates the Print button, so nothing more is done here.
bool WPrint::TablesListbox_ContextualMenuAction(int tag) {
    if (tag == 1) TablesListbox->selectAll();
    else TablesListbox->clearSelection();
    return true;
}

void WPrint::TablesListbox_Change() { PrintButton->setEnabled(selectedRow() >= 0); }

// ---- printing -----------------------------------------------------------------------------------

void WPrint::DoPrint() {
    selName.clear();
    selSQL.clear();
    for (int row = 0; row < TablesListbox->rowCount(); ++row) {
        if (!TablesListbox->selectionModel()->isRowSelected(row, QModelIndex())) continue;
        const QTableWidgetItem* name = TablesListbox->item(row, 0);
        const QTableWidgetItem* sql = TablesListbox->item(row, 1);
        selName << (name ? name->text() : QString());
        selSQL << (sql ? sql->text() : QString());
    }
    WPrintPreview::ShowModal(*this);
}

void WPrint::PrintButton_Action() { DoPrint(); }

void WPrint::CancelButton_Action() { reject(); }

// Takes a snapshot of the widgets at the time of the call; later changes need a new call. Paper
// and orientation are compared as text, so any format but A4 counts as not A4. The db pointer is
// null before SetUp and after done().
PrintOptionValues WPrint::values() const {
    PrintOptionValues v;
    v.paperA4 = PopupFormat->currentText().compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0;
    v.landscape = PopupOrientation->currentText().compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0;
    v.fitToPageWidth = CheckScale->isChecked();
    v.gridAndColours = CheckGrid->isChecked();
    v.colours = {HeaderColorWell->getColor(), EvenRowColorWell->getColor(), OddRowColorWell->getColor()};
    v.printSQL = CheckPrintSQL->isChecked();
    v.printColumnNames = CheckPrintNames->isChecked();
    v.changeFont = CheckChangeFont->isChecked();
    v.fontFamily = FontPopupMenu->currentText();
    bool ok = false;
    const int points = FontSizePopupMenu->currentText().toInt(&ok);
    // Text that is no number, or is zero or negative, becomes 11.
    v.fontPoints = ok && points > 0 ? points : kDefaultFontSize;
    v.logo = Logo;
    v.db = db;
    return v;
}

// ---- the logo -----------------------------------------------------------------------------------

void WPrint::ClearLogo() {
    LogoCanvas->setPixmap(QPixmap::fromImage(logoPlaceholder(LogoCanvas->width(), LogoCanvas->height())));
    Logo = nullptr;
}

void WPrint::ClearLogoButton_Action() { ClearLogo(); }

void WPrint::ChooseLogoButton_Action() {
    const QString path =
        UiService::instance().chooseOpenFile(this, QStringLiteral("Choose a logo"), QString(), QStringLiteral("Any File (*)"));
    // An empty path means no file was chosen, and the present logo stays.
    if (path.isEmpty()) return;
    LoadLogo(path);
}

// Logo is overwritten before the check, so a file that cannot be read also discards the earlier
// logo, and ClearLogo then brings the canvas into line. On success Logo keeps the picture as read,
// and only the canvas gets the reduced copy.
void WPrint::LoadLogo(const QString& path) {
    Logo = ReportPictures::readFile(path);
    if (!Logo) {
        ClearLogo();
        UiService::instance().showMessage(this, QStringLiteral("Print"),
                                          QStringLiteral("The file could not be read as a picture."), path,
                                          MessageBoxRequest::Warning);
        return;
    }
    const QImage thumbnail = PictureResize(Logo->image, LogoCanvas->width(), LogoCanvas->height(),
                                           Color::fromInteger(kLogoBackground));
    // A picture too narrow to show keeps the placeholder; it still prints.
    if (thumbnail.isNull())
        LogoCanvas->setPixmap(QPixmap::fromImage(logoPlaceholder(LogoCanvas->width(), LogoCanvas->height())));
    else
        LogoCanvas->setPixmap(QPixmap::fromImage(thumbnail));
}

// Mode 2 fits the picture into the box with its proportions kept and never enlarges it.
QImage WPrint::PictureResize(const QImage& picture, qint64 width, qint64 height, const Color& background) {
    return Resize(picture, width, height, 2, background);
}

// The meaning of width and height depends on the mode: exact pixels for 0, percentages for 1, a
// bounding box for 2. A null image is the answer for a null picture, mode 4 or sizes outside the
// limits, so callers have to test for it.
QImage WPrint::Resize(const QImage& picture, qint64 width, qint64 height, qint64 mode, const Color& background) {
    if (picture.isNull()) return QImage();
    qint64 w = 0;
    qint64 h = 0;
    switch (mode) {
    case 0:
        w = width;
        h = height;
        break;
    case 1:
        w = static_cast<qint64>(std::trunc(picture.width() * (double(width) / 100)));
        h = static_cast<qint64>(std::trunc(picture.height() * (double(height) / 100)));
        break;
    case 2:
        w = picture.width();
        h = picture.height();
        // Without this check a box side of zero or less could never be met by shrinking, and the
        // loop below would have no proper end.
        if (width <= 0 || height <= 0) return QImage();
        // Each pass scales both sides by whichever side is too large, width first. For a 133 by 63
        // box, a 266 by 252 picture becomes 133 by 126, then 66 by 63. Truncation can bring a thin
        // side to zero: 1 by 126 becomes 0 by 63, which ends as a null image.
        while (width < w || height < h) {
            const double ratio = width < w ? double(width) / double(w) : double(height) / double(h);
            w = static_cast<qint64>(std::trunc(double(w) * ratio));
            h = static_cast<qint64>(std::trunc(double(h) * ratio));
        }
        break;
    case 4:
        QApplication::beep();
        UiService::instance().showMessage(nullptr, QString(), QStringLiteral("kResizeModeRestrictToPercent not implemented."));
        return QImage();
    default:
        break;
    }
    // Modes without a case of their own leave both sizes at zero and so get the picture back
    // unchanged.
    if (w == 0 && h == 0) return picture;
    if (!ReportPictures::withinLimits(w, h) || !ReportPictures::withinLimits(width, height)) return QImage();
    QImage resized(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (resized.isNull()) return QImage();
    QPainter g(&resized);
    // A new QImage starts with undefined pixels. In mode 2 the box is at least as large as the
    // result, so the fill covers all of it and the background shows through transparent parts of
    // the picture.
    g.fillRect(QRect(0, 0, static_cast<int>(width), static_cast<int>(height)), background.toQColor());
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(QRect(0, 0, static_cast<int>(w), static_cast<int>(h)), picture);
    return resized;
}

// ---- the font -----------------------------------------------------------------------------------

void WPrint::CheckChangeFont_Action() {
    const bool on = CheckChangeFont->isChecked();
    FontPopupMenu->setEnabled(on);
    FontSizePopupMenu->setEnabled(on);
    if (on) BuildFontPopup();
}

// Every family the system offers, from the first; "Arial" (letter case ignored) is chosen
// when present, the last of several such, else the first row.
void WPrint::BuildFontPopup() {
    // Built once per window; a second build would throw away the family and size already chosen.
    if (mFontBuilt) return;
    mFontBuilt = true;
    FontPopupMenu->clear();
    const QStringList families = QFontDatabase::families();
    int chosen = 0;
    for (int i = 0; i < families.size(); ++i) {
        FontPopupMenu->addItem(families[i]);
        if (families[i].compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) chosen = i;
    }
    // With no families at all the popup has no row to select, hence -1.
    FontPopupMenu->setCurrentIndex(families.isEmpty() ? -1 : chosen);
    FontSizePopupMenu->clear();
    for (int size = kFirstFontSize; size <= kLastFontSize; ++size) FontSizePopupMenu->addItem(QString::number(size));
    // Row i holds the first size plus i, so the difference is the row of 11 points.
    FontSizePopupMenu->setCurrentIndex(kDefaultFontSize - kFirstFontSize);
}

#include "moc_WPrint.cpp"
