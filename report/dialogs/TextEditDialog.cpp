/*
 * Edits one text value through the shared record ModalValues, using one of four input controls
 * that lie on the pages of a stacked widget. Load picks the mode from the record, and mWindowState
 * then steers which control is filled, hinted at, reset to the default value and read by OK.
 * Changes in an input flow through its change handler to DefaultValueButton_Refresh, which shows
 * or hides the default-value button. The record is read afresh at each step and stays untouched
 * until OK, which compares the entry with "Text" before writing.
 */
#include "report/dialogs/TextEditDialog.h"

#include <QPalette>
#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

#include "platform/EdgeLocks.h"
#include "platform/VisibleText.h"
#include "report/controls/FocusChain.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportComboField.h"
#include "report/controls/ReportListBox.h"
#include "report/controls/ReportControls.h"
#include "report/dialogs/ReportDialogWindow.h"
#include "report/dialogs/ReportDialogs.h"
#include "report/util/ReportValue.h"

namespace {

// The two heights differ by 243 pixels. In the short window the bottom row moves from 394 up to
// 151 and the carry box from 352 to 109, just below a one-line input, which ends at 70 + 5 + 22 =
// 97.
constexpr int kTextEditTallHeight = 427;
constexpr int kTextEditShortHeight = 184;
// Caption of the list row that stands for an empty text. It is swapped in when a row is selected
// and swapped back to empty in OkButton_Action, so it does not reach the record from the list.
const QLatin1String kTextEditNoEntry("---");

QString textEditValue(const char* key) {
    return ReportDialogs::ModalValues.ValueOfName(QString::fromLatin1(key)).toText();
}

bool textEditFlag(const char* key) {
    return ReportDialogs::ModalValues.ValueOfName(QString::fromLatin1(key)).toBoolean();
}

// The report layer writes a line break inside its texts as these six characters.
QString textEditLineBreaks(QString text) { return text.replace(QLatin1String("#10#13"), QLatin1String("\n")); }

void placeTextEditControl(QWidget* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
}

}  // namespace

