#pragma once
// A main window on a database file that the sqlite3 tool made, with the Data page, its
// grid and its controls at hand, and the tool to read the file back.

#include <QImage>
#include <QTableWidget>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/HeaderBar.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/CodeEditField.h"
#include "mainwindow/pages/data/DataPage.h"
#include "platform/Color.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"

class DataFixture {
public:
    // Makes the file with the tool's script and opens it in a window (on the Data page).
    WDatabase* open(const QString& script, const QString& name = QStringLiteral("data.db")) {
        path = f.file(name);
        SqliteTool::run(path, script.isEmpty() ? QStringLiteral("PRAGMA user_version;") : script);
        w = f.showFile(path);
        return w;
    }
    DataPage& page() const { return w->dataPage(); }
    InfiniteListBox* grid() const { return w->DataListBox(); }
    SourceList* tree() const { return w->DataSourceListbox(); }
    QTableWidget* filters() const { return w->DataFiltersListbox(); }
    DataQuery* query() const { return page().mDataQuery.get(); }
    QStringList tool(const QString& script) const { return SqliteTool::lines(path, script); }
    // The tool's single answer as a number.
    qint64 toolNumber(const QString& script) const {
        const QStringList out = tool(script);
        return out.isEmpty() ? -1 : out.first().toLongLong();
    }
    QString status() const { return w->FooterField()->mMessage; }
    QString sql() const { return w->DataSQL()->text(); }

    // Shows an object as a selection of its tree item would.
    bool show(const QString& name, qint64 kind = 1) { return page().SelectDataSourceListBox(name, kind, QString(), true); }

    // What the grid gets for a cell.
    struct Cell {
        QString text;
        Color colour;
        qint64 dx = 0, dy = 0;
        QImage picture;
        bool isPicture = false;
    };
    Cell cell(qint64 row, qint64 column) const {
        Cell c;
        const qint64 type = column < qint64(grid()->columns().size()) ? grid()->columns()[size_t(column)].type : 92;
        c.isPicture = page().DataListBox_GetData(row, column, type, c.text, c.colour, c.dx, c.dy, c.picture);
        return c;
    }
    QString text(qint64 row, qint64 column) const { return cell(row, column).text; }

    // Answers the next yes/no question.
    void answerYes(bool yes) { f.ui.buttonAnswers.push_back(yes ? 0 : 1); }

    MainWindowFixture f;
    WDatabase* w = nullptr;
    QString path;
};
