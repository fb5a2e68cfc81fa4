#pragma once
// Rows of ten cells as a spreadsheet copies them (numbers, words, amounts, dates: about 88
// bytes a row), the cells apart by `between`, each row ended by LF: the benchmarks' pasted
// and stored tables of cells.

#include <QByteArray>

inline QByteArray spreadsheetRows(int count, char between) {
    QByteArray out;
    out.reserve(qsizetype(count) * 90);
    for (int r = 0; r < count; ++r) {
        const QByteArray cells[] = {QByteArray::number(r + 1),
                                    "customer" + QByteArray::number(r % 977),
                                    QByteArray::number(r % 1000 + 0.25, 'f', 2),
                                    "open",
                                    "2024-0" + QByteArray::number(r % 9 + 1) + "-1" + QByteArray::number(r % 10),
                                    QByteArray::number(r * 7 % 10000),
                                    "north",
                                    QByteArray::number(r % 13),
                                    "item" + QByteArray::number(r % 311),
                                    "paid"};
        for (int c = 0; c < 10; ++c) {
            if (c) out += between;
            out += cells[c];
        }
        out += '\n';
    }
    return out;
}
