/*
 * Builds the settings dialog, fills it from the charts table and writes it back. The constructor
 * creates the controls, then SetUpPanel spreads the stored rows over them; SaveSettings collects
 * the controls' state and replaces the table's content in one transaction. Between the two, the
 * list cells and mBackgroundColor hold the edits, and nothing reaches the database before Save.
 * Colours travel as text: the chooser's result becomes text in ColourText, and the painting code
 * turns it back with colourOf.
 */
#include "mainwindow/pages/chart/WChartSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/SmartBox.h"
#include "platform/Color.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"

namespace {

const QColor kEvenRow = QColor::fromRgb(0xED, 0xF3, 0xFE);
const QColor kSwatchFrame = QColor::fromRgb(0x67, 0x67, 0x67);

// A colour text ("&hAARRGGBB", either case) as a colour; white for " ", empty or unreadable.
QColor colourOf(const QString& text) {
    bool ok = false;
    // Skips "&h" and reads the rest as one hex number. "&h00FF8000" gives 0x00FF8000: red 0xFF,
    // green 0x80, blue 0x00. The alpha byte is read but not used, so colours are drawn opaque.
    const uint value = text.mid(2).toUInt(&ok, 16);
    // Eight characters are "&h" and at least six digits, enough for red, green and blue. The " "
    // placeholder fails here.
    if (text.size() < 8 || !ok) return Qt::white;
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Striped rows; column 0 of the series list draws its colour swatch instead of its text.
class ListDelegate : public QStyledItemDelegate {
public:
    ListDelegate(bool swatches, QObject* parent) : QStyledItemDelegate(parent), mSwatches(swatches) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->fillRect(option.rect, index.row() % 2 == 0 ? kEvenRow : QColor(Qt::white));
        if (mSwatches && index.column() == 0) {
            // The row height is 24 (makeList), so a swatch of 18 starting 4 down leaves 2 pixels
            // below it.
            const QRect swatch(option.rect.left() + 10, option.rect.top() + 4, 40, 18);
            p->fillRect(swatch, colourOf(index.data().toString()));
            p->setPen(kSwatchFrame);
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height; the adjustment keeps the frame on the swatch's edge.
            p->drawRect(swatch.adjusted(0, 0, -1, -1));
            // Returning here leaves out the base painting, so the cell shows neither its colour
            // text nor a selection highlight.
            return;
        }
        QStyledItemDelegate::paint(p, option, index);
    }

private:
    bool mSwatches;
};

// The background colour field beside its check box. It keeps no colour of its own but reads the
// owner's mBackgroundColor at each paint, so whoever changes that must call update(). A press of
// any mouse button goes to the owner, which decides whether a colour may be chosen.
class Swatch : public QWidget {
public:
    Swatch(WChartSettings* owner, QWidget* parent) : QWidget(parent), mOwner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), mOwner->mBackgroundColor.isEmpty() ? QColor(Qt::white) : colourOf(mOwner->mBackgroundColor));
        p.setPen(kSwatchFrame);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent*) override { mOwner->BackgroundColorCanvas_MouseDown(); }

private:
    WChartSettings* mOwner;
};

// Makes an empty two-column list; the first column's width is left to the caller and the second
// takes the rest. The headers are hidden, but their section sizes still set column widths and row
// height. Single row selection is what RemoveSelectedRow relies on.
QTableWidget* makeList(QWidget* parent, bool swatches) {
    auto* list = new QTableWidget(0, 2, parent);
    list->horizontalHeader()->setVisible(false);
    list->verticalHeader()->setVisible(false);
    list->verticalHeader()->setDefaultSectionSize(24);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    list->setShowGrid(false);
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new ListDelegate(swatches, list));
    return list;
}

// A cell without an item reads as empty text, so callers need no null check.
QString cell(const QTableWidget* list, int row, int column) {
    const QTableWidgetItem* item = list->item(row, column);
    return item ? item->text() : QString();
}

