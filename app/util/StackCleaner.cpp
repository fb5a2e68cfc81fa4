/*
 * Rewrites mangled stack frames as readable declarations. CleanStack hands each frame to
 * CleanMangledFunction, which splits it at "%", lets ParseParams turn the type codes into names,
 * and then applies the markers in the name to the parameter list. An empty text is the sign to
 * drop a frame, and CleanStack filters it out.
 */
#include "app/util/StackCleaner.h"

#include <algorithm>
#include <vector>

namespace {

// Frame texts of the start-up that say nothing to the reader: the framework's own, and
// this platform's (entry point, event loop, application object).
bool isStartupFrame(const QString& frame) {
    static const QStringList whole = {QStringLiteral("_NewAppInstance"), QStringLiteral("_Main"), QStringLiteral("% main")};
    static const QStringList names = {
        QStringLiteral("main"),
        QStringLiteral("QCoreApplication.exec"),
        QStringLiteral("QGuiApplication.exec"),
        QStringLiteral("QApplication.exec"),
        QStringLiteral("QEventLoop.exec"),
        QStringLiteral("TabloriaApplication.TabloriaApplication"),
    };
    // The first list must match the entire frame; the second is compared with the part before the
    // first "%", so its entries match whatever types follow.
    return whole.contains(frame) || names.contains(frame.section(u'%', 0, 0));
}

// ParseParams's states.
enum class State { Start, Signed, Unsigned, Object, Float, Array };

// An array code waiting for its element type: position is the index in names that the type after
// it will take.
struct ArrayParam {
    qsizetype position;
    int dimensions;
};

}  // namespace

namespace StackCleaner {

// Reads one character at a time. "i", "u", "f" and "A" take exactly one more character, and "o"
// reads up to ">". A code cut off by the end of the text adds no name. Example: "o<Grid>&i4" gives
// "Grid" and "byref int32".
QStringList ParseParams(const QString& codes) {
    QStringList names;
    std::vector<qsizetype> byRef;
    std::vector<ArrayParam> arrays;
    State state = State::Start;
    QString className;
    for (const QChar c : codes) {
        switch (state) {
        case State::Start:
            switch (c.unicode()) {
            case 'i': state = State::Signed; break;
            case 'u': state = State::Unsigned; break;
            case 'o': state = State::Object; className.clear(); break;
            case 'b': names.append(QStringLiteral("boolean")); break;
            case 's': names.append(QStringLiteral("string")); break;
            case 'f': state = State::Float; break;
            case 'c': names.append(QStringLiteral("color")); break;
            case 'A': state = State::Array; break;
            // The type is not read yet, so only its coming index is kept; the prefix is added
            // after the loop.
            case '&': byRef.push_back(names.size()); break;
            default: break;
            }
            break;
        case State::Object:
            if (c == u'>') {
                names.append(className);
                state = State::Start;
            } else if (c != u'<') {
                className += c;
            }
            break;
        case State::Signed:
        case State::Unsigned:
            // The digit counts bytes: "i4" gives 4 * 8, so "int32". digitValue is -1 for a
            // non-digit, which counts as 0.
            names.append((state == State::Signed ? QStringLiteral("int") : QStringLiteral("uint")) +
                         QString::number(std::max(c.digitValue(), 0) * 8));
            state = State::Start;
            break;
        case State::Float:
            if (c == u'4') names.append(QStringLiteral("single"));
            else if (c == u'8') names.append(QStringLiteral("double"));
            state = State::Start;
            break;
        case State::Array:
            arrays.push_back({names.size(), std::max(c.digitValue(), 0)});
            state = State::Start;
            break;
        }
    }
    // d dimensions show as d - 1 commas: "A1s" gives "string()" and "A2i4" gives "int32(,)". An
    // "A" with no type after it points past the end of names and is skipped.
    for (const ArrayParam& a : arrays)
        if (a.position < names.size())
            names[a.position] += QLatin1Char('(') + QString(std::max(a.dimensions - 1, 0), u',') + QLatin1Char(')');
    for (const qsizetype p : byRef)
        if (p < names.size()) names[p].prepend(QStringLiteral("byref "));
    return names;
}

QString CleanMangledFunction(const QString& frame) {
    if (isStartupFrame(frame)) return QString();
    const QStringList parts = frame.split(u'%');
    if (parts.size() < 3) return QString();
    QString name = parts[0];
    QString returnType;
    if (!parts[1].isEmpty()) {
        const QStringList returns = ParseParams(parts[1]);
        if (!returns.isEmpty()) returnType = returns.last();
    }
    QStringList params = ParseParams(parts[2]);
    // Tested before the object is taken out below, so "Grid.Clear%%o<Grid>" is still shown, as
    // "Sub Grid.Clear()".
    if (params.isEmpty()) return QString();

    // The object comes first: once it is removed, the markers below may find an empty list, on
    // which last() must not be called. An extended object stays in the list, since the name does
    // not show it.
    if (name.contains(u'$')) {
        params.first().prepend(QStringLiteral("extends "));
        name.remove(u'$');
    } else if (name.section(u'.', 0, 0) == params.first()) {
        params.removeFirst();
    }
    // "Grid.Title=%%o<Grid>s" becomes "Sub Grid.Title( assigns string )".
    if (name.contains(u'=')) {
        if (!params.isEmpty()) params.last().prepend(QStringLiteral("assigns "));
        name.remove(u'=');
    }
    if (name.contains(u'*')) {
        if (!params.isEmpty()) params.last().prepend(QStringLiteral("paramarray "));
        name.remove(u'*');
    }
    QString kind = returnType.isEmpty() ? QStringLiteral("Sub") : QStringLiteral("Function");
    // An event overrides Sub or Function, but a return type is still added at the end.
    if (name.contains(u'#')) {
        kind = QStringLiteral("Event");
        name.remove(u'#');
    }
    QString text = kind + u' ' + name;
    text += params.isEmpty() ? QStringLiteral("()") : QStringLiteral("( ") + params.join(QStringLiteral(", ")) + QStringLiteral(" )");
    if (!returnType.isEmpty()) text += QStringLiteral(" as ") + returnType;
    return text;
}

QStringList CleanStack(const QStringList& mangledFrames) {
    QStringList out;
    for (const QString& frame : mangledFrames) {
        const QString clean = CleanMangledFunction(frame);
        if (!clean.isEmpty()) out.append(clean);
    }
    return out;
}

}  // namespace StackCleaner
