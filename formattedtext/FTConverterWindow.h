#pragma once
// A window that is never shown, holding one editor field (Target) that serves as a
// scratch editor: the conversions below load RTF or the editor's XML into it and read its
// plain text. Each conversion makes its own window and drops it before returning; the
// field opens through FormattedText::open without the window being shown.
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
    EdgeLocks* locks = nullptr;
    FTEditField* mTarget = nullptr;
    QTextEdit* mTargetTextArea = nullptr;
};

namespace FTUtilities {

// The plain text (paragraphs joined by CR, tabs as TAB, pictures as a blank) of RTF text
// and of a document in the editor's XML format. A text the loader cannot read throws; no
// text is returned then.
QString convertRTFToText(const QByteArray& rtf);
QString convertXMLToText(const QString& xml);

}  // namespace FTUtilities
