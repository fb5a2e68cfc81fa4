#pragma once
// A window that is never shown, holding one editor field (Target) that serves as a
// scratch editor: the conversion of the editor's XML below loads the XML into it and reads
// its plain text, making its own window and dropping it before returning; the field opens
// through FormattedText::open without the window being shown. RTF needs no window: its
// text is collected from the RTF reader's events (FTRtfText.cpp), nothing laid out.
//
// TargetTextArea is part of the window's layout and used by no conversion.

#include <QByteArray>
#include <QString>
#include <QWidget>

class EdgeLocks;
class FTEditField;
class QTextEdit;

class FTConverterWindow : public QWidget {
    Q_OBJECT
public:
    // The window and its controls, hidden; the field is open.
    explicit FTConverterWindow(QWidget* parent = nullptr);
    ~FTConverterWindow() override;

    FTEditField* Target() const { return mTarget; }
    QTextEdit* TargetTextArea() const { return mTargetTextArea; }

private:
    EdgeLocks* mLocks = nullptr;
    FTEditField* mTarget = nullptr;
    QTextEdit* mTargetTextArea = nullptr;
};

namespace FTUtilities {

// The plain text (paragraphs joined by CR, tabs as TAB, pictures as a blank) of RTF text
// and of a document in the editor's XML format, as a document read from them holds it.
// XML the loader cannot read throws; no text is returned then.
QString convertRTFToText(const QByteArray& rtf);
QString convertXMLToText(const QString& xml);

// What reading the text of RTF within limits came to.
enum class RtfTextOutcome { Read, TooManyCharacters, TooManyParagraphs };
// convertRTFToText's text into text, read only while it holds at most maxCharacters
// characters and fewer than maxParagraphEnds paragraph ends: past either the reading stops
// at once, text is left empty and the outcome says which limit it passed.
RtfTextOutcome readRtfText(const QByteArray& rtf, qsizetype maxCharacters, qsizetype maxParagraphEnds, QString& text);

}  // namespace FTUtilities
