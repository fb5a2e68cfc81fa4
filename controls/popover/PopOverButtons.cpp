// PopOverControl: the custom buttons of the action bar (save the value to a file, load it
// from a file, the go-to-next-record toggle, open a picture BLOB outside) and their icons.
//
// Files hold the value's raw bytes for a BLOB value and its text in UTF-8 otherwise.
// Saving writes a temporary file beside the target and renames it over, so a failure
// leaves the old file whole. Loading refuses a file larger than the connection's length
// limit before reading it. A loaded file goes in byte for byte: into a BLOB value as its
// bytes, into a text value as text when it is text (UTF-8 without a NUL, which the field
// gives back unchanged), else as a BLOB of its bytes. The panel then shows what was
// loaded (its picture or its dump, and its size on the bar).

#include "controls/popover/PopOverControl.h"

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/popover/PopOverWidgets.h"
#include "controls/popover/ValuePicture.h"
#include "platform/Pictures.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <optional>

static void initPopOverResources() { Q_INIT_RESOURCE(popover); }

// The icon of that name, loaded once: the double-density picture on a double-density
// screen, else the normal one.
QPixmap popOverIcon(const QString& name) {
    static const bool registered = (initPopOverResources(), true);
    (void)registered;
    return Pictures::load(QStringLiteral(":/popover/images/") + name, Pictures::screenRatio());
}

namespace {

constexpr int kGoToNextIndex = 2;
constexpr qint64 kDefaultLengthLimit = 1000000000;  // SQLite's own default
constexpr qint64 kChunk = qint64(1) << 20;

std::shared_ptr<ActionBarButton> customButton(const QString& identifier, const QString& icon, const QString& tip) {
    auto button = std::make_shared<ActionBarButton>(identifier, popOverIcon(icon));
    button->setTooltip(tip);
    return button;
}

// At most limit bytes of file; nullopt when it holds more (or cannot be read).
std::optional<QByteArray> readBounded(QFile& file, qint64 limit) {
    if (!file.isSequential() && file.size() > limit) return std::nullopt;
    QByteArray bytes;
    while (true) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) break;
        if (bytes.size() + chunk.size() > limit) return std::nullopt;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Text the field gives back byte for byte: UTF-8 (it reads back as the same bytes) and no
// NUL, which would end the text in the database's and other programs' hands.
bool isText(const QByteArray& bytes) {
    return !bytes.contains('\0') && QString::fromUtf8(bytes).toUtf8() == bytes;
}

}  // namespace

void PopOverControl::ActionCanvas_Open() {
    mActionCanvas->AddButton(customButton(QStringLiteral("SaveToFile"), QStringLiteral("SaveToFile"),
                                          QStringLiteral("Save To File")));
    mActionCanvas->AddButton(customButton(QStringLiteral("LoadFromFile"), QStringLiteral("LoadFromFile"),
                                          QStringLiteral("Load From File")));
    mActionCanvas->AddButton(customButton(QStringLiteral("GoToNextRecord"),
                                          mGoToNextRecord ? QStringLiteral("GoToNext") : QStringLiteral("GoToNext_Disabled"),
                                          QStringLiteral("Goto Next Record")));
    mActionCanvas->hasActionMenu = true;
}

void PopOverControl::ActionCanvas_CustomButtonPressed(const QString& identifier) {
    if (!mActionCanvas->hasCustomButtons) return;
    if (identifier == QLatin1String("OpenBLOB")) DoExternalEditor();
    else if (identifier == QLatin1String("GoToNextRecord")) toggleGoToNext();
    else if (identifier == QLatin1String("SaveToFile")) saveToFile();
    else if (identifier == QLatin1String("LoadFromFile")) loadFromFile();
}

void PopOverControl::toggleGoToNext() {
    mGoToNextRecord = !mGoToNextRecord;
    auto& buttons = mActionCanvas->customButtons;
    if (buttons.size() > std::size_t(kGoToNextIndex))
        buttons[kGoToNextIndex]->setIcon(
            popOverIcon(mGoToNextRecord ? QStringLiteral("GoToNext") : QStringLiteral("GoToNext_Disabled")));
    mActionCanvas->update();
}

