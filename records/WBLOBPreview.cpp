/*
 * Shows one table cell's bytes in a single reusable window and lets the user write them to a file
 * or replace them from one. ShowRecord stores where the cell lives and its value, decode() settles
 * whether the value is a picture, and DoUpdate() draws the result with its caption. A null
 * mPicture is what the other methods read as "show the hex dump". decode() has to run before
 * DoUpdate() whenever mValue changes, or picture and caption would still describe the former
 * value. LoadFromFile writes to the database first and takes the new bytes into mValue only when
 * that succeeded.
 */
#include "records/WBLOBPreview.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSaveFile>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/popover/HexView.h"
#include "controls/popover/ValuePicture.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "platform/db/OpenDatabases.h"
#include "report/util/ReportPaths.h"
#include "schema/DatabaseExtensions.h"

// The cell editor's own icons for the same two actions (controls/popover).
QPixmap popOverIcon(const QString& name);

namespace {
// Becomes null by itself when the window is destroyed, which WA_DeleteOnClose brings about on
// closing; a plain pointer would dangle from then on.
QPointer<WBLOBPreview> gViewer;
}

WBLOBPreview& WBLOBPreview::instance() {
    if (!gViewer) {
        gViewer = new WBLOBPreview();
        gViewer->setAttribute(Qt::WA_DeleteOnClose);
        gViewer->show();
    }
    return *gViewer;
}

WBLOBPreview* WBLOBPreview::current() { return gViewer.data(); }

WBLOBPreview::WBLOBPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("BLOB Preview"));
    resize(602, 423);
    setMinimumSize(300, 200);
    mLocks = new EdgeLocks(this);
    using E = EdgeLocks;
    // The picture label and the hex view cover the same area and both start hidden; decode() makes
    // exactly one of them visible for each value.
    PreviewCanvas = new QLabel(this);
    PreviewCanvas->setGeometry(0, 0, 602, 403);
    PreviewCanvas->setAlignment(Qt::AlignCenter);
    PreviewCanvas->setStyleSheet(QStringLiteral("background: white"));
    PreviewCanvas->hide();
    mLocks->lock(PreviewCanvas, E::Left | E::Top | E::Right | E::Bottom);
    HexCanvas = new HexView(16, this);
    HexCanvas->setGeometry(0, 0, 602, 404);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    HexCanvas->setFont(mono);
    HexCanvas->hide();
    mLocks->lock(HexCanvas, E::Left | E::Top | E::Right | E::Bottom);
    ActionCanvas = new ActionBar(this);
    ActionCanvas->setGeometry(-1, 404, 604, 20);
    auto save = std::make_shared<ActionBarButton>(QStringLiteral("SaveToFile"), popOverIcon(QStringLiteral("SaveToFile")));
    save->setTooltip(QStringLiteral("Save To File"));
    auto load = std::make_shared<ActionBarButton>(QStringLiteral("LoadFromFile"), popOverIcon(QStringLiteral("LoadFromFile")));
    load->setTooltip(QStringLiteral("Load From File"));
    ActionCanvas->AddButton(save);
    ActionCanvas->AddButton(load);
    // The ids compared here must match those given to the two buttons above, since an id that
    // matches neither is ignored.
    ActionCanvas->CustomButtonPressed = [this](const QString& id) {
        if (id == QLatin1String("SaveToFile")) SaveToFile();
        else if (id == QLatin1String("LoadFromFile")) LoadFromFile();
    };
    mLocks->lock(ActionCanvas, E::Left | E::Right | E::Bottom);
}

void WBLOBPreview::ShowRecord(Database* db, QWidget* owner, const QString& table, const QString& column,
                              const QString& rowid, const QByteArray& value) {
    // mDB is a plain pointer that nothing resets, while mOwner turns null when its window is
    // destroyed. Test mOwner before each use of mDB, as LoadFromFile does.
    mDB = db;
    mOwner = owner;
    mTableName = table;
    mColumnName = column;
    mRowID = rowid;
    mValue = value;
    setWindowTitle(QStringLiteral("Table: ") + table + QStringLiteral(" - Column: ") + column);
    decode();
    DoUpdate();
}

// Picks the view from the bytes alone; the column's declared type plays no part. The hex view is
// given empty bytes when there is a picture, so it does not keep the previous dump.
void WBLOBPreview::decode() {
    mPicture = ValuePicture::decode(mValue);
    PreviewCanvas->setVisible(!mPicture.isNull());
    HexCanvas->setVisible(mPicture.isNull());
    HexCanvas->setBytes(mPicture.isNull() ? mValue : QByteArray());
}

