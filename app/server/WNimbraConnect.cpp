/*
 * Lays out the connection form and carries one attempt from typed text to an open main window.
 * Connect checks the required fields, copies the form into a fresh NimbraServer, connects it while
 * events keep running, then passes ownership of it to a main window or to the database list. While
 * the attempt runs, mConnecting turns away a second Connect, the Return key and reject(). The
 * field result is written after connecting and again after handing on, so its last value tells
 * whether a main window opened.
 */
#include "app/server/WNimbraConnect.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <limits>

#include "app/core/App.h"
#include "app/crash/ProgressWheel.h"
#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/prefs/Pref.h"
#include "app/server/WDatabaseList.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/grid/GridText.h"
#include "platform/KeyState.h"
#include "platform/UiService.h"
#include "platform/db/NimbraServer.h"

namespace {

const QString kDefaultAccount = QStringLiteral("pekul");

// The environment variable, else the preference, else the default; an empty value counts
// as unset.
QString accountSetting(const char* environment, const char* preference) {
    // qEnvironmentVariable gives an empty string for an unset variable, so one test covers both
    // unset and set to nothing.
    const QString fromEnvironment = qEnvironmentVariable(environment);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QString stored = Pref::Get(QLatin1String(preference)).toString();
    return stored.isEmpty() ? kDefaultAccount : stored;
}

// A number field as the connection reads it: its leading number (0 without one),
// truncated toward zero.
int numberOf(const QString& text) {
    const double value = GridText::leadingNumber(text);
    // The clamp matters because converting a double outside int's range is undefined in C++. Typed
    // text such as 12.9 gives 12.
    return int(GridText::truncClamped(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Callers pass only the horizontal alignment; vertical centring is added here, so each caption
// lines up with the field beside it.
QLabel* caption(QWidget* parent, const QString& text, const QRect& r, Qt::Alignment alignment = Qt::AlignLeft) {
    return DialogKit::label(parent, text, r, DialogKit::systemFont(true), alignment | Qt::AlignVCenter);
}

// The parent owns the field, as Qt deletes children with their parent, so the pointers kept in the
// dialog need no delete.
QLineEdit* field(QWidget* parent, const QString& text, const QRect& r) {
    auto* f = new QLineEdit(text, parent);
    f->setGeometry(r);
    return f;
}

}  // namespace

WNimbraConnect::WNimbraConnect(QWidget* parent) : QDialog(parent) {
    build();
}

WNimbraConnect::~WNimbraConnect() = default;

QString WNimbraConnect::DefaultUserName() { return accountSetting("TABLORIA_NIMBRA_USER", "NIMBRA_USER"); }

QString WNimbraConnect::DefaultPassword() { return accountSetting("TABLORIA_NIMBRA_PASSWORD", "NIMBRA_PASSWORD"); }

int WNimbraConnect::EncryptionCode(int row) {
    // The codes NimbraServer knows; row 2 is the separator.
    static const int kCodes[] = {0, NimbraServer::kSSL, -1, 3, 4, 5};
    // The index is the menu position, so this table must keep the order in which build() fills
    // EncryptionMenu. Rows outside it, including the -1 a combo box reports for no selection, also
    // give -1.
    return row >= 0 && row < int(std::size(kCodes)) ? kCodes[row] : -1;
}

void WNimbraConnect::build() {
    setWindowTitle(QStringLiteral("Connect to Nimbra"));
    setFixedSize(418, 381);
    // CustomizeWindowHint switches off the default title bar hints, so the window gets just the
    // ones listed here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setModal(true);

    HostLabel = caption(this, QStringLiteral("Hostname:"), QRect(20, 14, 80, 20));
    HostField = field(this, QStringLiteral("localhost"), QRect(112, 13, 286, 22));
    UsernameLabel = caption(this, QStringLiteral("Username:"), QRect(20, 46, 80, 20));
    UsernameField = field(this, DefaultUserName(), QRect(112, 45, 286, 22));
    PasswordLabel = caption(this, QStringLiteral("Password:"), QRect(20, 78, 80, 20));
    PasswordField = field(this, DefaultPassword(), QRect(112, 77, 286, 22));
    PasswordField->setEchoMode(QLineEdit::Password);
    DatabaseLabel = caption(this, QStringLiteral("Database:"), QRect(20, 111, 80, 20));
    DBNameField = field(this, QString(), QRect(112, 109, 286, 22));
    DialogKit::separator(this, QRect(20, 143, 378, 4));

    PortLabel = caption(this, QStringLiteral("Port:"), QRect(20, 157, 80, 20));
    PortField = field(this, QString::number(NimbraServer::kDefaultPort), QRect(112, 155, 89, 22));
    TimeoutLabel = caption(this, QStringLiteral("Timeout:"), QRect(215, 157, 68, 20), Qt::AlignRight);
    TimeoutField = field(this, QStringLiteral("25"), QRect(290, 156, 108, 22));
    EncryptionLabel = caption(this, QStringLiteral("Encryption:"), QRect(20, 189, 80, 20));
    EncryptionMenu = new QComboBox(this);
    EncryptionMenu->addItems({QStringLiteral("NONE"), QStringLiteral("SSL")});
    // The separator takes up index 2 and pushes the AES entries to rows 3 to 5, where
    // EncryptionCode looks them up.
    EncryptionMenu->insertSeparator(2);
    EncryptionMenu->addItems({QStringLiteral("AES128"), QStringLiteral("AES192"), QStringLiteral("AES256")});
    EncryptionMenu->setGeometry(112, 188, 89, 22);
    TokenLabel = caption(this, QStringLiteral("Token:"), QRect(215, 189, 68, 20), Qt::AlignRight);
    TokenField = field(this, QString(), QRect(290, 188, 108, 22));
    DialogKit::separator(this, QRect(20, 221, 378, 4));

    SSLRootCALabel = caption(this, QStringLiteral("Root CA:"), QRect(20, 237, 80, 20));
    SSLRootCAField = field(this, QString(), QRect(112, 235, 238, 22));
    // Read-only, so the text changes only through the file button, which sets the shown path and
    // SSLRootCAFolderItem together.
    SSLRootCAField->setReadOnly(true);
    SSLRootCAButton = DialogKit::button(this, QStringLiteral("..."), 362, 234, 36);
    SSLCertLabel = caption(this, QStringLiteral("SSL Cert:"), QRect(20, 269, 80, 20));
    SSLCertField = field(this, QString(), QRect(112, 267, 238, 22));
    SSLCertField->setReadOnly(true);
    SSLCertButton = DialogKit::button(this, QStringLiteral("..."), 362, 266, 36);
    SSLCertKeyLabel = caption(this, QStringLiteral("Cert Key:"), QRect(20, 301, 80, 20));
    SSLCertKeyField = field(this, QString(), QRect(112, 299, 238, 22));
    SSLCertKeyField->setEchoMode(QLineEdit::Password);
    // Row NONE is current from the start, and the menu's change signal is connected only further
    // down, so the group has to be disabled here explicitly.
    setCertificateGroupEnabled(false);
    DialogKit::separator(this, QRect(20, 333, 378, 4));

    ConnectingWheel = new ProgressWheel(this);
    ConnectingWheel->setGeometry(20, 349, 16, 16);
    ConnectingWheel->hide();
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(226, 345, 80, 20));
    ConnectButton = DialogKit::fixedButton(this, QStringLiteral("Connect"), QRect(318, 345, 80, 20));
    // As the default button, Connect is what QDialog clicks when Return is pressed; keyPressEvent
    // holds that back during an attempt.
    ConnectButton->setAutoDefault(true);
    ConnectButton->setDefault(true);

    QWidget* order[] = {HostField,     UsernameField,  PasswordField,  DBNameField,     PortField,
                        TimeoutField,  EncryptionMenu, CancelButton,   ConnectButton,   TokenField,
                        SSLRootCAField, SSLCertField,  SSLCertKeyField, SSLRootCAButton, SSLCertButton};
    // Each call links one neighbouring pair, so the array reads as the whole tab chain. It follows
    // the array and not the layout: Token, for one, comes after the Connect button.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    HostField->setFocus();

    connect(EncryptionMenu, &QComboBox::currentIndexChanged, this, [this] { EncryptionMenu_Change(); });
    connect(SSLRootCAButton, &QPushButton::clicked, this, [this] { SSLRootCAButton_Action(); });
    connect(SSLCertButton, &QPushButton::clicked, this, [this] { SSLCertButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(ConnectButton, &QPushButton::clicked, this, [this] { ConnectButton_Action(); });
    DialogKit::centreOnScreen(this);
}

// Only the enabled state changes. Text and chosen files stay, so switching to another encryption
// and back to SSL brings them back as they were.
void WNimbraConnect::setCertificateGroupEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{SSLRootCALabel, SSLRootCAField, SSLRootCAButton, SSLCertLabel,
                                                      SSLCertField, SSLCertButton, SSLCertKeyLabel, SSLCertKeyField})
        w->setEnabled(on);
}

// ---- input ------------------------------------------------------------------------------------

bool WNimbraConnect::SanityCheck() {
    // Checked in this order, and the first empty field ends the check, so the user sees one
    // message at a time. The text is not trimmed: a single blank counts as a value, in keeping
    // with newServer.
    const struct {
        const QLineEdit* field;
        const char* name;
    } required[] = {{HostField, "Hostname"}, {UsernameField, "Username"}, {PasswordField, "Password"}};
    for (const auto& r : required) {
        if (!r.field->text().isEmpty()) continue;
        Dialogs::ShowError(QStringLiteral("Please enter a valid value for %1 field.").arg(QLatin1String(r.name)),
                           QString(), this);
        return false;
    }
    return true;
}

void WNimbraConnect::EncryptionMenu_Change() {
    // Row 1 is SSL, the one row that uses certificates.
    setCertificateGroupEnabled(EncryptionMenu->currentIndex() == 1);
}

void WNimbraConnect::SSLRootCAButton_Action() {
    // A cancelled choice forgets the earlier one too.
    SSLRootCAFolderItem = UiService::instance().chooseOpenFile(this, QStringLiteral("Select the root certificate"),
                                                               QString(), QString());
    SSLRootCAField->setText(SSLRootCAFolderItem);
}

void WNimbraConnect::SSLCertButton_Action() {
    // An empty answer clears both the stored path and the field, just as for the root certificate.
    SSLCertFolderItem = UiService::instance().chooseOpenFile(this, QStringLiteral("Select the SSL certificate"),
                                                             QString(), QString());
    SSLCertField->setText(SSLCertFolderItem);
}

// ---- connecting -------------------------------------------------------------------------------

std::unique_ptr<NimbraServer> WNimbraConnect::newServer() const {
    // Starts from the server object's own defaults. An optional field left empty assigns nothing,
    // so the default stays in force.
    auto server = std::make_unique<NimbraServer>();
    // Taken as typed: blanks are part of a host, a name or a password.
    server->Host = HostField->text();
    server->UserName = UsernameField->text();
    server->Password = PasswordField->text();
    // Only an empty field keeps the default port. Text without a leading number, such as "abc",
    // sets 0.
    if (!PortField->text().isEmpty()) server->Port = numberOf(PortField->text());
    if (!TimeoutField->text().isEmpty()) server->Timeout = numberOf(TimeoutField->text());
    if (!DBNameField->text().isEmpty()) server->DatabaseName = DBNameField->text();
    const int code = EncryptionCode(EncryptionMenu->currentIndex());
    // Row 0 leaves the server's initial encryption alone, and the test for a negative code keeps
    // the separator or a missing selection from being stored.
    if (EncryptionMenu->currentIndex() != 0 && code >= 0) server->Encryption = code;
    if (!TokenField->text().isEmpty()) server->Token = TokenField->text();
    // The certificate group counts only for SSL, whatever it still holds otherwise.
    if (server->Encryption == NimbraServer::kSSL) {
        // The field's text only tells whether a file was chosen; the path passed on is the stored
        // one.
        if (!SSLRootCAField->text().isEmpty()) server->RootCertificate = SSLRootCAFolderItem;
        if (!SSLCertField->text().isEmpty()) server->SSLCertificate = SSLCertFolderItem;
        if (!SSLCertKeyField->text().isEmpty()) server->SSLCertificatePassword = SSLCertKeyField->text();
    }
    return server;
}

bool WNimbraConnect::connectWithWheel(NimbraServer& server) {
    // The connection runs the event loop while it waits, so the wheel turns and Escape can
    // stop it; the dialog refuses every other input meanwhile (see mConnecting).
    const QScopedValueRollback<bool> busy(mConnecting, true);
    // Lives just as long as this call, and the callback below holds a reference to it.
    KeyPressWatch escape;
    ConnectingWheel->show();
    server.ConnectCancelled = [&escape] { return escape.poll(); };
    const bool connected = server.Connect();
    // The server outlives this function but the key watch does not, so the callback must go before
    // returning; a later call would use a dead reference.
    server.ConnectCancelled = nullptr;
    ConnectingWheel->hide();
    return connected;
}

void WNimbraConnect::ConnectButton_Action() {
    // Events are still delivered during an attempt, so a click can arrive here again while the
    // first call is waiting.
    if (mConnecting || !SanityCheck()) return;
    // Each attempt gets its own server object, so nothing from a failed one carries over to the
    // next.
    std::unique_ptr<NimbraServer> server = newServer();
    // Connecting and the database list both run event loops in which the dialog may be destroyed.
    // The pointer then turns null, and the method leaves without reporting or closing anything.
    const QPointer<WNimbraConnect> self(this);
    result = connectWithWheel(*server);
    if (!self) return;
    if (!result) {
        // Stopped with Escape: nothing went wrong, nothing to report.
        if (server->ErrorCode() != NimbraServer::kInterrupt) Dialogs::ShowError(server->ErrorMessage(), QString(), this);
        return;  // the failed connection goes with this attempt
    }
    // Ownership leaves here, so server is null from this point on.
    result = handOn(std::move(server));
    if (!self) return;
    // A cancelled database list ends this dialog as well; it does not come back for another try.
    // The bool result belongs to this class and hides QDialog::result().
    QDialog::done(result ? QDialog::Accepted : QDialog::Rejected);
}

bool WNimbraConnect::handOn(std::unique_ptr<NimbraServer> server) {
    // newServer has already put this name into DatabaseName, so it was set before Connect ran and
    // no list is needed.
    if (!DBNameField->text().isEmpty()) {
        App::instance().showMainWindow(std::move(server), QString(), false, QString(), true);
        return true;
    }
    // The dialog goes before the list comes; the list runs modally in its place.
    hide();
    WDatabaseList list(std::move(server));
    // The list has no parent, so it is made modal to the whole application to block the other
    // windows while it runs.
    list.setWindowModality(Qt::ApplicationModal);
    UiService::instance().runDialog(&list);
    if (list.opened()) return true;
    // Nothing was chosen: the connection is of no further use.
    if (std::unique_ptr<NimbraServer> unused = list.takeServer()) unused->Close();
    // False makes ConnectButton_Action finish as rejected.
    return false;
}

void WNimbraConnect::CancelButton_Action() { reject(); }

void WNimbraConnect::reject() {
    // QDialog sends both Escape and the close box through reject(), so this one test keeps the
    // dialog open against either while the connection is in use.
    if (mConnecting) return;  // Escape stops the attempt instead (connectWithWheel)
    result = false;
    QDialog::reject();
}

void WNimbraConnect::keyPressEvent(QKeyEvent* event) {
    // Return presses Connect, which does nothing while an attempt runs.
    if (mConnecting && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) return;
    QDialog::keyPressEvent(event);
}

#include "moc_WNimbraConnect.cpp"