// Builds all four inputs up front, whatever the mode, because the record is not read until Load.
// Until then mWindowState is 0 and inputControl answers null.
TextEditDialog::TextEditDialog(QWidget* parent) : QDialog(parent) {
    ReportDialogWindow::SetUp(this, QStringLiteral("Edit text..."), 427, kTextEditTallHeight);
    mLocks = new EdgeLocks(this);
    constexpr int L = EdgeLocks::Left, T = EdgeLocks::Top, R = EdgeLocks::Right, B = EdgeLocks::Bottom;

    mHint = new ReportLabel(this);
    placeTextEditControl(mHint, "labHint", 20, 18, 387, 45);
    mHint->setWordWrap(true);
    mHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // One page per input mode; each input sits 5 pixels below the panel's top, as wide as it.
    mPages = new QStackedWidget(this);
    // Create this before the check box and the buttons. It keeps its 274 pixels in the short
    // window too and then reaches under them, and Qt stacks later siblings on top, so they stay
    // visible and clickable.
    placeTextEditControl(mPages, "pnlPages", 20, 70, 387, 274);
    auto addPage = [this] {
        auto* page = new QWidget(mPages);
        mPages->addWidget(page);
        return page;
    };
    QWidget* page0 = addPage();
    mMulti = new ReportMemoField(page0);
    placeTextEditControl(mMulti, "MultiLineField", 0, 5, 387, 265);
    // Pasted text loses its formatting, in keeping with toPlainText, which is how the entry is
    // read. Without the next setting the Tab key would type a tab character instead of leaving the
    // field.
    mMulti->setAcceptRichText(false);
    mMulti->setTabChangesFocus(true);
    mMulti->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mMulti->EnterStop = false;
    (new EdgeLocks(page0))->lock(mMulti, L | T | R | B);

    QWidget* page1 = addPage();
    mList = new ReportListBox(page1);
    placeTextEditControl(mList, "TextList", 0, 5, 387, 265);
    mList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mList->Show_Selection = true;
    (new EdgeLocks(page1))->lock(mList, L | T | R | B);

    QWidget* page2 = addPage();
    mCombo = new ReportComboField(page2);
    placeTextEditControl(mCombo, "TextCombo", 0, 5, 387, 22);
    mCombo->HelpTagWithValue = true;
    mCombo->FixWidthWin32 = true;
    mCombo->EnterStop = true;
    (new EdgeLocks(page2))->lock(mCombo, L | T | R);

    QWidget* page3 = addPage();
    mSingle = new ReportTextField(page3);
    placeTextEditControl(mSingle, "SingleLineField", 0, 5, 387, 22);
    mSingle->setEchoMode(QLineEdit::Normal);
    mSingle->EnterStop = true;
    (new EdgeLocks(page3))->lock(mSingle, L | T | R);
    mPages->setCurrentIndex(0);

    mSetOnPages = new ReportCheckBox(QStringLiteral("Aktuelle Eingabe auf alle Seiten übertragen"), this);
    placeTextEditControl(mSetOnPages, "SetOnPagesCheckBox", 20, 352, 387, 20);
    mSetOnPages->EnterStop = false;
    mDefault = new ReportPushButton(this);
    placeTextEditControl(mDefault, "DefaultValueButton", 20, 394, 174, 24);
    mDefault->setText(QStringLiteral("Vorgabewert setzen"));
    mCancel = new ReportPushButton(this);
    placeTextEditControl(mCancel, "btnCancel", 229, 394, 80, 24);
    mCancel->setText(QStringLiteral("Cancel"));
    mOk = new ReportPushButton(this);
    placeTextEditControl(mOk, "btnOk", 327, 394, 80, 24);
    mOk->setText(QStringLiteral("OK"));
    mOk->setDefault(true);
    // The default button keeps its place at Return even while another push button is focused.
    mDefault->setAutoDefault(false);
    mCancel->setAutoDefault(false);

    mLocks->lock(mHint, L | T | R);
    // Not tied to the bottom, so the panel and the inputs on it keep their height when the window
    // changes between 427 and 184.
    mLocks->lock(mPages, L | T | R);
    mLocks->lock(mSetOnPages, L | R | B);
    mLocks->lock(mDefault, L | B);
    mLocks->lock(mCancel, R | B);
    mLocks->lock(mOk, R | B);

    // The layer's focus chain walks by tab index: the hint, the shown input, OK, Cancel, the
    // default-value button, the carry box.
    ReportControls::SetTabIndex(mHint, 0);
    // The four inputs can share index 1 because the stacked widget shows one page at a time.
    for (QWidget* w : {static_cast<QWidget*>(mMulti), static_cast<QWidget*>(mList), static_cast<QWidget*>(mCombo),
                       static_cast<QWidget*>(mSingle)})
        ReportControls::SetTabIndex(w, 1);
    int index = 2;
    for (QWidget* w : {static_cast<QWidget*>(mOk), static_cast<QWidget*>(mCancel), static_cast<QWidget*>(mDefault),
                       static_cast<QWidget*>(mSetOnPages)})
        ReportControls::SetTabIndex(w, index++);
    // This chain may name all four inputs, since Qt skips hidden widgets when Tab is pressed.
    setTabOrder(mMulti, mList);
    setTabOrder(mList, mCombo);
    setTabOrder(mCombo, mSingle);
    setTabOrder(mSingle, mOk);
    setTabOrder(mOk, mCancel);
    setTabOrder(mCancel, mDefault);
    setTabOrder(mDefault, mSetOnPages);

    ReportDialogWindow::OpenControls(
        {mHint, mMulti, mList, mCombo, mSingle, mSetOnPages, mDefault, mCancel, mOk});

    mOk->Action = [this] { OkButton_Action(); };
    mCancel->Action = [this] { CancelButton_Action(); };
    mDefault->Action = [this] { DefaultValueButton_Action(); };
    // After any input the focus goes to OK; after Cancel back to the mode's input.
    auto toOk = [this]() -> QWidget* { return mOk; };
    mMulti->OnGetNextFocusControl = toOk;
    mSingle->OnGetNextFocusControl = toOk;
    mCombo->OnGetNextFocusControl = toOk;
    mList->OnGetNextFocusControl = toOk;
    // Asked at the moment the focus moves, so it follows the mode that Load chose later.
    mCancel->OnGetNextFocusControl = [this] { return inputControl(); };

    // mInit keeps the handler from running again inside its own refresh. LoadPage_Multiline leaves
    // the flag off, so filling the field there refreshes the button as typing does.
    connect(mMulti, &QTextEdit::textChanged, this, [this] {
        if (mInit) return;
        mInit = true;
        DefaultValueButton_Refresh(mMulti->toPlainText());
        mInit = false;
    });
    // textChanged also fires for setText, not just for typing. That is how the default-value
    // button disappears after it has put the default into this field.
    connect(mSingle, &QLineEdit::textChanged, this, [this] { DefaultValueButton_Refresh(mSingle->text()); });
    mCombo->OnTextChanged = [this](bool) { DefaultValueButton_Refresh(mCombo->currentText()); };
    mList->OnKeyChanged = [this] { DefaultValueButton_Refresh(mList->Data_Caption(-1)); };
}

