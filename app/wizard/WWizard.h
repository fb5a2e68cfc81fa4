#pragma once
// WWizard: the start wizard. It greets the user when the program starts without a document
// (SHOW_STARTUP_WIZARD) and comes back through Window > Show Wizard. It lists the favourite
// database files and servers, and opens one of them, another file (chosen or dropped on the
// icon), a new plain, in-memory or encrypted database, or a new server connection. Every
// opening goes through App, which opens the main window; an opening that succeeds closes
// the wizard.
//
// One wizard at a time: instance() answers the open one or makes (and shows) a new one,
// which reads the favourites once for its whole life.
//
// The list's rows run in step with mName, mPath and mRowID: rows 0 to mIndexFile are
// file favourites (newest first), the rows after them server favourites (newest first);
// mIndexFile is -1 without file favourites. A server row's mPath is the server description
// (fields joined by "|"; the wizard reads the port and the user name for display and hands
// the rest on untouched, with no password in it).
//
// Failures are shown over the wizard, which stays as it was; a dismissed key prompt or
// chooser shows nothing. While a new server connection is asked for, the wizard hides; it
// comes back when no main window opened from it.
//
// Closing it with no main window open leaves the program running on its menu-bar window.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class ImageButton;
class PaintCanvas;
class PushButtonFixed;
class QLabel;
class QListWidget;
class QtMenuAdapter;
class MenuBar;
class WizardIconCanvas;

class WWizard : public QMainWindow {
public:
    // The open wizard, or a new one, shown at once.
    static WWizard* instance();
    // The open wizard, or null.
    static WWizard* existing();

    QStringList mName;
    QStringList mPath;
    QStringList mRowID;
    qint64 mIndexFile = 0;
    bool mDragOver = false;

    WizardIconCanvas* IconCanvas = nullptr;
    QLabel* MainVersion = nullptr;
    ImageButton* NewSQLiteButton = nullptr;
    ImageButton* NewInMemoryButton = nullptr;
    ImageButton* NewEncryptedButton = nullptr;
    ImageButton* ConnectNimbraButton = nullptr;
    QListWidget* FavoritesListbox = nullptr;
    PaintCanvas* WizardFooterCanvas = nullptr;
    PushButtonFixed* OpenOtherButton = nullptr;
    PushButtonFixed* CancelButton = nullptr;
    PushButtonFixed* OpenSelectedlButton = nullptr;

    void GetFavorites();
    // Opens the favourite of a row; -1 does nothing.
    void OpenSelected(qint64 row);
    // Opens file (empty: a new in-memory database); true when a main window opened (the
    // wizard then closes).
    bool OpenDatabase(const QString& file);
    void CreateDatabase(bool encrypted);
    // favourite: the selected server row; otherwise a new connection through the dialog.
    void ConnectNimbra(bool favourite);

    // Handlers.
    void Event_EnableMenuItems(MenuBar& bar);
    void FavoritesListbox_Change();
    void FavoritesListbox_DoubleClick();
    void FavoritesListbox_ConstructContextualMenu(const QPoint& position);
    void FavoritesListbox_ContextualMenuAction();
    void MainVersion_Open();
    void OpenOtherButton_Action();
    void CancelButton_Action() { close(); }
    void IconCanvas_DropObject(const QStringList& files);

    // The second line of a row: the path of a file, "with <user> username on port <port>"
    // for a server.
    QString secondLine(int row) const;
    bool isServerRow(int row) const { return row > mIndexFile; }
    int selectedRow() const;
    QtMenuAdapter* menuAdapter() const { return mMenuAdapter; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WWizard();
    void build();
    void bindMenus();

    QtMenuAdapter* mMenuAdapter = nullptr;
};
