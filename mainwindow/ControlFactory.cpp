// Makes the controls of the main window's table (ControlTable.h): one maker per class,
// which applies the settings that every control of the class shares and then the row's
// own. Settings that the controls of this program do not have yet (editor borders, undo
// depth, drag and drop switches) are left to the controls that will have them.

#include "mainwindow/ControlTable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>

#include "app/menus/MainToolbar.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/HeaderBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/SmartBox.h"
#include "controls/chrome/Splitter.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FormattedText.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "platform/lua/LuaScript.h"

namespace MainWindowLayout {

namespace {

// Matches the page numbers 0 to 6 in the table. LogBox stands on page 6, so a smaller count would
// leave it without a page.
constexpr int kPageCount = 7;

// Pages are added in index order, so a row's page number is also the index in the stack. Each page
// is made without a parent, and addWidget hands it to the stack, which deletes it. The object
// names run from "DBPagePanel.0" to "DBPagePanel.6".
QWidget* pagePanel(QWidget* parent) {
    auto* panel = new QStackedWidget(parent);
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("DBPagePanel.%1").arg(i));
        panel->addWidget(page);
    }
    panel->setCurrentIndex(0);
    return panel;
}

QWidget* sourceList(QWidget* parent) {
    auto* list = new SourceList(parent);
    list->Style = 1;
    list->ClickedButtonTriggerASelectedItem = false;
    return list;
}

QWidget* actionBar(const ControlRow& row, QWidget* parent) {
    auto* bar = new ActionBar(parent);
    // ControlRow has no field for a bar's buttons, so the bars all leave here without these parts;
    // what one bar needs has to be switched on after it is made.
    bar->hasAddButton = bar->hasRemovebutton = bar->hasActionMenu = false;
    bar->hasCustomButtons = bar->hasNavigationButtons = bar->hasResizeThumb = false;
    bar->AddButtonEnabled = bar->RemoveButtonEnabled = true;
    // The flag is a negative one: DesignActionBar sets it at the window's left edge, while
    // DataActionBar, which starts at 238 beside another bar, leaves it out and gets the border.
    bar->BorderLeft = !(row.flags & NoLeftBorder);
    return bar;
}

QWidget* splitter(const ControlRow& row, QWidget* parent) {
    auto* s = new Splitter(parent);
    s->MinTopLeft = row.minTopLeft;
    s->MinBottomRight = row.minBottomRight;
    return s;
}

// The editor fields: normal view, "System" at the row's size, black text on the fields'
// blue-grey, margins of 0.06 inch (no bottom margin but on the log), a US Letter page.
QWidget* editorField(const ControlRow& row, QWidget* parent) {
    // SQL fields colour their text; plain fields do not. Both wrap their lines.
    CodeEditField* field = row.kind == Kind::CodeField ? static_cast<CodeEditField*>(new SQLiteEditField(parent))
                                                       : new SimpleEditField(parent);
    FieldLook look;
    // A size of 0 means the row gave none. The log asks for 12 and the other editor rows for 13,
    // so the fallback serves a new row that leaves the size out.
    look.fontSize = row.fontSize > 0 ? row.fontSize : 13;
    look.background = Color(0xA0, 0xAD, 0xCD);
    look.readOnly = row.flags & ReadOnly;
    look.keywords = row.flags & AutoComplete;
    // QLatin1String compares the characters; a plain == on the two char pointers would compare
    // addresses. The match is exact, so renaming the log's row takes away its bottom margin unless
    // this literal changes with it.
    look.bottomMargin = QLatin1String(row.name) == QLatin1String("LogField") ? 0.06 : 0.0;
    look.tabStop = 0.5;
    FieldLooks::Apply(*field, look);
    // Set after Apply, so these values stand whatever the look has put there. Rows that give no
    // mode get 1, the normal view; LogField gives 0, the page view.
    field->Mode = row.mode;
    field->InvisiblesColor = Color(0x52, 0x6A, 0xFF);
    field->MarginGuideColor = Color(0xCA, 0xCA, 0xCA);
    field->InhibitSelections = false;
    field->defaultHyperLinkColor = Color(0x00, 0x00, 0xFF);
    field->defaultHyperLinkColorVisited = Color(0x80, 0x00, 0x80);
    field->defaultHyperLinkColorRollover = Color(0xFF, 0x00, 0x00);
    field->defaultHyperLinkColorDisabled = Color(0xCC, 0xCC, 0xCC);
    field->setFocusPolicy(Qt::StrongFocus);  // the read-only log too: its text can be selected and copied
    return field;
}

