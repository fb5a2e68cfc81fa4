// The adapter from demangled C++ frames to the mangled form the stack cleaner reads
// (see StackCleaner.h for the rules).

#include <QHash>

#include "app/util/StackCleaner.h"
#include "platform/Exceptions.h"

namespace {

// Depth of brackets that hide separators: (), <>, {}, [].
int depthChange(QChar c) {
    // An opening bracket counts 1 and a closing one -1, so a running sum of 0 means the text is
    // outside every bracket.
    switch (c.unicode()) {
    case '(': case '<': case '{': case '[': return 1;
    case ')': case '>': case '}': case ']': return -1;
    default: return 0;
    }
}

// Splits at a separator that stands outside every bracket.
QStringList splitTopLevel(QStringView text, QStringView separator) {
    // Always returns at least one part: empty text gives a single empty string, and text without a
    // separator comes back whole. For "a::b" the cut falls at index 1 and the next part starts at
    // 3.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        depth += depthChange(text[i]);
        if (depth == 0 && text.mid(i).startsWith(separator)) {
            parts.append(text.mid(start, i - start).trimmed().toString());
            // Steps over the rest of the separator; the loop's own increment covers its last
            // character.
            i += separator.size() - 1;
            start = i + 1;
        }
    }
    parts.append(text.mid(start).trimmed().toString());
    return parts;
}

// The characters that mean something in a mangled name.
QString sanitized(QString name) {
    // These would be read as markup in the result, where "%" for one divides name, return code and
    // parameters. A lambda's "#1" becomes "_1".
    for (const QChar marker : {u'%', u'$', u'=', u'*', u'#'}) name.replace(marker, u'_');
    return name;
}

QString withoutTemplateArguments(const QString& component) {
    // In names such as operator< or operator-> the angle brackets belong to the name and open no
    // argument list.
    if (component.startsWith(QLatin1String("operator"))) return component;
    QString out;
    int depth = 0;
    for (const QChar c : component) {
        if (c == u'<') ++depth;
        // The character is tested before the closing bracket lowers the depth, so the ">" is
        // dropped too: "Map<int>" gives "Map".
        if (depth == 0) out += c;
        if (c == u'>' && depth > 0) --depth;
    }
    return out;
}

// A C++ type as a class name: "::" as ".", template arguments in parentheses.
QString className(QString type) {
    // Parentheses replace the angle brackets because the type is itself wrapped in "o<" and ">".
    // "QHash<QString, QList<int> >" becomes "QHash(QString, QList(int))".
    type.replace(QLatin1String("::"), QLatin1String("."));
    type.replace(u'<', u'(').replace(u'>', u')');
    return type.simplified().replace(QLatin1String(" )"), QLatin1String(")"));
}

// Changes t in place and reports through its result: the suffix if it was there, otherwise an
// empty string with t untouched.
QString stripSuffix(QString& t, QStringView suffix) {
    if (!t.endsWith(suffix)) return QString();
    t.chop(suffix.size());
    t = t.trimmed();
    return suffix.toString();
}

// The element type of QList<X> or std::vector<X, ...>, or empty.
QString listElement(const QString& t) {
    for (const char* prefix : {"QList<", "std::vector<"}) {
        if (t.startsWith(QLatin1String(prefix)) && t.endsWith(u'>')) {
            const qsizetype start = qsizetype(qstrlen(prefix));
            // Only the first argument counts, which drops a vector's allocator: "std::vector<int,
            // std::allocator<int> >" gives "int".
            return splitTopLevel(QStringView(t).mid(start, t.size() - start - 1), u",").value(0);
        }
    }
    return QString();
}

// Turns one C++ type into its short code, calling itself for list elements and for what a pointer
// points to. "int" gives "i4", "QList<int>" gives "A1i4", and an unlisted class Foo gives
// "o<Foo>".
QString typeCode(QString t) {
    static const QHash<QString, QString> kBuiltins = {
        {QStringLiteral("bool"), QStringLiteral("b")},
        {QStringLiteral("char"), QStringLiteral("i1")},
        {QStringLiteral("signed char"), QStringLiteral("i1")},
        {QStringLiteral("unsigned char"), QStringLiteral("u1")},
        {QStringLiteral("short"), QStringLiteral("i2")},
        {QStringLiteral("unsigned short"), QStringLiteral("u2")},
        {QStringLiteral("int"), QStringLiteral("i4")},
        {QStringLiteral("unsigned int"), QStringLiteral("u4")},
        {QStringLiteral("long"), QStringLiteral("i8")},
        {QStringLiteral("long long"), QStringLiteral("i8")},
        {QStringLiteral("unsigned long"), QStringLiteral("u8")},
        {QStringLiteral("unsigned long long"), QStringLiteral("u8")},
        {QStringLiteral("float"), QStringLiteral("f4")},
        {QStringLiteral("double"), QStringLiteral("f8")},
        {QStringLiteral("QString"), QStringLiteral("s")},
        {QStringLiteral("std::string"), QStringLiteral("s")},
        {QStringLiteral("Color"), QStringLiteral("c")},
    };
    t = t.trimmed();
    // An empty parameter list arrives as one empty string, so it must yield no code.
    if (t.isEmpty() || t == QLatin1String("void") || t == QLatin1String("...")) return QString();
    bool reference = false;
    // "&&" is tried first because it also ends in "&". An rvalue reference is stripped and then
    // treated like a plain value.
    if (stripSuffix(t, u"&&").isEmpty()) reference = !stripSuffix(t, u"&").isEmpty();
    // The reference has to be off first, since demangled names put const before it, as in "QString
    // const&".
    const bool isConst = !stripSuffix(t, u"const").isEmpty() || t.startsWith(QLatin1String("const "));
    if (t.startsWith(QLatin1String("const "))) t = t.mid(6).trimmed();
    QString code;
    if (t.endsWith(u'*')) {
        // Strips every star and const to find the base type. "char const*" becomes "s" and "Foo*"
        // the same code as Foo, while "int*" and "void*" keep their stars inside "o<...>".
        QString pointee = t;
        while (!stripSuffix(pointee, u"*").isEmpty()) stripSuffix(pointee, u"const");
        if (pointee == QLatin1String("char") && t.count(u'*') == 1) code = QStringLiteral("s");
        else if (kBuiltins.contains(pointee) || pointee == QLatin1String("void")) code = QStringLiteral("o<") + className(t) + u'>';
        else code = typeCode(pointee);
    } else if (kBuiltins.contains(t)) {
        code = kBuiltins.value(t);
    } else if (t.startsWith(QLatin1String("std::__cxx11::basic_string<char")) || t.startsWith(QLatin1String("std::basic_string<char"))) {
        code = QStringLiteral("s");
    } else if (const QString element = listElement(t); !element.isEmpty()) {
        code = QStringLiteral("A1") + typeCode(element);
    } else {
        code = QStringLiteral("o<") + className(t) + u'>';
    }
    // Only a reference that can be written through is marked: "int&" gives "&i4", but "int const&"
    // gives "i4".
    return (reference && !isConst ? QStringLiteral("&") : QString()) + code;
}

