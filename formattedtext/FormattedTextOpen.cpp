// Opening the control: the steps that need the owner's settings and handlers, run once,
// also for a control that is never shown (FTConverterWindow). The timers, scroll bars,
// drop set-up and the owner's own document arrive with the input and view layers.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/undo/FTUndoManager.h"

void FormattedText::open() {
    if (opened) return;
    opened = true;
    FTUtilities::initialize();
    const bool previous = setInhibitUpdates(true);
    try {
        refitDisplay();
        FTDocument& d = requireDocument();
        d.deleteAll();
        d.addDefaultTabStops(1, mDefaultTabStop);
        FTUndoManager& history = requireUndo();
        history.setStackLimit(UndoLimit);
        history.clear();
        history.startNewInsertion();
    } catch (...) {
        setInhibitUpdates(previous);
        throw;
    }
    setInhibitUpdates(previous);
    initialized = true;
    doc->markAllParagraphsDirty();
    doc->compose();
    doc->resetInsertionCaret();
    Event_Open();
    refitDisplay();
    updateFull();
}

void FormattedText::Event_Open() {
    if (Open) Open();
}
