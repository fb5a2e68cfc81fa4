#pragma once
// What the schema says of tabloria_extras, the table of notes and saved SQL. The program
// reads it only when it is Usable: a plain table (not a view, not a virtual table) whose
// columns name, value and kind are stored, not generated. A file can make anything of that
// name, and a view over an endless query would hold the program at its first read; so the
// extras reads (DatabaseExtensions::GetNotes, GetSavedSQL, GetExtraByRowID) answer nothing
// unless the table is Usable, and CheckExtrasTable offers to create it only when Missing.

class Database;

namespace DatabaseExtensions {

enum class ExtrasState { Missing, Usable, Unusable };
ExtrasState GetExtrasState(Database& db);

}  // namespace DatabaseExtensions