// Puts a new item into the cell; the table owns it and deletes the one it replaces, so pointers to
// a cell's earlier item must not be kept. Colour cells are made read-only because their text comes
// from the chooser, not from typing.
void setCell(QTableWidget* list, int row, int column, const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    list->setItem(row, column, item);
}

}  // namespace

WChartSettings::WChartSettings(const QString& chartType, SQLite3Database* database, QWidget* parent)
    : QDialog(parent), db(database), mChart(chartType) {
    SystemBeep = [] { QApplication::beep(); };
    setWindowTitle(QStringLiteral("Chart Settings"));
    // The controls sit at fixed coordinates in CreateControls, so the size must change together
    // with them.
    setFixedSize(433, 554);
    // The controls must exist before SetUpPanel, which writes into them without checking for null.
    CreateControls();
    SetUpPanel();
}

// Alpha is written as "00", and each part keeps its low byte as two digits: 255, 128, 0 gives
// "&h00FF8000". toUpper applies to the digits alone, so the "&h" in front stays lower case.
QString WChartSettings::ColourText(int red, int green, int blue) {
    return QStringLiteral("&h00") + QStringLiteral("%1%2%3")
                                        .arg(red & 0xFF, 2, 16, QChar(u'0'))
                                        .arg(green & 0xFF, 2, 16, QChar(u'0'))
                                        .arg(blue & 0xFF, 2, 16, QChar(u'0'))
                                        .toUpper();
}

// Creates and wires every control, once, from the constructor. The widgets are children of the
// dialog, which deletes them; the list and bar handlers capture this and plain pointers and rely
// on that shared lifetime.
void WChartSettings::CreateControls() {
    auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x, y, width, height);
        return w;
    };
    auto* titleHeader = new HeaderListBox(this);
    place(titleHeader, 20, 14, 393, 20);
    titleHeader->SetHeader(QStringLiteral("Chart Title"), nullptr);
    Title1Field = new QLineEdit(this);
    place(Title1Field, 20, 37, 393, 22);
    Title2Field = new QLineEdit(this);
    place(Title2Field, 20, 63, 393, 22);

    auto* colorsHeader = new HeaderListBox(this);
    place(colorsHeader, 20, 97, 393, 20);
    ColorsListbox = makeList(this, true);
    place(ColorsListbox, 20, 116, 393, 100);
    ColorsListbox->setColumnWidth(0, 90);
    colorsHeader->SetHeader(QStringLiteral("Legend Color, Legend Text"), ColorsListbox);
    ColorsListboxActionBar = new ActionBar(this);
    place(ColorsListboxActionBar, 20, 215, 393, 20);

    auto* labelsHeader = new HeaderListBox(this);
    place(labelsHeader, 20, 247, 393, 20);
    LabelsListbox = makeList(this, false);
    place(LabelsListbox, 20, 266, 393, 100);
    LabelsListbox->setColumnWidth(0, 196);
    labelsHeader->SetHeader(QStringLiteral("X Label, Y Label"), LabelsListbox);
    LabelsListboxActionBar = new ActionBar(this);
    place(LabelsListboxActionBar, 20, 365, 393, 20);

    // Created before the check boxes and fields that lie over its area: later siblings stack on
    // top, so creating it after them would cover them.
    auto* box = new SmartBox(this);
    place(box, 20, 397, 393, 105);
    box->Title = QStringLiteral("General");
    VerticalLegendsCheck = new QCheckBox(QStringLiteral("Vertical Legends Entries"), this);
    place(VerticalLegendsCheck, 37, 425, 180, 20);
    AutomaticScalingCheck = new QCheckBox(QStringLiteral("Automatic Scaling"), this);
    place(AutomaticScalingCheck, 37, 449, 180, 20);
    BackgroundColorCheck = new QCheckBox(QStringLiteral("Background Color"), this);
    place(BackgroundColorCheck, 37, 473, 134, 20);
    BackgroundColorCanvas = new Swatch(this, this);
    place(BackgroundColorCanvas, 165, 473, 40, 20);
    place(new QLabel(QStringLiteral("X Grid:"), this), 257, 425, 48, 20);
    XGridField = new QLineEdit(this);
    place(XGridField, 304, 423, 55, 22);
    place(new QLabel(QStringLiteral("Y Grid:"), this), 257, 449, 48, 20);
    YGridField = new QLineEdit(this);
    place(YGridField, 304, 449, 55, 22);

    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    place(CancelButton, 241, 514, 80, 20);
    SaveButton = new QPushButton(QStringLiteral("Save"), this);
    place(SaveButton, 333, 514, 80, 20);
    SaveButton->setDefault(true);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SaveButton, &QPushButton::clicked, this, [this] {
        SaveSettings();
        accept();
    });

    // Both lists share their remove and selection wiring. The handlers copy list and bar with
    // initialisers because C++17 does not let a lambda capture structured bindings directly.
    for (auto [list, bar] : {std::pair{ColorsListbox, ColorsListboxActionBar}, std::pair{LabelsListbox, LabelsListboxActionBar}}) {
        bar->hasAddButton = true;
        bar->hasRemovebutton = true;
        bar->RemoveButtonEnabled = false;
        bar->RemoveButtonPressed = [this, list = list, bar = bar] { RemoveSelectedRow(list, bar); };
        connect(list, &QTableWidget::itemSelectionChanged, this, [this, list = list, bar = bar] { listChanged(list, bar); });
    }
    ColorsListboxActionBar->AddButtonPressed = [this] { ColorsListboxActionBar_AddButtonPressed(); };
    LabelsListboxActionBar->AddButtonPressed = [this] { LabelsListboxActionBar_AddButtonPressed(); };
    // A click on a swatch picks its colour; a cancelled choice keeps the selection as it was.
    ColorsListbox->viewport()->installEventFilter(this);
    setTabOrder(Title1Field, Title2Field);
    setTabOrder(Title2Field, ColorsListbox);
    setTabOrder(ColorsListbox, LabelsListbox);
    setTabOrder(LabelsListbox, VerticalLegendsCheck);
    setTabOrder(VerticalLegendsCheck, AutomaticScalingCheck);
    setTabOrder(AutomaticScalingCheck, BackgroundColorCheck);
    setTabOrder(BackgroundColorCheck, XGridField);
    setTabOrder(XGridField, YGridField);
    setTabOrder(YGridField, CancelButton);
    setTabOrder(CancelButton, SaveButton);
}

