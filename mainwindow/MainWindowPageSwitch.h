#pragma once
// MainWindowPageSwitch: which page of a main window shows. The toolbar, the page entry calls
// (WDatabase::DoPanel...) and the GoTo menu all come here.
//
// Entering a page clears the status line, shows the page in the page panel and runs the
// page's own entry; the Verify page's refill of its internal settings stays out of the log.
// The toolbar's page buttons always show exactly the page shown: after every toolbar press
// and every page entry the buttons are set from the page panel's index, so neither a GoTo
// choice nor pressing the shown page's button again (which would release it) nor Vacuum or
// Settings leaves them out of step.

class ToolButton;
class WDatabase;

class MainWindowPageSwitch {
public:
    explicit MainWindowPageSwitch(WDatabase& window) : mWindow(window) {}

    // Shows page index (WDatabase::Page) and runs its entry.
    void enter(int index);
    // The GoTo menu: runs the page's entry also for the page already shown (Verify refills
    // its list, Log renews its title). Always handled.
    bool goTo(int index);
    // A toolbar button was pressed: a page button enters its page unless it shows already;
    // Vacuum and Settings run their commands.
    void toolbarPressed(ToolButton& item);
    // Pushes the button of the page shown and releases the others.
    void showPageButtons();

private:
    ToolButton* pageButton(int index) const;

    WDatabase& mWindow;
};
