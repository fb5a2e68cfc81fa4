// Compiling Lua chunks without running them.

#include <gtest/gtest.h>

#include "platform/lua/LuaCompile.h"

TEST(LuaCompile, WellFormedChunksCompileAndBrokenOnesSayWhy) {
    EXPECT_EQ(Lua::compileError("local x = 1\nreturn x + 1\n", "ok"), "");
    EXPECT_EQ(Lua::compileError("", "empty"), "");
    // Compiling runs nothing: an error raised at run time is no compile error.
    EXPECT_EQ(Lua::compileError("error('boom')", "runs"), "");

    const QString unclosed = Lua::compileError("if true then\n  x = 1\n", "Unclosed");
    EXPECT_TRUE(unclosed.contains("'end' expected")) << unclosed.toStdString();
    EXPECT_TRUE(unclosed.contains("Unclosed")) << unclosed.toStdString();
    EXPECT_NE(Lua::compileError("x = = 1", "x"), "");
    // A NUL byte inside the source is read as source, not as its end.
    EXPECT_NE(Lua::compileError(QByteArray("x = 1\0 y", 8), "nul"), "");
}
