/*
 * Gives the input controls one key language, one font and one way to work on text. KeyText turns a
 * Qt key event into a key text; KeyDown_TextEdit reads that text, uses KeyDown_IsEnter to
 * recognise Enter, and moves the focus or presses a window button. The edit menu and pasting go
 * through TextAccess, which hides whether a line edit, a rich or a plain text area, or the edit
 * part of a combo box lies underneath. The tab index is kept as a dynamic property on the widget,
 * so any widget can carry one without a special base class.
 */
#include "report/controls/ReportControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "platform/KeyState.h"
#include "platform/UiService.h"
#include "report/controls/FocusChain.h"
#include "report/util/ReportSystem.h"

namespace ReportControls {

namespace {
const char* const kTabIndexProperty = "tabIndex";

// What the edit menu needs of the three kinds of text control.
struct TextAccess {
    // At most one of the three pointers is set. All methods except valid() need one, since they
    // fall through to plain without a test.
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;

    explicit TextAccess(QWidget* w) {
        // A combo box that is not editable has no line edit: w becomes null, the casts below give
        // null, and valid() answers false.
        if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
        line = qobject_cast<QLineEdit*>(w);
        rich = qobject_cast<QTextEdit*>(w);
        plain = qobject_cast<QPlainTextEdit*>(w);
    }
    bool valid() const { return line || rich || plain; }
    bool readOnly() const { return line ? line->isReadOnly() : rich ? rich->isReadOnly() : plain->isReadOnly(); }
    qsizetype selectionLength() const {
        if (line) return line->selectedText().size();
        return (rich ? rich->textCursor() : plain->textCursor()).selectedText().size();
    }
    // Without a selection this inserts at the cursor; an empty text deletes the selection, which
    // is how cut and delete work.
    void replaceSelection(const QString& text) {
        if (line) line->insert(text);
        else if (rich) rich->insertPlainText(text);
        else plain->insertPlainText(text);
    }
    void copy() {
        if (line) line->copy();
        else if (rich) rich->copy();
        else plain->copy();
    }
    void selectAll() {
        if (line) line->selectAll();
        else if (rich) rich->selectAll();
        else plain->selectAll();
    }
};

// A small picture of an edit command where the desktop theme has none.
QIcon editIcon(const QString& themeName, QChar letter) {
    QIcon icon = QIcon::fromTheme(themeName);
    if (!icon.isNull()) return icon;
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.drawRect(1, 1, 13, 13);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString(letter));
    return QIcon(pm);
}

bool clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Asking may fail on some clipboards; then paste stays offered.
    return !data || data->hasText();
}

// Answers whether the button was found, not whether it acted: click() does nothing on a disabled
// button, yet the result is true and the caller looks no further.
bool pressButton(QWidget* window, const char* name) {
    if (auto* button = qobject_cast<QPushButton*>(FindControl(window, QLatin1String(name)))) {
        button->click();
        return true;
    }
    return false;
}
}  // namespace

Color Color_Background() { return Color::fromQColor(QApplication::palette().color(QPalette::Window)); }

Color Color_Selection_Text() {
    Color c = Color::fromQColor(QApplication::palette().color(QPalette::HighlightedText));
    return Color(c.red, c.green, c.blue);
}

Color Color_Text_Background() { return Color(255, 255, 255); }
Color Color_Text_FontColor() { return Color(0, 0, 0); }

qint64 Control_FontSizeForDpi(qint64 dpi) {
    qint64 size = 11;
    // The fraction is cut off: 120 dpi gives 1320 / 96 = 13.75, so 13; 144 dpi gives 16.5, so 16,
    // which the cap below lowers to 14. There is no lower limit: 72 dpi gives 8.
    if (dpi != 0 && dpi != 96) size = qint64(double(11 * dpi) / 96.0);
    return std::min<qint64>(size, 14);
}

qint64 Control_DefaultFontSize() {
    // -1 means not yet determined. After the first call the size stays, even if the resolution
    // changes while the program runs.
    static qint64 size = -1;
    if (size < 0) size = Control_FontSizeForDpi(ReportSystem::System_Screen_DPI());
    return size;
}

void ApplyDefaultFont(QWidget* control, const QString& family) {
    if (!control) return;
    // Starts from the control's present font, so bold, italic and the like are kept.
    QFont f = control->font();
    f.setFamily(family);
    f.setPointSize(int(Control_DefaultFontSize()));
    control->setFont(f);
}

void InitControl(QWidget* control) {
    // The casts also accept derived classes, so the report layer's own fields are covered, and
    // null matches none of them.
    if (qobject_cast<QPushButton*>(control) || qobject_cast<QLineEdit*>(control) ||
        qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control) ||
        qobject_cast<QComboBox*>(control)) {
        ApplyDefaultFont(control, QStringLiteral("Tahoma"));
    } else if (auto* list = qobject_cast<QListView*>(control)) {
        ApplyDefaultFont(list, QStringLiteral("Tahoma"));
        list->setProperty("defaultRowHeight", 18);
    }
}

