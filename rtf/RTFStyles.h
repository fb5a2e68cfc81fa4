#pragma once
// Named RTF styles: a value and a "defined" flag per attribute. The reader makes one per
// stylesheet entry; the formatted-text styles make one per style they export and hand it
// to the writer, which numbers it and writes its control words twice (in the stylesheet
// and wherever a paragraph or run names it).
//
// Every setter stores its value and sets the attribute's flag, whatever the value; no
// operation clears a flag. Lengths are inches; alignment counts 1 left, 2 centred,
// 3 right (one more than RTFUtilities::RTFAlignment); line spacing is twips (240 is one
// single line). Styles are shared by reference (std::shared_ptr) between their makers and
// the reader or writer that lists them.

#include "platform/Color.h"

#include <QByteArray>
#include <QString>

class RTFKeyList;
class RTFWriter;
struct RTFStyleAttributes;

class RTFCharacterStyle {
public:
    explicit RTFCharacterStyle(const QString& name);
    // A style holding the reader's current character attributes: bold, font name, size,
    // italic, script level, strike-through and underline are always defined; the colours
    // only where the record uses them. The name is empty and the number 0.
    explicit RTFCharacterStyle(const RTFStyleAttributes& attributes);
    virtual ~RTFCharacterStyle() = default;

    // Enters the defined colours into a colour list (key: RTFUtilities::colorToString).
    virtual void findColors(RTFKeyList& colorList) const;
    // The style's control words, asking the writer for font and colour numbers.
    virtual QByteArray getAttributes(RTFWriter& writer) const;

    Color getBackgroundColor() const { return mBackgroundColor; }
    bool getBold() const { return mBold; }
    QString getFontName() const { return mFontName; }
    qint64 getFontSize() const { return mFontSize; }
    bool getItalic() const { return mItalic; }
    qint64 getScriptLevel() const { return mScriptLevel; }
    bool getStrikeThrough() const { return mStrikeThrough; }
    QString getStyleName() const { return mStyleName; }
    qint64 getStyleNumber() const { return mStyleNumber; }
    Color getTextColor() const { return mTextColor; }
    bool getUnderline() const { return mUnderline; }

    bool isBackgroundColorDefined() const { return mBackgroundColorDefined; }
    bool isBoldDefined() const { return mBoldDefined; }
    bool isFontNameDefined() const { return mFontNameDefined; }
    bool isFontSizeDefined() const { return mFontSizeDefined; }
    bool isItalicDefined() const { return mItalicDefined; }
    bool isScriptLevelDefined() const { return mScriptLevelDefined; }
    bool isStrikeThroughDefined() const { return mStrikeThroughDefined; }
    bool isTextColorDefined() const { return mTextColorDefined; }
    bool isUnderlineDefined() const { return mUnderlineDefined; }

    void setBackgroundColor(const Color& value) { mBackgroundColor = value; mBackgroundColorDefined = true; }
    void setBold(bool value) { mBold = value; mBoldDefined = true; }
    void setFontName(const QString& value) { mFontName = value; mFontNameDefined = true; }
    void setFontSize(qint64 value) { mFontSize = value; mFontSizeDefined = true; }
    void setItalic(bool value) { mItalic = value; mItalicDefined = true; }
    void setScriptLevel(qint64 value) { mScriptLevel = value; mScriptLevelDefined = true; }
    void setStrikeThrough(bool value) { mStrikeThrough = value; mStrikeThroughDefined = true; }
    void SetStyleName(const QString& value) { mStyleName = value; }
    void setStyleNumber(qint64 value) { mStyleNumber = value; }
    void setTextColor(const Color& value) { mTextColor = value; mTextColorDefined = true; }
    void setUnderline(bool value) { mUnderline = value; mUnderlineDefined = true; }

protected:
    RTFCharacterStyle() = default;
    // The character words alone (what getAttributes of a character style returns).
    QByteArray characterWords(RTFWriter& writer) const;

private:
    Color mBackgroundColor;
    bool mBold = false;
    QString mFontName;
    qint64 mFontSize = 0;
    bool mItalic = false;
    qint64 mScriptLevel = 0;
    bool mStrikeThrough = false;
    QString mStyleName;
    qint64 mStyleNumber = 0;
    Color mTextColor;
    bool mUnderline = false;

    bool mBackgroundColorDefined = false;
    bool mBoldDefined = false;
    bool mFontNameDefined = false;
    bool mFontSizeDefined = false;
    bool mItalicDefined = false;
    bool mScriptLevelDefined = false;
    bool mStrikeThroughDefined = false;
    bool mTextColorDefined = false;
    bool mUnderlineDefined = false;
};

class RTFParagraphStyle : public RTFCharacterStyle {
public:
    using RTFCharacterStyle::RTFCharacterStyle;

    // The paragraph words, then the character words of the same style.
    QByteArray getAttributes(RTFWriter& writer) const override;

    double getAfterSpace() const { return mAfterSpace; }
    qint64 getAlignment() const { return mAlignment; }
    double getBeforeSpace() const { return mBeforeSpace; }
    double getFirstIndent() const { return mFirstIndent; }
    double getLeftMargin() const { return mLeftMargin; }
    double getLineSpacing() const { return mLineSpacing; }
    Color getParagraphBackgroundColor() const { return mParagraphBackgroundColor; }
    double getRightMargin() const { return mRightMargin; }

    bool isAfterSpaceDefined() const { return mAfterSpaceDefined; }
    bool isAlignmentDefined() const { return mAlignmentDefined; }
    bool isBeforeSpaceDefined() const { return mBeforeSpaceDefined; }
    bool isFirstIndentDefined() const { return mFirstIndentDefined; }
    bool isLeftMarginDefined() const { return mLeftMarginDefined; }
    bool isLineSpacingDefined() const { return mLineSpacingDefined; }
    bool isParagraphBackgroundColorDefined() const { return mParagraphBackgroundColorDefined; }
    bool isRightMarginDefined() const { return mRightMarginDefined; }

    void setAfterSpace(double value) { mAfterSpace = value; mAfterSpaceDefined = true; }
    void setAlignment(qint64 value) { mAlignment = value; mAlignmentDefined = true; }
    void setBeforeSpace(double value) { mBeforeSpace = value; mBeforeSpaceDefined = true; }
    void setFirstIndent(double value) { mFirstIndent = value; mFirstIndentDefined = true; }
    void setLeftMargin(double value) { mLeftMargin = value; mLeftMarginDefined = true; }
    void setLineSpacing(double value) { mLineSpacing = value; mLineSpacingDefined = true; }
    void setParagraphBackgroundColor(const Color& value) {
        mParagraphBackgroundColor = value;
        mParagraphBackgroundColorDefined = true;
    }
    void setRightMargin(double value) { mRightMargin = value; mRightMarginDefined = true; }

private:
    double mAfterSpace = 0;
    qint64 mAlignment = 0;
    double mBeforeSpace = 0;
    double mFirstIndent = 0;
    double mLeftMargin = 0;
    double mLineSpacing = 0;
    Color mParagraphBackgroundColor;
    double mRightMargin = 0;

    bool mAfterSpaceDefined = false;
    bool mAlignmentDefined = false;
    bool mBeforeSpaceDefined = false;
    bool mFirstIndentDefined = false;
    bool mLeftMarginDefined = false;
    bool mLineSpacingDefined = false;
    bool mParagraphBackgroundColorDefined = false;
    bool mRightMarginDefined = false;
};
