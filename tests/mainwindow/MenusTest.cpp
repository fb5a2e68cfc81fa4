// The window's menu commands: its 35 registrations, the item accessors, Cell Size, Close,
// Print, the commands of other folders' windows, and the Edit items of its editors.

#include <QApplication>
#include <QClipboard>
#include <QSlider>
#include <gtest/gtest.h>

#include "controls/chrome/FooterCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"
#include "tests/support/MainWindowTestSupport.h"

namespace {

// The names are matched exactly as strings, so a renamed command has to be renamed here too. The
// test below asks the router for each entry in turn; a newly registered command is checked only
// once it is added to this list.
const char* const kRegistered[] = {
    "CellSizeDecrease", "CellSizeIncrease", "DatabaseAttachments", "DatabaseCreateIndex", "DatabaseCreateTable",
    "DatabaseCreateTrigger", "DatabaseCreateView", "DatabaseDetailedAnalyzer", "DatabaseLoadSQLiteExtension",
    "DatabaseSettings", "DatabaseVacuum", "EditAlterTable", "EditTableItem", "EncodingItem", "EncryptionAdd",
    "EncryptionChange", "EncryptionRemove", "FileClose", "FileDump", "FileExport", "FileImport", "FileImportSQL",
    "FilePrint", "GoToAnalyze", "GoToChart", "GoToData", "GoToDesign", "GoToLog", "GoToSQL", "GoToVerify",
    "ScriptEditItem", "ScriptItem", "ScriptNew", "WindowMinimize", "WindowZoom"};

// Chooses an item of the window's bar as the menu system does, with the window in front.
std::optional<bool> choose(WDatabase* w, const QString& name, qint64 index = -1) {
    // A negative index looks the item up by name alone. Zero or more picks one member of a family
    // of items sharing a name, as the EditTableItem test does with the index of a table's entry.
    const auto bar = w->menuBarModel();
    const auto item = index < 0 ? bar->lookup(name) : bar->lookup(name, index);
    // An item missing from the bar gives an empty optional, which is not equal to true, so
    // EXPECT_EQ(choose(...), true) fails for it just as it does for a command that answers false.
    if (!item) return std::nullopt;
    // Only the window is filled in. The list of controls stays empty, so a test of a focused
    // field's own commands has to build its context itself.
    CommandRouter::Context context;
    context.window = w;
    return AppCommandRouter().dispatch(*item, context);
}

}  // namespace

TEST(MainWindowMenus, TheWindowRegistersItsThirtyFiveHandlersAndNoApplicationItem) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    CommandRouter& router = AppCommandRouter();
    for (const char* name : kRegistered) EXPECT_TRUE(router.hasHandler(w, QString::fromLatin1(name))) << name;
    // Handlers are looked up per target object, so these names must be absent for the window
    // itself, whatever other object answers them.
    for (const char* name : {"FileOpen", "FileConnect", "EditPreferences", "EditDrop", "HelpTabloria", "FileQuit"})
        EXPECT_FALSE(router.hasHandler(w, QString::fromLatin1(name))) << name;
    // A plain QObject is of the wrong class for this call, which must throw. Giving it the window
    // as parent means it is still deleted with the window when the exception leaves the call.
    EXPECT_THROW(w->AddMenuHandlers(new QObject(w)), TypeMismatchException);
}