void WBLOBPreview::DoUpdate() {
    if (!mPicture.isNull()) {
        const QSize box = PreviewCanvas->size();
        QImage shown = mPicture;
        // One side too large is enough to scale, and the aspect ratio is kept. In a 602 x 403 box
        // a 1204 x 806 picture is shown at 602 x 403, and the caption reads 1204/602 and 806/403.
        // A 100 x 50 picture stays as it is and reads 100/100 and 50/50.
        if (box.width() < mPicture.width() || box.height() < mPicture.height())
            shown = mPicture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        mCurrentWidth = shown.width();
        mCurrentHeight = shown.height();
        PreviewCanvas->setPixmap(QPixmap::fromImage(shown));
        mLabel = QStringLiteral("Width (px): %1/%2 - Height (px): %3/%4")
                     .arg(mPicture.width())
                     .arg(mCurrentWidth)
                     .arg(mPicture.height())
                     .arg(mCurrentHeight);
    } else {
        // Drops the pixmap of an earlier picture, which the hidden label would otherwise keep.
        PreviewCanvas->clear();
        mLabel = QStringLiteral("Size (bytes): %1").arg(mValue.size());
    }
    ActionCanvas->SetLabel(mLabel);
    ActionCanvas->update();
}

QString WBLOBPreview::label() const { return mLabel; }

void WBLOBPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the picture depends on the size; the view of the dump follows by itself.
    if (!mPicture.isNull()) DoUpdate();
}

void WBLOBPreview::SaveToFile() {
    const QString path =
        UiService::instance().chooseSaveFile(this, QStringLiteral("Save BLOB to file"), SuggestedSavePath(mColumnName), QString());
    if (path.isEmpty()) return;
    if (const QString refusal = OpenDatabases::WriteRefusal(path); !refusal.isEmpty()) {
        UiService::instance().showMessage(this, QString(), QStringLiteral("Unable to write the file."), refusal,
                                          MessageBoxRequest::Critical);
        return;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open or a short write leaves an existing file untouched. The conditions run in this order
    // and stop at the first failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(mValue) != mValue.size() || !file.commit())
        UiService::instance().showMessage(this, QString(), QStringLiteral("Unable to write the file."), file.errorString(),
                                          MessageBoxRequest::Critical);
}

QString WBLOBPreview::SuggestedSavePath(const QString& column) {
    // The column's name comes from the file: cleaned as every default file name is, it
    // names a plain file in the user's documents and never a path out of them.
    const FolderItem documents = ReportPaths::FolderItem_Documents();
    const QDir folder(documents.isNone() ? QDir::homePath() : documents.path());
    return folder.filePath(ReportPaths::TrimFileName(column));
}

void WBLOBPreview::LoadFromFile() {
    const QString path = UiService::instance().chooseOpenFile(this, QStringLiteral("Load BLOB from file"), QString(), QString());
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        UiService::instance().showMessage(this, QString(), QStringLiteral("Unable to read the file."), file.errorString(),
                                          MessageBoxRequest::Critical);
        return;
    }
    const QByteArray bytes = file.readAll();
    // Cuts long messages: 512 characters are shown whole, while 513 become the first 512 followed
    // by "...".
    auto fail = [this](const QString& why) {
        UiService::instance().showMessage(this, QString(), QStringLiteral("An error occurred while saving new BLOB."),
                                          why.left(512) + (why.size() > 512 ? QStringLiteral("...") : QString()),
                                          MessageBoxRequest::Critical);
    };
    bool number = false;
    const qint64 rowid = mRowID.trimmed().toLongLong(&number);
    // Tested after the file dialog has closed, because the owner can go away while it is open.
    // From here on mDB is dereferenced, so this test has to stay ahead of the column lookup and
    // the update.
    if (!mOwner || !mDB) return fail(QStringLiteral("The database window of this value is closed."));
    if (!number) return fail(QStringLiteral("The row has no rowid."));
    QStringList columns;
    {
        const ConnectionLogPause ownRead(*mDB);
        DatabaseExtensions::GetTableColumns(*mDB, mTableName, columns);
    }
    const QString alias = DatabaseExtensions::RowIDAlias(columns);
    if (alias.isEmpty()) return fail(QStringLiteral("The table's columns hide its rowid."));
    // Table, column and alias are identifiers, which SQL cannot bind, so they are escaped into the
    // text. The bytes and the row id are bound as ?1 and ?2, in the order of the list passed to
    // Execute.
    const QString sql = QStringLiteral("UPDATE ") + DatabaseExtensions::SQLiteEscape(mTableName) + QStringLiteral(" SET ") +
                        DatabaseExtensions::SQLiteEscapeColumn(mColumnName) + QStringLiteral("=?1 WHERE ") +
                        DatabaseExtensions::SQLiteEscape(alias) + QStringLiteral("=?2;");
    QString why;
    if (!ChangeScope::Execute(*mDB, QStringLiteral("The BLOB loaded into ") + mColumnName, sql,
                              {SqlValue::blob(bytes), SqlValue(static_cast<long long>(rowid))}, why)) {
        fail(why);
    } else {
        // Reached only after a successful update; on failure mValue keeps the old bytes and
        // DoUpdate() below redraws them.
        mValue = bytes;
        decode();
    }
    DoUpdate();
}

#include "moc_WBLOBPreview.cpp"
