/*
 * Keeps the text, the rows and the owner's notices of an editable combo box in step. Both of Qt's
 * change signals end in valueCheck, which compares the text with mLastText and decides what the
 * owner hears. Events of the inner line edit pass eventFilter first: a key press goes to
 * Event_KeyDown, which asks the owner, then tries to complete from the rows, then leaves Enter and
 * Tab to ReportControls; a right press opens Popup_Show. Text_Focus takes the focus and can bring
 * a starting text, which Map_Key may turn from a single key into a row.
 */
#include "report/controls/ReportComboField.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/UiService.h"
#include "platform/VisibleText.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportSystem.h"

namespace {
bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool beginsWith(const QString& row, const QString& prefix) { return row.startsWith(prefix, Qt::CaseInsensitive); }
}  // namespace

ReportComboField::ReportComboField(QWidget* parent) : QComboBox(parent) {
    ReportControls::SetTabIndex(this, 0);
    setEditable(true);
    // Qt's own completer would compete with the completion in Event_KeyDown.
    setCompleter(nullptr);
    // Without this, Return would add the typed text to the rows.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setContextMenuPolicy(Qt::PreventContextMenu);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { valueCheck(true); });
    connect(this, &QComboBox::editTextChanged, this, [this] { valueCheck(false); });
}

// byRow tells which signal called. OnValueChanged runs only for a real change, while OnChange and
// OnTextChanged run each time and get the result as a flag. If one action raises both signals, the
// first stores the text and the second reports changed as false.
void ReportComboField::valueCheck(bool byRow) {
    const QString current = currentText();
    const bool changed = !sameText(current, mLastText);
    if (changed) {
        // Stored before the owner is called, so a handler that sets the same text again finds no
        // change. A change of case alone is not stored: after "Apfel", typing "apfel" leaves
        // "Apfel" here and in the tooltip.
        mLastText = current;
        if (OnValueChanged) OnValueChanged(byRow, !byRow);
    }
    if (byRow) {
        if (OnChange) OnChange(changed);
        List_SetFixWidth();
    } else if (OnTextChanged) {
        OnTextChanged(changed);
    }
    // The value is the user's or the data's: shown as it stands, never read as markup.
    if (HelpTagWithValue) setToolTip(Text::plainToolTip(mLastText));
}

// Sets a lower bound only: the list may still be wider. Clearing FixWidthWin32 later does not lift
// a minimum already set.
void ReportComboField::List_SetFixWidth() {
    if (!FixWidthWin32) return;
    view()->setMinimumWidth(std::max(width(), 0));
}

void ReportComboField::AddItems(const QString& items, const QString& separator, bool duplicates) {
    if (items.isEmpty()) return;
    AddStrings(items.split(separator), duplicates);
}

void ReportComboField::AddStrings(const QStringList& texts, bool duplicates) {
    for (const QString& text : texts) {
        // Rows added earlier in this loop count too, so "Apfel" followed by "apfel" gives one row.
        if (!duplicates && ListFind(text) >= 0) continue;
        // A first row would otherwise replace what the field holds: adding rows changes
        // neither the text nor the value.
        const QSignalBlocker quiet(this);
        const QString keep = currentText();
        addItem(text);
        if (currentText() != keep) setEditText(keep);
    }
}

void ReportComboField::ClearItems() {
    const QString keep = currentText();
    {
        const QSignalBlocker quiet(this);
        clear();
    }
    // Emptying the rows also empties the edit text, so it is put back. The signals are on again
    // here, so OnTextChanged can run, with changed false if the text still matches mLastText.
    setEditText(keep);
}

int ReportComboField::ListFind(const QString& text) const {
    for (int i = 0; i < count(); ++i)
        if (sameText(itemText(i), text)) return i;
    return -1;
}

int ReportComboField::Text_CountLeft(const QString& prefix) const {
    if (prefix.isEmpty()) return count();
    int n = 0;
    for (int i = 0; i < count(); ++i)
        if (beginsWith(itemText(i), prefix)) ++n;
    return n;
}

