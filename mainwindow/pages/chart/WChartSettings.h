#pragma once
// WChartSettings: the "Chart Settings" dialog of a main window's charts. It edits the rows
// of the table charts in the window's helper database (dbm): a title of up to two lines, a
// colour and a legend text per data series, X and Y axis labels, three switches (vertical
// legend entries, background colour, automatic scaling), the background colour and the grid
// steps. The Chart page reads the rows at each generation (ChartRequest.h).
//
// Rows of charts (cidx, ckey, cvalue): "title" 1 or 2; "legend_color", "legend_text",
// "x_label", "y_label" with the 1-based list row; "vertical_legends" and
// "automatic_scaling" "1"; "background_color" a colour text or empty; "x_grid", "y_grid" as
// typed. Colour text: "&h" and eight hex digits (alpha, red, green, blue); " " in the
// colour column means no colour chosen.
//
// Loading places the rows by their order within each key, so gaps in stored row numbers
// close up. Save deletes every row and writes the controls' state, values bound as
// parameters, inside one transaction (a failed write leaves the old rows); the dialog
// closes after Save in every case. Cancel and the close box write nothing.

#include <QDialog>
#include <QString>
#include <functional>

class ActionBar;
class HeaderListBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SmartBox;
class SQLite3Database;

class WChartSettings : public QDialog {
public:
    // chartType: the type key chosen on the Chart page; db: the window's helper database.
    WChartSettings(const QString& chartType, SQLite3Database* db, QWidget* parent = nullptr);

    void SetUpPanel();
    void SaveSettings();

    // Colour text of a colour chosen with the colour chooser.
    static QString ColourText(int red, int green, int blue);

    SQLite3Database* db = nullptr;
    QString mBackgroundColor;
    QString mChart;

    QLineEdit* Title1Field = nullptr;
    QLineEdit* Title2Field = nullptr;
    QTableWidget* ColorsListbox = nullptr;
    ActionBar* ColorsListboxActionBar = nullptr;
    QTableWidget* LabelsListbox = nullptr;
    ActionBar* LabelsListboxActionBar = nullptr;
    QCheckBox* VerticalLegendsCheck = nullptr;
    QCheckBox* BackgroundColorCheck = nullptr;
    QCheckBox* AutomaticScalingCheck = nullptr;
    QWidget* BackgroundColorCanvas = nullptr;
    QLineEdit* XGridField = nullptr;
    QLineEdit* YGridField = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The list handlers, public so the page's tests drive them as a click would.
    bool ColorsListbox_CellClick(int row, int column);
    void BackgroundColorCanvas_MouseDown();
    void ColorsListboxActionBar_AddButtonPressed();
    void LabelsListboxActionBar_AddButtonPressed();
    void RemoveSelectedRow(QTableWidget* list, ActionBar* bar);
    // The beep of a click on the swatch while "Background Color" is off; tests replace it.
    std::function<void()> SystemBeep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void listChanged(QTableWidget* list, ActionBar* bar);
    void setSwatch(QTableWidget* list, int row, const QString& colour);
};
