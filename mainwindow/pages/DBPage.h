#pragma once
// One page of a main window's page panel, as its own class. The window (WDatabase) builds
// every control from its table and then hands each page the work that is that page's: the
// handlers of its controls, the Open events of its controls, what happens when the page is
// entered, its code editor for the window's resize updates, and the schema changes it
// follows. The window stays the coordinator; the pages do not know one another.
//
// Pages: 0 Design, 1 Data, 2 SQL, 3 Verify, 4 Analyze, 5 Chart, 6 Log.

#include <QString>

class FormattedText;
class WDatabase;

class DBPage {
public:
    DBPage(WDatabase& window, int index) : mWindow(window), mIndex(index) {}
    virtual ~DBPage() = default;
    DBPage(const DBPage&) = delete;
    DBPage& operator=(const DBPage&) = delete;

    int index() const { return mIndex; }

    // Once, after the window has built every control: attach the page's handlers.
    virtual void AttachHandlers() {}
    // The window's Open, before its own steps: the Open events of the page's controls.
    virtual void Open() {}
    // The page's entry method has shown the page.
    virtual void Entered() {}
    // The page's code editor, which the window fits to its size; null for none.
    virtual FormattedText* Editor() const { return nullptr; }
    // The schema of the window's database changed (StructModifiedCallback's kinds).
    virtual void StructureChanged(int kind) {}

protected:
    WDatabase& mWindow;

private:
    int mIndex;
};