// Sees a press before the list does. Returning true swallows it, so the selection does not move; a
// press below the last row has no valid index and passes through. The event position is in
// viewport coordinates, which is what indexAt expects.
bool WChartSettings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ColorsListbox->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex index = ColorsListbox->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid() && !ColorsListbox_CellClick(index.row(), index.column())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Keeps the remove button in step with the selection. It runs on each selection change and once
// more after a removal.
void WChartSettings::listChanged(QTableWidget* list, ActionBar* bar) {
    bar->RemoveButtonEnabled = !list->selectedItems().isEmpty();
    bar->update();
}

void WChartSettings::RemoveSelectedRow(QTableWidget* list, ActionBar* bar) {
    const auto selected = list->selectedItems();
    if (selected.isEmpty()) return;
    // All selected items lie in one row, so the first gives the row. Rows below move up, and
    // SaveSettings numbers them by their new place: with the first of three removed, the other two
    // are saved as 1 and 2.
    list->removeRow(selected.first()->row());
    listChanged(list, bar);
}

void WChartSettings::ColorsListboxActionBar_AddButtonPressed() {
    // The count before the insertion is the index of the new last row.
    const int row = ColorsListbox->rowCount();
    ColorsListbox->insertRow(row);
    // The space marks "no colour chosen": it is drawn white and SaveSettings leaves it out.
    setCell(ColorsListbox, row, 0, QStringLiteral(" "), false);
    setCell(ColorsListbox, row, 1, QString(), true);
}

