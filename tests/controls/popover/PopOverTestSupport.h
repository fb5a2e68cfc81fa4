#pragma once
// A cell editor in a shown window, the callbacks it calls recorded, and records as the
// grid owners fill them.

#include "controls/chrome/ActionBar.h"
#include "controls/popover/HexView.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"

#include <QApplication>
#include <QWidget>
#include <vector>

namespace PopOverTest {

struct PopOverHost {
    QWidget window;
    PopOverControl* pop = nullptr;
    std::vector<CellDataPtr> updates;
    std::vector<qint64> cancels;
    std::vector<CellDataPtr> externals;

    PopOverHost() {
        window.resize(900, 700);
        pop = new PopOverControl(&window);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }

    DelegatesMethods::DoUpdateCell update() {
        return [this](const CellDataPtr& d) { updates.push_back(d); };
    }
    DelegatesMethods::DoCancelCell cancel() {
        return [this](qint64 tag) { cancels.push_back(tag); };
    }
    DelegatesMethods::DoUpdateCell external() {
        return [this](const CellDataPtr& d) { externals.push_back(d); };
    }

    // Shows the record at (x, y) with all three callbacks.
    void show(const CellDataPtr& d, int x = 400, int y = 300) {
        pop->ShowPopOverAtMouseClick(d, x, y, update(), cancel(), external());
        QApplication::processEvents();
    }

    // Presses the action bar's custom button with that identifier, as the bar reports it.
    void pressCustom(const QString& identifier) { pop->ActionCanvas()->CustomButtonPressed(identifier); }
    void pressActionButton() { pop->ActionCanvas()->ActionButtonAction(); }
};

// A record as the data grid fills it: a text cell of a grid at (0, 0) without a header.
inline CellDataPtr textCell(const QString& value, qint64 tag = CellData::kTagOther) {
    auto d = std::make_shared<CellData>();
    d->tag = tag;
    d->currentValue = value;
    d->rowID = QStringLiteral("12");
    d->tableName = QStringLiteral("t");
    d->columnName = QStringLiteral("c");
    d->listBoxTag = CellData::kDataGrid;
    d->listBoxWidth = 800;
    d->listBoxHeight = 600;
    return d;
}

inline CellDataPtr blobCell(const QByteArray& bytes) {
    auto d = textCell(QString(), CellData::kTagBlob);
    d->currentBlob = bytes;
    return d;
}

inline void key(QWidget* w, Qt::Key k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

}  // namespace PopOverTest
