// The page canvas's context menu: which items it holds in which state, enabled and marked as
// the preview stands, and what each chosen caption does. Captions are the keys of the
// actions, so the tables spell them exactly.

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "PreviewPrintSupport.h"
#include "report/controls/ReportDropDown.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageTurner.h"

namespace {

// "caption", with " (off)" when disabled, " *" when marked, and a submenu's children in
// brackets.
QStringList menuText(const QList<PopupItem>& items) {
    // The marks follow the caption in a fixed order, so an item both disabled and marked would
    // read "X (off) *".
    QStringList out;
    for (const PopupItem& item : items) {
        QString line = item.text;
        if (!item.enabled) line += QStringLiteral(" (off)");
        if (item.checked) line += QStringLiteral(" *");
        // Children are written by the same function, so their own marks appear inside the
        // brackets, as in "Zoom [..., 75 % *, ...]".
        if (!item.children.isEmpty()) line += QStringLiteral(" [") + menuText(item.children).join(", ") + "]";
        out << line;
    }
    return out;
}

// The zoom submenu with no entry marked. The tests compare the whole text, so the order of the
// steps counts too.
const QString kZoomPlain = QStringLiteral(
    "Zoom [Full page, Page width, 50 %, 75 %, 100 %, 125 %, 150 %, 175 %, 200 %]");

// Adds the steps that the menu tests share: finding a point over an editable element, reading the
// page menu as text, and choosing an item by its caption.
class PreviewMenu : public PreviewPrintFixture {
protected:
    // Shows page 1 with editing on, in a canvas larger than the page; answers a canvas point
    // over an editable element, found by moving the mouse ((-1, -1) when there is none).
    QPoint showForEditing(PrintPreview& preview) {
        preview.mCurrentReport->setEnable_UserEditable(true);
        preview.mCanEditElements = true;
        preview.ZoomList_Fill();
        preview.PageCanvas()->resize(2000, 2000);
        // With 0 as the current page, going to page 1 is a real change of page and not a call for
        // the page already shown.
        preview.CurrentPage = 0;
        preview.GoTo_Page(1, true);
        // Steps of 3 pixels cannot miss an element at least 3 pixels wide and high. The search
        // stops at the first hit, so the preview is left with the mouse over that element.
        for (int y = 0; y < 2000; y += 3)
            for (int x = 0; x < 2000; x += 3) {
                preview.PageCanvas_MouseMove(preview.PageCanvas(), x, y);
                if (preview.MouseOnEditableElement()) return QPoint(x, y);
            }
        // Callers have to check for a negative x before they use the point.
        return QPoint(-1, -1);
    }
    QStringList menuOf(PrintPreview& preview) {
        QList<PopupItem> base;
        // The items come back through the list. The return value is false even when the list was
        // filled, and each use of this helper checks that as well.
        EXPECT_FALSE(preview.PageCanvas_ConstructContextualMenu(preview.PageCanvas(), base, 10, 10));
        return menuText(base);
    }
    bool choose(PrintPreview& preview, const QString& caption) {
        // Only the text is set, so the action has to be found by the caption alone.
        PopupItem item;
        item.text = caption;
        return preview.PageCanvas_ContextualMenuAction(preview.PageCanvas(), &item);
    }
    // Stands in for the user: it gives the prepared answers to dialogs and menus and records what
    // was asked.
    TestUiService mUi;
};

}  // namespace