void WChartSettings::LabelsListboxActionBar_AddButtonPressed() {
    const int row = LabelsListbox->rowCount();
    LabelsListbox->insertRow(row);
    setCell(LabelsListbox, row, 0, QString(), true);
    setCell(LabelsListbox, row, 1, QString(), true);
    // Opens the editor on the X label at once. The cells must be filled first, since a fresh row
    // has no item to edit.
    LabelsListbox->editItem(LabelsListbox->item(row, 0));
}

// Column 0 opens the colour chooser: a chosen colour lands in the cell and the click goes
// on (the row is selected); a cancelled choice consumes the click. Answers whether the
// click goes on to the list.
bool WChartSettings::ColorsListbox_CellClick(int row, int column) {
    if (column != 0) return true;
    // The chooser starts at white, whatever colour the cell holds now.
    const auto chosen = UiService::instance().chooseColor(this, Color(255, 255, 255), QStringLiteral("Select a Color"));
    if (!chosen) return false;
    setSwatch(ColorsListbox, row, ColourText(chosen->red, chosen->green, chosen->blue));
    return true;
}

void WChartSettings::setSwatch(QTableWidget* list, int row, const QString& colour) {
    setCell(list, row, 0, colour, false);
    list->viewport()->update();
}

// The colour can only be changed while the check box is on; otherwise the click just beeps.
// Switching the box off leaves mBackgroundColor alone, so switching it on again before saving
// brings the same colour back.
void WChartSettings::BackgroundColorCanvas_MouseDown() {
    if (!BackgroundColorCheck->isChecked()) {
        if (SystemBeep) SystemBeep();
        return;
    }
    const auto chosen = UiService::instance().chooseColor(this, Color(255, 255, 255), QStringLiteral("Select a Color"));
    if (!chosen) return;
    mBackgroundColor = ColourText(chosen->red, chosen->green, chosen->blue);
    BackgroundColorCanvas->update();
}

// Applies the stored rows to the controls and clears nothing: a control without a row keeps its
// state, which suits the fresh controls the constructor passes on. Without a database the dialog
// stays blank.
void WChartSettings::SetUpPanel() {
    if (!db) return;
    const auto rs = db->SQLSelect(QStringLiteral("SELECT cidx, ckey, cvalue FROM charts ORDER BY ckey, cidx"));
    // Within a key the rows come in cidx order: each takes the next list row of its column,
    // appending one when the list is shorter.
    int colours = 0, legends = 0, xLabels = 0, yLabels = 0;
    // next is the caller's counter for one key, so the two columns fill independently. With two
    // colours and three legend texts, the colours create rows 0 and 1, the texts fill those and
    // then append row 2, whose colour cell gets the blank " ".
    auto place = [](QTableWidget* list, int& next, int column, const QString& value, const QString& blank0,
                    bool editable0) {
        if (next >= list->rowCount()) {
            const int row = list->rowCount();
            list->insertRow(row);
            setCell(list, row, 0, blank0, editable0);
            setCell(list, row, 1, QString(), true);
        }
        // Column 1 can be edited in both lists, column 0 only in the label list.
        setCell(list, next, column, value, column == 1 || editable0);
        ++next;
    };
    for (; rs && !rs->AfterLastRow(); rs->MoveNext()) {
        const qint64 cidx = rs->IdxField(1).IntegerValue();
        const QString key = rs->IdxField(2).StringValue();
        const QString value = rs->IdxField(3).StringValue();
        if (key == QLatin1String("title")) {
            // Here cidx picks the field, so a lone second title line returns to the second field;
            // other numbers are ignored.
            if (cidx == 1) Title1Field->setText(value);
            else if (cidx == 2) Title2Field->setText(value);
        } else if (key == QLatin1String("legend_color")) {
            place(ColorsListbox, colours, 0, value, QStringLiteral(" "), false);
        } else if (key == QLatin1String("legend_text")) {
            place(ColorsListbox, legends, 1, value, QStringLiteral(" "), false);
        } else if (key == QLatin1String("x_label")) {
            place(LabelsListbox, xLabels, 0, value, QString(), true);
        } else if (key == QLatin1String("y_label")) {
            place(LabelsListbox, yLabels, 1, value, QString(), true);
        } else if (key == QLatin1String("vertical_legends")) {
            // The row's presence is the switch; its value is not looked at.
            VerticalLegendsCheck->setChecked(true);
        } else if (key == QLatin1String("automatic_scaling")) {
            AutomaticScalingCheck->setChecked(true);
        } else if (key == QLatin1String("background_color")) {
            mBackgroundColor = value;
            // Even an empty value turns the box on; the swatch is then drawn white.
            BackgroundColorCheck->setChecked(true);
            BackgroundColorCanvas->update();
        } else if (key == QLatin1String("x_grid")) {
            XGridField->setText(value);
        } else if (key == QLatin1String("y_grid")) {
            YGridField->setText(value);
        }
    }
}

