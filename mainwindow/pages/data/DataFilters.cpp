// The filter list under the Data page's tree: its action bar (add, remove, the thumb that
// widens the left column), editing a filter by a double click, and painting its rows
// from their filter rows.

#include "mainwindow/pages/data/DataPage.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/HeaderBar.h"
#include "controls/chrome/Splitter.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/pages/data/FilterRows.h"
#include "mainwindow/pages/data/WFilter.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"

namespace {

const QColor kRowBackground(0xDA, 0xDF, 0xE5);
const QColor kRowLine(0xCC, 0xCC, 0xCC);
const QColor kRightEdge(0xA0, 0xA5, 0xAA);

// The background of every row position the list shows, rows or not: the fill, the line
// under the row and the list's right edge.
void paintRowBackground(QPainter& g, const QRect& cell, int listWidth, int listHeight) {
    g.fillRect(cell, kRowBackground);
    g.setPen(kRowLine);
    g.drawLine(cell.left(), cell.bottom(), cell.right() + 1, cell.bottom());
    g.setPen(kRightEdge);
    g.drawLine(listWidth - 1, 0, listWidth - 1, listHeight);
}

// Paints the empty row positions of the list before the rows are drawn over them.
class FilterListBackground : public QObject {
public:
    explicit FilterListBackground(QTableWidget* list) : QObject(list), mList(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == mList->viewport()) {
            QPainter g(mList->viewport());
            const int rowHeight = mList->verticalHeader() ? mList->verticalHeader()->defaultSectionSize() : 36;
            const int w = mList->viewport()->width(), h = mList->viewport()->height();
            for (int top = 0; top < h; top += std::max(1, rowHeight)) paintRowBackground(g, QRect(0, top, w, rowHeight), w, h);
        }
        return false;
    }

private:
    QTableWidget* mList;
};

// A row: a blue dot, the column and condition in bold, the value under them; read from
// the filter row whose id is the row's tag.
class FilterRowDelegate : public QStyledItemDelegate {
public:
    FilterRowDelegate(QTableWidget* list, std::function<std::optional<FilterRows::Filter>(int row)> read)
        : QStyledItemDelegate(list), mList(list), mRead(std::move(read)) {}

    void paint(QPainter* g, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect cell = option.rect;
        g->save();
        paintRowBackground(*g, cell, mList->viewport()->width(), mList->viewport()->height());
        if (option.state & QStyle::State_Selected) g->fillRect(cell.adjusted(0, 0, -1, -1), QColor(0xB8, 0xC8, 0xE0));
        if (const std::optional<FilterRows::Filter> f = mRead(index.row())) {
            g->translate(cell.topLeft());
            g->setRenderHint(QPainter::Antialiasing);
            g->setPen(QColor(0x77, 0x77, 0x77));
            g->setBrush(QColor(0x54, 0xAB, 0xFF));
            g->drawEllipse(QRectF(5.5, 6.5, 9, 9));
            g->setPen(QColor(0x44, 0x44, 0x44));
            QFont font = ChromeStyle::smallSystemFont(0, true);
            g->setFont(font);
            const int room = cell.width() - 22;
            g->drawText(18, 14, g->fontMetrics().elidedText(f->column + u' ' + f->condition, Qt::ElideRight, room));
            font.setBold(false);
            g->setFont(font);
            g->drawText(18, 28, g->fontMetrics().elidedText(f->value, Qt::ElideRight, room));
        }
        g->restore();
    }

private:
    QTableWidget* mList;
    std::function<std::optional<FilterRows::Filter>(int row)> mRead;
};

// The columns the filter window offers, read out of the window's log.
QString filterColumns(WDatabase& window, const QString& table) {
    return Quietly(window, [&] { return DatabaseExtensions::GetCommaSeparatedColNames(*window.db, table); });
}

}  // namespace

void DataPage::attachFilters() {
    ActionBar* bar = mWindow.DataFiltersActionBar();
    bar->AddButtonPressed = [this] { DataFiltersActionBar_AddButtonPressed(); };
    bar->RemoveButtonPressed = [this] { DataFiltersActionBar_RemoveButtonPressed(); };
    bar->Resized = [this](int delta) { DataFiltersActionBar_Resized(delta); };
    bar->Open = [this] { DataFiltersActionBar_Open(); };
    QTableWidget* list = filterList();
    list->viewport()->installEventFilter(new FilterListBackground(list));
    // Each painted row reads its filter afresh: the table is small and in memory.
    list->setItemDelegate(new FilterRowDelegate(list, [this](int row) -> std::optional<FilterRows::Filter> {
        if (!mDataQuery || !mWindow.dbm) return std::nullopt;
        return FilterRows::Find(*mWindow.dbm, mDataQuery->Name, filterIdOfRow(row));
    }));
    QObject::connect(list, &QTableWidget::itemSelectionChanged, list, [this] { DataFiltersListbox_Change(); });
    QObject::connect(list, &QTableWidget::cellDoubleClicked, list, [this] { DataFiltersListbox_DoubleClick(); });
}