TEST(MainWindowMenus, EachItemAccessorFindsItsItemOfItsClass) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    int count = 0;
// The item's name is used twice: as the accessor to call and, through #item, as the text its
// name() must equal. The type argument is accepted because the list passes it, but is not used
// here. Each use also adds one to count.
#define TB_CHECK_ITEM(item, type)                    \
    EXPECT_EQ(w->item()->name(), QStringLiteral(#item)); \
    ++count;
    TB_MAIN_WINDOW_MENU_ITEMS(TB_CHECK_ITEM)
#undef TB_CHECK_ITEM
    // The families by the index of a member (the Script menus' placeholders are gone once
    // the example scripts are listed).
    using Accessor = std::shared_ptr<MenuItem> (WDatabase::*)(qint64) const;
    const std::pair<const char*, Accessor> families[] = {{"EncodingItem", &WDatabase::EncodingItem},
                                                          {"EditTableItem", &WDatabase::EditTableItem},
                                                          {"ScriptEditItem", &WDatabase::ScriptEditItem},
                                                          {"ScriptItem", &WDatabase::ScriptItem}};
    // The lookup by name alone yields some member of the family, whichever it is. Passing that
    // member's own index back through the accessor must return the very same object, so pointers
    // are compared rather than names.
    for (const auto& [family, accessor] : families) {
        const auto member = w->menuBarModel()->lookup(QString::fromLatin1(family));
        ASSERT_TRUE(member) << family;
        EXPECT_EQ((w->*accessor)(member->index()).get(), member.get()) << family;
        ++count;
    }
    // Four of these come from the families above, which leaves 88 for the macro list. Adding or
    // removing an item in that list changes this number.
    EXPECT_EQ(count, 92);
    EXPECT_EQ(w->CellSizeIncrease()->parent(), w->EditCellSize().get()) << "found from the top of the bar";
    EXPECT_EQ(w->EncodingItem(0)->caption(), "UTF-8");
    // An index that no member has must throw, not return a null pointer for the caller to check.
    EXPECT_THROW(w->EncodingItem(1000000), NilObjectException);
}

TEST(MainWindowMenus, CellSizeStepsTheShownGridsRowHeightNeverBelowTwenty) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    InfiniteListBox* data = w->DataListBox();
    InfiniteListBox* sql = w->SQLListBox();
    EXPECT_EQ(data->RowHeight(), 20);
    EXPECT_EQ(sql->RowHeight(), 20);

    w->DoPanelData();
    // The height already stands at the minimum of 20, so the command is handled and answers true,
    // but changes nothing and beeps once.
    EXPECT_EQ(choose(w, "CellSizeDecrease"), true);
    EXPECT_EQ(data->RowHeight(), 20);
    EXPECT_EQ(f.beeps, 1);
    // With the Data page shown, three steps take its grid from 20 to 23, while the SQL grid keeps
    // its 20.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->CellSizeIncrease_Action());
    EXPECT_EQ(data->RowHeight(), 23);
    EXPECT_EQ(sql->RowHeight(), 20);
    EXPECT_EQ(w->RowHeightSlider()->value(), 20) << "the slider stays where it is";

    w->DoPanelSQL();
    // Now the SQL grid is the one that moves: 20 to 21, back to 20, then a second decrease is
    // refused at the minimum, which makes the second beep. The Data grid keeps its 23.
    EXPECT_TRUE(w->CellSizeIncrease_Action());
    EXPECT_TRUE(w->CellSizeDecrease_Action());
    EXPECT_TRUE(w->CellSizeDecrease_Action());
    EXPECT_EQ(sql->RowHeight(), 20);
    EXPECT_EQ(data->RowHeight(), 23);
    EXPECT_EQ(f.beeps, 2);
}

TEST(MainWindowMenus, CommandsOfOtherFoldersNameTheirHookWhenItIsUnset) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    const struct {
        const char* item;
        const char* hook;     // the hook the command needs, named by the exception; null: none
        const char* message;  // the status line afterwards
    } cases[] = {
        {"DatabaseCreateTable", "TableDesigner", nullptr},
        {"DatabaseCreateView", "ViewDesigner", nullptr},
        {"DatabaseCreateIndex", "IndexDesigner", nullptr},
        {"DatabaseCreateTrigger", "TriggerDesigner", nullptr},
        {"DatabaseAttachments", "RunMaintenanceCommand", nullptr},
        {"DatabaseLoadSQLiteExtension", "RunMaintenanceCommand", nullptr},
        {"DatabaseSettings", "RunMaintenanceCommand", nullptr},
        {"DatabaseVacuum", "RunMaintenanceCommand", nullptr},
        {"DatabaseDetailedAnalyzer", nullptr, nullptr},  // a database in memory has no file to analyze
        {"EncryptionAdd", "RunMaintenanceCommand", nullptr},
        {"EncryptionChange", "RunMaintenanceCommand", nullptr},
        {"EncryptionRemove", "RunMaintenanceCommand", nullptr},
        {"FileDump", "RunMaintenanceCommand", nullptr},
        {"FileExport", "ShowExport", nullptr},
        {"FileImport", "RunMaintenanceCommand", nullptr},
        {"FileImportSQL", "RunMaintenanceCommand", nullptr},
        {"FilePrint", "ShowPrintWindow", nullptr},
        {"ScriptNew", nullptr, nullptr},  // asks for a name first; answered Cancel here
    };
    for (const auto& c : cases) {
        // The status line is cleared before each case, so the check at the end of the loop sees
        // only what this command wrote.
        w->SetStatusMessage(QString(), WDatabase::kStatusMessage);
        const QString item = QString::fromLatin1(c.item);
        // A case with a hook must throw an exception naming it. A missing menu item would not
        // throw, so it fails here as well.
        if (c.hook)
            EXPECT_TRUE(ThrowsUnsetHook([&] { choose(w, item); }, c.hook)) << c.item;
        else if (item == QLatin1String("DatabaseDetailedAnalyzer"))
            EXPECT_TRUE(w->DatabaseDetailedAnalyzer_Action());  // no menu item carries it
        else
            EXPECT_EQ(choose(w, item), true) << c.item;
        EXPECT_EQ(w->FooterField()->mMessage, c.message ? QString::fromUtf8(c.message) : QString()) << c.item;
    }
}