// Takes the first matching row and its spelling: "b" becomes "Birne". Without a match, text and
// row stay as they are.
void ReportComboField::Text_Select(const QString& prefix) {
    if (prefix.isEmpty()) return;
    for (int i = 0; i < count(); ++i) {
        if (beginsWith(itemText(i), prefix)) {
            setCurrentIndex(i);
            setEditText(itemText(i));
            return;
        }
    }
}

void ReportComboField::SelectAll() { lineEdit()->selectAll(); }

QString ReportComboField::SelText() const { return lineEdit()->selectedText(); }

// Replaces the selection, or inserts at the cursor if there is none. With "irne" selected in
// "Birne", start is 1 and length 4, so "x" gives "Bx" with the cursor at 2. The whole text is set
// anew, which drops the undo history and moves the cursor to the end, so the cursor has to be
// placed afterwards.
void ReportComboField::setSelText(const QString& value) {
    QLineEdit* edit = lineEdit();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int length = int(edit->selectedText().size());
    const QString text = edit->text();
    setEditText(text.left(start) + value + text.mid(start + length));
    edit->setCursorPosition(start + int(value.size()));
}

// An empty text, or a disabled field, leaves the content alone. Mapping applies to a single
// character only; longer texts are taken as they are.
void ReportComboField::Text_Focus(const QString& text, bool map) {
    setFocus(Qt::OtherFocusReason);
    if (!text.isEmpty() && isEnabled()) {
        QString t = map && text.size() == 1 ? Map_Key(text) : text;
        // 127 is the key text of Delete: it empties the field and is not itself inserted.
        if (!t.isEmpty() && t.at(0).unicode() == 127) t.clear();
        setEditText(t);
    }
    lineEdit()->deselect();
    lineEdit()->setCursorPosition(int(currentText().size()));
}

void ReportComboField::FocusAtTextEnd(bool selectAll) {
    Text_Focus(QString(), false);
    if (selectAll) SelectAll();
}

QString ReportComboField::Map_Key(const QString& key) const {
    // Both words start with "g", so the first letter cannot tell them apart; "e" stands for the
    // second one.
    if (ListFind(QStringLiteral("gut")) >= 0 && ListFind(QStringLiteral("genügend")) >= 0) {
        if (sameText(key, QStringLiteral("g"))) return QStringLiteral("gut");
        if (sameText(key, QStringLiteral("e"))) return QStringLiteral("genügend");
    }
    // Has to come before the number test below, which would hand "0" straight back. With these
    // rows the search by first letter is skipped for all keys.
    if (ListFind(QStringLiteral("I")) >= 0 && ListFind(QStringLiteral("II")) >= 0) {
        if (key == QLatin1String("0")) return QStringLiteral(" ");
        if (key == QLatin1String("1")) return QStringLiteral("I");
        if (key == QLatin1String("2")) return QStringLiteral("II");
        if (key == QLatin1String("3")) return QStringLiteral("III");
        return key;
    }
    if (ReportConvert::AlphaToInt(key) >= 1 || key == QLatin1String("0")) return key;

    QString alternative;
    if (sameText(key, QStringLiteral("a"))) alternative = QStringLiteral("ä");
    else if (sameText(key, QStringLiteral("o"))) alternative = QStringLiteral("ö");
    else if (sameText(key, QStringLiteral("u"))) alternative = QStringLiteral("ü");

    int candidate = -1;
    for (int i = 0; i < count(); ++i) {
        const QString first = itemText(i).left(1);
        // A row starting with the umlaut wins and ends the search; a plain match is only held in
        // case no umlaut row follows. With "Apfel" and "Äpfel", "a" finds "Äpfel".
        if (!alternative.isEmpty() && sameText(first, alternative)) {
            candidate = i;
            break;
        }
        if (sameText(first, key)) {
            candidate = i;
            if (alternative.isEmpty()) break;
        }
    }
    if (candidate >= 0) {
        if (!alternative.isEmpty()) {
            // If a further row starts with the umlaut, the choice is still open, so just the
            // letter is returned: "a" with "Äpfel" and "Ähre" gives "ä".
            for (int i = 0; i < count(); ++i)
                if (!sameText(itemText(i), itemText(candidate)) && beginsWith(itemText(i), alternative)) return alternative;
        }
        return itemText(candidate);
    }
    // Last resort, the second word: "m" finds "Herr Maier" when no row starts with "m".
    for (int i = 0; i < count(); ++i) {
        const QString row = itemText(i);
        if (!row.contains(u' ')) continue;
        const QString second = row.section(u' ', 1, 1);
        if (beginsWith(second, key) || (!alternative.isEmpty() && beginsWith(second, alternative))) return row;
    }
    return key;
}