// Takes trailing qualifiers and clone notes off a demangled frame.
QString withoutTrailers(QString s) {
    s = s.trimmed();
    const qsizetype clone = s.indexOf(QLatin1String(" [clone"));
    if (clone > 0) s.truncate(clone);
    // Repeats until a pass removes nothing, because qualifiers can be stacked: "f() const &" loses
    // " &" first and " const" after it.
    for (bool again = true; again;) {
        again = false;
        for (const char* q : {" const", " volatile", " &&", " &", " noexcept"}) {
            if (s.endsWith(QLatin1String(q))) {
                s.chop(qsizetype(qstrlen(q)));
                again = true;
            }
        }
    }
    return s;
}

// The position of the "(" that opens the parameter list ending at the last character.
qsizetype parameterListStart(const QString& s) {
    // Scanning from the end finds the last list even when the name holds others, as in
    // "f()::{lambda(int)#1}::operator()(int)".
    if (!s.endsWith(u')')) return -1;
    int depth = 0;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] == u')') ++depth;
        if (s[i] == u'(' && --depth == 0) return i;
    }
    return -1;
}

// The last space outside brackets that separates a return type from the name; -1 if none.
qsizetype returnTypeEnd(const QString& head) {
    int depth = 0;
    for (qsizetype i = head.size() - 1; i >= 0; --i) {
        depth -= depthChange(head[i]);
        // The space after "operator" is part of a conversion such as "operator bool", so it is
        // passed over. Going backwards, closing brackets raise the depth, which hides the space in
        // "(anonymous namespace)".
        if (depth == 0 && head[i] == u' ' && !head.left(i).endsWith(QLatin1String("operator"))) return i;
    }
    return -1;
}

}  // namespace

namespace StackCleaner {

// Builds name, "%", return code, "%" and parameter codes. "Foo::bar(int, QString const&) const"
// becomes "Foo.bar%%o<Foo>i4s", the return code being empty because the frame names no return
// type.
QString MangledFromCpp(const QString& demangledFrame) {
    const QString s = withoutTrailers(demangledFrame);
    const qsizetype open = parameterListStart(s);
    // A frame without a parameter list, or with nothing before it, is passed on unchanged.
    if (open <= 0) return demangledFrame;
    QString head = s.left(open).trimmed();
    QString returnCode;
    if (const qsizetype space = returnTypeEnd(head); space > 0) {
        returnCode = typeCode(head.left(space));
        head = head.mid(space + 1);
    }
    QStringList components = splitTopLevel(head, u"::");
    // Cleaned only after the split, which needs the brackets to tell the separators inside
    // template arguments from the real ones.
    for (QString& c : components) c = sanitized(withoutTemplateArguments(c));
    const QString member = components.takeLast();
    QString params;
    // The qualifier comes first, like a hidden object parameter. A namespace looks the same as a
    // class in a frame, so a free function in one gets it as well.
    if (!components.isEmpty()) params = QStringLiteral("o<") + components.join(u'.') + u'>';
    for (const QString& p : splitTopLevel(QStringView(s).mid(open + 1, s.size() - open - 2), u","))
        params += typeCode(p);
    const QString name = components.isEmpty() ? member : components.join(u'.') + u'.' + member;
    return name + u'%' + returnCode + u'%' + params;
}

QStringList CleanCppStack(const QStringList& demangledFrames) {
    QStringList mangled;
    // One output per frame, in the same order.
    for (const QString& f : demangledFrames) mangled.append(MangledFromCpp(f));
    return CleanStack(mangled);
}

QStringList CleanStack(const RuntimeException& e) { return CleanCppStack(e.stackTrace()); }

}  // namespace StackCleaner
