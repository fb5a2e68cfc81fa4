/*
 * Matches Lua patterns by backtracking and builds the results of the string functions on the Lua
 * stack. An entry function reads its arguments, fills one MatchState with prepare, then calls
 * restart and match for each start position it tries. match and doMatch call each other through
 * the expand and capture helpers; a helper handles its own item and then matches the whole rest of
 * the pattern, so a non-null result is the end of the complete match. Captures point into the
 * subject, so that string must stay on the stack or in an upvalue until they are pushed. Plain
 * search and repetition use just the step counter.
 */
#include "platform/lua/LuaStrings.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "platform/lua/LuaScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

// Lua 5.1's pattern matcher (lstrlib.c, MIT licence, Copyright (C) 1994-2012 Lua.org,
// PUC-Rio), followed step by step, with a step count that asks the engine's stop and a
// bound on the recursion. The functions below raise Lua errors (longjmp): none of them
// keeps a C++ object with a destructor alive.

namespace {

// Both marks are negative, so they can't be mistaken for the length of a closed capture, which is
// 0 or more.
constexpr int kCapUnfinished = -1;
constexpr int kCapPosition = -2;
constexpr char kEsc = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Steps between two questions to the engine (a question costs a clock read).
constexpr unsigned kStepsPerCheck = 4096;

struct MatchState {
    const char* srcInit;  // start of the subject
    const char* srcEnd;   // its end
    lua_State* L;
    int level;       // captures, finished or not
    int matchDepth;  // recursion left
    unsigned steps;
    struct {
        const char* init;
        std::ptrdiff_t len;
    } capture[LUA_MAXCAPTURES];
};

// Counts work; every kStepsPerCheck steps asks whether the script is to stop, and ends it
// (a Lua error) if so.
void step(lua_State* L, unsigned& steps, unsigned count = 1) {
    const unsigned before = steps;
    steps += count;
    // Asks when the count crosses a multiple of kStepsPerCheck, not when it equals one, because
    // count may jump over it: 4090 + 10 gives 4100, the quotient goes from 0 to 1, and the engine
    // is asked. When the unsigned counter wraps to 0 the quotient changes too.
    if (before / kStepsPerCheck == steps / kStepsPerCheck && count < kStepsPerCheck) return;
    LuaScript* engine = LuaScript::Of(L);
    if (engine && engine->StopNow()) LuaScript::RaiseStop(L);
}

// The ctype functions need a value from 0 to 255; a plain char may be negative for bytes above
// 127, such as those of UTF-8 text.
inline int charByte(char c) { return static_cast<unsigned char>(c); }

void prepare(MatchState& ms, lua_State* L, const char* s, std::size_t length) {
    ms.L = L;
    ms.srcInit = s;
    ms.srcEnd = s + length;
    ms.level = 0;
    ms.matchDepth = LuaStrings::kMaxMatchDepth;
    ms.steps = 0;
}

// Before each new attempt at a position.
void restart(MatchState& ms) {
    // A successful match leaves its captures counted in level, so gsub's next attempt would
    // otherwise add to them. steps is left alone on purpose: many short attempts must still add up
    // to a stop check.
    ms.level = 0;
    ms.matchDepth = LuaStrings::kMaxMatchDepth;
}

int checkCapture(MatchState* ms, int l) {
    // l arrives as the digit character: '1' becomes index 0 and '9' index 8, while '0' becomes -1
    // and is refused. A capture still open is refused too, as its length isn't known yet.
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

int captureToClose(MatchState* ms) {
    int level = ms->level;
    // Searches from the newest capture down, so brackets nest: in "((a)b)" the first ')' closes
    // index 1 and the second closes index 0. Position captures carry another mark and are passed
    // over.
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCapUnfinished) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Answers the address just past one pattern item (a character, a %x escape or a [set]), where a
// repetition suffix may stand. luaL_error doesn't return, so the code after a failed check is
// never reached.
const char* classEnd(MatchState* ms, const char* p) {
    switch (*p++) {
    case kEsc:
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^') p++;
        // The body runs before the test for ']', so a ']' placed first belongs to the set: "[]a]"
        // holds ']' and 'a'.
        do {  // look for a ']'
            if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEsc && *p != '\0') p++;  // skip escapes (e.g. '%]')
        } while (*p != ']');
        return p + 1;
    default: return p;
    }
}

int matchClass(int c, int cl) {
    int res;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = (c == 0); break;
    // Not a class letter: the escaped character stands for itself, so "%." matches just a dot.
    default: return cl == c;
    }
    // An upper-case letter is the complement of its class: for '5', %d gives true and %D gives
    // false.
    if (std::islower(cl)) return res;
    return !res;
}

