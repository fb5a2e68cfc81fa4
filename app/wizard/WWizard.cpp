/*
 * Builds the start window, keeps the favourites behind its list, and turns buttons, double clicks,
 * menu choices and dropped files into requests to App. The constructor lays out the controls
 * first, because filling in the version and reading the favourites write into widgets made there.
 * Painting, opening and removing index the same parallel string lists by list row, so these must
 * change together. The window may be gone when a request to App returns, so the methods that make
 * one hold a QPointer to it and test that before touching a member again.
 */
#include "app/wizard/WWizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include "app/core/App.h"
#include "app/crash/CrashPictures.h"
#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WChoosePassword.h"
#include "app/menus/AppMenuBar.h"
#include "app/menus/WindowMenu.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "app/util/StripedRows.h"
#include "app/wizard/WizardIconCanvas.h"
#include "app/wizard/WizardPictures.h"
#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/ImageButton.h"
#include "controls/chrome/PushButtonFixed.h"
#include "platform/Draw.h"
#include "platform/VisibleText.h"
#include "platform/UiService.h"
#include "platform/menus/MenuBar.h"
#include "platform/menus/QtMenuAdapter.h"

namespace {

// The QPointer falls back to null when the wizard is deleted, so existing() hands out no dangling
// pointer and the next instance() makes a fresh window.
QPointer<WWizard>& sharedWizard() {
    static QPointer<WWizard> wizard;
    return wizard;
}

const QString kRemoveFavorite = QStringLiteral("Remove from Favorites");

// A favourite's row: the stripe, the list's selection, then two lines of its own (the
// cells hold no text).
class FavoriteRowDelegate : public StripedRowsDelegate {
public:
    explicit FavoriteRowDelegate(WWizard* wizard) : StripedRowsDelegate(wizard), mWizard(wizard) {}

    // Only the height matters, as a list view stretches its rows to the viewport's width. The 40
    // pixels hold both baselines, at 16 and 30.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(0, 40); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        // The text comes from the wizard's lists, not from the model, so a row they do not cover
        // is skipped instead of read out of range.
        if (row < 0 || row >= mWizard->mName.size()) return;
        paintStripe(painter, option, row);
        const bool selected = option.state & QStyle::State_Selected;
        // Filled after the stripe so that it covers it; both lines of text then switch to light
        // colours.
        if (selected) painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
        const QRect r = option.rect;
        // The clip and fonts set below must not leak into the next row, drawn with the same
        // painter. The clip also cuts off a long name, which is not elided.
        painter->save();
        painter->setClipRect(r);
        painter->setFont(DialogKit::systemFont(true));
        Draw::textAtBaseline(*painter, mWizard->mName.at(row), r.left() + 4, r.top() + 16,
                             selected ? Colors::White : Color(0x3C, 0x3C, 0x3C));
        const QFont small = DialogKit::smallSystemFont();
        painter->setFont(small);
        // The 8 pixels are the left inset of 4 and as much again on the right: in a row 230 wide
        // the text is shortened to 222.
        const QString second = QFontMetrics(small).elidedText(mWizard->secondLine(row), Qt::ElideRight, r.width() - 8);
        Draw::textAtBaseline(*painter, second, r.left() + 4, r.top() + 30,
                             selected ? Color(0xF2, 0xF2, 0xF2) : Color(0x87, 0x87, 0x87));
        painter->restore();
    }

private:
    WWizard* mWizard;
};

ImageButton* imageButton(QWidget* parent, const QRect& r, const QString& text, const QString& details,
                         const char* picture) {
    auto* b = new ImageButton(parent);
    b->setGeometry(r);
    b->Text = text;
    b->Details = details;
    // The application's ratio is the highest among the screens, so a picture loaded once here has
    // enough pixels for whichever screen the window is on.
    b->Image = WizardPictures::Load(QLatin1String(picture), qApp->devicePixelRatio());
    return b;
}

}  // namespace

WWizard* WWizard::instance() {
    if (!sharedWizard()) {
        sharedWizard() = new WWizard();
        sharedWizard()->show();
    }
    return sharedWizard();
}

WWizard* WWizard::existing() { return sharedWizard(); }

WWizard::WWizard() : QMainWindow(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the wizard as the last visible window must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    build();
    bindMenus();
    MainVersion_Open();
    GetFavorites();  // the window's Open: once for its whole life
    DialogKit::centreOnScreen(this);
}

