// The Edit menu while the control has the focus: it takes the six Edit items over (their
// own enabling off), enables each one whose action is possible, names the next undo and
// redo steps, and gives the items' settings back when the focus leaves. The window hands
// its menu bar in; items it lacks are skipped.

#include "formattedtext/FormattedText.h"

#include "formattedtext/undo/FTUndoManager.h"
#include "platform/menus/MenuBar.h"

namespace {
struct EditItem {
    const char16_t* name;
    bool FTUtilities::AutoEnableData::*saved;
};
constexpr EditItem kEditItems[] = {
    {u"EditUndo", &FTUtilities::AutoEnableData::undoAutoEnable},
    {u"EditRedo", &FTUtilities::AutoEnableData::redoAutoEnable},
    {u"EditCut", &FTUtilities::AutoEnableData::cutAutoEnable},
    {u"EditCopy", &FTUtilities::AutoEnableData::copyAutoEnable},
    {u"EditPaste", &FTUtilities::AutoEnableData::pasteAutoEnable},
    {u"EditClear", &FTUtilities::AutoEnableData::clearAutoEnable},
};

void enableIf(MenuBar& bar, const char16_t* name, bool on) {
    if (!on) return;
    if (const auto item = bar.lookup(name)) item->setEnabled(true);
}

void nameStep(MenuBar& bar, const char16_t* name, const QString& title, bool available, const QString& step) {
    const auto item = bar.lookup(name);
    if (!item) return;
    if (available) {
        item->setEnabled(true);
        item->setCaption((title + QLatin1Char(' ') + step).trimmed());
    } else {
        item->setCaption(title);
    }
}
}  // namespace

void FormattedText::setEditMenuAutoEnable(MenuBar& bar, bool on) {
    for (const EditItem& e : kEditItems) {
        const auto item = bar.lookup(e.name);
        if (!item) continue;
        if (on) {
            item->setAutoEnable(editMenuAutoEnableState.*e.saved);
        } else {
            editMenuAutoEnableState.*e.saved = item->autoEnable();
            item->setAutoEnable(false);
        }
    }
}

void FormattedText::callEnableMenuItems(MenuBar& bar) {
    enableIf(bar, u"EditClear", isClearActionAvailable());
    enableIf(bar, u"EditCopy", isCopyActionAvailable());
    enableIf(bar, u"EditCut", isCutActionAvailable());
    enableIf(bar, u"EditPaste", isPasteActionAvailable());
    nameStep(bar, u"EditUndo", QStringLiteral("&Undo"), isUndoActionAvailable(),
             undo ? undo->getUndoName() : QString());
    nameStep(bar, u"EditRedo", QStringLiteral("&Redo"), isRedoActionAvailable(),
             undo ? undo->getRedoName() : QString());
    if (EnableMenuItems) EnableMenuItems();
}
