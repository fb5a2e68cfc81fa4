// table.sort as in Lua 5.1's ltablib.c (MIT licence, Lua.org, PUC-Rio), with the stop check.
// Plain C: Lua's errors unwind through it with longjmp, so it holds no C++ object.

#include "platform/lua/LuaTables.h"

#include "platform/lua/LuaScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// Comparisons since the last stop check; one counter for the thread's engines is enough.
int gComparesSinceCheck = 0;

void tableAskStop(lua_State* L) {
    if (++gComparesSinceCheck < LuaTables::kStopCheckCompares) return;
    gComparesSinceCheck = 0;
    LuaScript* engine = LuaScript::Of(L);
    if (engine && engine->StopNow()) LuaScript::RaiseStop(L);
}

void tableSet2(lua_State* L, int i, int j) {
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

int tableSortComp(lua_State* L, int a, int b) {
    tableAskStop(L);
    if (!lua_isnil(L, 2)) {  // an order function
        lua_pushvalue(L, 2);
        lua_pushvalue(L, a - 1);  // -1 for the function
        lua_pushvalue(L, b - 2);  // -2 for the function and a
        lua_call(L, 2, 1);
        const int less = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return less;
    }
    return lua_lessthan(L, a, b);
}

void tableAuxSort(lua_State* L, int l, int u) {
    while (l < u) {  // the larger half loops, the smaller one recurses
        // Sorts a[l], a[(l+u)/2] and a[u].
        lua_rawgeti(L, 1, l);
        lua_rawgeti(L, 1, u);
        if (tableSortComp(L, -1, -2))  // a[u] < a[l]?
            tableSet2(L, l, u);
        else
            lua_pop(L, 2);
        if (u - l == 1) break;  // only 2 elements
        int i = (l + u) / 2;
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, l);
        if (tableSortComp(L, -2, -1)) {  // a[i] < a[l]?
            tableSet2(L, i, l);
        } else {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, u);
            if (tableSortComp(L, -1, -2))  // a[u] < a[i]?
                tableSet2(L, i, u);
            else
                lua_pop(L, 2);
        }
        if (u - l == 2) break;  // only 3 elements
        lua_rawgeti(L, 1, i);  // the pivot
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, u - 1);
        tableSet2(L, i, u - 1);
        // a[l] <= P == a[u-1] <= a[u]: only l+1 to u-2 remain.
        i = l;
        int j = u - 1;
        for (;;) {  // invariant: a[l..i] <= P <= a[j..u]
            while (lua_rawgeti(L, 1, ++i), tableSortComp(L, -1, -2)) {
                if (i > u) luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), tableSortComp(L, -3, -1)) {
                if (j < l) luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            if (j < i) {
                lua_pop(L, 3);  // the pivot, a[i] and a[j]
                break;
            }
            tableSet2(L, i, j);
        }
        lua_rawgeti(L, 1, u - 1);
        lua_rawgeti(L, 1, i);
        tableSet2(L, u - 1, i);  // the pivot into a[i]
        // a[l..i-1] <= a[i] == P <= a[i+1..u]; the smaller part into [j..i].
        if (i - l < u - i) {
            j = l;
            i = i - 1;
            l = i + 2;
        } else {
            j = i + 1;
            i = u;
            u = j - 2;
        }
        tableAuxSort(L, j, i);
    }
}

int tableSort(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const int n = luaL_getn(L, 1);
    luaL_checkstack(L, 40, "");  // arrays are smaller than 2^40
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    tableAuxSort(L, 1, n);
    return 0;
}

}  // namespace

namespace LuaTables {

void Register(lua_State* L) {
    lua_getglobal(L, "table");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, tableSort);
        lua_setfield(L, -2, "sort");
    }
    lua_pop(L, 1);
}

}  // namespace LuaTables
