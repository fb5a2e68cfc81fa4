// The Edit menu while the control has the focus: it takes the six Edit items over (their
// own enabling off), enables each one whose action is possible, names the next undo and
// redo steps, and gives the items' settings back when the focus leaves. The window hands
// its menu bar in; items it lacks are skipped. A window with a command router registers
// the control instead (addEditMenuHandlers): the router asks the focused control, so the
// items follow the focus without being taken over.
//
// The contextual menu: the control adds no entries of its own; a picture under the click
// and then the owner fill it, and the caret is put back before the chosen entry is handled.

#include "formattedtext/FormattedText.h"

#include "formattedtext/undo/FTUndoManager.h"
#include "platform/UiService.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"

#include <QContextMenuEvent>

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
            item->setAutoEnable(mEditMenuAutoEnableState.*e.saved);
        } else {
            mEditMenuAutoEnableState.*e.saved = item->autoEnable();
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
             mUndo ? mUndo->getUndoName() : QString());
    nameStep(bar, u"EditRedo", QStringLiteral("&Redo"), isRedoActionAvailable(),
             mUndo ? mUndo->getRedoName() : QString());
    if (EnableMenuItems) EnableMenuItems();
}

void FormattedText::addEditMenuHandlers(CommandRouter& router, bool withSelectAll) {
    // Each item is offered only while its action is possible; the enabler names the undo
    // and redo steps and lets the owner's EnableMenuItems have the last word.
    router.addControlHandler(this, QStringLiteral("EditUndo"), [this] { return EditUndo_Action(); },
                             [this] { return mDoc && isUndoActionAvailable(); });
    router.addControlHandler(this, QStringLiteral("EditRedo"), [this] { return EditRedo_Action(); },
                             [this] { return mDoc && isRedoActionAvailable(); });
    router.addControlHandler(this, QStringLiteral("EditCut"), [this] { return EditCut_Action(); },
                             [this] { return mDoc && isCutActionAvailable(); });
    router.addControlHandler(this, QStringLiteral("EditCopy"), [this] { return EditCopy_Action(); },
                             [this] { return mDoc && isCopyActionAvailable(); });
    router.addControlHandler(this, QStringLiteral("EditPaste"), [this] { return EditPaste_Action(); },
                             [this] { return mDoc && isPasteActionAvailable(); });
    router.addControlHandler(this, QStringLiteral("EditClear"), [this] { return EditClear_Action(); },
                             [this] { return mDoc && isClearActionAvailable(); });
    if (withSelectAll)
        router.addControlHandler(this, QStringLiteral("EditSelectAll"),
                                 [this] {
                                     selectAll();
                                     flushInput();
                                     return true;
                                 },
                                 [this] { return mDoc != nullptr; });
    router.addControlEnabler(this, [this](MenuBar& bar) {
        if (mDoc) callEnableMenuItems(bar);
    });
}

// ---- the contextual menu ------------------------------------------------------------------------

namespace {
// The menu model as pop-up entries; each command's tag is its place in a walk of the tree.
QList<PopupItem> popupEntries(const MenuItem& menu, std::vector<MenuItem*>& commands) {
    QList<PopupItem> entries;
    for (const auto& child : menu.children()) {
        if (!child->isVisible()) continue;
        PopupItem entry;
        entry.text = child->caption();
        entry.name = child->name();
        entry.enabled = child->isEnabled();
        entry.checked = child->isChecked();
        if (child->count() > 0) {
            entry.children = popupEntries(*child, commands);
        } else if (!child->isSeparator()) {
            entry.tag = qint64(commands.size());
            commands.push_back(child.get());
        }
        entries.append(entry);
    }
    return entries;
}
}  // namespace

void FormattedText::contextMenuEvent(QContextMenuEvent* e) {
    if (!mDoc) return QWidget::contextMenuEvent(e);
    const int scaleBy = isDoubleDensity() ? 2 : 1;
    const QPoint at = (e->pos() - QPoint(1, 1)) * scaleBy;
    auto base = std::make_shared<MenuItem>(QStringLiteral("ContextualMenu"));
    if (!callConstructContextualMenu(base.get(), at.x(), at.y()) || base->count() == 0) {
        inMouseDownEvent = false;
        return;
    }
    std::vector<MenuItem*> commands;
    const QList<PopupItem> entries = popupEntries(*base, commands);
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(this, e->globalPos(), entries);
    bool valid = false;
    const qint64 index = chosen ? chosen->tag.toLongLong(&valid) : -1;
    if (valid && index >= 0 && index < qint64(commands.size())) callContextualMenuAction(commands[size_t(index)]);
    inMouseDownEvent = false;
    e->accept();
    flushInput();
}
