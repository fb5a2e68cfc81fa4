// Drag and drop. A drag of the selection carries its text, the control's XML, RTF and an
// origin mark (kOriginMime) holding a token of this process; a drop is the control's own
// move only when Qt names this control as the drag's source and the token matches, and
// positions are never read from drag data: a forged origin is a foreign drop. Dropped
// files go through insertFileReference's checks. Tests drag through an FTTestDragItem and
// never enter QDrag::exec.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTCustom.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTFileTypes.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QDrag>
#include <QFileInfo>
#include <QImageReader>
#include "platform/Text.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRandomGenerator>

const QString FormattedText::kOriginMime = QStringLiteral("application/x-tabloria-ft-origin");

QByteArray FormattedText::dragToken() {
    static const QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    return token;
}

void FormattedText::execDrag(std::unique_ptr<QMimeData> data, FTInt x, FTInt y) {
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->setHotSpot(QPoint(int(x - mMouseDownX), int(y - mMouseDownY)));
    // A read-only control lends its content but never gives it away.
    drag->exec(ReadOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

std::unique_ptr<QMimeData> FormattedText::handleContentDrag(FTInt x, FTInt y, bool test) {
    if (!DragAndDrop || !mDoc || !mDoc->isSelected()) return nullptr;
    std::unique_ptr<QMimeData> data(mimeDataOfSelection());
    if (!data) return nullptr;
    data->setData(kOriginMime, dragToken());
    mInDragAndDrop = true;
    if (test) return data;
    execDrag(std::move(data), x, y);
    return nullptr;
}

bool FormattedText::acceptsDrop(const QMimeData& data) const {
    if (ReadOnly || !DragAndDrop) return false;
    return data.hasFormat(kXmlMime) || data.hasFormat(kRtfMime) || data.hasFormat(QStringLiteral("application/rtf")) ||
           data.hasText() || data.hasHtml() || data.hasImage() || data.hasUrls();
}

void FormattedText::setUpAcceptDrops() { setAcceptDrops(!ReadOnly && DragAndDrop); }

bool FormattedText::callDropObject(const QMimeData& data, const QObject* source, FTInt x, FTInt y) {
    if (ReadOnly || !mDoc) return false;
    if (DropObject && DropObject(data)) return true;
    FTDocument& d = *mDoc;
    FTUndoManager& history = requireUndo();
    // A drop onto a picture: a custom object takes it whole, a plain picture refuses it.
    {
        std::shared_ptr<FTParagraph> paragraph;
        std::shared_ptr<FTPicture> picture;
        if (d.isPointInPicture(x, y, yDisplayPosition, getDisplayHeight(), paragraph, picture)) {
            if (auto* custom = dynamic_cast<FTCustom*>(picture.get())) custom->callDropObject(&data, 0);
            return false;
        }
    }
    std::shared_ptr<FTInsertionOffset> selStart, selEnd;
    d.getSelectionRange(selStart, selEnd);
    const bool wasSelected = d.isSelected();
    const bool own = source == this && data.data(kOriginMime) == dragToken();
    const auto pictureEnd = own ? std::exchange(draggedPictureEnd, nullptr) : nullptr;
    bool bias = false;
    if (!d.findInsertionPoint(x, y, bias)) return false;
    const auto drop = d.getInsertionOffset();
    // A point past a line's end may name the place beyond the paragraph's last character.
    if (const auto p = d.getParagraph(drop->paragraph); p && drop->offset > p->getLength()) drop->offset = p->getLength();
    if (own && !pictureEnd && wasSelected && d.isPositionSelected(*drop)) {
        d.selectSegment(selStart, selEnd);
        return true;
    }
    if (!own && !acceptsInsertion(data, QStringLiteral("Drop"))) return false;
    history.finishTop();
    if (own && pictureEnd) {
        handleMovePicture(pictureEnd, drop);
    } else if (own && wasSelected && data.hasFormat(kXmlMime)) {
        handleMoveContent(selStart, selEnd, drop);
    } else {
        // Each dropped file is an item of its own, put in at the drop position.
        const bool files = !data.hasFormat(kXmlMime) && !data.hasImage() && data.hasUrls();
        const QList<QUrl> urls = files ? data.urls() : QList<QUrl>{QUrl()};
        for (const QUrl& url : urls) {
            {
                FTUndoManager::RecordedAction action(history);
                d.deselectAll();
                d.setInsertionPoint(drop, true);
                if (!files) insertMimeData(data);
                else if (!handleFolderDrop(url.isLocalFile() ? url.toLocalFile() : QString(), drop) && DropFolderItem)
                    DropFolderItem(url.isLocalFile() ? url.toLocalFile() : url.toString(), drop);
            }
            const auto end = d.getInsertionOffset();
            history.saveDrop(drop, end, d.getXML(drop, end), selStart, selEnd);
        }
    }
    callTextChangedEvent();
    update(true, true);
    return true;
}

bool FormattedText::handleFolderDrop(const QString& path, const std::shared_ptr<FTInsertionOffset>& drop) {
    // What cannot be opened safely is refused with a message and left out; other files
    // the control does not take go to the owner.
    if (!checkInsertableFile(path, QStringLiteral("Drop"))) return true;
    FTDocument& d = requireDocument();
    if (FTUtilities::isPictureFile(path)) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) return false;
        d.deselectAll();
        setInsertionPoint(drop, true);
        insertPicture(image);
        return true;
    }
    const QString suffix = FTUtilities::getSuffix(QFileInfo(path).fileName()).toLower();
    if (suffix != QLatin1String("txt") && suffix != QLatin1String("rtf")) return false;
    QByteArray bytes;
    if (!FTUtilities::tryReadFileBytes(path, bytes)) return false;
    const bool rtfFile = suffix == QLatin1String("rtf");
    QByteArray rtf;
    QString text;
    if (rtfFile) {
        rtf = FTUtilities::rtfOfFile(bytes);
        if (rtf.isNull()) rtf = std::move(bytes);
    } else {
        text = FTUtilities::textOfFile(std::move(bytes));
    }
    const bool fits = rtfFile ? acceptsRtfInsertion(rtf, QStringLiteral("Drop")) : acceptsInsertion(text, QStringLiteral("Drop"));
    if (!fits) return true;  // refused and said so
    d.deselectAll();
    setInsertionPoint(drop, true);
    // An RTF file's bytes go to the reader as they are: it decodes them by the file's own
    // code page ("\ansicpg"), which no decoding here could know.
    if (rtfFile)
        insertRTF(rtf);
    else
        insertText(Text::toEditorLineEndings(text));
    return true;
}

