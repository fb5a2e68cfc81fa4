// Opening the control: the steps that need the owner's settings and handlers, run once,
// also for a control that is never shown (FTConverterWindow). An owner's NewDocument
// supplies the document (emptied like the control's own).

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTViewTimers.h"
#include "formattedtext/undo/FTUndoManager.h"

void FormattedText::open() {
    if (mOpened) return;
    mOpened = true;
    FTUtilities::initialize();
    const bool previous = setInhibitUpdates(true);
    inhibitScroll = true;
    try {
        adjustDisplayPicture();
        if (NewDocument)
            if (auto owned = NewDocument()) setDoc(std::move(owned));
        FTDocument& d = requireDocument();
        mAnchorLeft = d.newInsertionOffset(0, 0);
        mAnchorRight = d.newInsertionOffset(0, 0);
        mAnchorOffset = d.newInsertionOffset(0, 0);
        mLastEndPosition = d.newInsertionOffset(0, 0);
        d.deleteAll();
        requireUndo().setStackLimit(UndoLimit);
        openScrollbars();
        checkDisplayMode();
        adjustScrollbars();
        adjustScrollbarParameters();
        setUpAcceptDrops();
        draw();
        inhibitScroll = false;
        d.addDefaultTabStops(1, mDefaultTabStop);
    } catch (...) {
        inhibitScroll = false;
        setInhibitUpdates(previous);
        throw;
    }
    setInhibitUpdates(previous);
    insertionPointTimer = std::make_unique<FTInsertionPointTimer>(this);
    updateTimer = std::make_unique<FTUpdateTimer>(this);
    blinkCaret(false);
    FTUndoManager& history = requireUndo();
    history.clear();
    history.startNewInsertion();
    initialized = true;
    mDoc->markAllParagraphsDirty();
    mDoc->compose();
    mDoc->resetInsertionCaret();
    Event_Open();
    resize();
    updateFull();
}

void FormattedText::Event_Open() {
    if (Open) Open();
}
