// The clipboard: copy writes the selection as the control's XML ("FTx"), RTF and plain
// text with LF line ends (a picture being resized goes as a picture instead of RTF and
// text); a control that holds plain text (a code field) writes the text alone. Paste
// reads the richest form present (a control that holds plain text: its text, read once)
// and records one "Paste" step; the view then follows the caret. Cut and clear record
// "Cut" and "Clear". Cut binds the typing style before deleting, Clear after. A clipboard
// that holds HTML and no text (as some programs fill it) pastes the HTML's text.
//
// A pasted file reference is taken only for a local regular file of at most 16 MiB, read
// without blocking; anything else is reported and nothing goes in.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTFileTypes.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Text.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QUrl>

const QString FormattedText::kXmlMime = QStringLiteral("application/x-tabloria-ft+xml");
const QString FormattedText::kRtfMime = QStringLiteral("text/rtf");

QMimeData* FormattedText::mimeDataOfSelection() const {
    if (!mDoc || !mDoc->isSelected()) return nullptr;
    std::shared_ptr<FTInsertionOffset> start, end;
    mDoc->getSelectionRange(start, end);
    // A selection of nothing (everything of an empty field, an empty paragraph, a Shift-click
    // on the caret) has nothing to give: the clipboard keeps what it holds.
    if (!mDoc->isInResizeMode() && start->compare(end.get()) == 0) return nullptr;
    auto* data = new QMimeData;
    if (holdsPlainText()) {
        // A code field's text is all there is: the XML and RTF of its colouring would be
        // many times the text, for nothing a reader wants.
        if (const auto picture = mDoc->isInResizeMode() ? mDoc->getResizePicture() : nullptr)
            data->setImageData(picture->getOriginalPicture());
        else
            data->setText(Text::toPlatformLineEndings(mDoc->getText(start, end)));
        return data;
    }
    data->setData(kXmlMime, mDoc->getXML(start, end).toUtf8());
    if (mDoc->isInResizeMode()) {
        if (const auto picture = mDoc->getResizePicture()) data->setImageData(picture->getOriginalPicture());
    } else {
        data->setData(kRtfMime, mDoc->getRTF(start, end));
        data->setText(Text::toPlatformLineEndings(mDoc->getText(start, end)));
    }
    return data;
}

void FormattedText::copySelected() {
    if (QMimeData* data = mimeDataOfSelection()) QApplication::clipboard()->setMimeData(data);
}

void FormattedText::editCopyAction() {
    if (mDoc && mDoc->isSelected()) copySelected();
}

void FormattedText::editCutAction() {
    if (ReadOnly || !mDoc || !mDoc->isSelected()) return;
    copySelected();
    saveUndoDelete(QStringLiteral("Cut"));
    std::shared_ptr<FTInsertionOffset> start, end;
    mDoc->getSelectionRange(start, end);
    if (const auto item = mDoc->getObjectAtOffset(*start); item && dynamic_cast<FTStyleRun*>(item.get()))
        setStyleBinding(item.get());
    {
        FTUndoManager::RecordedAction action(requireUndo());
        deleteSelected();
    }
    update(true, true);
}

void FormattedText::editClearAction() {
    if (ReadOnly || !mDoc || !mDoc->isSelected()) return;
    {
        FTInput::UpdateHold hold(*this);
        saveUndoDelete(QStringLiteral("Clear"));
        {
            FTUndoManager::RecordedAction action(requireUndo());
            deleteSelected();
        }
        std::shared_ptr<FTInsertionOffset> start, end;
        mDoc->getSelectionRange(start, end);
        if (const auto item = mDoc->getObjectAtOffset(*start); item && dynamic_cast<FTStyleRun*>(item.get()))
            setStyleBinding(item.get());
    }
    update(true, true);
}

bool FormattedText::isCopyActionAvailable() const { return mDoc && mDoc->isSelected(); }
bool FormattedText::isCutActionAvailable() const { return !ReadOnly && mDoc && mDoc->isSelected(); }
bool FormattedText::isClearActionAvailable() const { return isCutActionAvailable(); }

bool FormattedText::isPasteActionAvailable() const {
    if (ReadOnly) return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (data->hasFormat(kXmlMime) || data->hasFormat(kRtfMime) ||
                    data->hasFormat(QStringLiteral("application/rtf")) || data->hasText() || data->hasHtml() ||
                    data->hasImage());
}

