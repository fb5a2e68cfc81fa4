#pragma once
// The report layer's value of any kind: empty, text, 64-bit integer, double, Boolean,
// date, colour, or a counted reference to an object (never copied).
//
// Text forms of the other kinds are the storage forms of ReportConvert (Booleans "True" and
// "False"), so a value written as text reads back. Equality (equals) is the framework's:
// numbers compare as numbers, texts ignore letter case, a number and a text compare by the
// number's text form, objects by identity, empty only with empty.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <variant>

#include "platform/Color.h"
#include "report/util/ReportDate.h"

// Base of the objects a value can hold.
class ReportObject {
public:
    virtual ~ReportObject() = default;
};

class ReportValue {
public:
    enum class Kind { Empty, Text, Integer, Double, Boolean, Date, Color, Object };

    ReportValue() = default;
    ReportValue(const QString& text) : mData(text) {}
    ReportValue(const char* text) : mData(QString::fromUtf8(text)) {}
    ReportValue(qint64 v) : mData(v) {}
    ReportValue(int v) : mData(qint64(v)) {}
    ReportValue(double v) : mData(v) {}
    ReportValue(bool v) : mData(v) {}
    ReportValue(const ReportDate& v) : mData(v) {}
    ReportValue(const Color& v) : mData(v) {}
    ReportValue(std::shared_ptr<ReportObject> object) : mData(std::move(object)) {}

    Kind kind() const { return Kind(mData.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isText() const { return kind() == Kind::Text; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Double; }

    QString toText() const;
    // The text a text value holds (only for isText()).
    const QString& text() const { return std::get<QString>(mData); }
    qint64 toInteger() const;   // texts read as ReportConvert.AlphaToInt does
    double toDouble() const;
    bool toBoolean() const;     // texts read as ReportConvert.AlphaToBoolean does
    std::shared_ptr<ReportObject> object() const;
    template <typename T>
    std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }

    bool equals(const ReportValue& other) const;

private:
    std::variant<std::monostate, QString, qint64, double, bool, ReportDate, Color, std::shared_ptr<ReportObject>> mData;
};
// Every kind it holds may be moved in memory as bytes, so lists of values grow by realloc.
Q_DECLARE_TYPEINFO(ReportValue, Q_RELOCATABLE_TYPE);
