#include "platform/UiService.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "platform/VisibleText.h"
#include "platform/db/OpenDatabases.h"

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

// The program's file chooser. Choosing a file to write, a database the program holds (or a
// name of its journal, WAL or shared memory) is refused as it is chosen, with the reason,
// before anyone is asked whether to replace it: it could not be written however the question
// were answered. An ordinary file that exists is asked about as Qt's own chooser asks.
class FileDialog final : public QFileDialog {
public:
    enum Kind { Open, Save, Folder, SaveAskedLater };  // SaveAskedLater: no question about replacing

    // The chosen file or folder; empty when the chooser was cancelled. Icons and types come
    // from names alone (QtUiService::fileIconProvider).
    static QString choose(QWidget* parent, const QString& title, const QString& start, const QString& filters,
                          Kind kind) {
        // Made without its start: a start that names a file is looked up in the chooser's
        // list as it is made, with Qt's own icons, which read the file.
        FileDialog dialog(parent, title, QString(), filters);
        dialog.mAskReplace = kind == Save;
        // The program's own dialog: a native one may read the listed files to guess types.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The question about replacing a file is the dialog's own, after its refusal.
        const bool save = kind == Save || kind == SaveAskedLater;
        if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setIconProvider(const_cast<QAbstractFileIconProvider*>(&QtUiService::fileIconProvider()));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (kind == Folder) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        } else {
            dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        }
        if (const QFileInfo info(start); info.isDir()) {
            dialog.setDirectory(start);
        } else if (!start.isEmpty()) {
            if (info.absoluteDir().exists()) dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
        if (dialog.exec() != QDialog::Accepted) return QString();
        return dialog.selectedFiles().value(0);
    }

    void accept() override {
        const QString file = selectedFiles().value(0);
        const QFileInfo info(file);
        // A folder is entered, as the chooser does itself.
        if (acceptMode() == AcceptSave && !file.isEmpty() && !info.isDir()) {
            if (const QString refusal = OpenDatabases::WriteRefusal(file); !refusal.isEmpty()) {
                ask(refusal, MessageBoxRequest::Warning, {});
                return;
            }
            if (mAskReplace && info.exists() &&
                ask(QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                    MessageBoxRequest::Warning, {QStringLiteral("Yes"), QStringLiteral("No")}) != 0)
                return;
        }
        QFileDialog::accept();
    }

private:
    using QFileDialog::QFileDialog;

    bool mAskReplace = true;
    // The index of the button pressed (the last one when the box is closed).
    int ask(const QString& text, MessageBoxRequest::Icon icon, const QStringList& buttons) {
        MessageBoxRequest request;
        request.title = windowTitle();
        request.text = text;
        request.icon = icon;
        request.buttons = buttons;
        request.defaultButton = int(buttons.size()) - 1;  // "No" first, as Qt's question has it
        request.cancelButton = request.defaultButton;
        return UiService::instance().messageBox(this, request);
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
    return FileDialog::choose(parent, title, start, filters,
                              folders ? FileDialog::Folder : save ? FileDialog::Save : FileDialog::Open);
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

namespace {

// Qt's print dialog, printing into a file, reads the files it lists to guess their types
// (the completion of the file's name, and Qt's own chooser behind "..."), and checks the
// file as it is accepted: it opens it for writing and closes it again, and asks whether to
// replace it. Closing any descriptor of a database open here would drop every lock the
// process holds on it. So the completion takes the program's icons from names alone, "..."
// opens the program's chooser, and a database the program holds, or a name of its journal,
// WAL or shared memory, is refused before Qt's check, with the reason; Qt's check follows
// for any other file. (Its children are found by the names Qt gives them; should they be
// missing, the printing's own check of the file still refuses it, after Qt's.)
void keepHeldDatabases(QPrintDialog& dialog) {
    for (auto* model : dialog.findChildren<QFileSystemModel*>())
        model->setIconProvider(const_cast<QAbstractFileIconProvider*>(&QtUiService::fileIconProvider()));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (auto* browse = dialog.findChild<QToolButton*>(QStringLiteral("fileBrowser")); browse && file) {
        QObject::disconnect(browse, &QToolButton::clicked, nullptr, nullptr);
        QObject::connect(browse, &QToolButton::clicked, &dialog, [&dialog, file] {
            // Replacing an existing file is asked as the dialog is accepted, as Qt asks it.
            const QString chosen = FileDialog::choose(&dialog, QStringLiteral("Print To File"), file->text(),
                                                      QString(), FileDialog::SaveAskedLater);
            if (!chosen.isEmpty()) file->setText(QDir::toNativeSeparators(chosen));
        });
    }
    QDialogButtonBox* buttons = nullptr;
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        if (box->window() == &dialog) buttons = box;
    const int checkFields = dialog.metaObject()->indexOfMethod("_q_checkFields()");
    if (!buttons || !file || checkFields < 0) return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file, checkFields] {
        if (file->isEnabled())
            if (const QString refusal = OpenDatabases::WriteRefusal(file->text()); !refusal.isEmpty()) {
                UiService::instance().showMessage(&dialog, dialog.windowTitle(), refusal, QString(),
                                                  MessageBoxRequest::Warning);
                return;
            }
        dialog.metaObject()->method(checkFields).invoke(&dialog);
    });
}

}  // namespace

bool QtUiService::printDialog(QWidget* parent, QPrinter* printer) {
    QPrintDialog dialog(printer, parent);
    keepHeldDatabases(dialog);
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