void FormattedText::handleMovePicture(const std::shared_ptr<FTInsertionOffset>& pictureEnd,
                                      const std::shared_ptr<FTInsertionOffset>& drop) {
    FTDocument& d = requireDocument();
    // Dropped at its own place, either side of itself: nothing moves.
    if (pictureEnd->compare(drop.get()) == 0 || pictureEnd->compare(drop->plus(1).get()) == 0)
        return;
    {
        FTInput::UpdateHold hold(*this);
        if (d.getPictureAtOffset(*pictureEnd)) {
            d.setResizePicture();
            const auto start = pictureEnd->minus(1);
            d.selectSegment(start, pictureEnd);
            handleMoveContent(start, pictureEnd, drop);
            std::shared_ptr<FTInsertionOffset> newStart, newEnd;
            d.getSelectionRange(newStart, newEnd);
            d.deselectResizePictures();
            d.setResizePictureAtOffset(*newStart);
            d.deselectAll();
        }
    }
    update(true, true);
}

void FormattedText::handleMoveContent(const std::shared_ptr<FTInsertionOffset>& selStart,
                                      const std::shared_ptr<FTInsertionOffset>& givenEnd,
                                      const std::shared_ptr<FTInsertionOffset>& drop) {
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    // A range that ends past its paragraph's last character (a word chosen by a double
    // click at the paragraph's end) moves without the paragraph's end: the inserted copy
    // would not carry the break, and removing the source would lose it.
    auto selEnd = givenEnd->clone();
    if (const auto p = d.getParagraph(selEnd->paragraph); p && selEnd->offset > p->getLength())
        selEnd->offset = p->getLength();
    d.selectSegment(selStart, selEnd);
    d.markDirtySelectedParagraphs();
    FTUtilities::ParagraphAttributes first, last;
    if (const auto p = d.getParagraph(selStart->paragraph)) first = p->getParagraphAttributes();
    if (const auto p = d.getParagraph(selEnd->paragraph)) last = p->getParagraphAttributes();
    const QString xml = d.getXML(selStart, selEnd);
    {
        FTUndoManager::RecordedAction action(history);
        if (drop->compare(selEnd.get()) > 0) {
            // Towards the end: the copy goes in first, between two markers that keep their
            // place while the source range before them is removed.
            d.deselectAll();
            d.setResizePicture();
            d.setInsertionPoint(drop, false);
            const auto startMark = std::make_shared<FTMarker>(this, 1);
            d.insertObject(startMark);
            d.insertXml(xml, false, false);
            const auto endMark = std::make_shared<FTMarker>(this, 2);
            d.insertObject(endMark);
            d.deleteSegment(selStart, selEnd);
            std::shared_ptr<FTInsertionOffset> newStart, newEnd;
            for (FTInt i = 0; i < d.getParagraphCount(); ++i) {
                const auto p = d.getParagraph(i);
                p->updatePositions(false);
                bool marked = false;
                for (const auto& item : p->items) {
                    // A marker's end position is the caret offset of the place it marks.
                    if (item == startMark) newStart = d.newInsertionOffset(i, item->getEndPosition());
                    if (item == endMark) newEnd = d.newInsertionOffset(i, item->getEndPosition());
                    marked = marked || item == startMark || item == endMark;
                }
                if (marked) p->removeMarkers();
            }
            if (newStart && newEnd) d.selectSegment(newStart, newEnd);
        } else {
            d.deleteSelected();
            d.setInsertionPoint(drop, false);
            d.insertXml(xml, false, false);
            d.selectSegment(drop, d.getInsertionOffset());
        }
    }
    d.compose();
    std::shared_ptr<FTInsertionOffset> newStart, newEnd;
    d.getSelectionRange(newStart, newEnd);
    history.saveMove(selStart, newStart, newEnd, xml, first, last);
}

void FormattedText::dragEnterEvent(QDragEnterEvent* e) {
    const bool ownerAnswer = DragEnter && e->mimeData() && DragEnter(*e->mimeData(), e->proposedAction());
    if (ownerAnswer || (e->mimeData() && acceptsDrop(*e->mimeData()))) e->acceptProposedAction();
    else e->ignore();
}

void FormattedText::dragLeaveEvent(QDragLeaveEvent* e) {
    if (DragExit) DragExit();
    e->accept();
}

void FormattedText::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData() && acceptsDrop(*e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void FormattedText::dropEvent(QDropEvent* e) {
    const int scaleBy = isDoubleDensity() ? 2 : 1;
    const QPoint at = (e->position().toPoint() - QPoint(1, 1)) * scaleBy;
    if (e->mimeData() && callDropObject(*e->mimeData(), e->source(), at.x(), at.y()))
        e->acceptProposedAction();
    else
        e->ignore();
    flushInput();
}
