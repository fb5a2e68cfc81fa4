#pragma once
// The main window's fixed set of controls as one table: each row gives a control's name,
// class, page (or the window), container, place and size at the design size of 740 x 540,
// the window edges it is locked to, caption, font, the Edit menu items bound to it and the
// settings that set it apart from the others of its class. Rows stand in creation order:
// where two controls overlap, the later one lies in front.
//
// Positions are in window coordinates even for a control inside another (its container):
// the builder subtracts the container's place. The settings shared by a class are applied
// by the builder (ControlFactory), not repeated in the rows.

#include <QString>
#include <span>

class QObject;
class QWidget;

namespace MainWindowLayout {

enum class Kind {
    Toolbar,         // MainToolbar, the window's toolbar
    PagePanel,       // the seven pages
    SourceList,      // SourceList
    ActionBar,
    Splitter,        // Splitter
    CodeField,       // an SQL editor field (SQLiteEditField)
    TextField,       // a plain editor field (SimpleEditField)
    FieldScrollBar,  // the scroll bar an editor field drives
    Grid,            // InfiniteListBox
    ListBox,
    HeaderBar,
    HeaderListBox,
    PushButton,
    Box,             // SmartBox
    ProgressBar,
    PopupMenu,
    Canvas,
    Slider,
    Footer,          // FooterCanvas
    PopOver,         // the cell editor
    ScriptEngine,    // LuaScript, not placed
};

// Page values besides 0..6.
constexpr int kWindow = -1;
constexpr int kNotPlaced = -2;

// Edge locks (EdgeLocks::Edge values).
constexpr int L = 1, T = 2, R = 4, B = 8;

// Row flags.
enum Flag : unsigned {
    ReadOnly = 1u << 0,
    Disabled = 1u << 1,
    Hidden = 1u << 2,
    AutoComplete = 1u << 3,
    MultiSelect = 1u << 4,
    NoLeftBorder = 1u << 5,     // bars bordered top, right and bottom only
    VerticalResizer = 1u << 6,
    NoDragAndDrop = 1u << 7,
    SmallFont = 1u << 8,        // "SmallSystem" instead of "System"
};

struct ControlRow {
    const char* name;
    Kind kind;
    int page;                       // 0..6, kWindow or kNotPlaced
    const char* container = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    int locks = 0;
    const char* caption = nullptr;  // caption or title
    int fontSize = 0;               // 0: the font's standard size
    int editItems = 0;              // Edit menu items bound: 0, 6 (no Select All) or 7
    unsigned flags = 0;
    int mode = 1;                   // editor view mode: 0 page, 1 normal, 2 edit, 3 single
    int rowHeight = 0;              // list boxes
    int columns = 1;                // list boxes
    int minTopLeft = 0, minBottomRight = 0;  // splitters
};

// Every row, in creation order.
std::span<const ControlRow> Rows();
// The row of that name, or null.
const ControlRow* RowNamed(QStringView name);

// Makes the control of a row, a child of parent (null for the toolbar, which the window
// places, and the script engine), with its class's shared settings and the row's own.
// Geometry is the caller's.
QObject* CreateControl(const ControlRow& row, QWidget* parent);

}  // namespace MainWindowLayout
