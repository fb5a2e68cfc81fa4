/*
 * Holds one database connection for the life of a window and answers questions about it from its
 * live state. The constructor takes the connection first, because the title is worked out from it,
 * and then attaches a menu bar. Later the connection may be swapped or closed while the window
 * stays, so the queries here allow for a null one.
 */
#include "app/core/DatabaseWindow.h"

#include <QFileInfo>
#include <QPointer>

#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "platform/VisibleText.h"
#include "platform/db/NimbraServer.h"
#include "platform/menus/QtMenuAdapter.h"
#include "platform/db/SQLite3Database.h"

DatabaseWindow::DatabaseWindow(std::unique_ptr<Database> connection, const QString& key, bool hexKey,
                               const QString& details, bool isOpen)
    : db(std::move(connection)), mKey(key), mHexKey(hexKey), mDetails(details), mIsOpen(isOpen) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A file or server name may hold bidirectional controls: shown as their escapes.
    setWindowTitle(Text::oneLineName(makeTitle()));
    // Without a running App there is no shared bar to adapt, so the window gets one installed for
    // itself.
    const std::shared_ptr<MenuBar> bar = App::exists() ? App::instance().menuBar() : nullptr;
    mMenuAdapter = bar ? new QtMenuAdapter(bar, AppCommandRouter(), this) : InstallAppMenuBar(this);
}

DatabaseWindow::~DatabaseWindow() {
    if (db) db->Close();
}

DatabaseWindow::Kind DatabaseWindow::kind() const {
    // Asked before the file test: a server has no file either and would otherwise pass for an
    // in-memory database.
    if (db && db->IsServer()) return Kind::Server;
    if (databaseFile().isEmpty()) return Kind::InMemory;
    return db && db->IsSQLCipher() ? Kind::SQLCipherFile : Kind::SQLiteFile;
}

std::shared_ptr<MenuBar> DatabaseWindow::menuBarModel() const { return mMenuAdapter->model(); }

bool DatabaseWindow::isLocal() const { return db && db->IsLocal(); }

QString DatabaseWindow::databaseFile() const {
    return db ? db->DatabaseFile() : QString();
}

QString DatabaseWindow::makeTitle() {
    if (const NimbraServer* server = db ? db->Server() : nullptr) {
        mDatabaseName = server->DatabaseName;
        return server->DatabaseName + QStringLiteral(" @ ") + server->Host;
    }
    const QString file = databaseFile();
    if (file.isEmpty()) {
        // Taken once into n, since each request may use up a number; 1 gives no suffix, 3 gives
        // "In-Memory Database 3".
        const qint64 n = App::instance().NumInMemory();
        return n == 1 ? QStringLiteral("In-Memory Database") : QStringLiteral("In-Memory Database %1").arg(n);
    }
    mDatabaseName = QFileInfo(file).fileName();
    mDatabaseFile = file;
    QString title = Pref::Get(QStringLiteral("SHOW_FULLPATH")).toString() == QLatin1String("1") ? Utils::FixedPath(file)
                                                                                                 : mDatabaseName;
    if (!mDetails.isEmpty()) title += QStringLiteral(" (") + mDetails + u')';
    return title;
}

std::function<Database*()> DatabaseWindow::connectionSource() {
    // The lambda reads db when called, so it follows replaceConnection; the QPointer turns null
    // when the window is destroyed.
    return [window = QPointer<DatabaseWindow>(this)]() -> Database* { return window ? window->db.get() : nullptr; };
}

void DatabaseWindow::replaceConnection(std::unique_ptr<Database> fresh) {
    if (db) {
        db->Close();
        // Moved, not reset, so raw pointers from GetDatabase stay valid.
        mReplaced.push_back(std::move(db));
    }
    db = std::move(fresh);
}

void DatabaseWindow::Close() {
    if (db) db->Close();
}
