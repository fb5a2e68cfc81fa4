#pragma once
// The Verify page of a main window (page 3): above, the integrity check (IntegrityCheckField
// with its progress bar and the Start button); below, the list of internal settings
// (InternalSettingsListBox), refilled each time the page is entered. Entering the page does
// not start a check; only Start does. The window pauses its trace while the list fills, so
// those statements stay out of the log; the check itself is logged.
//
// The Start button is disabled exactly while a check runs; the field keeps the last verdict
// until the next check. The check runs as the SQL page's statements do (StatementProgress):
// the window answers, a progress window shows after a moment, and Escape stops the check,
// which then gives no verdict (Verify::kStopped).

#include "mainwindow/pages/DBPage.h"

class VerifyPage : public DBPage {
public:
    explicit VerifyPage(WDatabase& window);

    void AttachHandlers() override;
    void Open() override;
    void Entered() override;

    void IntegrityCheckButton_Action();
    void SetUpInternalSettingsListBox();

    // Row colours of the list: even rows (from 0) light blue, odd white; names grey.
    static constexpr unsigned kEvenRow = 0xEDF3FE;
    static constexpr unsigned kNameColour = 0x606060;
};
