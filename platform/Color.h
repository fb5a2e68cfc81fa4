#pragma once
// The program's colour: red, green, blue and a transparency byte where 0 is opaque and
// 255 invisible (the opposite of QColor's alpha). Converted to QColor in one place.

#include <QString>
#include <cstdint>

class QColor;

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t transparency = 0;  // 0 opaque, 255 invisible

    constexpr Color() = default;
    constexpr Color(int r, int g, int b, int t = 0)
        : red(clampByte(r)), green(clampByte(g)), blue(clampByte(b)), transparency(clampByte(t)) {}

    // &hTTRRGGBB: transparency in the top byte.
    static constexpr Color fromInteger(std::uint32_t v) {
        return Color((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, (v >> 24) & 0xFF);
    }
    constexpr std::uint32_t toInteger() const {
        return (std::uint32_t(transparency) << 24) | (std::uint32_t(red) << 16) |
               (std::uint32_t(green) << 8) | std::uint32_t(blue);
    }

    QColor toQColor() const;
    static Color fromQColor(const QColor& c);

    // "#RRGGBB" (or "RRGGBB", "&hRRGGBB", "&cRRGGBB[TT]"); nullopt-like: ok=false on text
    // that is not a colour. Channels never leave 0..255.
    static Color fromHex(const QString& text, bool* ok = nullptr);
    QString toHex() const;  // "#RRGGBB"

    constexpr bool operator==(const Color&) const = default;

    static constexpr std::uint8_t clampByte(int v) { return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
};

namespace Colors {
constexpr Color Black{0, 0, 0};
constexpr Color White{255, 255, 255};
constexpr Color Clear{0, 0, 0, 255};
}  // namespace Colors
