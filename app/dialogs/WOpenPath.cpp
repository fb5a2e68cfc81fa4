#include "app/dialogs/WOpenPath.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

QString WOpenPath::fileForPath(const QString& typed) {
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
    return Utils::PathToFolderItem(path);
}

std::optional<WOpenPath::Problem> WOpenPath::problemWith(const QString& typed) {
    const QString file = fileForPath(typed);
    // A key typed in the path is never shown back.
    if (file.isEmpty())
        return Problem{QStringLiteral("The path must be a full path."),
                       QStringLiteral("\"%1\" does not start at the top of the file system. Type the whole path, "
                                      "starting with / (or with ~/ for your home folder).")
                           .arg(CipherKeys::maskFileNameKeys(typed))};
    const QFileInfo info(file);
    if (info.isDir())
        return Problem{QStringLiteral("The path names a folder, not a database file."), CipherKeys::maskFileNameKeys(file)};
    if (!info.exists()) return Problem{QStringLiteral("There is no file at this path."), CipherKeys::maskFileNameKeys(file)};
    return std::nullopt;
}

void WOpenPath::OKButton_Action() {
    const QString typed = PathField->text();
    if (typed.isEmpty()) {  // nothing typed: nothing to open
        File.clear();
        accept();
        return;
    }
    if (const auto problem = problemWith(typed)) {
        Dialogs::ShowError(problem->message, problem->explanation, this);
        PathField->setFocus();
        PathField->selectAll();
        return;
    }
    File = fileForPath(typed);
    accept();
}

void WOpenPath::CancelButton_Action() {
    File.clear();
    reject();
}

#include "moc_WOpenPath.cpp"
