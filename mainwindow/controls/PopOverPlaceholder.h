#pragma once
// Where the window's cell editor pop-over (EditCellPopControl) stands until the cell editor
// exists: a hidden, empty container with the pop-over's one operation that the window calls,
// HidePopOver. Nothing ever shows it: the grids that would open it are not built yet.

#include <QWidget>

class PopOverPlaceholder : public QWidget {
public:
    explicit PopOverPlaceholder(QWidget* parent = nullptr);

    // Closes the pop-over without writing anything: hides it.
    void HidePopOver();
};
