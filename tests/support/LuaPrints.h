#pragma once
// What one print of a script gave, for tests that list prints: its text without the line
// end every print ends with. A print without one fails the test.

#include <QString>
#include <gtest/gtest.h>

namespace TestSupport {

inline QString printedLine(const QString& text) {
    EXPECT_TRUE(text.endsWith(u'\n')) << "a print without its line end: " << text.toStdString();
    return text.endsWith(u'\n') ? text.chopped(1) : text;
}

}  // namespace TestSupport
