// A trigger whose steps call a function without arguments is created and fires: the check
// of the schema's calls reads only what the engine stored for such a call (no argument list).

#include "platform/db/SQLite3Database.h"
#include "tests/platform/LibraryFixtures.h"
#include "tests/support/ArgumentlessCallTriggers.h"
#include "tests/support/TestSupport.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

using ArgumentlessCallTriggers::Case;

class ATriggerCallingAFunctionWithoutArguments : public testing::TestWithParam<Case> {};

TEST_P(ATriggerCallingAFunctionWithoutArguments, IsCreatedAndFires) {
    const Case& c = GetParam();
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file(QStringLiteral("calls.db")));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(QString::fromLatin1(ArgumentlessCallTriggers::kTables) + QString::fromLatin1(c.before));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    db.SQLExecute(QString::fromLatin1(c.trigger));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    db.SQLExecute(QStringLiteral("INSERT INTO t VALUES (1);"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(LibraryFixtures::firstValue(db, QString::fromLatin1(c.check)), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ATriggerCallingAFunctionWithoutArguments,
                         testing::ValuesIn(ArgumentlessCallTriggers::kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.kind; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
