#pragma once
// WPrint: the window in which printing of a database starts. It lists one row "Internals"
// (the schema) and one row per user table, each with the statement whose result prints;
// the user selects rows, may edit a row's name or statement in place (a double click edits
// the selected row's cell in the column under the pointer), sets the options and presses
// "Print", which copies the selected rows into selName and selSQL and runs the preview
// modally over this window.
//
// One shared instance (instance()): made when none exists, ended when it closes, so every
// opening starts from the layout defaults and a freshly read table list. It lets go of its
// connection when it closes and SetUp gives it one again, so it never holds the connection
// of a window that is gone.
//
// The reports read the options through PrintOptions: the window registers itself with
// PrintOptionsSource while it lives, and a build takes the values once at its start.
//
// The logo is read with the report layer's picture limits (size declared by the file, then
// an allocation limit), so a hostile file cannot make the reader allocate without bound; a
// file that is not a picture shows the placeholder again and a message says so.

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>

#include "platform/Color.h"
#include "printing/PrintOptions.h"

class Database;
class EdgeLocks;
class HeaderListBox;
class PushButtonFixed;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class SmartBox;
class SmartColorWell;

class WPrint : public QDialog, public PrintOptions {
    Q_OBJECT

public:
    // The shared instance, made (with the layout defaults, invisible) when there is none.
    // A parent given moves the instance into that window.
    static WPrint* instance(QWidget* parent = nullptr);
    // The shared instance when one exists, else null.
    static WPrint* existing();
    // File > Print of a main window: the shared instance within that window, set up for its
    // connection and run modally; it is closed (and gone) when this returns.
    static void ShowForDatabase(QWidget* window, Database& connection);

    ~WPrint() override;

    // Keeps the connection and fills the list.
    void SetUp(Database* connection);
    // Appends the rows: "Internals" and every user table by name; no row selected.
    void SetUpListBox();
    // Copies the selected rows into selName and selSQL and shows the preview modally.
    void DoPrint();
    // The grey placeholder on the logo canvas; no logo.
    void ClearLogo();
    // Reads the file as the logo and shows it reduced; a file that is no picture shows the
    // placeholder again and says so.
    void LoadLogo(const QString& path);
    // Fills the font and size popups, once per instance.
    void BuildFontPopup();

    // The picture resized by mode (0 exact, 1 percentages, 2 fit inside without enlarging,
    // 4 refused with a message; others leave the size at 0 x 0, which answers the picture
    // itself) over the background colour. A null picture, a size of 0 on one side only or a
    // size over the picture limits give a null picture.
    static QImage Resize(const QImage& picture, qint64 width, qint64 height, qint64 mode, const Color& background);
    static QImage PictureResize(const QImage& picture, qint64 width, qint64 height, const Color& background);

    // The frame of the printing windows: a movable, resizable modal window with close,
    // minimise and maximise buttons.
    static void SetUpWindow(QDialog& window, const QString& title, const QSize& size, const QSize& minimum);

    // PrintOptions: the controls' state now, the logo and the connection.
    PrintOptionValues values() const override;

    // The connection to print from; null while the window is closed.
    Database* db = nullptr;
    // The logo at the full size of its file; null for none.
    ReportPictureRef Logo;
    bool mFontBuilt = false;
    QStringList selName;
    QStringList selSQL;

    // The controls, in creation order.
    QTableWidget* TablesListbox = nullptr;
    PushButtonFixed* PrintButton = nullptr;
    PushButtonFixed* CancelButton = nullptr;
    SmartBox* PrintGroupBox = nullptr;
    QLabel* PaperFormatLabel = nullptr;
    QComboBox* PopupFormat = nullptr;
    QLabel* OrientationLabel = nullptr;
    QComboBox* PopupOrientation = nullptr;
    QCheckBox* CheckScale = nullptr;
    QCheckBox* CheckGrid = nullptr;
    QLabel* LogoLabel = nullptr;
    QLabel* LogoCanvas = nullptr;
    QCheckBox* CheckPrintSQL = nullptr;
    SmartColorWell* HeaderColorWell = nullptr;
    SmartColorWell* EvenRowColorWell = nullptr;
    SmartColorWell* OddRowColorWell = nullptr;
    QPushButton* ChooseLogoButton = nullptr;
    QCheckBox* CheckPrintNames = nullptr;
    QPushButton* ClearLogoButton = nullptr;
    QCheckBox* CheckChangeFont = nullptr;
    QComboBox* FontPopupMenu = nullptr;
    QComboBox* FontSizePopupMenu = nullptr;
    HeaderListBox* PrintListBoxHeader = nullptr;

    // The background of a row: even rows (the first one included) light blue.
    static bool TablesListbox_CellBackgroundPaint(int row, QColor& color);
    // Edits the cell of the selected row in the given column (0 name, 1 statement); nothing
    // without a selected row or outside both columns.
    void TablesListbox_DoubleClick(int column);
    // "Select All Tables" (tag 1) and "Unselect All Tables" (tag 2) at a screen position.
    bool TablesListbox_ConstructContextualMenu(const QPoint& globalPos);
    bool TablesListbox_ContextualMenuAction(int tag);
    void TablesListbox_Change();
    void PrintButton_Action();
    void CancelButton_Action();
    void ChooseLogoButton_Action();
    void ClearLogoButton_Action();
    void CheckChangeFont_Action();

    // The first selected row, or -1.
    int selectedRow() const;

    static constexpr int kRowHeight = 24;
    static constexpr int kLogoBackground = 0xEAEAEA;

protected:
    void done(int result) override;

private:
    explicit WPrint(QWidget* parent);
    void Layout();
    void appendRow(const QString& name, const QString& sql);
    void paintRows();

    EdgeLocks* mLocks = nullptr;
    static QPointer<WPrint> mShared;
};
