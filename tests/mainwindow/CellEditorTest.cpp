// The window's cell editor: a real editor, hidden until a grid shows it, that stays where
// it opened when the window changes size and closes through HidePopOver.

#include <gtest/gtest.h>

#include "controls/popover/PopOverControl.h"
#include "tests/support/MainWindowTestSupport.h"

namespace {

TEST(MainWindowCellEditor, AnOpenEditorStaysPutWhenTheWindowIsResized) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    PopOverControl* pop = w->EditCellPopControl();
    EXPECT_TRUE(pop->isHidden());
    auto d = std::make_shared<CellData>();
    d->tag = CellData::kTagOther;
    d->currentValue = QStringLiteral("v");
    d->listBoxTag = CellData::kDataGrid;
    std::vector<qint64> cancelled;
    pop->ShowPopOverAtMouseClick(d, 300, 250, nullptr, [&](qint64 tag) { cancelled.push_back(tag); }, nullptr);
    ASSERT_TRUE(pop->isVisible());
    const QPoint opened = pop->pos();
    EXPECT_EQ(opened, QPoint(300 - 278 + 30, 250 - 199));
    w->resize(w->width() + 120, w->height() + 80);
    QApplication::processEvents();
    EXPECT_EQ(pop->pos(), opened);
    pop->HidePopOver();
    EXPECT_TRUE(pop->isHidden());
    EXPECT_EQ(cancelled, std::vector<qint64>{CellData::kDataGrid});
}

}  // namespace