// A code field's vertical bar: the field binds it as it opens (WDatabase::openFields) and
// shows it only while the text is taller than the field.
QWidget* fieldScrollBar(QWidget* parent) {
    auto* bar = new FTScrollbar(Qt::Vertical, parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true);
    // An explicit hide keeps the bar hidden when its parent is shown; without it Qt would show the
    // bar together with the parent.
    bar->setVisible(false);
    return bar;
}

QWidget* grid(const ControlRow& row, QWidget* parent) {
    auto* g = new InfiniteListBox(parent);
    g->setHeaderHeight(20);
    g->setRowHeight(18);
    g->ColumnsResizable = false;
    g->MinResizedColumnWidth = 50;
    g->Sortable = true;
    g->VerticalSeparators = true;
    g->EvenRowColor = Color(0xED, 0xF3, 0xFE);
    g->OddRowColor = Color(0xFF, 0xFF, 0xFF);
    g->BorderDarkColor = Color(0xA5, 0xA5, 0xA5);
    g->BorderLightColor = Color(0xC3, 0xC3, 0xC3);
    g->PopOverEnabled = true;
    g->PopOverControlVisible = false;
    g->TextFont = QStringLiteral("System");
    g->TextSize = 0;
    // Masking leaves 16 or 0, which becomes true or false. DataListBox is the one grid whose row
    // sets the flag.
    g->allowsMultiSelect = row.flags & MultiSelect;
    return g;
}

QWidget* listBox(const ControlRow& row, QWidget* parent) {
    auto* list = new QTableWidget(0, row.columns, parent);
    list->horizontalHeader()->setVisible(false);
    list->verticalHeader()->setVisible(false);
    // Rows ask for 36 (filters), 22 (design details) or 20; a row that leaves the height at 0 gets
    // 20.
    list->verticalHeader()->setDefaultSectionSize(row.rowHeight > 0 ? row.rowHeight : 20);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(false);
    // A click still selects a row, but the keyboard stays with the control that has it.
    list->setFocusPolicy(Qt::NoFocus);
    // With two columns the first gets 250 and the last stretches over the rest, about 450 in the
    // 700 wide InternalSettingsListBox. A single column is itself the last one and fills the list.
    // The hidden header still governs these widths.
    if (row.columns == 2) list->setColumnWidth(0, 250);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

QWidget* headerBar(const ControlRow& row, QWidget* parent) {
    auto* bar = new HeaderBar(parent);
    // A row without a caption holds a null pointer, which becomes an empty title.
    bar->Title = QString::fromUtf8(row.caption ? row.caption : "");
    bar->BorderLeft = !(row.flags & NoLeftBorder);
    bar->RightBorderLighter = false;
    // DataHeader carries this flag: it lies between the data source list and the filters list,
    // where the table has no splitter.
    bar->HasVerticalResizer = row.flags & VerticalResizer;
    return bar;
}

QWidget* pushButton(const ControlRow& row, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(row.caption ? row.caption : ""), parent);
    // In a dialog Qt makes push buttons auto-default, and Enter could then press one that the user
    // did not choose.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget* box(const ControlRow& row, QWidget* parent) {
    auto* b = new SmartBox(parent);
    b->Title = QString::fromUtf8(row.caption ? row.caption : "");
    return b;
}