// Must stay in step with the mode numbers set in Load; the page index in showPage is one lower, so
// mode 3 is page 2.
QWidget* TextEditDialog::inputControl() const {
    switch (mWindowState) {
    case 1: return mMulti;
    case 2: return mList;
    case 3: return mCombo;
    case 4: return mSingle;
    default: return nullptr;
    }
}

// The mode has to be settled before a page is loaded, because setHint picks its text by
// mWindowState.
qint64 TextEditDialog::Load() {
    mWindowState = 4;
    // The default value is data: the tip shows it as it stands, never as markup.
    mDefault->setToolTip(Text::plainToolTip(
        QStringLiteral("Folgenden Wert aus dem aktuellen Datenbestand einmalig übertragen:\n\n") +
        textEditValue("TextInitial")));
    // Needed besides the change handlers: setting an empty "Text" into an already empty line edit
    // sends no signal, and with the default "abc" the button would then not be brought up to date.
    DefaultValueButton_Refresh(textEditValue("Text"));
    // Example: with "Textmaterials" holding "a;b", "FreeInputs" on gives mode 3 and off gives mode
    // 2. With no materials the result is mode 4 and "FreeInputs" is not even read.
    if (textEditFlag("Multiline"))
        mWindowState = 1;
    else if (textEditValue("Textmaterials").isEmpty())
        mWindowState = 4;
    else
        mWindowState = textEditFlag("FreeInputs") ? 3 : 2;
    switch (mWindowState) {
    case 1: LoadPage_Multiline(); break;
    case 2: LoadPage_WithOutFreeInputs(); break;
    case 3: LoadPage_WithFreeInputs(); break;
    default: LoadPage_Singleline(); break;
    }
    // The check mark itself is not loaded from "SetOnPages": a new dialog starts with the box off,
    // and while it is disabled the user cannot turn it on.
    mSetOnPages->setEnabled(textEditFlag("MultiReport"));
    return 3;
}

// The page comes from the order of the addPage calls in the constructor: 0 memo, 1 list, 2 combo,
// 3 single line.
void TextEditDialog::showPage(int page, int height) {
    mPages->setCurrentIndex(page);
    ReportDialogWindow::SetHeight(this, mLocks, height);
}

// The line break marker is replaced in the hint alone, for the caller's help text as well as for
// the built-in one of mode 3. "Text" goes into the inputs as it stands.
void TextEditDialog::setHint() { mHint->setText(textEditLineBreaks(GetHelpText())); }

void TextEditDialog::LoadPage_Multiline() {
    showPage(0, kTextEditTallHeight);
    mMulti->setPlainText(textEditValue("Text"));
    ReportExtensions::SetFocus_TextEndOwnControls(mMulti, true);
    setHint();
}

void TextEditDialog::LoadPage_Singleline() {
    showPage(3, kTextEditShortHeight);
    mSingle->setText(textEditValue("Text"));
    ReportExtensions::SetFocus_TextEndOwnControls(mSingle, true);
    setHint();
}

void TextEditDialog::LoadPage_WithFreeInputs() {
    showPage(2, kTextEditShortHeight);
    mInit = true;
    mCombo->ClearItems();
    // Entries are not split at "=" here as they are in the fixed list: "a=Red;b" offers "a=Red"
    // and "b". Empty parts are kept, so "a;;b" yields three entries.
    mCombo->AddStrings(textEditValue("Textmaterials").split(u';'), false);
    mCombo->setSetText(textEditValue("Text"));
    setHint();
    mInit = false;
}