qint64 PopOverControl::lengthLimit() const {
    if (loadLimit > 0) return loadLimit;
    if (mCell && mCell->db)
        if (const long long limit = mCell->db->LengthLimit(); limit > 0) return limit;
    return kDefaultLengthLimit;
}

void PopOverControl::showError(const QString& message) {
    const QString title = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tabloria")
                                                                        : QCoreApplication::applicationName();
    UiService::instance().showMessage(nullptr, title, message, QString(), MessageBoxRequest::Critical);
}

// A database file open in this process is neither read nor replaced here: closing the
// descriptor would drop the process's locks on it (OpenDatabases).
bool PopOverControl::refuseOpenDatabase(const QString& file) {
    if (!OpenDatabases::Holds(file)) return false;
    showError(QStringLiteral("The file is a database open in this program; reading or replacing it here would release "
                             "its locks. Choose another file."));
    return true;
}

void PopOverControl::saveToFile() {
    if (!mCell) return;
    const QString file =
        UiService::instance().chooseSaveFile(mParentWidget, QStringLiteral("Save value to file"), QString(), QString());
    if (file.isEmpty() || refuseOpenDatabase(file)) return;
    const bool blob = mBlob;
    const QString failure = blob ? QStringLiteral("Unable to create binary output file.")
                                 : QStringLiteral("Unable to create text output file.");
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        showError(failure);
        return;
    }
    const std::optional<QByteArray> bytes = bytesToSave();
    if (!bytes) return;  // the rest of the value could not be read: said already, nothing written
    if (out.write(*bytes) != bytes->size() || !out.commit()) showError(failure);
}

std::optional<QByteArray> PopOverControl::bytesToSave() {
    // Unchanged but not all here: the rest is read first.
    const bool unchanged = mBlob ? mData == (mCell ? mCell->currentBlob : QByteArray()) : mLargeText && mLargeTextValue.isEmpty();
    if (mCell && mCell->partial() && unchanged && !readWhole()) return std::nullopt;
    if (mBlob) return mData;
    return GetNewValue().toUtf8();
}

void PopOverControl::loadFromFile() {
    if (!mCell) return;
    const QString file =
        UiService::instance().chooseOpenFile(mParentWidget, QStringLiteral("Load value from file"), QString(), QString());
    if (file.isEmpty() || refuseOpenDatabase(file)) return;
    const bool blob = mBlob;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        showError(blob ? QStringLiteral("Unable to open binary input file.")
                       : QStringLiteral("Unable to open text input file."));
        return;
    }
    const qint64 limit = lengthLimit();
    const std::optional<QByteArray> bytes = readBounded(in, limit);
    if (!bytes) {
        showError(QStringLiteral("The file is larger than the database takes in one value (%1 bytes), or it "
                                 "cannot be read.")
                      .arg(limit));
        return;
    }
    if (!blob && isText(*bytes)) {
        if (bytes->size() > kLargeTextBytes) {
            showLargeText(QString::fromUtf8(*bytes), bytes->size());
        } else {
            mLargeText = false;
            mDataField->setReadOnly(mCell->tag == CellData::kTagReadOnly);
            fillField(QString::fromUtf8(*bytes));
        }
    } else {
        showBytes(*bytes, ValuePicture::decode(*bytes));
        setFinalTops();
        makeVisible();
        giveFocus();
        const QString label = !mCell->rowID.isEmpty() ? QStringLiteral("rowid: ") + mCell->rowID : mCell->userData;
        mActionCanvas->SetLabel((label.isEmpty() ? QString() : label + QStringLiteral(", ")) +
                                QStringLiteral("%1 bytes").arg(bytes->size()));
    }
    mIsChanged = true;
    mNullChosen = false;
}
