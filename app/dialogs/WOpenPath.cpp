#include "app/dialogs/WOpenPath.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/DialogKit.h"
#include "app/util/GeneralHelpers.h"

WOpenPath::WOpenPath(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Specify database path to open"));
    setFixedSize(610, 120);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Database shell path to open:"), this);
    Label1->setFont(DialogKit::systemFont(true));
    Label1->setGeometry(20, 14, 570, 20);

    TextField1 = new QLineEdit(this);
    TextField1->setFont(DialogKit::smallSystemFont());
    TextField1->setGeometry(20, 46, 570, 22);

    OKButton = DialogKit::button(this, QStringLiteral("OK"), 510, 80, 80);
    OKButton->setDefault(true);
    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 418, 80, 80);
    setTabOrder(TextField1, OKButton);
    setTabOrder(OKButton, CancelButton);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    TextField1->setFocus();
}

QString WOpenPath::fileForPath(const QString& typed) {
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path = QDir::homePath() + path.mid(1);
    return Utils::PathToFolderItem(path);
}

void WOpenPath::OKButton_Action() {
    File = fileForPath(TextField1->text());
    accept();
}

void WOpenPath::CancelButton_Action() {
    File.clear();
    reject();
}
