#pragma once
// Opening the window's cell editor over a grid cell: the part the Data and SQL pages share.
// The page fills what names the cell (table, column, key); this fills the rest of the cell
// record from the grid and the value, places the pop-over at the cell (or at the mouse) and
// shows it with the page's callbacks.

#include <QString>
#include <functional>

#include "controls/popover/CellData.h"

class Database;
class DatabaseField;
class InfiniteListBox;
class WDatabase;

namespace CellPopOver {
// A clicked cell can be edited only when the grid names its row and its one table; when
// it cannot, the window's status line says why. Both grids ask this first.
bool Editable(WDatabase& window, const QString& rowID, const QString& tableName);

struct Callbacks {
    std::function<void(const CellDataPtr&)> update;
    std::function<void(qint64)> cancel;
    std::function<void(const CellDataPtr&)> externalEditor;
};

void Show(WDatabase& window, InfiniteListBox& grid, const CellDataPtr& d, const DatabaseField& value, bool byMouse,
          Callbacks callbacks);

// A press on a cell of grid, whose editor tag is listBoxTag, while the editor shows over
// it (InfiniteListBox::PressWhileEditing): a press on the cell it shows keeps it; an editor
// that holds no change of the user's (as after a commit that moved on to the next cell)
// closes, and the press goes on to open the clicked cell; one that holds a change stays
// and says so. Nothing goes on while the editor is hidden but the grid still marked (its
// commit is being written).
bool PressWhileShown(WDatabase& window, InfiniteListBox& grid, qint64 listBoxTag, qint64 row, qint64 column);

// The editor's new value written back as one change (ChangeScope): committed, or joined to
// a transaction the user opened, which stays open; the outcome's message on failure, when
// the owner keeps the editor open with the value (CellData::refused).
CellWriteBack::WriteOutcome Write(Database& db, const CellWriteBack::CellEdit& edit);
}  // namespace CellPopOver
