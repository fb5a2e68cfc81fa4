#pragma once
// The Analyze page of a main window (page 4): a statement (AnalyzeField) and the engine's
// program for it, EXPLAIN's rows, in the grid AnalyzeListBox, fed row by row from the
// result kept in mAnalyzeQuery. A click on the opcode column (index 1) shows the opcode's
// description in the cell pop-over; History... recalls an earlier statement.
//
// Exactly one statement is explained: a text of several is refused with a message and
// nothing runs (the layer's select would run them all). A text that starts with EXPLAIN
// gets no second prefix.
//
// mAnalyzeQuery: null before the first analysis and after one that failed; each analysis
// drops the previous result first. currentSeek is the grid row the result stands on (-1
// before the first seek).

#include <QString>
#include <memory>

#include "mainwindow/pages/DBPage.h"

class QImage;
class RecordSet;
struct Color;

struct AnalyzeQuery {
    std::unique_ptr<RecordSet> rs;
    QString sql;  // the text run, EXPLAIN included
    qint64 numRecords = 0;
    int numColumns = 0;
    int rowIDColumn = -1;  // 1-based, -1 for none
    qint64 currentSeek = -1;
};

class AnalyzePage : public DBPage {
public:
    explicit AnalyzePage(WDatabase& window);
    ~AnalyzePage() override;

    void AttachHandlers() override;
    void Open() override;
    FormattedText* Editor() const override;

    void AnalyzeButton_Action();
    // Runs the text (EXPLAIN included) and fills the grid.
    void PerformAnalyzeQuery(const QString& sql);
    void AnalyzeHistoryButton_Action();
    void AnalyzeField_TextChanged();
    bool AnalyzeListBox_GetData(qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                                qint64& dy, QImage& picture);
    void AnalyzeListBox_CellClick(qint64 row, qint64 column, qint64 type, bool byMouse);
    void AnalyzeListBox_Scrolled(qint64 dx, qint64 dy);

    std::unique_ptr<AnalyzeQuery> mAnalyzeQuery;

    // "12 rows and 8 columns in .003 seconds".
    static QString StatusText(qint64 rows, int columns, const QString& time);

private:
    bool seek(qint64 row);
};