// The named keys are handled first because their codes are the layer's own and need not match the
// text Qt supplies.
QString KeyText(const QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Return: return QString(QChar(control ? 10 : 13));
    case Qt::Key_Enter: return QString(QChar(control ? 10 : 3));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Escape: return QString(QChar(27));
    default: break;
    }
    // A is 1 and Z is 26, so some combinations share a code with a named key: Control+H is 8 like
    // Backspace, Control+C is 3 like keypad Enter. A reader that must tell them apart has to ask
    // for the Control state, as KeyDown_IsEnter does.
    if (control && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QString(QChar(event->key() - Qt::Key_A + 1));
    const QString text = event->text();
    // A character outside the basic plane takes two UTF-16 units; cutting after one would leave
    // half a character.
    return text.isEmpty() ? QString() : text.left(text.at(0).isHighSurrogate() ? 2 : 1);
}

bool KeyDown_TextEdit(QWidget* control, QString& key) {
    if (!control || key.isEmpty()) return false;
    if (KeyDown_IsEnter(control, key)) {
        QWidget* window = control->window();
        if (KeyStateTracker::instance().isControlDown() && window) {
            // btnNext is tried only when there is no btnOK. With neither button, Control+Enter
            // goes on like a plain Enter.
            if (pressButton(window, "btnOK") || pressButton(window, "btnNext")) return true;
        }
        // In a text area Enter belongs to the text, so the key is left to the control.
        if (qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) return false;
        ReportExtensions::SetNextFocus(control, true, false, true);
        key = QString(QChar(0));
        return true;
    }
    if (key.at(0).unicode() == 9) {
        // An area whose tabChangesFocus is off takes Tab as a character of its text.
        if (auto* rich = qobject_cast<QTextEdit*>(control); rich && !rich->tabChangesFocus()) return false;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control); plain && !plain->tabChangesFocus()) return false;
        ReportExtensions::SetNextFocus(control, false, true, false);
        key = QString(QChar(0));
        return true;
    }
    return false;
}

// Builds the menu from the present state, then acts on the chosen name.
bool Popup_TextEdit(QWidget* control) {
    TextAccess text(control);
    if (!control || !text.valid()) return false;
    const bool writable = !text.readOnly();
    const bool selection = text.selectionLength() >= 1;
    QList<PopupItem> items;
    auto add = [&items](const QString& caption, const char* name, const QIcon& icon, bool enabled) {
        PopupItem item;
        item.text = caption;
        item.name = QLatin1String(name);
        item.icon = icon;
        item.enabled = enabled;
        items.append(item);
    };
    add(QStringLiteral("&Ausschneiden"), "edit_cut", editIcon(QStringLiteral("edit-cut"), u'X'), writable && selection);
    add(QStringLiteral("&Kopieren"), "edit_copy", editIcon(QStringLiteral("edit-copy"), u'C'), selection);
    add(ReportSystem::System_Text(QStringLiteral("E&insetzen|E&infügen")), "edit_paste",
        editIcon(QStringLiteral("edit-paste"), u'V'), writable && clipboardHasText());
    add(QStringLiteral("&Löschen"), "edit_del", QIcon(), writable && selection);
    add(QStringLiteral("-"), "", QIcon(), true);
    add(QStringLiteral("&Alles markieren"), "edit_selall", QIcon(), true);

    const auto chosen = UiService::instance().popupMenu(control, QCursor::pos(), items);
    if (!chosen) return false;
    const QString name = chosen->name.toLower();
    if (name == QLatin1String("edit_cut")) {
        // The copy must come first: the next step deletes the selection it reads from.
        text.copy();
        text.replaceSelection(QString());
    } else if (name == QLatin1String("edit_copy")) {
        text.copy();
    } else if (name == QLatin1String("edit_paste")) {
        PastePlainText(control);
    } else if (name == QLatin1String("edit_del")) {
        text.replaceSelection(QString());
    } else if (name == QLatin1String("edit_selall")) {
        text.selectAll();
    }
    return false;
}

// Checks for read-only again, because it can be called without the menu. Taking only the text
// keeps foreign formatting out of a rich text area.
void PastePlainText(QWidget* control) {
    TextAccess text(control);
    if (!text.valid() || text.readOnly()) return;
    text.replaceSelection(ReportSystem::Clipboard_ReadText());
}

QWidget* FindControl(QWidget* window, const QString& name) {
    if (!window) return nullptr;
    const QString wanted = name.toLower();
    // Searches all levels below the window, but not the window itself. If several names match, the
    // first found wins, so names should be unique within a window.
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (child->objectName().toLower() == wanted) return child;
    return nullptr;
}

bool KeyDown_IsEnter(QWidget*, const QString& key) {
    if (key.isEmpty()) return false;
    const ushort code = key.at(0).unicode();
    const bool control = KeyStateTracker::instance().isControlDown();
    // With Control held, code 3 is Control+C, not the keypad's Enter. Control with keypad Enter
    // arrives as 10 and is accepted below.
    if (control && code == 3) return false;
    if (code == 13 || code == 3) return true;
    return control && code == 10;
}

void SetTabIndex(QWidget* control, int index) {
    if (control) control->setProperty(kTabIndexProperty, index);
}

// Tells a control at place 0 from one without a place. TabIndex answers 0 for both, so ask this
// first.
bool HasTabIndex(const QWidget* control) { return control && control->property(kTabIndexProperty).isValid(); }

int TabIndex(const QWidget* control) { return control ? control->property(kTabIndexProperty).toInt() : 0; }

}  // namespace ReportControls
