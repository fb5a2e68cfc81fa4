#include "report/util/ReportValue.h"

#include "platform/Text.h"
#include "report/util/ReportConvert.h"

QString ReportValue::toText() const {
    switch (kind()) {
    case Kind::Empty: return QString();
    case Kind::Text: return std::get<QString>(mData);
    case Kind::Integer: return ReportConvert::IntToAlpha(std::get<qint64>(mData));
    case Kind::Double: return ReportConvert::FloatToAlpha(std::get<double>(mData));
    case Kind::Boolean: return std::get<bool>(mData) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date: return ReportConvert::DateTimeToAlpha(std::get<ReportDate>(mData));
    case Kind::Color: return ReportConvert::ColorToAlpha(std::get<Color>(mData));
    case Kind::Object: return QString();
    }
    return QString();
}

qint64 ReportValue::toInteger() const {
    switch (kind()) {
    case Kind::Integer: return std::get<qint64>(mData);
    case Kind::Double: return ReportConvert::FloatToInt64(std::get<double>(mData));
    case Kind::Boolean: return std::get<bool>(mData) ? 1 : 0;
    case Kind::Date: return std::get<ReportDate>(mData).TotalSeconds();
    case Kind::Color: return std::get<Color>(mData).toInteger();
    case Kind::Text: return ReportConvert::AlphaToInt(std::get<QString>(mData));
    default: return 0;
    }
}

double ReportValue::toDouble() const {
    switch (kind()) {
    case Kind::Double: return std::get<double>(mData);
    case Kind::Text: return ReportConvert::AlphaToFloat(std::get<QString>(mData));
    // Booleans become 1 or 0 and dates their total seconds; integers beyond 2^53 may be rounded.
    default: return double(toInteger());
    }
}

bool ReportValue::toBoolean() const {
    switch (kind()) {
    case Kind::Boolean: return std::get<bool>(mData);
    case Kind::Text: return ReportConvert::AlphaToBoolean(std::get<QString>(mData));
    // Tested as a double, because a fraction such as 0.5 counts as true and an integer could not
    // hold it.
    case Kind::Double: return std::get<double>(mData) != 0;
    case Kind::Empty:
    case Kind::Object: return false;
    default: return toInteger() != 0;
    }
}

std::shared_ptr<ReportObject> ReportValue::object() const {
    // std::get throws on the wrong kind, so this test must come first.
    if (kind() != Kind::Object) return nullptr;
    return std::get<std::shared_ptr<ReportObject>>(mData);
}

bool ReportValue::equals(const ReportValue& other) const {
    const Kind a = kind(), b = other.kind();
    // Must precede the text comparison: an empty value's text form is "", which would then equal
    // an empty text.
    if (a == Kind::Empty || b == Kind::Empty) return a == b;
    if (a == Kind::Object || b == Kind::Object) return a == b && object() == other.object();
    if (isNumber() && other.isNumber()) {
        // Compared as integers because doubles would make 9007199254740992 and 9007199254740993
        // equal.
        if (a == Kind::Integer && b == Kind::Integer) return toInteger() == other.toInteger();
        return toDouble() == other.toDouble();
    }
    if (a == b && a != Kind::Text) return mData == other.mData;
    // Reached by two texts or by differing kinds, so Boolean true equals the text "TRUE".
    return Text::equalsIgnoreCase(toText(), other.toText());
}
