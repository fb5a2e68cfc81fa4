// The main window's layout: the window's content area, the controls of the table
// (ControlTable.h) placed and locked to their container's edges, the Edit menu bound to the
// editor fields, the window's own handlers of its controls' events, and the accessors.

#include <QMenuBar>
#include <QSlider>
#include <QStackedWidget>

#include "app/menus/AppMenuBar.h"
#include "app/menus/MainToolbar.h"
#include "app/prefs/Pref.h"
#include "controls/grid/InfiniteListBox.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/ControlTable.h"
#include "mainwindow/WDatabase.h"
#include "platform/EdgeLocks.h"
#include "platform/lua/LuaScript.h"
#include "platform/menus/CommandRouter.h"

// The accessors' classes.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/HeaderBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/SmartBox.h"
#include "controls/chrome/Splitter.h"
#include "controls/sourcelist/SourceList.h"
#include "controls/popover/PopOverControl.h"

using namespace MainWindowLayout;

namespace {

constexpr int kDesignWidth = 740;
constexpr int kDesignHeight = 540;

}  // namespace

void WDatabase::Layout() {
    // The menu bar is installed by DatabaseWindow. The content area has the design size;
    // the window cannot be made smaller than 600 x 480 of it.
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("Content"));
    mContent->resize(kDesignWidth, kDesignHeight);
    mContent->setMinimumSize(600, 480);
    setCentralWidget(mContent);
    setMaximumSize(32000, 32000);
}

void WDatabase::CreateControls() {
    for (const ControlRow& row : Rows()) createControl(row);
    resize(kDesignWidth, kDesignHeight + menuBar()->sizeHint().height() + DBToolbar()->sizeHint().height());
}

QWidget* WDatabase::parentFor(const ControlRow& row) const {
    if (row.kind == MainWindowLayout::Kind::Toolbar || row.page == kNotPlaced) return const_cast<WDatabase*>(this);
    if (row.container) return control<QWidget>(QString::fromLatin1(row.container));
    if (row.page == kWindow) return mContent;
    return DBPagePanel()->widget(row.page);
}

void WDatabase::createControl(const ControlRow& row) {
    QWidget* parent = parentFor(row);
    QObject* made = CreateControl(row, parent);
    const QString name = QString::fromLatin1(row.name);
    if (!made) throw NilObjectException(QStringLiteral("The control %1 could not be made.").arg(name));
    mControls.insert(name, made);
    if (row.kind == MainWindowLayout::Kind::Toolbar) {
        addToolBar(static_cast<MainToolbar*>(made));
        return;
    }
    auto* widget = qobject_cast<QWidget*>(made);
    if (!widget) return;  // the script engine has no place

    // Rows give window coordinates; a control inside another is placed in its container.
    QPoint origin;
    if (row.container) {
        const ControlRow* container = RowNamed(QString::fromLatin1(row.container));
        if (container) origin = QPoint(container->left, container->top);
    }
    widget->setGeometry(row.left - origin.x(), row.top - origin.y(), row.width, row.height);
    if (row.kind == MainWindowLayout::Kind::PagePanel) {
        // The pages have the panel's size before their controls are locked to them; the
        // panel's layout sizes each page when it is shown.
        auto* panel = static_cast<QStackedWidget*>(widget);
        for (int i = 0; i < panel->count(); ++i) panel->widget(i)->resize(row.width, row.height);
    }
    // The cell editor is placed by its own show operation: a lock would pull an open editor
    // back to its design place whenever the window changes size.
    if (row.kind != MainWindowLayout::Kind::PopOver) locksOf(parent).lock(widget, row.locks);
    if (row.editItems > 0) bindEditMenu(static_cast<FormattedText*>(widget), row.editItems);
}

EdgeLocks& WDatabase::locksOf(QWidget* container) {
    for (const auto& [widget, locks] : mLocks)
        if (widget == container) return *locks;
    auto* locks = new EdgeLocks(container);
    mLocks.emplace_back(container, locks);
    return *locks;
}

// The field's own editing commands answer the Edit items while it has the focus: Undo,
// Redo, Cut, Copy, Paste and Delete, and Select All when the row binds seven items (a code
// field's own, offered while the field holds text).
void WDatabase::bindEditMenu(FormattedText* field, int items) {
    if (auto* code = dynamic_cast<CodeEditField*>(field); code && items >= 7)
        code->addCodeMenuHandlers(AppCommandRouter());
    else
        field->addEditMenuHandlers(AppCommandRouter(), items >= 7);
}

// The window's handlers of its controls' events; the pages attach those of their own.
void WDatabase::attachHandlers() {
    DBToolbar()->Action = [this](ToolButton& item) { DBToolbar_Action(item); };
    connect(DBPagePanel(), &QStackedWidget::currentChanged, this, [this] { DBPagePanel_Change(); });
    connect(RowHeightSlider(), &QSlider::valueChanged, this, [this] { RowHeightSlider_ValueChanged(); });
    Lua()->ConsoleOutput = [this](const QString& text) { Lua_ConsoleOutput(text); };
}

// The grids' Open events: rows 20 pixels high, resizable columns, no separator lines; only
// the Data grid sorts by its headers.
void WDatabase::openGrids() {
    for (InfiniteListBox* grid : {DataListBox(), SQLListBox(), AnalyzeListBox()}) {
        grid->setRowHeight(kMinimumRowHeight);
        grid->ColumnsResizable = true;
        grid->VerticalSeparators = false;
        grid->Sortable = grid == DataListBox();
    }
}

int WDatabase::shownPage() const { return DBPagePanel()->currentIndex(); }

#define TB_DEFINE_CONTROL(name, type) \
    type* WDatabase::name() const { return control<type>(QStringLiteral(#name)); }
TB_MAIN_WINDOW_CONTROLS(TB_DEFINE_CONTROL)
#undef TB_DEFINE_CONTROL

// The code fields' Open: each field binds the vertical bar the layout places in it, the
// fields that take SQL from the user offer the engine's keywords
// while typing, and the SQL panel's field colours nothing when the preference
// DISABLE_SQL_SYNTAX is set.
void WDatabase::openFields() {
    for (const ControlRow& row : Rows()) {
        if (row.kind != MainWindowLayout::Kind::CodeField && row.kind != MainWindowLayout::Kind::TextField) continue;
        auto* field = dynamic_cast<CodeEditField*>(control<FormattedText>(QString::fromLatin1(row.name)));
        if (!field || field->isOpen()) continue;
        for (const ControlRow& barRow : Rows())
            if (barRow.kind == MainWindowLayout::Kind::FieldScrollBar && barRow.container && qstrcmp(barRow.container, row.name) == 0)
                if (QPointer<FTScrollbar> bar = control<FTScrollbar>(QString::fromLatin1(barRow.name)))
                    field->GetVerticalScrollbar = [bar] { return bar.data(); };
        if (row.flags & AutoComplete) field->setAutoCompleteOptions(SQLiteReservedKeywords::ReservedKeywordsArray());
        if (auto* sql = dynamic_cast<SQLiteEditField*>(field); sql && field == SQLField())
            sql->DisableSyntaxHighlight = Pref::IsOpen() && Pref::Get(QStringLiteral("DISABLE_SQL_SYNTAX")).toBool();
        field->open();
    }
}
