-- Lua Version: shows which Lua runs the scripts.

Dialogs:Message("Scripts run on " .. _VERSION .. ".")
