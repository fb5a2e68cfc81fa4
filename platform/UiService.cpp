#include "platform/UiService.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QStyle>

#include "platform/VisibleText.h"

namespace {
UiService* gService = nullptr;

// Icons and types from names alone. Qt's own provider asks the MIME database, which opens
// a file whose name says too little and reads its first bytes; closing that descriptor
// drops every POSIX lock this process holds on the file, and a database open in the
// process (its -wal and -shm too) then loses its locks to other programs.
class NameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override {
        QStyle* style = QApplication::style();
        if (!style) return QIcon();
        switch (type) {
        case Folder: return style->standardIcon(QStyle::SP_DirIcon);
        case Drive: return style->standardIcon(QStyle::SP_DriveHDIcon);
        case Computer: return style->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop: return style->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan: return style->standardIcon(QStyle::SP_TrashIcon);
        case Network: return style->standardIcon(QStyle::SP_DriveNetIcon);
        case File: break;
        }
        return style->standardIcon(QStyle::SP_FileIcon);
    }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
    }
};

}  // namespace

UiService& UiService::instance() {
    static QtUiService qt;
    return gService ? *gService : qt;
}

void UiService::setInstance(UiService* s) { gService = s; }

void UiService::showMessage(QWidget* parent, const QString& title, const QString& text,
                            const QString& explanation, MessageBoxRequest::Icon icon) {
    MessageBoxRequest r;
    r.title = title;
    r.text = text;
    r.explanation = explanation;
    r.icon = icon;
    messageBox(parent, r);
}

bool UiService::askYesNo(QWidget* parent, const QString& title, const QString& text,
                         const QString& explanation, bool defaultYes) {
    MessageBoxRequest r;
    r.title = title;
    r.text = text;
    r.explanation = explanation;
    r.icon = MessageBoxRequest::Question;
    r.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    r.defaultButton = defaultYes ? 0 : 1;
    r.cancelButton = 1;
    return messageBox(parent, r) == 0;
}

// ---- Qt ------------------------------------------------------------------------------

QList<QAbstractButton*> QtUiService::prepareMessageBox(QMessageBox& box, const MessageBoxRequest& request) {
    const auto shown = [&](const QString& text) { return request.richText ? text : Text::withVisibleBidi(text); };
    box.setWindowTitle(Text::withVisibleBidi(request.title));
    box.setTextFormat(request.richText ? Qt::RichText : Qt::PlainText);
    box.setText(shown(request.text));
    box.setInformativeText(shown(request.explanation));
    // The explanation has a label of its own, which QMessageBox leaves guessing at markup.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(request.richText ? Qt::RichText : Qt::PlainText);
        informative->setOpenExternalLinks(false);
    }
    switch (request.icon) {
        case MessageBoxRequest::NoIcon: box.setIcon(QMessageBox::NoIcon); break;
        case MessageBoxRequest::Information: box.setIcon(QMessageBox::Information); break;
        case MessageBoxRequest::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageBoxRequest::Critical: box.setIcon(QMessageBox::Critical); break;
        case MessageBoxRequest::Question: box.setIcon(QMessageBox::Question); break;
    }
    const QStringList captions = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    QList<QAbstractButton*> buttons;
    for (const QString& c : captions) buttons << box.addButton(c, QMessageBox::AcceptRole);
    if (request.defaultButton >= 0 && request.defaultButton < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[request.defaultButton]));
    const int esc = request.cancelIndex();
    if (esc >= 0 && esc < buttons.size()) box.setEscapeButton(buttons[esc]);
    return buttons;
}

int QtUiService::messageBox(QWidget* parent, const MessageBoxRequest& request) {
    QMessageBox box(parent);
    const QList<QAbstractButton*> buttons = prepareMessageBox(box, request);
    box.exec();
    const int i = static_cast<int>(buttons.indexOf(box.clickedButton()));
    return i >= 0 ? i : request.cancelIndex();
}

std::optional<QString> QtUiService::askText(QWidget* parent, const QString& title, const QString& label,
                                            const QString& initial, bool password) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(Text::withVisibleBidi(title));
    dialog.setLabelText(Text::withVisibleBidi(label));
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(initial);
    // The prompt may name a user or a host from a saved favourite: shown as it stands.
    for (QLabel* l : dialog.findChildren<QLabel*>()) l->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

const QAbstractFileIconProvider& QtUiService::fileIconProvider() {
    static const NameOnlyIconProvider provider;  // outlives every dialog
    return provider;
}

QString QtUiService::runFileDialog(QWidget* parent, const QString& title, const QString& start, const QString& filters,
                                   bool save, bool folders) {
    QFileDialog dialog(parent, title, start, filters);
    // The program's own dialog: a native one may read the listed files to guess types.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(const_cast<QAbstractFileIconProvider*>(&fileIconProvider()));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (folders) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

QString QtUiService::chooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filters) {
    return runFileDialog(parent, title, folder, filters, false, false);
}

QString QtUiService::chooseSaveFile(QWidget* parent, const QString& title, const QString& suggestedPath,
                                    const QString& filters) {
    return runFileDialog(parent, title, suggestedPath, filters, true, false);
}

QString QtUiService::chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return runFileDialog(parent, title, folder, QString(), false, true);
}

std::optional<Color> QtUiService::chooseColor(QWidget* parent, const Color& initial, const QString& title) {
    const QColor c = QColorDialog::getColor(initial.toQColor(), parent, title);
    if (!c.isValid()) return std::nullopt;
    return Color::fromQColor(c);
}

static void fillMenu(QMenu* menu, const QList<PopupItem>& items, std::map<QAction*, const PopupItem*>& map) {
    for (const PopupItem& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
        } else if (!item.children.isEmpty()) {
            QMenu* sub = menu->addMenu(item.text);
            sub->setEnabled(item.enabled);
            fillMenu(sub, item.children, map);
        } else {
            QAction* a = menu->addAction(item.text);
            if (!item.icon.isNull()) a->setIcon(item.icon);
            a->setEnabled(item.enabled);
            a->setCheckable(item.checked);
            a->setChecked(item.checked);
            map[a] = &item;
        }
    }
}

std::optional<PopupItem> QtUiService::popupMenu(QWidget* parent, const QPoint& globalPos,
                                                const QList<PopupItem>& items) {
    QMenu menu(parent);
    std::map<QAction*, const PopupItem*> map;
    fillMenu(&menu, items, map);
    QAction* chosen = menu.exec(globalPos);
    auto it = map.find(chosen);
    if (it == map.end()) return std::nullopt;
    return *it->second;
}

bool QtUiService::printDialog(QWidget* parent, QPrinter* printer) {
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUiService::pageSetupDialog(QWidget* parent, QPrinter* printer) {
    QPageSetupDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

int QtUiService::runDialog(QDialog* dialog) {
    if (!dialog) return QDialog::Rejected;
    QPointer<QDialog> guard(dialog);
    const int result = dialog->exec();
    return guard ? result : QDialog::Rejected;
}
