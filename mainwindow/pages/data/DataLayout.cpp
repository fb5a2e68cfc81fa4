// The Data page's run-time layout: the grip at the filter header's right end, which moves
// the header up and down between the tree and the filter list, and the splitter between
// the grid and the query's text. Every control moved takes its new place as its edge
// locks' base, so a later resize of the window keeps it.

#include "mainwindow/pages/data/DataPage.h"

#include <QStackedWidget>
#include <QTableWidget>

#include "controls/chrome/HeaderBar.h"
#include "controls/chrome/Splitter.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/WDatabase.h"
#include "platform/EdgeLocks.h"

namespace {
constexpr int kGripWidth = 16;
constexpr int kTopLimit = 150;     // the header's top stays at least this far down
constexpr int kBottomRoom = 100;   // and leaves at least this much of the page below it
}  // namespace

void DataPage::attachLayout() {
    HeaderBar* header = mWindow.DataHeader();
    header->MouseMove = [this](int x, int y) { DataHeader_MouseMove(x, y); };
    header->MouseExit = [this] { DataHeader_MouseExit(); };
    header->MouseDown = [this](int x, int y) { return DataHeader_MouseDown(x, y); };
    header->MouseDrag = [this](int x, int y) { DataHeader_MouseDrag(x, y); };
    mWindow.DataSplitter()->Moved = [this](int position) { DataSplitter_Moved(position); };
}

void DataPage::place(QWidget* control, const QRect& r) {
    mWindow.locksOf(mWindow.DBPagePanel()->widget(index())).setGeometry(control, r);
}

void DataPage::DataHeader_MouseMove(int x, int y) {
    HeaderBar* header = mWindow.DataHeader();
    const bool onGrip = header->HasVerticalResizer && x > header->width() - kGripWidth && y > header->height() - 22;
    header->mouseOverResizeThumb = onGrip;
    if (onGrip) header->setCursor(Qt::SplitVCursor);
    else header->unsetCursor();
}

void DataPage::DataHeader_MouseExit() {
    HeaderBar* header = mWindow.DataHeader();
    if (header->HasVerticalResizer) header->unsetCursor();
}

bool DataPage::DataHeader_MouseDown(int, int y) {
    HeaderBar* header = mWindow.DataHeader();
    if (!header->mouseOverResizeThumb) return false;
    header->downY = y;
    header->startTop = header->y();
    return true;
}

void DataPage::DataHeader_MouseDrag(int, int y) {
    HeaderBar* header = mWindow.DataHeader();
    if (!header->mouseOverResizeThumb || y == header->downY) return;
    const int newTop = header->y() + y;
    const int pageHeight = header->parentWidget() ? header->parentWidget()->height() : 0;
    if (newTop == header->y() || newTop < kTopLimit || pageHeight - newTop < kBottomRoom) return;
    QRect r = header->geometry();
    r.moveTop(newTop);
    place(header, r);
    header->downY = y;
    const int d = header->startTop - newTop;  // positive when the header moved up
    SourceList* tree = mWindow.DataSourceListbox();
    QRect t = tree->geometry();
    t.setHeight(t.height() - d);
    place(tree, t);
    QTableWidget* list = filterList();
    QRect l = list->geometry();
    l.setTop(l.top() - d);  // the bottom edge stays
    place(list, l);
    header->startTop = newTop;
}

void DataPage::DataSplitter_Open() {
    Splitter* splitter = mWindow.DataSplitter();
    splitter->Attach(mWindow.DataListBox(), false);
    splitter->Attach(mWindow.DataSQL(), false);
}

// The splitter moved the grid and the field: their new places are their edge locks' base.
void DataPage::DataSplitter_Moved(int) {
    EdgeLocks& locks = mWindow.locksOf(mWindow.DBPagePanel()->widget(index()));
    for (QWidget* w : {static_cast<QWidget*>(mWindow.DataListBox()), static_cast<QWidget*>(mWindow.DataSQL()),
                       static_cast<QWidget*>(mWindow.DataSplitter())})
        locks.rebase(w);
    mWindow.DataSQL()->updateFull();
}