void TextEditDialog::LoadPage_WithOutFreeInputs() {
    showPage(1, kTextEditTallHeight);
    mInit = true;
    mList->Data_Clear(false);
    // Added ahead of the materials so that it is the first row and an empty text has something to
    // select.
    mList->Data_Add(kTextEditNoEntry, ReportValue(QStringLiteral("Field_Leer")), -1, false);
    mList->Data_AddItems(textEditValue("Textmaterials"), QStringLiteral(";"), QStringLiteral("="));
    const QString text = textEditValue("Text");
    // Rows are matched by caption, not by key: for a row "a=Red" the record's "Text" has to be
    // "Red".
    mList->Sel_Caption(text.isEmpty() ? QString(kTextEditNoEntry) : text, 0);
    setHint();
    mInit = false;
}

// Besides answering the text it recolours the hint label. Both branches set the colour, since the
// label's palette would otherwise keep the one from an earlier call.
QString TextEditDialog::GetHelpText() {
    QPalette palette = mHint->palette();
    const QString help = textEditValue("HelpText");
    if (!help.isEmpty()) {
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x00));
        mHint->setPalette(palette);
        return help;
    }
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    mHint->setPalette(palette);
    switch (mWindowState) {
    case 1:
        return QStringLiteral("Please now enter desired value and with the button 'OK' lock or with the CTRL+RETURN keys.");
    case 2:
        return QStringLiteral("Please select desired value from the list and with the button 'OK' lock or with the RETURN key.");
    case 3:
        return QStringLiteral("Please enter the text for the field or select you from the text materials the available."
                              "#10#13The selection of a text material overwrites the text already entered.");
    default:
        return QStringLiteral("Please now enter desired value and with the button 'OK' lock or with the RETURN key.");
    }
}

// Letter case is ignored here but counts in OkButton_Action: with "Red" as both text and default,
// typing "red" leaves the button hidden, yet OK stores the new spelling.
void TextEditDialog::DefaultValueButton_Refresh(const QString& text) {
    mDefault->setVisible(text.compare(textEditValue("TextInitial"), Qt::CaseInsensitive) != 0);
}

// Changes the input alone; the dialog stays open and the record waits for OK. In the memo,
// setPlainText also clears the undo history, so the replaced entry cannot be brought back with
// undo.
void TextEditDialog::DefaultValueButton_Action() {
    const QString initial = textEditValue("TextInitial");
    switch (mWindowState) {
    case 1: mMulti->setPlainText(initial); break;
    case 2: mList->Sel_Caption(initial.isEmpty() ? QString(kTextEditNoEntry) : initial, 0); break;
    case 3: mCombo->setSetText(initial); break;
    default: mSingle->setText(initial); break;
    }
}

// Takes the entry from the control that belongs to the mode; the contents of the other three are
// ignored.
void TextEditDialog::OkButton_Action() {
    using ReportDialogs::ModalValues;
    QString entry;
    switch (mWindowState) {
    case 1: entry = mMulti->toPlainText(); break;
    case 2:
        // The caption is stored, not the row's key. "---" becomes an empty text, which makes it a
        // reserved caption among the materials.
        entry = mList->Data_Caption(-1);
        if (entry == kTextEditNoEntry) entry.clear();
        break;
    case 3: entry = mCombo->currentText(); break;
    default: entry = mSingle->text(); break;
    }
    const bool setOnPages = mSetOnPages->isChecked();
    // A ticked box is reason enough to accept, since an unchanged text may still have to be
    // carried to the other pages. Both keys are written together, so a changed text comes with a
    // current "SetOnPages".
    if (entry == textEditValue("Text") && !setOnPages) {
        ReportDialogs::ModalResult = 2;
    } else {
        ModalValues.Change(QStringLiteral("Text"), ReportValue(entry), true);
        ModalValues.Change(QStringLiteral("SetOnPages"), ReportValue(setOnPages), true);
        ReportDialogs::ModalResult = 1;
    }
    // Derived from ModalResult, so Qt's own dialog code cannot disagree with it.
    done(ReportDialogs::ModalResult == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Drops the entry simply by not writing it, even after the default value was put in.
void TextEditDialog::CancelButton_Action() {
    ReportDialogs::ModalResult = 2;
    done(QDialog::Rejected);
}
