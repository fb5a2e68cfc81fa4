// What a failed build, print or save tells the user: what failed (a text, its font, the
// memory), in words; never the name of one of the program's classes or members, nor the
// library's names for its own functions.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "tests/support/ElementsTestSupport.h"
#include "platform/Exceptions.h"
#include "report/document/ReportDocument.h"
#include "report/document/ReportOutcome.h"
#include "report/elements/ReportFont.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"

namespace {

// Whether a message names code: a word of capitalised parts (TextElement), a member
// (mCurrentFilter), a scope (std::bad_alloc), the library's inner names or an exception's.
bool namesCode(const QString& text) {
    static const QRegularExpression code(
        QStringLiteral("\\b[A-Z][a-z]+[A-Z]\\w*|\\bm[A-Z]\\w*|::|\\b_M_|Exception|\\bnil\\b|\\bstd\\b"));
    return code.match(text).hasMatch();
}

std::exception_ptr raised(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A report whose build runs one bit of work on its first page.
class FailingBuild : public ReportDocument {
public:
    explicit FailingBuild(std::function<void(ReportPage&)> work) : mWork(std::move(work)) {}

protected:
    void Build() override {
        Page_AddNew();
        mWork(*Page_Last);
    }

private:
    std::function<void(ReportPage&)> mWork;
};

using ReportFailureWords = PrintGlobalsTest;

}  // namespace

TEST(ReportFailureWordsOfKinds, AFailureWithoutWordsOfItsOwnIsToldByItsKind) {
    const QString memory = QStringLiteral("There was not enough memory to finish the work.");
    const QString internal = QStringLiteral("An internal error ended the work.");
    const struct {
        const char* what;
        std::function<void()> raise;
        QString told;
    } rows[] = {
        {"no message", [] { throw NilObjectException(); }, internal},
        {"no memory, said by the program", [] { throw OutOfMemoryException(); }, memory},
        {"no memory, said by the library", [] { throw std::bad_alloc(); }, memory},
        {"a file, without words", [] { throw IOException(); }, QStringLiteral("A file could not be read or written.")},
        {"a range the library checked", [] { (void)std::vector<int>().at(3); }, internal},
        {"a value, not an exception", [] { throw 42; }, internal},
        {"the program's words", [] { throw NilObjectException(QStringLiteral("A text of the report has no font.")); },
         QStringLiteral("A text of the report has no font.")},
        {"a runtime error's words", [] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ReportOutcome outcome = ReportOutcome::failedBy(raised(row.raise));
        EXPECT_TRUE(outcome.isFailed());
        EXPECT_EQ(outcome.message, row.told);
    }
}

// Each failure a report's own parts raise while it is built reaches the caller (who shows it
// in a message box) as a sentence about the report, not about the code.
TEST_F(ReportFailureWords, EveryFailureOfABuildIsToldInWords) {
    const struct {
        const char* what;
        std::function<void(ReportPage&)> work;
    } rows[] = {
        {"a text without a font",
         [](ReportPage& page) {
             auto text = std::make_shared<TextElement>();
             text->Font.reset();
             page.Element_Add(text);
             text->refreshAfterChanges();
         }},
        {"a styled text without its text",
         [](ReportPage&) { (void)StyledTextElement(static_cast<const StyledTextElement*>(nullptr)).Text(); }},
        {"a font copied from none", [](ReportPage&) { ReportFont().Assign(nullptr); }},
        {"an empty element in a group", [](ReportPage&) { ReportGroup(0, 0).AddText(nullptr); }},
        {"an element exported with no export under way", [](ReportPage&) { TextElement().exportFilter(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FailingBuild report(row.work);
        const ReportOutcome outcome = report.Execute();
        ASSERT_TRUE(outcome.isFailed());
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_FALSE(namesCode(outcome.message)) << qPrintable(outcome.message);
    }
}
