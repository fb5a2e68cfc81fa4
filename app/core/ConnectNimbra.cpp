// Server connections: through the connection window, or from a favourite's description.

#include "app/core/App.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <limits>
#include <optional>

#include "app/AppHooks.h"
#include "app/core/DatabaseWindow.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/dialogs/WProgressDialog.h"
#include "app/util/PasswordScrambling.h"
#include "controls/grid/GridText.h"
#include "platform/Exceptions.h"
#include "platform/KeyState.h"
#include "platform/UiService.h"
#include "platform/db/NimbraServer.h"

namespace {
// Field n (from 1) of the description; empty beyond its end.
QString descriptionField(const QStringList& fields, int n) { return fields.value(n - 1); }

// The framework's reading of a number field: the leading number, 0 without one,
// truncated toward zero.
int number(const QStringList& fields, int n) {
    const double value = GridText::leadingNumber(descriptionField(fields, n));
    return int(GridText::truncClamped(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

bool App::ApplyServerDescription(NimbraServer& server, const QString& description) {
    const QStringList f = description.split(u'|');
    server.Host = descriptionField(f, 1);
    server.UserName = descriptionField(f, 3);
    const QString scrambled = descriptionField(f, 4);
    if (!scrambled.isEmpty()) server.Password = Utils::SimpleDecrypt(scrambled);
    server.DatabaseName = descriptionField(f, 5);
    server.Port = number(f, 2);
    server.Encryption = number(f, 6);
    server.Timeout = number(f, 7);
    server.LegacyProtocol = number(f, 8) == 1;
    // The certificate the favourite was saved with is the one the server must present.
    server.SSLCertificate = descriptionField(f, 9);
    return !scrambled.isEmpty();
}

bool App::ConnectNimbra() { return AppHooks::need(mHandlers.services().ConnectNimbra, "ConnectNimbra")(); }

bool App::ConnectingNimbra(const QString& description, QWidget* parentWindow) {
    // The event loop runs while connecting: a second connection started meanwhile (a
    // shortcut, a favourite) is refused, and a parent window that closes is not used.
    static bool connecting = false;
    if (connecting) return false;
    const QScopedValueRollback<bool> busy(connecting, true);
    const QPointer<QWidget> parent(parentWindow);

    auto server = std::make_unique<NimbraServer>();
    if (!ApplyServerDescription(*server, description)) {
        // Favourites keep no password: ask for it.
        const std::optional<QString> typed = UiService::instance().askText(
            parent, QStringLiteral("Connect to Nimbra Server"),
            QStringLiteral("Password of %1 on %2:").arg(server->UserName, server->Host), QString(), true);
        if (!typed) return false;
        server->Password = *typed;
    }

    bool connected = false;
    {
        // A server that does not answer would hold the program for the whole time-out:
        // Escape stops the attempt (the connection polls it while it waits).
        // Without a window to show it in, the small progress dialog stands on its own.
        KeyPressWatch escape;
        const QString message = QStringLiteral("Connecting to Nimbra server...");
        std::optional<WProgress> within;
        std::optional<WProgressDialog> alone;
        if (parent) {
            within.emplace(message, false);
            within->ShowWithin(parent);
        } else {
            alone.emplace(message, false);
            alone->show();
        }
        QCoreApplication::processEvents();  // shown before the wait begins
        server->ConnectCancelled = [&escape] { return escape.poll(); };
        connected = server->Connect();
        server->ConnectCancelled = nullptr;
        if (within) within->close();
        if (alone) alone->close();
    }
    if (connected) {
        showMainWindow(std::move(server), QString(), false, QString(), true);
        return true;
    }
    // Stopped by the user: nothing went wrong, nothing to report.
    if (server->ErrorCode() != NimbraServer::kInterrupt)
        Dialogs::ShowError(QStringLiteral("Connection error."), server->ErrorMessage(), parent);
    return false;
}
