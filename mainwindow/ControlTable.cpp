/*
 * Holds the layout of the main window as constant data and gives it out whole or one row at a time
 * by name. CreateControl turns a row into a control, reading its kind, caption, font, flags and
 * class settings, while the place and size are left to its caller. A row that names a container
 * stands after that container's row, so a single pass from first to last finds each container
 * already made. Fields that a row leaves out take the defaults of ControlRow, and those it gives
 * must follow the order in which ControlRow declares them.
 */
#include "mainwindow/ControlTable.h"

#include "platform/Text.h"

namespace MainWindowLayout {

namespace {

using K = Kind;

// Two creation blocks run one after the other: the first from DBToolbar to AnalyzeField,
// the second from AnalyzeScrollBar to Lua; a few controls of the first pages (the Design
// details and the SQL buttons) are made in the second.
const ControlRow kRows[] = {
    // ---- first block -------------------------------------------------------------------
    {.name = "DBToolbar", .kind = K::Toolbar, .page = kWindow},
    {.name = "DBPagePanel", .kind = K::PagePanel, .page = kWindow, .width = 740, .height = 520, .locks = L | T | R | B},
    {.name = "DesignListbox", .kind = K::SourceList, .page = 0, .width = 240, .height = 501, .locks = L | T | B},
    {.name = "DesignActionBar", .kind = K::ActionBar, .page = 0, .top = 500, .width = 239, .height = 20,
     .locks = L | B, .flags = NoLeftBorder},
    {.name = "DesignSplitter", .kind = K::Splitter, .page = 0, .left = 239, .top = 389, .width = 501, .height = 12,
     .locks = L | R | B, .minTopLeft = 120, .minBottomRight = 80},
    {.name = "DesignEditField", .kind = K::CodeField, .page = 0, .left = 238, .top = 402, .width = 503, .height = 118,
     .locks = L | R | B, .fontSize = 13, .editItems = 7, .flags = ReadOnly},
    {.name = "DesignScrollBar", .kind = K::FieldScrollBar, .page = 0, .container = "DesignEditField", .left = 719,
     .top = 413, .width = 16, .height = 95, .locks = R | B},
    {.name = "DataSourceListbox", .kind = K::SourceList, .page = 1, .width = 240, .height = 355, .locks = L | T | B},
    {.name = "DataFiltersActionBar", .kind = K::ActionBar, .page = 1, .top = 500, .width = 239, .height = 20,
     .locks = L | B, .flags = NoLeftBorder},
    {.name = "DataFiltersListbox", .kind = K::ListBox, .page = 1, .top = 373, .width = 239, .height = 127,
     .locks = L | B, .rowHeight = 36},
    {.name = "DataActionBar", .kind = K::ActionBar, .page = 1, .left = 238, .top = 500, .width = 503, .height = 20,
     .locks = L | R | B},
    {.name = "DataListBox", .kind = K::Grid, .page = 1, .left = 238, .width = 503, .height = 390,
     .locks = L | T | R | B, .flags = MultiSelect},
    {.name = "DataSplitter", .kind = K::Splitter, .page = 1, .left = 239, .top = 390, .width = 501, .height = 12,
     .locks = L | R | B, .minTopLeft = 150, .minBottomRight = 80},
    {.name = "DataSQL", .kind = K::CodeField, .page = 1, .left = 238, .top = 402, .width = 503, .height = 99,
     .locks = L | R | B, .fontSize = 13, .editItems = 7, .flags = ReadOnly},
    {.name = "DataScrollBar", .kind = K::FieldScrollBar, .page = 1, .container = "DataSQL", .left = 716, .top = 416,
     .width = 16, .height = 72, .locks = R | B},
    {.name = "SQLListBox", .kind = K::Grid, .page = 2, .top = 140, .width = 740, .height = 380,
     .locks = L | T | R | B},
    {.name = "DataHeader", .kind = K::HeaderBar, .page = 1, .top = 354, .width = 239, .height = 20, .locks = L | B,
     .caption = "Filters", .flags = NoLeftBorder | VerticalResizer},
    {.name = "SQLSplitter", .kind = K::Splitter, .page = 2, .left = 120, .top = 130, .width = 501, .height = 9,
     .locks = L | R, .minTopLeft = 110, .minBottomRight = 100},
    {.name = "SQLField", .kind = K::CodeField, .page = 2, .left = -1, .width = 629, .height = 128, .locks = L | T | R,
     .fontSize = 13, .editItems = 7, .flags = AutoComplete},
    {.name = "SQLScrollBar", .kind = K::FieldScrollBar, .page = 2, .container = "SQLField", .left = 603, .top = 43,
     .width = 16, .height = 72, .locks = R | B},
    {.name = "IntegrityBox", .kind = K::Box, .page = 3, .left = 20, .top = 14, .width = 700, .height = 184,
     .locks = L | T | R, .caption = "Integrity Check"},
    {.name = "IntegrityCheckProgressBar", .kind = K::ProgressBar, .page = 3, .container = "IntegrityBox", .left = 40,
     .top = 51, .width = 568, .height = 20, .locks = L | T | R},
    {.name = "IntegrityCheckField", .kind = K::TextField, .page = 3, .container = "IntegrityBox", .left = 38, .top = 83,
     .width = 572, .height = 100, .locks = L | T | R, .fontSize = 13, .editItems = 6,
     .flags = ReadOnly | NoDragAndDrop},
    {.name = "IntegrityCheckButton", .kind = K::PushButton, .page = 3, .container = "IntegrityBox", .left = 620,
     .top = 51, .width = 80, .height = 20, .locks = T | R, .caption = "Start", .flags = SmallFont},
    {.name = "InternalSettingsBox", .kind = K::Box, .page = 3, .left = 20, .top = 210, .width = 700, .height = 298,
     .locks = L | T | R | B, .caption = "Internal Settings"},
    {.name = "InternalSettingsListBox", .kind = K::ListBox, .page = 3, .container = "InternalSettingsBox", .left = 20,
     .top = 233, .width = 700, .height = 275, .locks = L | T | R | B, .flags = SmallFont, .rowHeight = 20,
     .columns = 2},
    {.name = "LogBox", .kind = K::Box, .page = 6, .left = 20, .top = 14, .width = 700, .height = 494,
     .locks = L | T | R | B, .caption = ""},
    {.name = "LogField", .kind = K::CodeField, .page = 6, .container = "LogBox", .left = 20, .top = 37, .width = 700,
     .height = 471, .locks = L | T | R | B, .fontSize = 12, .editItems = 7, .flags = ReadOnly, .mode = 0},
    {.name = "LogScrollbar", .kind = K::FieldScrollBar, .page = 6, .container = "LogField", .left = 659, .top = 167,
     .width = 16, .height = 100, .locks = L | T},
    {.name = "AnalyzeField", .kind = K::CodeField, .page = 4, .left = -1, .width = 629, .height = 128,
     .locks = L | T | R, .fontSize = 13, .editItems = 7, .flags = AutoComplete},
    // ---- second block ------------------------------------------------------------------
    {.name = "AnalyzeScrollBar", .kind = K::FieldScrollBar, .page = 4, .container = "AnalyzeField", .left = 603,
     .top = 44, .width = 16, .height = 72, .locks = R | B},
    {.name = "AnalyzeSplitter", .kind = K::Splitter, .page = 4, .left = 120, .top = 130, .width = 501, .height = 9,
     .locks = L | R, .minTopLeft = 100, .minBottomRight = 100},
    {.name = "AnalyzeListBox", .kind = K::Grid, .page = 4, .top = 140, .width = 740, .height = 380,
     .locks = L | T | R | B},
    {.name = "ChartGeneratorBox", .kind = K::Box, .page = 5, .left = 20, .top = 14, .width = 700, .height = 147,
     .locks = L | T | R, .caption = "Chart Generator"},
    {.name = "ChartEditField", .kind = K::CodeField, .page = 5, .container = "ChartGeneratorBox", .left = 38, .top = 48,
     .width = 556, .height = 104, .locks = L | T | R, .fontSize = 13, .editItems = 7, .flags = AutoComplete},
    {.name = "ChartScrollBar", .kind = K::FieldScrollBar, .page = 5, .container = "ChartEditField", .left = 485,
     .top = 63, .width = 16, .height = 72, .locks = R | B},
    {.name = "ChartSettingsButton", .kind = K::PushButton, .page = 5, .container = "ChartGeneratorBox", .left = 606,
     .top = 107, .width = 100, .height = 20, .locks = T | R, .caption = "Settings...", .flags = SmallFont},
    {.name = "ChartTypeButton", .kind = K::PopupMenu, .page = 5, .container = "ChartGeneratorBox", .left = 606,
     .top = 48, .width = 100, .height = 20, .locks = T | R, .flags = SmallFont},
    {.name = "DesignDetailsListBox", .kind = K::ListBox, .page = 0, .left = 238, .top = 20, .width = 503,
     .height = 370, .locks = L | T | R | B, .flags = SmallFont, .rowHeight = 22},
    {.name = "DesignDetailsListBoxHeader", .kind = K::HeaderListBox, .page = 0, .left = 238, .top = -1, .width = 503,
     .height = 22, .locks = L | T | R},
    {.name = "ChartCanvas", .kind = K::Canvas, .page = 5, .left = 20, .top = 173, .width = 700, .height = 335,
     .locks = L | T | R | B},
    {.name = "AnalyzeButton", .kind = K::PushButton, .page = 4, .left = 640, .top = 10, .width = 80, .height = 20,
     .locks = T | R, .caption = "Analyze", .flags = SmallFont},
    {.name = "ChartGenerateButton", .kind = K::PushButton, .page = 5, .left = 606, .top = 134, .width = 100,
     .height = 20, .locks = T | R, .caption = "Generate", .flags = SmallFont},
    {.name = "ChartSubTypeButton", .kind = K::PopupMenu, .page = 5, .left = 606, .top = 73, .width = 100,
     .height = 20, .locks = T | R, .flags = SmallFont},
    {.name = "SQLExecuteButton", .kind = K::PushButton, .page = 2, .left = 640, .top = 9, .width = 80, .height = 20,
     .locks = T | R, .caption = "Execute", .flags = SmallFont},
    {.name = "SQLExportButton", .kind = K::PushButton, .page = 2, .left = 640, .top = 80, .width = 80, .height = 20,
     .locks = T | R, .caption = "Export", .flags = SmallFont | Disabled},
    {.name = "SQLQueryPlanButton", .kind = K::PushButton, .page = 2, .left = 640, .top = 106, .width = 80,
     .height = 20, .locks = T | R, .caption = "Plan", .flags = SmallFont},
    {.name = "AnalyzeHistoryButton", .kind = K::PushButton, .page = 4, .left = 640, .top = 36, .width = 80,
     .height = 20, .locks = T | R, .caption = "History...", .flags = SmallFont},
    {.name = "SQLHistoryButton", .kind = K::PushButton, .page = 2, .left = 640, .top = 36, .width = 80,
     .height = 20, .locks = T | R, .caption = "History...", .flags = SmallFont},
    {.name = "RowHeightSlider", .kind = K::Slider, .page = 1, .left = 654, .top = 501, .width = 80, .height = 23,
     .locks = R | B},
    {.name = "FooterField", .kind = K::Footer, .page = kWindow, .top = 520, .width = 740, .height = 21,
     .locks = L | R | B},
    {.name = "EditCellPopControl", .kind = K::PopOver, .page = kWindow, .left = 779, .top = -242, .width = 278,
     .height = 199, .locks = L | T, .flags = Hidden},
    {.name = "Lua", .kind = K::ScriptEngine, .page = kNotPlaced},
};

}  // namespace

// A view of the table itself, not a copy: the span takes its length from the array, so a new row
// needs no count to be changed. The array is constant and lives as long as the program, so the
// span and pointers into it stay valid. Moving a row changes the stacking: ChartGenerateButton and
// ChartSubTypeButton name no container although they lie within ChartGeneratorBox (the button
// spans 606 to 706 across and 134 to 154 down, the box 20 to 720 and 14 to 161), and only their
// later place in the table keeps them in front of it.
std::span<const ControlRow> Rows() { return kRows; }

// Searches from the first row on and answers with a pointer into the table, which the caller must
// not delete and may keep for the whole run. The same name gives the same pointer each time, so
// two results can be compared as pointers, and the distance from Rows().data() is the row's place
// in the creation order. Names must differ by more than upper and lower case: of two that do not,
// the later row could not be found.
const ControlRow* RowNamed(QStringView name) {
    // The loop variable has to be a reference, since its address is returned; the address of a
    // copy would be invalid as soon as the loop ends. Ignoring case matters because the table
    // spells alike parts in two ways, "DesignListbox" beside "DataListBox" and "LogScrollbar"
    // beside "SQLScrollBar"; asking for "LogScrollBar" still finds the log's row. The whole name
    // has to match, which keeps DesignDetailsListBox apart from DesignDetailsListBoxHeader. The
    // row's name is converted anew for each comparison, so a caller that needs a row often does
    // better to keep the pointer.
    for (const ControlRow& row : kRows)
        if (Text::equalsIgnoreCase(QString::fromLatin1(row.name), name)) return &row;
    // An unknown name is an ordinary answer here, not an error, so the caller has to test for null
    // before using the row. Object names in the window can lack a row: the pages "DBPagePanel.0"
    // to "DBPagePanel.6" are named by the factory, and only "DBPagePanel" itself is in the table.
    return nullptr;
}

}  // namespace MainWindowLayout