bool ReportComboField::Popup_Show() {
    QLineEdit* edit = lineEdit();
    const bool enabled = isEnabled();
    const int length = int(edit->selectedText().size());
    QList<PopupItem> items;
    auto add = [&items](const QString& caption, const char* name, bool on) {
        PopupItem item;
        item.text = caption;
        item.name = QLatin1String(name);
        item.enabled = on;
        items.append(item);
    };
    add(QStringLiteral("&Ausschneiden"), "edit_cut", enabled && length >= 1);
    add(QStringLiteral("&Kopieren"), "edit_copy", length > 0);
    add(ReportSystem::System_Text(QStringLiteral("E&insetzen|E&infügen")), "edit_paste", enabled);
    add(QStringLiteral("&Löschen"), "edit_del", enabled && length >= 1);
    add(QStringLiteral("-"), "", true);
    add(QStringLiteral("&Alles markieren"), "edit_selall", true);
    const auto chosen = UiService::instance().popupMenu(this, QCursor::pos(), items);
    if (!chosen) return false;
    // The choice is matched by name, so captions can change freely; the names here must equal
    // those added above.
    const QString name = chosen->name;
    if (name == QLatin1String("edit_cut")) {
        ReportSystem::Clipboard_WriteText(SelText());
        setSelText(QString());
    } else if (name == QLatin1String("edit_copy")) {
        ReportSystem::Clipboard_WriteText(SelText());
    } else if (name == QLatin1String("edit_paste")) {
        setSelText(ReportSystem::Clipboard_ReadText());
    } else if (name == QLatin1String("edit_del")) {
        setSelText(QString());
    } else if (name == QLatin1String("edit_selall")) {
        SelectAll();
    }
    return true;
}

// key must not be empty; ReportRouteKeyPress sees to that.
bool ReportComboField::Event_KeyDown(QString& key) {
    if (OnKeyDown && OnKeyDown(key)) return true;
    if (key.at(0).unicode() > 27) {
        const QString prefix = currentText() + key;
        // Completes only when exactly one row is left. In an empty field with "Birne" and
        // "Banane", "B" counts 2 and is typed normally.
        if (Text_CountLeft(prefix) == 1) {
            Text_Select(prefix);
            // For "B" and "Birne" this selects from 1 over 5 - 1 = 4 characters, so further typing
            // overwrites the proposed part.
            lineEdit()->setSelection(int(prefix.size()), int(currentText().size() - prefix.size()));
            return true;
        }
    }
    // Asked before the focus moves, so an owner that answers true keeps it in this field.
    if (ReportControls::KeyDown_IsEnter(this, key) && OnKeyEndOfLine && OnKeyEndOfLine(key)) return true;
    return ReportControls::KeyDown_TextEdit(this, key);
}

bool ReportComboField::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lineEdit()) {
        if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint();
            // Called for every mouse button, with positions relative to the line edit; answering
            // true also suppresses the menu.
            if (OnMouseDown && OnMouseDown(p.x(), p.y())) return true;
            if (m->button() == Qt::RightButton) return Popup_Show();
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void ReportComboField::showEvent(QShowEvent* e) {
    mOpen([this] {
        // A text set before the first show is dropped here.
        setEditText(QString());
        ReportControls::ApplyDefaultFont(this, QStringLiteral("Tahoma"));
    });
    QComboBox::showEvent(e);
}

void ReportComboField::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    // The control may have been resized since the last call.
    List_SetFixWidth();
    if (GotFocus) GotFocus();
}