// p is at the '[' and ec at the closing ']'. sig is the answer for a character found in the set,
// so "[^" only turns it round.
int matchBracketClass(int c, const char* p, const char* ec) {
    int sig = 1;
    if (*(p + 1) == '^') {
        sig = 0;
        p++;  // skip the '^'
    }
    while (++p < ec) {
        if (*p == kEsc) {
            p++;
            if (matchClass(c, charByte(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // The bound p + 2 < ec keeps a '-' just before the ']' literal: "[a-]" holds 'a' and
            // '-'. In "[a-z]" p moves on to the 'z' and both ends count as part of the range.
            p += 2;
            if (charByte(*(p - 2)) <= c && c <= charByte(*p)) return sig;
        } else if (charByte(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

int singleMatch(int c, const char* p, const char* ep) {
    switch (*p) {
    case '.': return 1;  // any character
    case kEsc: return matchClass(c, charByte(*(p + 1)));
    case '[': return matchBracketClass(c, p, ep - 1);
    default: return charByte(*p) == c;
    }
}

const char* match(MatchState* ms, const char* s, const char* p);

const char* matchBalance(MatchState* ms, const char* s, const char* p) {
    // Both delimiters must be present, since the caller then skips four characters ("%bxy"). This
    // check also keeps the comparison below from matching the NUL that ends the subject.
    if (*p == 0 || *(p + 1) == 0) luaL_error(ms->L, "unbalanced pattern");
    if (*s != *p) return nullptr;
    const int b = *p;
    const int e = *(p + 1);
    int cont = 1;
    while (++s < ms->srcEnd) {
        step(ms->L, ms->steps);
        // The closing character is tested first, so equal delimiters work: with "%b''" the second
        // quote closes the first. For "%b()" on "(a(b)c)" cont goes 1, 2, 1, 0 and the result is
        // the address after the last ')'.
        if (*s == e) {
            if (--cont == 0) return s + 1;
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;  // the subject ends out of balance
}

// Counts first, then gives back: for "a*ab" on "aaab" i reaches 3, the rest "ab" fails there, and
// with i at 2 it matches. The counting loop has its own step call because it runs without going
// through match.
const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;  // the most repetitions of the item
    while (s + i < ms->srcEnd && singleMatch(charByte(*(s + i)), p, ep)) {
        step(ms->L, ms->steps);
        i++;
    }
    // Tries the rest with the most repetitions, then one fewer at a time.
    while (i >= 0) {
        const char* res = match(ms, s + i, ep + 1);
        if (res) return res;
        i--;
    }
    return nullptr;
}

const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        // The rest of the pattern is tried before another character is taken, so the shortest
        // repetition wins. Its steps are counted inside match, once for each character added.
        const char* res = match(ms, s, ep + 1);
        if (res != nullptr) return res;
        if (s < ms->srcEnd && singleMatch(charByte(*s), p, ep)) s++;  // one more repetition
        else return nullptr;
    }
}

const char* startCapture(MatchState* ms, const char* s, const char* p, int what) {
    const int level = ms->level;
    if (level >= LUA_MAXCAPTURES) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = match(ms, s, p);
    // Only failure takes the capture back; on success level must stay, because the captures are
    // pushed after match has returned.
    if (res == nullptr) ms->level--;  // undo the capture
    return res;
}

const char* endCapture(MatchState* ms, const char* s, const char* p) {
    const int l = captureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;  // close the capture
    const char* res = match(ms, s, p);
    // Reopened so that a shorter or longer attempt can close it again: "(a*)ab" on "aab" closes
    // the capture at length 2, fails, and then closes it at length 1.
    if (res == nullptr) ms->capture[l].len = kCapUnfinished;  // undo it
    return res;
}

const char* matchCapture(MatchState* ms, const char* s, int l) {
    l = checkCapture(ms, l);
    // A position capture's mark turns into a huge unsigned length here, so the size test fails and
    // a reference back to "()" never matches.
    const std::size_t len = static_cast<std::size_t>(ms->capture[l].len);
    if (static_cast<std::size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Plain items advance s and p and jump to init, without using recursion depth. Captures and the
// suffixes ?, *, + and - call match, so depth grows with the pattern's structure and not with runs
// of ordinary characters.
const char* doMatch(MatchState* ms, const char* s, const char* p) {
init:  // tail calls become jumps
    step(ms->L, ms->steps);
    switch (*p) {
    case '(':  // start of a capture
        if (*(p + 1) == ')') return startCapture(ms, s, p + 2, kCapPosition);
        return startCapture(ms, s, p + 1, kCapUnfinished);
    case ')':  // end of a capture
        return endCapture(ms, s, p + 1);
    case kEsc:
        switch (*(p + 1)) {
        case 'b':  // balanced text
            s = matchBalance(ms, s, p + 2);
            if (s == nullptr) return nullptr;
            p += 4;
            goto init;
        case 'f': {  // frontier
            p += 2;
            if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = classEnd(ms, p);
            // The subject counts as having a NUL before its start, and Lua ends strings with a
            // NUL, so *s can be read at srcEnd. "%f[%a]" on "hi" therefore matches before 'h' but
            // not before 'i', whose previous character is in the set.
            const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
            if (matchBracketClass(charByte(previous), p, ep - 1) || !matchBracketClass(charByte(*s), p, ep - 1))
                return nullptr;
            p = ep;
            goto init;
        }
        default:
            if (std::isdigit(charByte(*(p + 1)))) {  // a capture's text again (%1-%9)
                s = matchCapture(ms, s, charByte(*(p + 1)));
                if (s == nullptr) return nullptr;
                p += 2;
                goto init;
            }
            goto dflt;
        }
    case '\0':  // end of the pattern
        return s;
    case '$':
        if (*(p + 1) == '\0') return (s == ms->srcEnd) ? s : nullptr;  // '$' last: end of the subject
        goto dflt;
    default:
    dflt: {  // a pattern item
        const char* ep = classEnd(ms, p);
        // m is false at the end of the subject, yet the suffix is still examined: '?', '*' and '-'
        // can succeed there with no repetition.
        const int m = s < ms->srcEnd && singleMatch(charByte(*s), p, ep);
        switch (*ep) {
        case '?': {
            const char* res;
            if (m && (res = match(ms, s + 1, ep + 1)) != nullptr) return res;
            p = ep + 1;
            goto init;
        }
        case '*': return maxExpand(ms, s, p, ep);
        case '+': return m ? maxExpand(ms, s + 1, p, ep) : nullptr;
        case '-': return minExpand(ms, s, p, ep);
        default:
            if (!m) return nullptr;
            s++;
            p = ep;
            goto init;
        }
    }
    }
}

const char* match(MatchState* ms, const char* s, const char* p) {
    // Tests before counting down, so kMaxMatchDepth nested calls pass and one more fails. The
    // depth is given back on return, whether or not the rest matched.
    if (ms->matchDepth-- == 0) luaL_error(ms->L, "pattern too complex");
    const char* res = doMatch(ms, s, p);
    ms->matchDepth++;
    return res;
}

// Plain search (no pattern), with the step count.
const char* memFind(lua_State* L, unsigned& steps, const char* s1, std::size_t l1, const char* s2, std::size_t l2) {
    if (l2 == 0) return s1;  // the empty text is everywhere
    if (l2 > l1) return nullptr;
    l2--;  // memchr checks the first character
    // From here l1 counts the possible start positions: a subject of 10 and a text of 3 leave 8.
    // This keeps memcmp inside the subject.
    l1 = l1 - l2;
    const char* init;
    while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr) {
        // The cost grows with the length compared, so a long text with many false starts reaches
        // the stop check sooner.
        step(L, steps, static_cast<unsigned>(1 + l2 / 64));
        init++;
        if (std::memcmp(init, s2 + 1, l2) == 0) return init - 1;
        l1 -= static_cast<std::size_t>(init - s1);
        s1 = init;
    }
    return nullptr;
}

void pushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    // Without captures, index 0 means the whole match; that is why "%1" works in a gsub
    // replacement whose pattern has none.
    if (i >= ms->level) {
        if (i == 0) lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));  // the whole match
        else luaL_error(ms->L, "invalid capture index");
    } else {
        const std::ptrdiff_t l = ms->capture[i].len;
        if (l == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
        if (l == kCapPosition) lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
        else lua_pushlstring(ms->L, ms->capture[i].init, static_cast<std::size_t>(l));
    }
}

int pushCaptures(MatchState* ms, const char* s, const char* e) {
    // find passes a null s, so a pattern without captures adds nothing to the two positions;
    // match, gmatch and gsub get the whole match instead.
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++) pushOneCapture(ms, i, s, e);
    return levels;
}

std::ptrdiff_t relativePosition(std::ptrdiff_t pos, std::size_t length) {
    // Counts from the end: -2 in a subject of 5 becomes 4. Positions before the start become 0,
    // which findAux then moves to the first character.
    if (pos < 0) pos += static_cast<std::ptrdiff_t>(length) + 1;
    return pos >= 0 ? pos : 0;
}

int findAux(lua_State* L, bool find) {
    std::size_t l1 = 0, l2 = 0;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    std::ptrdiff_t init = relativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
    if (init < 0) init = 0;
    else if (static_cast<std::size_t>(init) > l1) init = static_cast<std::ptrdiff_t>(l1);
    MatchState ms;
    prepare(ms, L, s, l1);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        // a plain search: asked for, or the pattern has no special character
        const char* s2 = memFind(L, ms.steps, s + init, l1 - static_cast<std::size_t>(init), p, l2);
        if (s2) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(s2 - s + static_cast<std::ptrdiff_t>(l2)));
            return 2;
        }
    } else {
        const bool anchor = (*p == '^');
        if (anchor) p++;
        const char* s1 = s + init;
        do {
            restart(ms);
            const char* res = match(&ms, s1, p);
            if (res != nullptr) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);  // start
                    lua_pushinteger(L, res - s);     // end
                    return pushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return pushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);  // not found
    return 1;
}

int strFind(lua_State* L) { return findAux(L, true); }

int strMatch(lua_State* L) { return findAux(L, false); }

// Upvalues 1 and 2 are the subject and the pattern, which the closure keeps alive; upvalue 3 is
// the offset for the next call. A leading '^' isn't treated as an anchor here and matches itself.
int gmatchAux(lua_State* L) {
    std::size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    prepare(ms, L, s, ls);
    for (const char* src = s + static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd;
         src++) {
        restart(ms);
        const char* e = match(&ms, src, p);
        if (e != nullptr) {
            lua_Integer newStart = e - s;
            // After an empty match at the very end the offset becomes the length plus 1, so the
            // next call skips the loop and ends the iteration.
            if (e == src) newStart++;  // an empty match: go on at least one position
            lua_pushinteger(L, newStart);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(&ms, src, e);
        }
    }
    return 0;  // no more matches
}

int strGmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments so that, with the 0 pushed next, exactly the three upvalues gmatchAux
    // expects are on top in their order.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchAux, 3);
    return 1;
}

