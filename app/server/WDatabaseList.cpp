/*
 * Lets the user pick one database of a server connection and opens the main window on it. The
 * dialog owns the connection from construction, lists the names the server reports, and enables
 * Connect only while a row is selected. DoConnect switches the connection to the chosen database
 * and then hands it on to the main window. If the switch fails, the server's message is shown and
 * the dialog stays open with its connection, so another name can be tried.
 */
#include "app/server/WDatabaseList.h"

#include <QCoreApplication>
#include <QListWidget>

#include "app/core/App.h"
#include "app/dialogs/DialogKit.h"
#include "app/util/StripedRows.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/NimbraServer.h"
#include "schema/DatabaseExtensions.h"

WDatabaseList::WDatabaseList(std::unique_ptr<NimbraServer> server, QWidget* parent)
    : QDialog(parent), db(std::move(server)) {
    setWindowTitle(QStringLiteral("Available Databases"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setModal(true);
    resize(375, 483);
    setMinimumSize(300, 400);
    setMaximumSize(32000, 32000);

    TitleField = new HeaderListBox(this);
    TitleField->setGeometry(20, 14, 335, 22);
    TitleField->setFocusPolicy(Qt::NoFocus);
    dbListbox = new QListWidget(this);
    // The list starts at y 35 while the header ends at 14 + 22 = 36, so the two overlap by one
    // pixel. Both end at x 355, which leaves a margin of 20 in the 375 wide window.
    dbListbox->setGeometry(20, 35, 335, 396);
    dbListbox->setFont(DialogKit::smallSystemFont());
    dbListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    dbListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dbListbox->setUniformItemSizes(true);
    dbListbox->setAttribute(Qt::WA_MacShowFocusRect, false);
    dbListbox->setItemDelegate(new StripedRowsDelegate(dbListbox));
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(183, 443, 80, 20));
    ConnectButton = DialogKit::fixedButton(this, QStringLiteral("Connect"), QRect(275, 443, 80, 20));
    ConnectButton->setAutoDefault(true);
    ConnectButton->setDefault(true);
    ConnectButton->setEnabled(false);
    setTabOrder(dbListbox, ConnectButton);
    setTabOrder(ConnectButton, CancelButton);

    mLocks = new EdgeLocks(this);
    mLocks->lock(TitleField, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right);
    mLocks->lock(dbListbox, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(ConnectButton, EdgeLocks::Right | EdgeLocks::Bottom);
    mLocks->lock(CancelButton, EdgeLocks::Right | EdgeLocks::Bottom);

    connect(dbListbox, &QListWidget::itemSelectionChanged, this, [this] { dbListbox_Change(); });
    connect(dbListbox, &QListWidget::itemDoubleClicked, this, [this] { dbListbox_DoubleClick(); });
    connect(ConnectButton, &QPushButton::clicked, this, [this] { ConnectButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    DialogKit::centreOnScreen(this);
    dbListbox->setFocus();
    // Comes last because it fills the header and the list, which must exist by then.
    SetUpListBox();
}

// A connection that was never handed on is deleted here along with the dialog.
WDatabaseList::~WDatabaseList() = default;

void WDatabaseList::SetUpListBox() {
    if (!db) return;
    // A row per database the server names, in its order; only the first column counts.
    TitleField->SetHeader(QStringLiteral("Databases on ") + db->Host, dbListbox);
    std::unique_ptr<RecordSet> rs = db->SQLSelect(QStringLiteral("SHOW DATABASES;"));
    // A query without a result returns before the clear, so rows already listed stay.
    if (!rs) return;
    dbListbox->clear();
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        auto* item = new QListWidgetItem(rs->IdxField(1).StringValue(), dbListbox);
        item->setSizeHint(QSize(0, 22));
    }
}

void WDatabaseList::dbListbox_Change() { ConnectButton->setEnabled(!dbListbox->selectedItems().isEmpty()); }

void WDatabaseList::DoConnect() {
    const QList<QListWidgetItem*> selected = dbListbox->selectedItems();
    if (selected.isEmpty() || !db) return;
    const QString name = selected.first()->text();
    // The name becomes part of the statement's text rather than a bound value, so it goes through
    // SQLiteEscape first.
    db->SQLExecute(QStringLiteral("USE DATABASE ") + DatabaseExtensions::SQLiteEscape(name) + u';');
    if (db->Error()) {
        UiService::instance().showMessage(this, QCoreApplication::applicationName(), db->ErrorMessage(), QString(),
                                          MessageBoxRequest::NoIcon);
        return;
    }
    // Set only once the server has accepted the switch, and before the move below, after which db
    // must not be used here.
    db->DatabaseName = name;
    App::instance().showMainWindow(std::move(db), QString(), false, QString(), true);
    mOpened = true;
    accept();
}

// Gives up ownership and leaves db empty; SetUpListBox and DoConnect then return without doing
// anything.
std::unique_ptr<NimbraServer> WDatabaseList::takeServer() { return std::move(db); }

#include "moc_WDatabaseList.cpp"