QWidget* progressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // Progress is set as a percentage. A range of 0 to 0 would make Qt draw a busy indicator
    // instead.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QWidget* slider(QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    // The range comes before the value because Qt clamps a value to the range in force. From 20,
    // eleven page steps of 20 reach 240, and the twelfth stops at 256.
    s->setRange(20, 256);
    s->setValue(20);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTracking(true);
    s->setTickPosition(QSlider::NoTicks);
    return s;
}

// The cell editor reads RTF or HTML alone as the code fields do, within the same limits.
QWidget* popOver(QWidget* parent) {
    auto* pop = new PopOverControl(parent);
    pop->DataField()->PlainTextOf = &FormattedText::plainTextWithinLimits;
    return pop;
}

// There is no default case on purpose of completeness: each Kind has its own, so a compiler that
// checks switches over enums can point out a new Kind without a maker.
QWidget* makeWidget(const ControlRow& row, QWidget* parent) {
    switch (row.kind) {
    case Kind::Toolbar: return new MainToolbar(parent);
    case Kind::PagePanel: return pagePanel(parent);
    case Kind::SourceList: return sourceList(parent);
    case Kind::ActionBar: return actionBar(row, parent);
    case Kind::Splitter: return splitter(row, parent);
    case Kind::CodeField:
    case Kind::TextField: return editorField(row, parent);
    case Kind::FieldScrollBar: return fieldScrollBar(parent);
    case Kind::Grid: return grid(row, parent);
    case Kind::ListBox: return listBox(row, parent);
    case Kind::HeaderBar: return headerBar(row, parent);
    case Kind::HeaderListBox: return new HeaderListBox(parent);
    case Kind::PushButton: return pushButton(row, parent);
    case Kind::Box: return box(row, parent);
    case Kind::ProgressBar: return progressBar(parent);
    case Kind::PopupMenu: return new QComboBox(parent);
    case Kind::Canvas: return new QWidget(parent);
    case Kind::Slider: return slider(parent);
    case Kind::Footer: return new FooterCanvas(parent);
    case Kind::PopOver: return popOver(parent);
    // CreateControl makes the engine before it gets here; the case keeps the switch complete.
    case Kind::ScriptEngine: return nullptr;
    }
    // Reached for a value that is no enumerator; running off the end of the function would be
    // undefined behaviour.
    return nullptr;
}

}  // namespace

// Makes the control first, then names it, then applies font and state from the flags. A parent
// that is given owns the result; with a null parent the caller does. The result is a QObject, so
// it must be cast to QWidget before it can be placed, and it is null when no maker fits the kind.
QObject* CreateControl(const ControlRow& row, QWidget* parent) {
    // The engine gets its name and nothing else: the font, the flags and the geometry of a row
    // concern widgets.
    if (row.kind == Kind::ScriptEngine) {
        auto* engine = new LuaScript(parent);
        engine->setObjectName(QString::fromLatin1(row.name));
        return engine;
    }
    QWidget* w = makeWidget(row, parent);
    if (!w) return nullptr;
    // The object name is the row's name, so RowNamed leads from a finished control back to its
    // row.
    w->setObjectName(QString::fromLatin1(row.name));
    // Editor fields are left out because FieldLooks::Apply has already given them their font size.
    if (row.kind != Kind::CodeField && row.kind != Kind::TextField)
        w->setFont(row.flags & SmallFont ? ChromeStyle::smallSystemFont() : ChromeStyle::systemFont());
    // The flags only switch off. Nothing here enables or shows a control, so the hidden state that
    // fieldScrollBar sets is kept, and a toolbar made without a parent does not open as a window
    // of its own.
    if (row.flags & Disabled) w->setEnabled(false);
    if (row.flags & Hidden) w->setVisible(false);
    return w;
}

}  // namespace MainWindowLayout
