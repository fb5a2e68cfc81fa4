/*
 * Shows one database connection as a main window and ends the connection with it. The constructor
 * takes ownership of the connection; the title and the centre label are then worked out from its
 * dynamic type: server, SQLite file or neither. Both Close and the destructor close the
 * connection, so a window destroyed without Close still lets go of it.
 */
#include "app/core/WDatabase.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"

WDatabase::WDatabase(std::unique_ptr<Database> connection, const QString& key, bool hexKey, const QString& details,
                     bool isOpen)
    : db(std::move(connection)), mKey(key), mHexKey(hexKey), mDetails(details), mIsOpen(isOpen) {
    setAttribute(Qt::WA_DeleteOnClose);
    // makeTitle reads db and mDetails, which the initializer list has already filled.
    setWindowTitle(makeTitle());
    resize(900, 600);
    InstallAppMenuBar(this);
    mInfo = new QLabel(this);
    mInfo->setAlignment(Qt::AlignCenter);
    mInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const auto* sqlite = dynamic_cast<const SQLiteConnection*>(db.get());
    mInfo->setText(sqlite && !sqlite->DatabaseFile().isEmpty() ? Utils::FixedPath(sqlite->DatabaseFile())
                                                               : windowTitle());
    setCentralWidget(mInfo);
}

WDatabase::~WDatabase() {
    if (db) db->Close();
}

QString WDatabase::makeTitle() {
    if (const auto* server = dynamic_cast<const NimbraServer*>(db.get()))
        return server->DatabaseName + QStringLiteral(" @ ") + server->Host;
    // A null db or another connection type gives a null cast, hence an empty file name and the
    // in-memory title.
    const auto* sqlite = dynamic_cast<const SQLiteConnection*>(db.get());
    const QString file = sqlite ? sqlite->DatabaseFile() : QString();
    if (file.isEmpty()) {
        const qint64 n = App::instance().NumInMemory();
        return n == 1 ? QStringLiteral("In-Memory Database") : QStringLiteral("In-Memory Database %1").arg(n);
    }
    QString title = Pref::Get(QStringLiteral("SHOW_FULLPATH")).toString() == QLatin1String("1")
                        ? Utils::FixedPath(file)
                        : QFileInfo(file).fileName();
    // With the details "AES128", sales.db becomes "sales.db (AES128)".
    if (!mDetails.isEmpty()) title += QStringLiteral(" (") + mDetails + u')';
    return title;
}

void WDatabase::Close() {
    if (db) db->Close();
    if (WindowMenuManager::Count() == 0) QCoreApplication::quit();
}
