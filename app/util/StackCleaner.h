#pragma once
// Turns call-stack frames into readable declarations for crash reports.
//
// A frame in mangled form is "name%return%params":
//   - name: a dot path (class or module, then member) with optional markers: "$" an
//     extension method (first parameter is the extended object), "=" a setter (last
//     parameter is the assigned value), "*" a parameter array (last parameter), "#" an event;
//   - return and params: type codes, read by ParseParams:
//       i<n> int<n*8>   u<n> uint<n*8>   b boolean   s string   c color
//       f4 single   f8 double   o<Class> an object   A<d> an array of d dimensions of
//       the type that follows   & the next parameter is by reference
//     any other character is skipped.
// CleanMangledFunction gives "Sub|Function|Event name( params ) [as type]", or the empty
// text for a frame it drops: start-up frames, frames not in mangled form, and methods
// without any parameter left to show (the object a method runs on counts until removed).
//
// C++ frames: the adapter MangledFromCpp writes a demangled C++ frame
// ("Grid::mousePressEvent(QMouseEvent*)") in the mangled form: "::" becomes ".", the
// qualifying class becomes the object parameter (so it is shown only when the name's
// first part is not the whole class path), known types get their codes, a non-const
// reference is by reference, QList/std::vector are arrays, and other types are objects
// with template arguments in parentheses. Marker characters in C++ names (operator=,
// operator*...) become "_". The return type is known only where the demangled text
// carries one (function templates). Frames without a symbol ("module+0x1f") stay
// unmangled, so the cleaner drops them.
//
// Pure text transformations; no state.

#include <QString>
#include <QStringList>

class RuntimeException;

namespace StackCleaner {

QStringList ParseParams(const QString& codes);
QString CleanMangledFunction(const QString& frame);
// The cleaned declarations of mangled frames, in order, without the dropped ones.
QStringList CleanStack(const QStringList& mangledFrames);

// The adapter for the program's own frames (StackTrace::texts()).
QString MangledFromCpp(const QString& demangledFrame);
QStringList CleanCppStack(const QStringList& demangledFrames);
// The cleaned stack of where the exception was made; empty without a stack.
QStringList CleanStack(const RuntimeException& e);

}  // namespace StackCleaner
