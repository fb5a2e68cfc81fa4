-- Hello World: the smallest script. Scripts see the open database as the global
-- Database and show messages through Dialogs.

Dialogs:Message("Hello World!")
