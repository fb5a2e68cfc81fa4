// The call-stack cleaner and its adapter for C++ frames.

#include <gtest/gtest.h>

#include "app/util/StackCleaner.h"
#include "platform/Exceptions.h"

// Follows a stack frame from its raw form to a readable declaration. ParseParams turns type codes
// into names, CleanMangledFunction uses the form name%return%parameters to build a Sub, Function
// or Event line, and CleanStack does so for a list and drops the frames that give nothing. C++
// frames are first brought into the same form by MangledFromCpp, so CleanCppStack ends in the same
// kind of lines. The last test sends a really thrown exception through it.
TEST(StackCleaner, ParseParamsReadsTypeCodes) {
    const struct {
        const char* codes;
        QStringList names;
    } cases[] = {
        {"", {}},
        {"o<App>", {"App"}},
        {"o<WDatabase.WDatabase>", {"WDatabase.WDatabase"}},
        {"i8i4i2i1u1u8", {"int64", "int32", "int16", "int8", "uint8", "uint64"}},
        {"bscf4f8", {"boolean", "string", "color", "single", "double"}},
        {"&s", {"byref string"}},
        {"A1s", {"string()"}},
        {"&A1s", {"byref string()"}},
        {"&A2i8", {"byref int64(,)"}},
        {"A3b", {"boolean(,,)"}},
        {"f2s", {"string"}},               // a float of another size adds nothing
        {"vps", {"string"}},               // unknown codes are skipped
        {"o<App>&so<Window>", {"App", "byref string", "Window"}},
    };
    // The digit after A is the number of dimensions and gives one comma fewer, so A3b reads as
    // boolean(,,). An & applies to the one type that follows it, arrays included.
    for (const auto& c : cases) EXPECT_EQ(StackCleaner::ParseParams(c.codes), c.names) << c.codes;
}

TEST(StackCleaner, CleanMangledFunctionGivesDeclarations) {
    const struct {
        const char* frame;
        const char* declaration;
    } cases[] = {
        {"App.Event_Open%%o<App>", "Sub App.Event_Open()"},
        {"App.OpenDatabase%b%o<App>o<FolderItem>&s", "Function App.OpenDatabase( FolderItem, byref string ) as boolean"},
        {"Utils.$FixSQLiteEOL%s%s", "Function Utils.FixSQLiteEOL( extends string ) as string"},
        {"Dialogs.ShowError%%sso<Window>", "Sub Dialogs.ShowError( string, string, Window )"},
        {"WDatabase.WDatabase.Event_Close%%o<WDatabase.WDatabase>",
         "Sub WDatabase.WDatabase.Event_Close( WDatabase.WDatabase )"},
        {"MemoryBlock.=StringValue%%o<MemoryBlock>i8i8s", "Sub MemoryBlock.StringValue( int64, int64, assigns string )"},
        {"Utils.Join*%s%A1s", "Function Utils.Join( paramarray string() ) as string"},
        {"WMain.#Resized%%o<WMain>i4", "Event WMain.Resized( int32 )"},
        {"Utils.AppVersion%s%", ""},
        {"_Main", ""},
        {"_NewAppInstance", ""},
        {"% main", ""},
        {"QCoreApplication.exec%%o<QCoreApplication>", ""},
        {"NoPercent", ""},
        {"One%Percent", ""},
        {"M.f%v%o<M>", "Sub M.f()"},     // a return code that names no type: no return type
    };
    // An empty return part makes a Sub, a type there a Function. A first parameter that repeats
    // the class before the dot is the object itself and is left out, so App.Event_Open shows none.
    // A sign before the name, or a star after it, changes the result: $ marks the first parameter
    // as extends, = the last as assigns, * the array as paramarray, and # makes the line an Event.
    // Frames without both percent signs give an empty text, and so do some well-formed ones such
    // as Utils.AppVersion.
    for (const auto& c : cases) EXPECT_EQ(StackCleaner::CleanMangledFunction(c.frame), c.declaration) << c.frame;
}