// "Adapting..." is offered only when the host handles it: an item without a handler would
// do nothing.
TEST_F(PreviewMenu, ThePageMenuAsTheSettingsHaveIt) {
    // A row switches the save items, the editable fields and the host's handler on or off, and
    // lists the whole menu expected, separators included.
    struct Row {
        const char* what;
        bool saveMenu, editable, modifyHandler;
        QStringList items;
    };
    // The report has three pages and starts on the first, so both items that lead back are off.
    // This tail is the same in each row.
    const QString pages = "-|First page (off)|Previous page (off)|Next page|Last page";
    const Row rows[] = {
        {"plain", false, false, false,
         QStringList{"Print current page", "Print all pages...", "-", "Refresh", kZoomPlain} + pages.split('|')},
        {"with a host that adapts", false, false, true,
         QStringList{"Print current page", "Print all pages...", "-", "Adapting...", "Refresh", kZoomPlain} +
             pages.split('|')},
        {"with the save items", true, false, true,
         QStringList{"Print current page", "Print all pages...", "-", "Save current page", "Save...", "-",
                     "Adapting...", "Refresh", kZoomPlain} +
             pages.split('|')},
        {"with editable fields", false, true, false,
         QStringList{"Print current page", "Print all pages...", "-", "Inputs", "Refresh", kZoomPlain} +
             pages.split('|')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto preview = previewOf(3, QStringLiteral("Bericht"), row.editable);
        preview->showSaveMenu = row.saveMenu;
        // An empty handler is enough, since the menu depends on whether one is attached and not on
        // what it does.
        if (row.modifyHandler) preview->OnReportModify = [] {};
        QStringList items = menuOf(*preview);
        // The "Inputs" submenu's own items belong to the saved-input store.
        for (QString& item : items)
            if (item.startsWith(QLatin1String("Inputs"))) item = QStringLiteral("Inputs");
        EXPECT_EQ(items, row.items);
    }
}

TEST_F(PreviewMenu, PageItemsFollowThePageShown) {
    struct Row {
        qint64 pages, current;
        QStringList turning;
    };
    const Row rows[] = {
        {1, 1, {"First page (off)", "Previous page (off)", "Next page (off)", "Last page (off)"}},
        {3, 1, {"First page (off)", "Previous page (off)", "Next page", "Last page"}},
        {3, 2, {"First page", "Previous page", "Next page", "Last page"}},
        {3, 3, {"First page", "Previous page", "Next page (off)", "Last page (off)"}},
    };
    for (const Row& row : rows) {
        auto preview = previewOf(row.pages, QStringLiteral("Bericht"));
        // The handler brings in "Adapting...", which fixes the positions: two print items, a
        // separator, "Adapting...", "Refresh", "Zoom" and another separator take 0 to 6, so the
        // paging items start at 7.
        preview->OnReportModify = [] {};
        // The number is set directly and no page is turned, so the menu has to work out its states
        // from the current page and the page count.
        preview->CurrentPage = row.current;
        EXPECT_EQ(menuOf(*preview).mid(7), row.turning) << row.pages << " " << row.current;
    }
}

TEST_F(PreviewMenu, TheZoomShownIsMarked) {
    auto preview = previewOf(2, QStringLiteral("Bericht"));
    preview->OnReportModify = [] {};
    preview->ZoomList_Fill();
    preview->Zoom_Preview(QStringLiteral("75 %"), true);
    QStringList items = menuOf(*preview);
    // With "Adapting..." in the menu, the zoom submenu stands at position 5.
    EXPECT_EQ(items[5], QStringLiteral("Zoom [Full page, Page width, 50 %, 75 % *, 100 %, 125 %, 150 %, 175 %, 200 %]"));
    // Index -1 clears the selection in the zoom list, and the mark goes with it.
    preview->ZoomList()->setCurrentIndex(-1);
    EXPECT_EQ(menuOf(*preview)[5], kZoomPlain);
}

TEST_F(PreviewMenu, NoMenuWithoutAReportDuringABuildOrAPageChange) {
    PrintPreview empty;
    EXPECT_TRUE(menuOf(empty).isEmpty());
    auto preview = previewOf(2, QStringLiteral("Bericht"));
    // Each state is set and reset in turn, so that each has to empty the menu without the other's
    // help.
    preview->mFillReport = true;
    EXPECT_TRUE(menuOf(*preview).isEmpty());
    preview->mFillReport = false;
    preview->PageTurner().mPageChange = true;
    EXPECT_TRUE(menuOf(*preview).isEmpty());
    preview->PageTurner().mPageChange = false;
    // With both flags cleared the same preview offers its menu again, so the flags were what had
    // emptied it.
    EXPECT_FALSE(menuOf(*preview).isEmpty());
}

TEST_F(PreviewMenu, OverAnEditableElementThePageMenuIsNotOffered) {
    auto preview = previewOf(2, QStringLiteral("Bericht"), true);
    const QPoint over = showForEditing(*preview);
    // Without a hit the point would be (-1, -1), and the checks below would say nothing about an
    // editable element.
    ASSERT_GE(over.x(), 0);
    QList<PopupItem> base;
    preview->PageCanvas_ConstructContextualMenu(preview->PageCanvas(), base, over.x(), over.y());
    EXPECT_TRUE(preview->MouseOnEditableElement());
    const QStringList items = menuText(base);
    EXPECT_FALSE(items.contains("Print current page"));
    EXPECT_FALSE(items.contains("Refresh"));
}

TEST_F(PreviewMenu, EachCaptionDoesItsOwnThing) {
    auto preview = previewOf(3, QStringLiteral("Bericht"));
    preview->ZoomList_Fill();
    int modifies = 0;
    preview->OnReportModify = [&] { ++modifies; };

    struct Row {
        const char* caption;
        qint64 pageAfter;
    };
    // The order of the rows matters, as each starts where the one before ended: 1 to 2, to 3, back
    // to 2, back to 1.
    for (const Row& row : {Row{"Next page", 2}, Row{"Last page", 3}, Row{"Previous page", 2}, Row{"First page", 1}}) {
        EXPECT_FALSE(choose(*preview, row.caption));
        EXPECT_EQ(preview->CurrentPage, row.pageAfter) << row.caption;
    }

    EXPECT_FALSE(choose(*preview, "50 %"));
    EXPECT_EQ(preview->ZoomList()->Data_Caption(-1), QStringLiteral("50 %"));

    EXPECT_FALSE(choose(*preview, "Adapting..."));
    EXPECT_EQ(modifies, 1);

    EXPECT_FALSE(choose(*preview, "Save..."));
    EXPECT_EQ(pdfPageCount(inDocuments("Bericht.pdf")), 3);
    // Both saves write to the same file name. Removing the first file makes sure that the page
    // count below comes from the second save.
    QFile::remove(inDocuments("Bericht.pdf"));
    // Leaves page 1, so the single page is saved from the middle of the report. The page check at
    // the end relies on this turn too.
    choose(*preview, "Next page");
    EXPECT_FALSE(choose(*preview, "Save current page"));
    EXPECT_EQ(pdfPageCount(inDocuments("Bericht.pdf")), 1);

    // Print all pages asks the printer dialog first; print current page never does.
    EXPECT_FALSE(choose(*preview, "Print all pages..."));
    EXPECT_EQ(mUi.askedOf("print").size(), 1u);
    EXPECT_FALSE(choose(*preview, "Print current page"));
    // The count is still 1 from "Print all pages..." above, so printing the current page has asked
    // nothing.
    EXPECT_EQ(mUi.askedOf("print").size(), 1u);

    // Unknown captions and a dismissed menu do nothing.
    const size_t asked = mUi.asked.size();
    // This menu tells letter case apart: the caption differs from the real one only in its first
    // letter and is not recognised. "Zoom" is merely the parent of a submenu and has no action of
    // its own.
    EXPECT_FALSE(choose(*preview, "print all pages..."));
    EXPECT_FALSE(choose(*preview, "Zoom"));
    EXPECT_FALSE(choose(*preview, ""));
    EXPECT_FALSE(preview->PageCanvas_ContextualMenuAction(preview->PageCanvas(), nullptr));
    EXPECT_EQ(mUi.asked.size(), asked);
    EXPECT_EQ(preview->CurrentPage, 2);
    EXPECT_EQ(modifies, 1);
}

TEST_F(PreviewMenu, RefreshBuildsTheChosenReportAgain) {
    auto preview = previewOf(2, QStringLiteral("Bericht"));
    QStringList built;
    // The new report has four pages where the old one has two, so the page count tells which of
    // them is on show afterwards.
    preview->OnReportBuild = [&](const QString& name) {
        built << name;
        return std::make_shared<NumberedPagesReport>(4);
    };
    EXPECT_FALSE(choose(*preview, "Refresh"));
    EXPECT_EQ(built, QStringList{"report"});
    // The builder has been called by the time choose returns, but filling may go on in the event
    // loop. The wait keeps that loop running for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->mFillReport; }, 5000));
    EXPECT_EQ(preview->mCurrentReport->Page_Count, 4);
}

TEST_F(PreviewMenu, ARightClickOnThePageShowsTheMenuAndRunsTheChoice) {
    auto preview = previewOf(3, QStringLiteral("Bericht"));
    int modifies = 0;
    preview->OnReportModify = [&] { ++modifies; };
    // The answer has to be queued before the event is sent, because the menu is asked for while
    // the event is being handled.
    mUi.popupAnswers.push_back(QStringLiteral("Adapting..."));
    DoubleClickCanvas* canvas = preview->PageCanvas();
    // The event carries the point twice, relative to the canvas and on the screen, so the second
    // has to be mapped from the first.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), canvas->mapToGlobal(QPoint(20, 20)));
    // sendEvent returns only after the event has been handled, so the results can be checked
    // straight away.
    QApplication::sendEvent(canvas, &e);
    ASSERT_EQ(mUi.askedOf("popup").size(), 1u);
    EXPECT_EQ(mUi.askedOf("popup")[0].options.first(), QStringLiteral("Print current page"));
    EXPECT_EQ(modifies, 1);
}

// A page turned by key while the mouse rests: the element stored over page 1 must not decide
// what a click on page 2 offers.
TEST_F(PreviewMenu, AnElementOfAPageNoLongerShownIsNotOffered) {
    auto preview = previewOf(2, QStringLiteral("Bericht"), true);
    // Page 2's text lies elsewhere than page 1's.
    std::dynamic_pointer_cast<TextElement>(preview->mCurrentReport->Page_Get(2)->Element(1))->Left_Pixel += 200;
    const QPoint over = showForEditing(*preview);
    ASSERT_GE(over.x(), 0);
    // The page is turned without any mouse move, so the preview still remembers the element it
    // found on page 1.
    preview->GoTo_NextPage(true);
    ASSERT_EQ(preview->CurrentPage, 2);
    QList<PopupItem> base;
    // Asks at the very same point as before. Page 2's text was moved 200 pixels to the right, so
    // the answer has to come from the page now shown.
    preview->PageCanvas_ConstructContextualMenu(preview->PageCanvas(), base, over.x(), over.y());
    EXPECT_FALSE(preview->MouseOnEditableElement());
    // Stops the test on an empty menu, since first() must not be called on an empty list.
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(base.first().text, QStringLiteral("Print current page"));
}
