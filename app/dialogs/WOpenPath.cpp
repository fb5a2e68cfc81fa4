#include "app/dialogs/WOpenPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cctype>

#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/util/GeneralHelpers.h"
#include "platform/db/CipherKeys.h"

WOpenPath::WOpenPath(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Specify database path to open"));
    setFixedSize(610, 120);
    setModal(true);

    PathLabel = new QLabel(QStringLiteral("Path of the database file to open:"), this);
    PathLabel->setFont(DialogKit::systemFont(true));
    PathLabel->setGeometry(20, 14, 570, 20);

    PathField = new QLineEdit(this);
    PathField->setFont(DialogKit::smallSystemFont());
    PathField->setGeometry(20, 46, 570, 22);

    OKButton = DialogKit::button(this, QStringLiteral("OK"), 510, 80, 80);
    OKButton->setDefault(true);
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 418, 80, 80);
    setTabOrder(PathField, OKButton);
    setTabOrder(OKButton, CancelButton);

    // A path that holds a key parameter is shown masked, as a key prompt shows a key: any
    // key the messages would mask (after any '?'), and any the engine would read.
    connect(PathField, &QLineEdit::textChanged, this, [this](const QString& text) {
        const bool key = CipherKeys::fileNameHoldsKey(text) || CipherKeys::maskFileNameKeys(text) != text;
        PathField->setEchoMode(key ? QLineEdit::Password : QLineEdit::Normal);
    });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    PathField->setFocus();
}

WOpenPath::~WOpenPath() { CipherKeys::wipe(Key); }

namespace {

// What Open Path takes, said under every refusal of a "file:" name.
QString takesWhat() {
    return QStringLiteral("Open Path takes the full path of a file, or a name that begins with \"file:\" followed by "
                          "that path and, after \"?\", only the file's key: key= (a passphrase) or hexkey= (hex "
                          "digits).");
}

// The key a URI's parameter gives as the engine keys the file with it, or why Open Path
// cannot give it so. hexkey= is hex digits of the key's bytes, at most 40 bytes as the engine
// reads them; 32 bytes the program's keys read as a raw key, not as the engine's passphrase.
std::optional<QString> uriKey(const QByteArray& name, const QByteArray& value, DatabaseKey& key) {
    if (value.isEmpty()) return QStringLiteral("its key is empty.");
    if (name == "key") {
        const QString text = QString::fromUtf8(value);
        if (text.toUtf8() != value)
            return QStringLiteral("its key= is no text in UTF-8; give the key's bytes as hexkey= instead.");
        key = DatabaseKey{text, false, QString()};
        return std::nullopt;
    }
    const bool digits =
        std::all_of(value.begin(), value.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!digits || value.size() % 2 != 0 || value.size() > 80)
        return QStringLiteral("its hexkey= must be an even number of hex digits, at most 80 (the engine reads no more).");
    if (value.size() == 64)
        return QStringLiteral("the engine reads a hexkey= of 64 digits as a passphrase of 32 bytes, where this program "
                              "reads 64 hex digits as an SQLCipher file's raw key, so it cannot open the file as the "
                              "engine would.");
    key = DatabaseKey{QString::fromLatin1(value), true, QString()};
    return std::nullopt;
}

// Why a "file:" name that the engine reads as a URI cannot be opened here, or nothing; the
// file's path and key when it can.
std::optional<QString> readUriName(const QString& typed, QString& path, DatabaseKey& key) {
    if (CipherKeys::uriKeyIsText(typed)) return CipherKeys::textKeyRefusal();
    if (CipherKeys::uriKeyUnread(typed))
        return QStringLiteral("it holds a key the engine would not read: it reads one only from a parameter named "
                              "key or hexkey in lower case, after the path.");
    const std::optional<CipherKeys::UriParts> parts = CipherKeys::readUri(typed);
    if (!parts) return QStringLiteral("the engine takes no host in such a name but \"localhost\".");
    bool keyed = false;
    for (const auto& [name, value] : parts->parameters) {
        if (name != "key" && name != "hexkey")
            return QStringLiteral("Open Path reads no parameter of such a name but its key, and this one gives \"%1\".")
                .arg(QString::fromUtf8(name));
        if (keyed) return QStringLiteral("it gives more than one key.");
        keyed = true;
        if (auto why = uriKey(name, value, key)) return why;
    }
    path = QFile::decodeName(parts->path);
    return std::nullopt;
}

}  // namespace

WOpenPath::Reading WOpenPath::read(const QString& typed) {
    Reading r;
    const QString shown = CipherKeys::maskFileNameKeys(typed);
    QString path = typed;
    // "file:" in lower case is a URI to the engine; in any other case a name like any other.
    if (typed.startsWith(QLatin1String("file:"))) {
        if (const auto why = readUriName(typed, path, r.key)) {
            CipherKeys::wipe(r.key);
            r.problem = Problem{QStringLiteral("This file: name cannot be opened."),
                                QStringLiteral("\"%1\": %2\n\n%3").arg(shown, *why, takesWhat())};
            return r;
        }
    } else if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        path = QDir::homePath() + path.mid(1);
    }
    const QString file = Utils::PathToFolderItem(path);
    // A key typed in the path is never shown back.
    if (file.isEmpty()) {
        r.problem = Problem{QStringLiteral("The path must be a full path."),
                            QStringLiteral("\"%1\" does not start at the top of the file system. Type the whole path, "
                                           "starting with / (or with ~/ for your home folder).")
                                .arg(shown)};
    } else if (const QFileInfo info(file); info.isDir()) {
        r.problem = Problem{QStringLiteral("The path names a folder, not a database file."), CipherKeys::maskFileNameKeys(file)};
    } else if (!info.exists()) {
        r.problem = Problem{QStringLiteral("There is no file at this path."), CipherKeys::maskFileNameKeys(file)};
    }
    if (r.problem) CipherKeys::wipe(r.key);
    else r.file = file;
    return r;
}

void WOpenPath::OKButton_Action() {
    const QString typed = PathField->text();
    CipherKeys::wipe(Key);
    if (typed.isEmpty()) {  // nothing typed: nothing to open
        File.clear();
        accept();
        return;
    }
    Reading r = read(typed);
    if (r.problem) {
        Dialogs::ShowError(r.problem->message, r.problem->explanation, this);
        PathField->setFocus();
        PathField->selectAll();
        return;
    }
    File = r.file;
    Key = r.key;
    CipherKeys::wipe(r.key);
    accept();
}

void WOpenPath::CancelButton_Action() {
    File.clear();
    CipherKeys::wipe(Key);
    reject();
}

#include "moc_WOpenPath.cpp"