void addS(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    std::size_t l = 0;
    // The replacement is read at fixed index 3 because the buffer may keep pieces of the result on
    // top of the stack.
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (std::size_t i = 0; i < l; i++) {
        if (news[i] != kEsc) {
            luaL_addchar(b, news[i]);
        } else {
            i++;  // skip the escape
            if (!std::isdigit(charByte(news[i]))) {
                luaL_addchar(b, news[i]);
            } else if (news[i] == '0') {
                luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
            } else {
                pushOneCapture(ms, news[i] - '1', s, e);
                luaL_addvalue(b);  // the capture joins the result
            }
        }
    }
}

void addValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING: addS(ms, b, s, e); return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = pushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        // The key is the first capture, or the whole match without captures. lua_gettable honours
        // an __index metamethod, so script code may run here, as it does in the function case.
        pushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default: break;
    }
    if (!lua_toboolean(L, -1)) {  // nil or false: the original text stays
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int strGsub(lua_State* L) {
    std::size_t srcl = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    const int tr = lua_type(L, 3);
    // The default is the highest number of matches possible, an empty one before each character
    // and one at the end: "abc" allows 4.
    const int maxS = luaL_optint(L, 4, static_cast<int>(srcl + 1));
    const bool anchor = (*p == '^');
    if (anchor) p++;
    int n = 0;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    MatchState ms;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    prepare(ms, L, src, srcl);
    while (n < maxS) {
        restart(ms);
        const char* e = match(&ms, src, p);
        if (e) {
            n++;
            addValue(&ms, &b, src, e);
        }
        // After an empty match one character is copied so that src moves on: replacing "b*" in
        // "abc" by "-" gives "-a--c-" with 4 replacements.
        if (e && e > src) src = e;  // a non-empty match: skip it
        else if (src < ms.srcEnd) luaL_addchar(&b, *src++);
        else break;
        if (anchor) break;
    }
    // Copies what is left when the limit or an anchor ended the loop early.
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);  // the number of replacements
    return 2;
}

