#pragma once
// WDatabaseList: the databases of a connected Nimbra server ("SHOW DATABASES;"), one of
// which the user picks. Connect (the button, Return or a double-click) switches the
// connection to it with USE DATABASE (the name quoted as an identifier, inner double quotes
// doubled), hands the connection to a new main window and closes the list.
//
// The list owns the connection until a main window takes it; after a cancelled list, the
// creator takes it back (takeServer) and decides what becomes of it. A failed USE DATABASE
// shows the server's message alone and leaves the list as it was. The rows keep the
// server's order and hold the names as the server sent them.

#include <QDialog>
#include <memory>

class EdgeLocks;
class HeaderListBox;
class NimbraServer;
class PushButtonFixed;
class QListWidget;

class WDatabaseList : public QDialog {
    Q_OBJECT

public:
    explicit WDatabaseList(std::unique_ptr<NimbraServer> server, QWidget* parent = nullptr);
    ~WDatabaseList() override;

    // The connection, until a main window takes it.
    std::unique_ptr<NimbraServer> db;

    HeaderListBox* TitleField = nullptr;
    QListWidget* dbListbox = nullptr;
    PushButtonFixed* ConnectButton = nullptr;
    PushButtonFixed* CancelButton = nullptr;

    void SetUpListBox();
    void DoConnect();
    void dbListbox_Change();
    void ConnectButton_Action() { DoConnect(); }
    void dbListbox_DoubleClick() { DoConnect(); }
    void CancelButton_Action() { reject(); }

    // Whether a main window opened on the chosen database.
    bool opened() const { return mOpened; }
    // The connection when no main window took it (null otherwise).
    std::unique_ptr<NimbraServer> takeServer();

private:
    EdgeLocks* mLocks = nullptr;
    bool mOpened = false;
};
