#pragma once
// The editor field that windows place in their layouts: a FormattedText that handles its
// base's opening itself. After the base has opened it switches to the edit view with a
// margin of 0.06 inch and shows no paragraph marks, then raises Open for its owner (the
// same member the base has, so owners set it as for any control). It never has a
// horizontal scroll bar: its owner is not asked for one.

#include "formattedtext/FormattedText.h"

class FTEditField : public FormattedText {
    Q_OBJECT
public:
    explicit FTEditField(QWidget* parent = nullptr);

    FTScrollbar* Event_GetHorizontalScrollbar() override { return nullptr; }

protected:
    void Event_Open() override;
};