// Collects all rows in memory first, then replaces the table's content, so the transaction spans
// only the database work. Without a database nothing is written.
void WChartSettings::SaveSettings() {
    if (!db) return;
    struct Row {
        QVariant cidx;  // null: the column's default
        const char* key;
        QString value;
    };
    std::vector<Row> rows;
    if (!Title1Field->text().isEmpty()) rows.push_back({1, "title", Title1Field->text()});
    if (!Title2Field->text().isEmpty()) rows.push_back({2, "title", Title2Field->text()});
    for (int r = 0; r < ColorsListbox->rowCount(); ++r) {
        const QString colour = cell(ColorsListbox, r, 0), legend = cell(ColorsListbox, r, 1);
        // Numbers are the 1-based list row, and empty cells write nothing. A first row with colour
        // and text gives legend_color 1 and legend_text 1; a row with neither leaves no trace.
        if (colour != QLatin1String(" ") && !colour.isEmpty()) rows.push_back({r + 1, "legend_color", colour});
        if (!legend.isEmpty()) rows.push_back({r + 1, "legend_text", legend});
    }
    for (int r = 0; r < LabelsListbox->rowCount(); ++r) {
        const QString x = cell(LabelsListbox, r, 0), y = cell(LabelsListbox, r, 1);
        if (!x.isEmpty()) rows.push_back({r + 1, "x_label", x});
        if (!y.isEmpty()) rows.push_back({r + 1, "y_label", y});
    }
    if (VerticalLegendsCheck->isChecked()) rows.push_back({QVariant(), "vertical_legends", QStringLiteral("1")});
    // Stored even when no colour was chosen, so the check box is on again at the next opening.
    if (BackgroundColorCheck->isChecked()) rows.push_back({QVariant(), "background_color", mBackgroundColor});
    if (AutomaticScalingCheck->isChecked()) rows.push_back({QVariant(), "automatic_scaling", QStringLiteral("1")});
    // Grid steps are stored as typed, without a check that they are numbers.
    if (!XGridField->text().isEmpty()) rows.push_back({QVariant(), "x_grid", XGridField->text()});
    if (!YGridField->text().isEmpty()) rows.push_back({QVariant(), "y_grid", YGridField->text()});

    // One transaction: the table holds either the old rows or the new ones.
    if (!db->BeginTransaction()) return;
    db->SQLExecute(QStringLiteral("DELETE FROM charts;"));
    // The error state is taken after each statement. The first failure ends the loop, and the
    // rollback below brings the deleted rows back.
    bool ok = !db->Error();
    for (const Row& row : rows) {
        if (!ok) break;
        // The column is left out of the statement rather than bound as null, because a bound null
        // would be stored in place of the column's default.
        if (row.cidx.isNull())
            db->SQLExecute(QStringLiteral("INSERT INTO charts (ckey, cvalue) VALUES (?, ?);"),
                           {SqlValue(QString::fromLatin1(row.key)), SqlValue(row.value)});
        else
            db->SQLExecute(QStringLiteral("INSERT INTO charts (cidx, ckey, cvalue) VALUES (?, ?, ?);"),
                           {SqlValue(row.cidx.toLongLong()), SqlValue(QString::fromLatin1(row.key)),
                            SqlValue(row.value)});
        ok = !db->Error();
    }
    if (ok) db->Commit();
    else db->Rollback();
}