void DataPage::DataFiltersActionBar_Open() {
    ActionBar* bar = mWindow.DataFiltersActionBar();
    bar->hasAddButton = bar->hasRemovebutton = bar->hasResizeThumb = true;
    bar->minimumWidth = 200;
    bar->maximumWidth = 350;
    bar->AddButtonHelp = QStringLiteral("Add a new filter");
    bar->RemoveButtonHelp = QStringLiteral("Remove selected filter");
    // The page opens it, and the bar again when it is first shown: what is shown stays.
    if (!mDataQuery) bar->AddButtonEnabled = bar->RemoveButtonEnabled = false;
    bar->update();
}

// The thumb widened the bar by delta: the left column follows, the right side gives room.
void DataPage::DataFiltersActionBar_Resized(int delta) {
    place(mWindow.DataFiltersActionBar(), mWindow.DataFiltersActionBar()->geometry());
    for (QWidget* w : {static_cast<QWidget*>(mWindow.DataSourceListbox()), static_cast<QWidget*>(filterList()),
                       static_cast<QWidget*>(mWindow.DataHeader())}) {
        QRect r = w->geometry();
        r.setWidth(r.width() + delta);
        place(w, r);
    }
    for (QWidget* w : {static_cast<QWidget*>(mWindow.DataListBox()), static_cast<QWidget*>(mWindow.DataSplitter()),
                       static_cast<QWidget*>(mWindow.DataSQL()), static_cast<QWidget*>(mWindow.DataActionBar())}) {
        QRect r = w->geometry();
        r.setLeft(r.left() + delta);
        place(w, r);
    }
    mWindow.DataSQL()->updateFull();
}

void DataPage::DataFiltersActionBar_AddButtonPressed() {
    if (!mWindow.CheckHidePopOver()) return;
    if (mBusy) return;
    if (!mDataQuery) {
        mWindow.SetStatusMessage(QStringLiteral("You must select a table or a view before add a new filter."),
                                 WDatabase::kStatusError);
        return;
    }
    // A system table is never filtered, so no filter is stored for one.
    if (mDataQuery->Tag == 9 || !mWindow.db) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return;
    }
    const QString columns = filterColumns(mWindow, mDataQuery->Name);
    WFilter editor(&mWindow, mDataQuery->Name, QString(), false, columns, mWindow.dbm.get());
    editor.Run();
    const bool apply = editor.applyFilter;
    editor.close();
    if (apply) ShowAgain();
}

void DataPage::DataFiltersListbox_DoubleClick() {
    if (!mWindow.CheckHidePopOver()) return;
    if (mBusy) return;
    const int row = filterList()->currentRow();
    if (row < 0 || filterList()->selectedItems().isEmpty()) return;
    if (!mDataQuery || !mWindow.db) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return;
    }
    const QString columns = filterColumns(mWindow, mDataQuery->Name);
    WFilter editor(&mWindow, mDataQuery->Name, QString::number(filterIdOfRow(row)), true, columns,
                   mWindow.dbm.get());
    editor.Run();
    const bool apply = editor.applyFilter;
    editor.close();
    if (!apply) return;
    filterList()->viewport()->update();
    ShowAgain();
}

void DataPage::DataFiltersActionBar_RemoveButtonPressed() {
    if (!mWindow.CheckHidePopOver()) return;
    if (mBusy) return;
    const int row = filterList()->currentRow();
    if (!mDataQuery || row < 0 || filterList()->selectedItems().isEmpty() || !mWindow.dbm) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return;
    }
    if (!FilterRows::Remove(*mWindow.dbm, filterIdOfRow(row)))
        UiService::instance().showMessage(&mWindow, QStringLiteral("Filters"), mWindow.dbm->ErrorMessage(), QString(),
                                          MessageBoxRequest::Critical);
    ShowAgain();
}

void DataPage::DataFiltersListbox_Change() {
    ActionBar* bar = mWindow.DataFiltersActionBar();
    bar->RemoveButtonEnabled = !filterList()->selectedItems().isEmpty();
    bar->update();
}
