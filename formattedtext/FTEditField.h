#pragma once
// The editor field that windows place in their layouts: a FormattedText that handles its
// base's opening itself. After the base has opened it shows no paragraph marks, then
// raises Open for its owner (the same member the base has, so owners set it as for any
// control).
//
// The edit view with its 0.06-inch margin and the refusal of a horizontal scroll bar
// arrive with the view layer, which owns view modes and scroll bars.

#include "formattedtext/FormattedText.h"

class FTEditField : public FormattedText {
    Q_OBJECT
public:
    explicit FTEditField(QWidget* parent = nullptr);

protected:
    void Event_Open() override;
};