void FormattedText::editPasteAction() {
    if (ReadOnly) return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (holdsPlainText()) {
        // The text alone, read once and judged before anything changes; the owner's
        // PasteAction inserts it (pastedText).
        QString text;
        if (data && !plainTextOf(*data, QStringLiteral("Paste"), text)) return;
        mPastedText = std::move(text);
        struct Forget {
            QString& text;
            ~Forget() { text.clear(); }
        } forget{mPastedText};
        recordInsertion([this] {
            if (PasteAction && PasteAction()) return;
            if (!mPastedText.isEmpty()) insertText(mPastedText);
        });
    } else {
        if (data && !acceptsInsertion(*data, QStringLiteral("Paste"))) return;
        recordInsertion([this] {
            if (PasteAction && PasteAction()) return;
            if (const QMimeData* data = QApplication::clipboard()->mimeData()) insertMimeData(*data);
        });
    }
    // The view follows the caret to the end of what went in.
    scrollToCaret();
}

// The richest form first: own XML, RTF, a file reference, text, a picture.
void FormattedText::insertMimeData(const QMimeData& data) {
    if (data.hasFormat(kXmlMime)) return insertXML(QString::fromUtf8(data.data(kXmlMime)));
    for (const QString& type : {kRtfMime, QStringLiteral("application/rtf")})
        if (data.hasFormat(type)) return insertRTF(data.data(type));
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) insertFileReference(url);
        return;
    }
    if (data.hasText()) return insertText(Text::toEditorLineEndings(data.text()));
    if (data.hasHtml())
        if (const QString text = textOfHtml(data.html()); !text.isEmpty()) return insertText(text);
    if (data.hasImage()) insertPicture(qvariant_cast<QImage>(data.imageData()));
}

QString FormattedText::textOfHtml(const QString& html) {
    // Only the text is taken: nothing is laid out, so no picture or style sheet it names is
    // ever loaded.
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return Text::toEditorLineEndings(text);
}

void FormattedText::refuseFile(const QString& title, const QString& why) {
    MessageBoxRequest request;
    request.title = title;
    request.text = QStringLiteral("The file cannot be inserted.");
    request.explanation = why;
    request.icon = MessageBoxRequest::Warning;
    UiService::instance().messageBox(this, request);
}

bool FormattedText::checkInsertableFile(const QString& path, const QString& title) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        refuseFile(title, QStringLiteral("Only files on this computer can be inserted."));
        return false;
    }
    if (info.size() > FTUtilities::kMaxTextFileBytes) {
        refuseFile(title, QStringLiteral("The file is larger than 16 MiB."));
        return false;
    }
    return true;
}

void FormattedText::insertFileReference(const QUrl& url) {
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const QFileInfo info(path);
    const auto refuse = [&](const QString& why) { refuseFile(QStringLiteral("Paste"), why); };
    if (!checkInsertableFile(path, QStringLiteral("Paste"))) return;
    if (FTUtilities::isPictureFile(path)) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) return refuse(reader.errorString());
        return insertPicture(image);
    }
    if (FTUtilities::isTextfile(path)) {
        QByteArray bytes;
        if (!FTUtilities::tryReadFileBytes(path, bytes)) return refuse(QStringLiteral("The file cannot be read."));
        // RTF goes to the reader as it is: the reader decodes it by its own code page.
        if (const QByteArray rtf = FTUtilities::rtfOfFile(bytes); !rtf.isNull()) {
            if (!acceptsRtfInsertion(rtf, QStringLiteral("Paste"))) return;
            return insertRTF(rtf);
        }
        const QString text = FTUtilities::textOfFile(std::move(bytes));
        if (!acceptsInsertion(text, QStringLiteral("Paste"))) return;
        return insertText(Text::toEditorLineEndings(text));
    }
    insertText(info.fileName());
}

void FormattedText::insertPicture(const QImage& image) {
    if (image.isNull()) return;
    requireDocument().insertPicture(image.convertToFormat(QImage::Format_ARGB32));
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

bool FormattedText::editShortcut(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) editCopyAction();
    else if (e->matches(QKeySequence::Cut)) editCutAction();
    else if (e->matches(QKeySequence::Paste)) editPasteAction();
    else if (e->matches(QKeySequence::SelectAll)) selectAll();
    else return false;
    return true;
}