TEST(MainWindowMenus, PrintHandsTheWindowToThePrintWindowWhenThereIsOne) {
    MainWindowFixture f;
    WDatabase* a = f.showInMemory();
    WDatabase* b = f.showInMemory();
    QList<Database*> printed;
    MainWindowHooks::instance().ShowPrintWindow = [&](WDatabase& w) { printed << w.GetDatabase(); };
    // The windows are printed in the opposite order to their opening, so the recorded databases
    // show that each command passes on its own window and not simply the first or the latest.
    EXPECT_TRUE(b->FilePrint_Action());
    EXPECT_TRUE(a->FilePrint_Action());
    EXPECT_EQ(printed, QList<Database*>({b->GetDatabase(), a->GetDatabase()}));
}

TEST(MainWindowMenus, CloseClosesOnlyItsWindow) {
    MainWindowFixture f;
    // A QPointer turns null when its object is destroyed, which lets the test tell a deleted
    // window from one that is merely hidden.
    QPointer<WDatabase> a = f.showInMemory();
    QPointer<WDatabase> b = f.showInMemory();
    EXPECT_EQ(choose(a, "FileClose"), true);
    // No event loop runs in the test, so a deletion put off with deleteLater would stay pending.
    // Sending these events carries it out before the pointers are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(WindowMenuManager::Count(), 1);
}

TEST(MainWindowMenus, TheEditorsAnswerTheEditItemsWhileTheyHaveTheFocus) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    CommandRouter& router = AppCommandRouter();
    const QStringList seven = {"EditSelectAll", "EditClear", "EditCopy", "EditCut", "EditPaste", "EditRedo", "EditUndo"};
    for (FormattedText* field : {w->DesignEditField(), w->DataSQL(), w->SQLField(), w->LogField(), w->AnalyzeField(),
                                 w->ChartEditField(), w->IntegrityCheckField()}) {
        for (const QString& item : seven) {
            // Of the 49 pairs of field and item, 48 must be bound; the integrity check field has
            // no Select All handler of its own.
            const bool bound = !(field == w->IntegrityCheckField() && item == "EditSelectAll");
            EXPECT_EQ(router.hasHandler(field, item), bound) << field->objectName().toStdString() << " " << item.toStdString();
        }
    }
    // The focused field's own commands run: Copy puts its selection on the clipboard.
    const auto copy = w->menuBarModel()->lookup(u"EditCopy");
    CommandRouter::Context context;
    context.window = w;
    // The field is handed over in the context, so the test does not depend on the real keyboard
    // focus.
    context.controls = {w->LogField()};
    w->LogField()->insertText(QStringLiteral("a logged line"));
    w->LogField()->selectAll();
    // The text and its selection must be in place before this pass, since it sets the enabled
    // state of Copy that is checked next.
    router.runEnablingPass(*w->menuBarModel(), context);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(router.dispatch(*copy, context), true);
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("a logged line")));
}

TEST(MainWindowMenus, EditTableNamesTheRecordEditorItWouldOpen) {
    MainWindowFixture f;
    const QString path = f.file("tables.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));
    WDatabase* w = f.showFile(path);
    EXPECT_FALSE(w->EditTableItem_Action(0)) << "the menu bar's placeholder names no table";
    // The menu has to be filled from the file's tables first; until then it holds only the
    // placeholder tried above.
    w->UpdateTablesMenu();
    const auto entry = w->DatabaseEditTable()->item(1);
    EXPECT_TRUE(ThrowsUnsetHook([&] { choose(w, "EditTableItem", entry->index()); }, "RecordEditor"));
}