void WWizard::build() {
    setWindowTitle(QStringLiteral("Tabloria"));
    // With CustomizeWindowHint only the title-bar parts listed here are asked for, and maximising
    // is not among them, as the window has a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    auto* page = new QWidget(this);
    page->setFixedSize(640, 400);
    setCentralWidget(page);
    // Holds the window to the size its 640 by 400 page asks for, so the absolute positions below
    // need no adapting.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    IconCanvas = new WizardIconCanvas(page);
    IconCanvas->setGeometry(101, 7, 150, 150);
    IconCanvas->DropObject = [this](const QStringList& files) { IconCanvas_DropObject(files); };
    // The %1 stays in the text until MainVersion_Open puts the version there.
    MainVersion = DialogKit::label(page, QStringLiteral("version %1"), QRect(119, 156, 115, 20),
                                   ChromeStyle::systemFont(11), Qt::AlignCenter);
    QPalette grey = MainVersion->palette();
    grey.setColor(QPalette::WindowText, QColor(0x61, 0x61, 0x61));
    MainVersion->setPalette(grey);

    NewSQLiteButton = imageButton(page, QRect(29, 188, 320, 36), QStringLiteral("New SQLite Database"),
                                  QStringLiteral("Create a new file based SQLite database."), "WizardNewIcon");
    NewInMemoryButton = imageButton(page, QRect(29, 229, 320, 36), QStringLiteral("New In-Memory Database"),
                                    QStringLiteral("Create a new in-memory SQLite database."), "WizardInMemoryIcon");
    NewEncryptedButton = imageButton(page, QRect(29, 271, 320, 36), QStringLiteral("New Encrypted Database"),
                                     QStringLiteral("Create a AES/SQLCipher encrypted SQLite db."), "WizardEncryptedIcon");
    ConnectNimbraButton = imageButton(page, QRect(29, 313, 320, 36), QStringLiteral("Connect to Nimbra Server"),
                                      QStringLiteral("A powerful DBMS based on SQLite."), "WizardNimbraIcon");
    NewSQLiteButton->Action = [this] { CreateDatabase(false); };
    NewInMemoryButton->Action = [this] { OpenDatabase(QString()); };
    NewEncryptedButton->Action = [this] { CreateDatabase(true); };
    ConnectNimbraButton->Action = [this] { ConnectNimbra(false); };

    FavoritesListbox = new QListWidget(page);
    FavoritesListbox->setGeometry(376, 14, 244, 340);
    FavoritesListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    FavoritesListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FavoritesListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FavoritesListbox->setItemDelegate(new FavoriteRowDelegate(this));
    FavoritesListbox->setContextMenuPolicy(Qt::CustomContextMenu);

    WizardFooterCanvas = new PaintCanvas(page);
    WizardFooterCanvas->setGeometry(0, 364, 640, 38);
    WizardFooterCanvas->Paint = [](QPainter& g) {
        g.drawPixmap(0, 0, WizardPictures::Load(QStringLiteral("WizardBackground")));
    };
    // Sent behind its siblings, because the footer buttons lie on the band and must be drawn over
    // it. The band runs from y 364 to 402, so the page cuts off its last two pixels.
    WizardFooterCanvas->lower();
    OpenOtherButton = DialogKit::fixedButton(page, QStringLiteral("Open Other..."), QRect(29, 372, 115, 20));
    CancelButton = DialogKit::fixedButton(page, QStringLiteral("Cancel"), QRect(448, 371, 80, 20));
    OpenSelectedlButton = DialogKit::fixedButton(page, QStringLiteral("Open"), QRect(540, 371, 80, 20));
    // Nothing is selected yet; FavoritesListbox_Change enables the button once a row is.
    OpenSelectedlButton->setEnabled(false);
    // Tab follows the reading order: the four large buttons down the left, the favourites
    // on the right, then the footer from left to right.
    QWidget* order[] = {NewSQLiteButton,  NewInMemoryButton, NewEncryptedButton, ConnectNimbraButton,
                        FavoritesListbox, OpenOtherButton,   CancelButton,       OpenSelectedlButton};
    // setTabOrder links one pair at a time, so the eight widgets take seven calls, made front to
    // back to form a single chain.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(FavoritesListbox, &QListWidget::itemSelectionChanged, this, [this] { FavoritesListbox_Change(); });
    connect(FavoritesListbox, &QListWidget::itemDoubleClicked, this, [this] { FavoritesListbox_DoubleClick(); });
    connect(FavoritesListbox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { FavoritesListbox_ConstructContextualMenu(p); });
    connect(OpenOtherButton, &QPushButton::clicked, this, [this] { OpenOtherButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(OpenSelectedlButton, &QPushButton::clicked, this, [this] { OpenSelected(selectedRow()); });
}

void WWizard::bindMenus() {
    // Both arms are converted because the conditional operator needs one common type.
    // App::instance() is reached only when App::exists() has said yes.
    const std::shared_ptr<MenuBar> bar = App::exists() ? std::shared_ptr<MenuBar>(App::instance().menuBar())
                                                       : std::shared_ptr<MenuBar>(AppMenuBar::instance());
    mMenuAdapter = new QtMenuAdapter(bar, AppCommandRouter(), this);
    AppCommandRouter().addWindowEnabler(this, [this](MenuBar& b) { Event_EnableMenuItems(b); });
}

void WWizard::Event_EnableMenuItems(MenuBar& bar) {
    // Nothing to choose an encoding or a table for while no database is in front.
    for (const char* name : {"DatabaseEncoding", "DatabaseEditTable"})
        if (auto item = bar.lookup(QString::fromLatin1(name))) item->setEnabled(false);
}

void WWizard::MainVersion_Open() {
    // Overwrites the two characters of the placeholder: "version %1" has it at index 8, so a
    // version of 1.2 gives "version 1.2". The placeholder is used up by this, so the method has
    // work to do only once.
    MainVersion->setText(MainVersion->text().replace(MainVersion->text().indexOf(QLatin1String("%1")), 2,
                                                     Utils::VersionText(Utils::CurrentVersion())));
}

// ---- favourites ---------------------------------------------------------------------------

void WWizard::GetFavorites() {
    Pref::GetFavoritesDatabases(mName, mPath, mRowID);
    // Must stand between the two reads, while the lists hold files only. With three files and two
    // servers it becomes 2, and rows 3 and 4 are servers; without files it is -1, which makes row
    // 0 a server row.
    mIndexFile = mName.size() - 1;
    Pref::GetFavoritesServer(mName, mPath, mRowID);
    for (qsizetype i = 0; i < mName.size(); ++i) {
        // Constructing the item with the list as its parent appends it, so item i lands on row i.
        // A second call would append the rows again.
        auto* item = new QListWidgetItem(QString(), FavoritesListbox);
        if (!isServerRow(int(i))) item->setToolTip(Text::plainToolTip(mPath.at(i)));
    }
}

QString WWizard::secondLine(int row) const {
    if (row < 0 || row >= mPath.size()) return QString();
    if (!isServerRow(row)) return mPath.at(row);
    // value() answers an empty string for a missing field, where at() would be out of range.
    // "a|4430|ann" reads "with ann username on port 4430".
    const QStringList fields = mPath.at(row).split(u'|');
    return QStringLiteral("with ") + fields.value(2) + QStringLiteral(" username on port ") + fields.value(1);
}

int WWizard::selectedRow() const {
    const QList<QListWidgetItem*> selected = FavoritesListbox->selectedItems();
    return selected.isEmpty() ? -1 : FavoritesListbox->row(selected.first());
}

void WWizard::FavoritesListbox_Change() { OpenSelectedlButton->setEnabled(selectedRow() >= 0); }

void WWizard::FavoritesListbox_DoubleClick() { OpenSelected(selectedRow()); }

void WWizard::FavoritesListbox_ConstructContextualMenu(const QPoint& position) {
    // Offered wherever the list was clicked; it acts on the selected row.
    PopupItem remove;
    remove.text = kRemoveFavorite;
    remove.name = kRemoveFavorite;
    // The list reports the click in viewport coordinates, so the viewport, not the list with its
    // frame, maps it to the screen.
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(
        FavoritesListbox, FavoritesListbox->viewport()->mapToGlobal(position), {remove});
    if (chosen && chosen->name == kRemoveFavorite) FavoritesListbox_ContextualMenuAction();
}

void WWizard::FavoritesListbox_ContextualMenuAction() {
    const int row = selectedRow();
    if (row < 0 || row >= mRowID.size()) return;
    const bool server = isServerRow(row);
    Pref::RemoveFromFavorites(mRowID.at(row), server);
    // takeItem only detaches the item and leaves its ownership to the caller, hence the delete.
    delete FavoritesListbox->takeItem(row);
    // The servers move up one row when a file goes. With files on rows 0 to 2, removing row 1 puts
    // the first server on row 2; a boundary left at 2 would make it pass for a file.
    if (!server) --mIndexFile;
    mName.removeAt(row);
    mPath.removeAt(row);
    mRowID.removeAt(row);
}

// ---- opening --------------------------------------------------------------------------------

void WWizard::OpenSelected(qint64 row) {
    if (row < 0 || row >= mPath.size()) return;
    if (isServerRow(int(row))) {
        // ConnectNimbra looks up the selected row itself, so row has to be the selected one here;
        // both callers pass selectedRow().
        ConnectNimbra(true);
        return;
    }
    const QString path = mPath.at(row);
    const QString file = Utils::PathToFolderItem(path);
    // The return matters beyond the message: OpenDatabase takes an empty path as a request for an
    // in-memory database, so a lost favourite would open an empty one.
    if (file.isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Unable to open the selected file.\n\nThe file couldn't be restored at ") + path);
        return;
    }
    OpenDatabase(file);
}

bool WWizard::OpenDatabase(const QString& file) {
    QString error;
    const QPointer<WWizard> self(this);
    const OpenResult result = App::instance().OpenDatabase(file, error);
    // Only locals may be used once the window is gone, so the answer comes from result alone.
    if (!self) return result == OpenResult::Opened;
    if (result == OpenResult::Opened) {
        close();
        return true;
    }
    // A dismissed key prompt is the user's choice: nothing to report.
    if (result == OpenResult::Failed) {
        const QString message = file.isEmpty() ? QStringLiteral("Error creating in-memory database ")
                                               : QStringLiteral("Error opening database ") + QFileInfo(file).fileName();
        Dialogs::ShowError(message, error, this);
    }
    return false;
}

void WWizard::CreateDatabase(bool encrypted) {
    UiService& ui = UiService::instance();
    const QString file = ui.chooseSaveFile(this, QStringLiteral("Create a SQLite database"),
                                           QStringLiteral("mydatabase.sqlite"), QString());
    if (file.isEmpty()) return;
    QString key, cipher;
    bool hex = false;
    if (encrypted) {
        WChoosePassword options(this);
        ui.runDialog(&options);
        key = options.Password;
        cipher = options.PasswordType;
        hex = options.HexKey;
        options.close();
        // Without a key nothing is created. An empty key is also what the unencrypted path passes
        // to App, so it must not go on from here.
        if (key.isEmpty()) return;
    }
    QString error;
    const QPointer<WWizard> self(this);
    const bool created = App::instance().CreateDatabase(file, key, cipher, hex, error);
    if (!self) return;
    if (created) close();
    else Dialogs::ShowError(QStringLiteral("Error creating database ") + QFileInfo(file).fileName(), error, this);
}

void WWizard::ConnectNimbra(bool favourite) {
    const QPointer<WWizard> self(this);
    if (favourite) {
        const int row = selectedRow();
        if (row < 0 || row >= mPath.size()) return;
        // The application reports a failure itself, over the wizard.
        if (App::instance().ConnectingNimbra(mPath.at(row), this) && self) close();
        return;
    }
    hide();
    const bool connected = App::instance().ConnectNimbra();
    if (!self) return;
    // close() also works on a hidden window: closeEvent still runs and the wizard is still
    // deleted.
    if (connected) close();
    else show();
}

void WWizard::OpenOtherButton_Action() {
    const QString file =
        UiService::instance().chooseOpenFile(this, QStringLiteral("Select an sqlite database"), QString(), QString());
    // A dismissed chooser gives an empty path, which OpenDatabase would take as an in-memory
    // database.
    if (!file.isEmpty()) OpenDatabase(file);
}

void WWizard::IconCanvas_DropObject(const QStringList& files) {
    // Only the first file of a drop is opened; the others are ignored.
    if (!files.isEmpty()) OpenDatabase(files.first());
}

// ---- the window -----------------------------------------------------------------------------

void WWizard::keyPressEvent(QKeyEvent* event) {
    // Escape presses Cancel; there is no default button, so Return opens nothing.
    if (event->key() == Qt::Key_Escape) {
        CancelButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Cancel, Escape, the title bar and a successful opening all end up here. The event is accepted
// unconditionally, so nothing keeps the wizard open, and WA_DeleteOnClose then has it deleted.
void WWizard::closeEvent(QCloseEvent* event) {
    event->accept();
    hide();
    // Without a main window the program goes on with its menu bar.
    if (App::exists() && WindowMenuManager::Count() == 0) App::instance().ensureVisibleWindow();
}
