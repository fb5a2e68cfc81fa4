#pragma once
// What a text typed into an empty cell is stored as, by the kind of its column: the one
// table the grid's cell editor and the record editor are held to (typeof|quote).
//
// A column that keeps what it is given (no declared type, BLOB, ANY in a STRICT table) turns no
// text into a number by itself, so typed digits are a number only when they are that number
// written exactly so: plain digits within 64 bits, a real whose digits are the fewest that
// read back as its double, or a whole real as the engine writes
// one ("1.0"); leading zeros, a sign the number does not need, blanks, trailing
// zeros of a fraction, digits a double drops and what is past a double's range stay the text
// typed. An INTEGER column stores what its affinity makes of the text, as the sqlite3 tool
// does; a TEXT column stores the text.

#include <QString>

namespace TypedDigits {

struct Case {
    const char* typed;
    const char* keeps;    // in a column without a declared type, a BLOB column, or ANY in a STRICT table
    const char* integer;  // in an INTEGER column
};

inline constexpr Case kCases[] = {
    {"42", "integer|42", "integer|42"},
    {"-2.5", "real|-2.5", "real|-2.5"},
    {"0", "integer|0", "integer|0"},
    {"9223372036854775807", "integer|9223372036854775807", "integer|9223372036854775807"},
    {"-9223372036854775808", "integer|-9223372036854775808", "integer|-9223372036854775808"},
    {"0.1", "real|0.1", "real|0.1"},
    {"1e5", "real|100000.0", "integer|100000"},
    {"1E5", "real|100000.0", "integer|100000"},
    {"1.5e3", "real|1500.0", "integer|1500"},
    {"3.141592653589793", "real|3.14159265358979311599e+00", "real|3.14159265358979311599e+00"},
    // Leading zeros, a sign, blanks: not how the number is written.
    {"007", "text|'007'", "integer|7"},
    {"-007", "text|'-007'", "integer|-7"},
    {"-0", "text|'-0'", "integer|0"},
    {"+5", "text|'+5'", "integer|5"},
    {" 42", "text|' 42'", "integer|42"},
    {"42 ", "text|'42 '", "integer|42"},
    {".5", "text|'.5'", "real|0.5"},
    {"5.", "text|'5.'", "integer|5"},
    // A whole real as the engine writes one is that real.
    {"1.0", "real|1.0", "integer|1"},
    {"0.0", "real|0.0", "integer|0"},
    {"-3.0", "real|-3.0", "integer|-3"},
    {"123456789012345.0", "real|123456789012345.0", "integer|123456789012345"},
    // Zeros the number does not keep, and a zero's sign, which the engine does not show.
    {"1.00", "text|'1.00'", "integer|1"},
    {"2.50", "text|'2.50'", "real|2.5"},
    {"1234567890123456.0", "text|'1234567890123456.0'", "integer|1234567890123456"},
    {"-0.0", "text|'-0.0'", "integer|0"},
    // Digits a 64-bit integer or a double cannot hold.
    {"9223372036854775808", "text|'9223372036854775808'", "real|9.2233720368547758078e+18"},
    {"12345678901234567890", "text|'12345678901234567890'", "real|1.23456789012345671677e+19"},
    {"3.14159265358979323846", "text|'3.14159265358979323846'", "real|3.14159265358979311599e+00"},
    // Past a double's range, and an over-long exponent.
    {"1e999", "text|'1e999'", "real|Inf"},
    {"1e-999", "text|'1e-999'", "integer|0"},
    {"1e0005", "text|'1e0005'", "integer|100000"},
    // Not numbers.
    {"inf", "text|'inf'", "text|'inf'"},
    {"nan", "text|'nan'", "text|'nan'"},
    {"0x10", "text|'0x10'", "text|'0x10'"},
};

// In a TEXT column: the text typed.
inline QString inText(const Case& c) { return QStringLiteral("text|'%1'").arg(QLatin1String(c.typed)); }

}  // namespace TypedDigits