int strRep(lua_State* L) {
    std::size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    int n = luaL_checkint(L, 2);
    // An empty text also returns here, before the division by l below and without looping n times
    // for nothing.
    if (n <= 0 || l == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    // A result the engine could never hold fails at once rather than after filling memory.
    if (static_cast<std::size_t>(n) > LuaScript::kMemoryLimit / l) {
        lua_pushliteral(L, "not enough memory");
        return lua_error(L);
    }
    unsigned steps = 0;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (n-- > 0) {
        luaL_addlstring(&b, s, l);
        step(L, steps, static_cast<unsigned>(1 + l / 64));
    }
    luaL_pushresult(&b);
    return 1;
}

}  // namespace

namespace LuaStrings {

void Register(lua_State* L) {
    // The table is changed in place: in Lua 5.1 method calls such as s:find(p) look up this same
    // table, so they reach the new functions too.
    lua_getglobal(L, "string");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const luaL_Reg functions[] = {{"find", strFind},   {"match", strMatch}, {"gmatch", strGmatch},
                                  {"gsub", strGsub},   {"rep", strRep}};
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, -2, f.name);
    }
    // The old name of gmatch, where the library still has it.
    lua_getfield(L, -1, "gfind");
    const bool hasOldName = !lua_isnil(L, -1);
    lua_pop(L, 1);
    // Replaced as well, since an entry left alone would remain the library's own function, outside
    // the step count.
    if (hasOldName) {
        lua_pushcfunction(L, strGmatch);
        lua_setfield(L, -2, "gfind");
    }
    lua_pop(L, 1);
}

}  // namespace LuaStrings