TEST(StackCleaner, CleanStackKeepsTheOrderAndDropsTheEmptyOnes) {
    EXPECT_EQ(StackCleaner::CleanStack(QStringList{"App.Event_Open%%o<App>", "_Main", "Utils.AppVersion%s%",
                                                    "Dialogs.ShowError%%sso<Window>", "% main"}),
              QStringList({"Sub App.Event_Open()", "Sub Dialogs.ShowError( string, string, Window )"}));
    EXPECT_TRUE(StackCleaner::CleanStack(QStringList()).isEmpty());
}

TEST(StackCleaner, CppFramesTakeTheMangledForm) {
    const struct {
        const char* cpp;
        const char* mangled;
    } cases[] = {
        {"Grid::mousePressEvent(QMouseEvent*)", "Grid.mousePressEvent%%o<Grid>o<QMouseEvent>"},
        {"Pref::Get(QString const&)", "Pref.Get%%o<Pref>s"},
        {"App::OpenDatabase(QString const&, QString&)", "App.OpenDatabase%%o<App>s&s"},
        {"Utils::StrHuman(long long)", "Utils.StrHuman%%o<Utils>i8"},
        {"foo(int, unsigned char, double, float, bool, char const*)", "foo%%i4u1f8f4bs"},
        {"WDatabase::Close() const", "WDatabase.Close%%o<WDatabase>"},
        {"a::b::C::f(std::vector<int, std::allocator<int> > const&)", "a.b.C.f%%o<a.b.C>A1i4"},
        {"M::set(std::shared_ptr<MenuItem>)", "M.set%%o<M>o<std.shared_ptr(MenuItem)>"},
        {"void T::run<int>(int&)", "T.run%%o<T>&i4"},
        {"bool T::check<int>(int)", "T.check%b%o<T>i4"},
        {"Foo::operator=(Foo const&)", "Foo.operator_%%o<Foo>o<Foo>"},
        {"X::f(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)", "X.f%%o<X>s"},
        {"main", "main"},
        {"libfoo.so+0x1f", "libfoo.so+0x1f"},
        {"f(...)", "f%%"},
    };
    // The class is added as first parameter, which the cleaning later takes off again. A C++ frame
    // names a return type only for templates, so the part between the percent signs is otherwise
    // empty. A const reference counts as a plain value and only a non-const one gets the &. Signs
    // with a meaning in the mangled form are replaced: operator= becomes operator_, and the angle
    // brackets inside o<...> become round ones.
    for (const auto& c : cases) EXPECT_EQ(StackCleaner::MangledFromCpp(c.cpp), c.mangled) << c.cpp;
}

TEST(StackCleaner, CppStacksCleanToReadableDeclarations) {
    // Of seven frames three remain. The bare library address, the event loop's exec and the two
    // entry functions give no declaration and drop out, and the order of the others is kept.
    EXPECT_EQ(StackCleaner::CleanCppStack({
                  "Grid::mousePressEvent(QMouseEvent*)",
                  "Utils::StrHuman(long long)",
                  "Pref::Init()",
                  "libQt6Widgets.so.6+0x1f2e",
                  "QApplication::exec()",
                  "main",
                  "__libc_start_main",
              }),
              QStringList({"Sub Grid.mousePressEvent( QMouseEvent )", "Sub Utils.StrHuman( int64 )", "Sub Pref.Init()"}));
}

namespace {
// Kept from being inlined so that the throw has a frame of its own on the stack.
[[gnu::noinline]] void throwFromHere() { throw OutOfBoundsException("test"); }
}  // namespace

TEST(StackCleaner, AnExceptionsStackCleansWithoutUnreadableFrames) {
    try {
        throwFromHere();
        // Reached only if nothing was thrown, as the test would otherwise pass without checking a
        // stack.
        FAIL();
    } catch (const RuntimeException& e) {
        const QStringList cleaned = StackCleaner::CleanStack(e);
        // Which frames can be read depends on how the program was built, so only the form of each
        // line is checked and no exact list.
        for (const QString& line : cleaned) {
            EXPECT_TRUE(line.startsWith("Sub ") || line.startsWith("Function ") || line.startsWith("Event "))
                << line.toStdString();
            EXPECT_FALSE(line.contains("+0x")) << line.toStdString();
        }
        // Cleaning drops frames and adds none, so there can be at most one line for each frame.
        EXPECT_LE(cleaned.size(), e.stackTrace().size());
    }
}
