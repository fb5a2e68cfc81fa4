#pragma once
// The check the insertion limit tables of the editor and of the code fields share: a paste
// or a drop past a limit is refused with one message.

#include "formattedtext/FormattedText.h"
#include "tests/support/TestUiService.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// Pastes (drop false) or drops at (5, 5) the data make builds into control, then expects
// the one message such a refusal says: "The text is too large to be inserted." under the
// title "Paste" or "Drop", why as its explanation. name labels the failures.
inline void expectInsertionRefused(FormattedText& control, TestUiService& ui, const std::function<QMimeData*()>& make,
                                   bool drop, const QString& why, const std::string& name) {
    ui.asked.clear();
    if (drop) {
        const std::unique_ptr<QMimeData> dragged(make());
        EXPECT_FALSE(control.callDropObject(*dragged, nullptr, 5, 5)) << name;
    } else {
        QApplication::clipboard()->setMimeData(make());
        control.editPasteAction();
    }
    const auto said = ui.askedOf(QStringLiteral("message"));
    ASSERT_EQ(said.size(), 1u) << name;
    EXPECT_EQ(said[0].title, drop ? QStringLiteral("Drop") : QStringLiteral("Paste")) << name;
    EXPECT_EQ(said[0].text, QStringLiteral("The text is too large to be inserted.")) << name;
    EXPECT_EQ(said[0].detail, why) << name;
}
