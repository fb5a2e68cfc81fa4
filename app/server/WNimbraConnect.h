#pragma once
// WNimbraConnect: the modal dialog "Connect to Nimbra". The user types a server's address,
// account and options; Connect makes a new NimbraServer from them, connects it and hands it
// on: to a new main window when a database was named, otherwise to the server's database
// list (WDatabaseList), which opens the main window on the database chosen there.
//
// The caller (App::ConnectNimbra) runs it through UiService and reads `result`: true only
// when a main window opened from it. Cancel, Escape, the close box and a cancelled database
// list leave it false; the connection of a cancelled list is closed.
//
// Defaults: the user name and the password come from settings (DefaultUserName,
// DefaultPassword), each "pekul" while unset. The dialog writes nothing: no setting, no
// favourite (the main window records the server when it closes). A typed password goes to
// the connection only; it is never stored, logged or shown (both password fields are
// masked).
//
// Encryption rows and the codes they set: NONE 0, SSL 8, AES128 3, AES192 4, AES256 5; the
// "-" row is a separator that cannot be chosen. The certificate group is enabled, and
// passed to the connection, only with SSL.
//
// Connecting blocks until the server answers, fails or the time-out ends; meanwhile the
// progress wheel turns, the dialog takes no input and Escape stops the attempt quietly.

#include <QDialog>
#include <QString>
#include <memory>

class NimbraServer;
class ProgressWheel;
class PushButtonFixed;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WNimbraConnect : public QDialog {
    Q_OBJECT

public:
    explicit WNimbraConnect(QWidget* parent = nullptr);
    ~WNimbraConnect() override;

    bool result = false;
    QString SSLRootCAFolderItem;  // the chosen root CA file; empty for none
    QString SSLCertFolderItem;    // the chosen certificate file; empty for none

    QLabel* HostLabel = nullptr;
    QLineEdit* HostField = nullptr;
    QLabel* UsernameLabel = nullptr;
    QLineEdit* UsernameField = nullptr;
    QLabel* PasswordLabel = nullptr;
    QLineEdit* PasswordField = nullptr;
    QLabel* DatabaseLabel = nullptr;
    QLineEdit* DBNameField = nullptr;
    QLabel* PortLabel = nullptr;
    QLineEdit* PortField = nullptr;
    QLabel* TimeoutLabel = nullptr;
    QLineEdit* TimeoutField = nullptr;
    QLabel* EncryptionLabel = nullptr;
    QComboBox* EncryptionMenu = nullptr;
    QLabel* TokenLabel = nullptr;
    QLineEdit* TokenField = nullptr;
    QLabel* SSLRootCALabel = nullptr;
    QLineEdit* SSLRootCAField = nullptr;
    QPushButton* SSLRootCAButton = nullptr;
    QLabel* SSLCertLabel = nullptr;
    QLineEdit* SSLCertField = nullptr;
    QPushButton* SSLCertButton = nullptr;
    QLabel* SSLCertKeyLabel = nullptr;
    QLineEdit* SSLCertKeyField = nullptr;
    ProgressWheel* ConnectingWheel = nullptr;
    PushButtonFixed* CancelButton = nullptr;
    PushButtonFixed* ConnectButton = nullptr;

    void ConnectButton_Action();
    void CancelButton_Action();
    void EncryptionMenu_Change();
    void SSLRootCAButton_Action();
    void SSLCertButton_Action();
    // True when host, user name and password hold text; otherwise says which is missing.
    bool SanityCheck();

    // The encryption code of a row of EncryptionMenu; -1 for the separator.
    static int EncryptionCode(int row);
    // TABLORIA_NIMBRA_USER, else the preference NIMBRA_USER, else "pekul".
    static QString DefaultUserName();
    // TABLORIA_NIMBRA_PASSWORD, else the preference NIMBRA_PASSWORD, else "pekul".
    static QString DefaultPassword();
    // Whether a connection attempt is running (the dialog then takes no input).
    bool isConnecting() const { return mConnecting; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    // A new server connection set from the fields.
    std::unique_ptr<NimbraServer> newServer() const;
    // Runs Connect with the wheel turning; false with the server's error state.
    bool connectWithWheel(NimbraServer& server);
    // Hands the connected server on; true when a main window opened.
    bool handOn(std::unique_ptr<NimbraServer> server);
    void setCertificateGroupEnabled(bool on);

    bool mConnecting = false;
};
