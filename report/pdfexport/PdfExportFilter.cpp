/*
 * Sorts the pages of a report into documents, fills a PdfFile for each of them and writes the
 * files when the run ends. onBeginPage chooses or opens the current document, and drawing then
 * reaches its PdfFile through document(). Nothing is given its final name before onEndDoc, which
 * passes the documents one after the other to savePDF and follows each with its metadata file.
 * savePDF leaves the name, folder and metadata of its document in the mLast members, so the
 * metadata step has to come before the next document is saved. Failures on the way are gathered by
 * noteFailure and decide the outcome and the closing message.
 */
#include "report/pdfexport/PdfExportFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "app/core/StartUp.h"
#include "platform/Exceptions.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "report/controls/ReportInterfaces.h"
#include "report/elements/PrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportPage.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PdfSyntax.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportFileDialogs.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportPaths.h"
#include "report/util/ReportSystem.h"

namespace {

// A part of a page file name made plain: no separator, no parent step, no hidden name, no NUL.
QString exportPlainPart(QString part) {
    // The double dot goes before the check for a leading dot: "..x" becomes "_x" in this step,
    // while ".x" is left for the check below. "a/../b" ends as "a___b".
    part.replace(QChar(u'\0'), u'_');
    part.replace(u'/', u'_');
    part.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (part.startsWith(u'.')) part[0] = u'_';
    return part;
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// Whether path (resolved through links when it exists) lies inside folder (resolved).
bool exportInside(const QString& path, const QString& folderCanonical) {
    // QFileInfo::exists() follows links and is false for a dangling one, so isSymLink() is asked
    // too; such a link would otherwise pass as a plain path not yet there.
    const QFileInfo info(path);
    QString resolved = info.exists() || info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    // A dangling link resolves to nothing: it is not followed.
    if (resolved.isEmpty()) return false;
    // The added slash keeps out neighbours that merely begin with the same letters: with the
    // folder /out, the path /out2/a.pdf does not match /out/.
    return resolved.startsWith(folderCanonical + u'/');
}

// Why a subfolder of the target folder cannot take a file (empty: it can). A missing one is
// made only after the check, so a link out of the target is never followed.
QString subFolderRefusal(const FolderItem& folder, const QString& root, const QString& name) {
    // Expects root already resolved and name already plain, because mkdir gets the name as it is
    // and the containment check compares against root as text.
    const QString path = folder.path();
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (!exportInside(path, root)) return QStringLiteral("leads out of the target folder");
        return folder.isFolder() ? QString() : QStringLiteral("is a file, not a folder");
    }
    if (QDir(root).mkdir(name)) return QString();
    return QStringLiteral("could not be made: ") + PdfExportFilter::saveFailureReason(path);
}

}  // namespace

PdfExportFilter::PdfExportFilter(const FolderItem& file) : mTargetFile(file) {}

// Defined here and not in the header, since destroying a Document destroys its PdfFile, which the
// header only declares by name.
PdfExportFilter::~PdfExportFilter() = default;

// Null before the first added page, and again for a document whose PdfFile savePDF has taken out.
PdfFile* PdfExportFilter::document() const { return mCurrent ? mCurrent->pdf.get() : nullptr; }

qint64 PdfExportFilter::MissingCharacters() const { return LostText().boxes; }

PdfLostText PdfExportFilter::LostText() const {
    // Starts from the totals of the saved documents and adds those still open. savePDF takes the
    // PdfFile out of its document before merging its counts, so no document is counted twice.
    PdfLostText lost = mSavedLost;
    for (const auto& doc : mDocuments)
        if (doc->pdf) lost.merge(doc->pdf->LostText());
    return lost;
}

ReportOutcome PdfExportFilter::Outcome() const {
    switch (mSaveState) {
    case SaveState::Failed: return ReportOutcome::failed(mFailure);
    case SaveState::Cancelled: return ReportOutcome::cancelled();
    // Nothing counts as done as well: a run that added no page has not failed.
    default: return ReportOutcome::done();
    }
}

qint64 PdfExportFilter::RefusedPictures() const {
    qint64 n = mSavedRefused;
    for (const auto& doc : mDocuments)
        if (doc->pdf) n += doc->pdf->RefusedPictures();
    return n;
}

// ---- pages ---------------------------------------------------------------------------------

PdfExportFilter::Document* PdfExportFilter::documentNamed(const QString& name) {
    // Names that come out as the same file ("a/b" and "a_b") share one document too.
    const QString wanted = plainPageTarget(name, PDF_IgnoreSubFolders).usedName();
    // Compares the plain names and not the spellings given, so "Sales" and "sales", or "a/b" and
    // "a_b", find the same document and do not overwrite each other's file. A document still
    // without a name is passed over; onBeginPage deals with that one.
    for (const auto& doc : mDocuments)
        if (!doc->name.isEmpty() &&
            plainPageTarget(doc->name, PDF_IgnoreSubFolders).usedName().compare(wanted, Qt::CaseInsensitive) == 0)
            return doc.get();
    return nullptr;
}

bool PdfExportFilter::onBeginPage(ReportPage* page) {
    ReportExportFilter::onBeginPage(page);
    // Counts every page fed in, also those left out, while mAddedPageCount counts only the pages
    // drawn. PDF_OnlyCurrentPage is compared with this number.
    ++mPageNumber;
    if (PDF_UsePageNameAsFileName) {
        mCanAdd = true;
        const QString name = page ? page->FileName : QString();
        if (!name.isEmpty()) {
            Document* doc = documentNamed(name);
            // Only the first document can be unnamed, because a page without a name stays with
            // mCurrent once there is one. Two unnamed pages followed by one named "A" therefore
            // give a single document "A" of three pages.
            if (!doc && mCurrent && mCurrent->name.isEmpty()) {
                // Unnamed pages so far join the first named document.
                mCurrent->name = name;
                doc = mCurrent;
            }
            if (!doc) {
                mDocuments.push_back(std::make_unique<Document>());
                doc = mDocuments.back().get();
                doc->name = name;
            }
            mCurrent = doc;
        }
    } else {
        // Zero means every page. With 3, pages 1 and 2 are refused here, page 3 is added and later
        // ones are refused again; mCanAdd also stops the Draw methods for a refused page.
        mCanAdd = PDF_OnlyCurrentPage == 0 || PDF_OnlyCurrentPage == mPageNumber;
    }
    if (!mCanAdd) return false;
    // Reached with no document in single-file mode on the first added page, and in page-name mode
    // when the run starts with an unnamed page.
    if (!mCurrent) {
        mDocuments.push_back(std::make_unique<Document>());
        mCurrent = mDocuments.back().get();
    }
    // Each added page overwrites these values, empty ones included, so a document is saved with
    // those of its last page. Refused pages return earlier and leave the options as they were set.
    PDF_Keywords = page ? page->PDF_KeyWords : QString();
    PDF_XMLMetadata = page ? page->PDF_XMLMetadata : QString();
    mCurrent->keywords = PDF_Keywords;
    mCurrent->metadata = PDF_XMLMetadata;
    AddPage(page);
    return true;
}

void PdfExportFilter::AddPage(ReportPage*) {
    Document& doc = *mCurrent;
    // The first page comes with the new PdfFile, so Page_Add is called from the second page on.
    // The page size is read from PrintGlobals only when the document is created.
    if (!doc.pdf) {
        const PrintGlobals& g = PrintGlobals::instance();
        createPDF(doc, g.mPageWidth, g.mPageHeight);
    } else {
        doc.pdf->Page_Add();
    }
    ++mAddedPageCount;
    if (MessageReceiver) MessageReceiver->ReceiveProgressUpdate(mAddedPageCount);
    if (MessageReceiver_Export) {
        const QString name = PDF_UsePageNameAsFileName ? doc.name : ReportExtensions::Data_FileName(mTargetFile);
        // The number shown is the page within its own document, whereas the progress value above
        // counts over all documents.
        MessageReceiver_Export->ReceiveProgressText(name + QStringLiteral(", Seite ") +
                                                    ReportConvert::IntToAlpha(doc.pdf->Page_Count()));
    }
}

void PdfExportFilter::createPDF(Document& doc, qint64 width, qint64 height) {
    doc.pdf = std::make_unique<PdfFile>(width, height);
    doc.pdf->PackFinishedPages = PDF_Compress;
    // With the one target known before the first page, finished pages go straight into it
    // and a long report keeps only their offsets.
    if (!PDF_UsePageNameAsFileName && !PDF_ShowSaveDialog && !mTargetFile.isNone()) doc.pdf->spoolTo(mTargetFile, PDF_Compress);
}

// ---- saving --------------------------------------------------------------------------------

QString PdfExportFilter::getAuthorName() { return qEnvironmentVariable("USERNAME"); }

namespace {
QString exportApplicationText(const QString& given) {
    // A text set in the options wins; otherwise creator and producer both fall back to the
    // program's file name and version.
    if (!given.isEmpty()) return given;
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return ReportPaths::ChangeFileExtension(exe, QString()) + u' ' + StartUp::LongVersion();
}
}  // namespace

QString PdfExportFilter::getCreator() const { return exportApplicationText(PDF_Creator); }

QString PdfExportFilter::getProducer() const { return exportApplicationText(PDF_Producer); }

// The keywords belong to the document, the other values are the same for all documents of the run.
// Must run before Save, which writes the file.
void PdfExportFilter::setPDFInfo(PdfFile& pdf, const Document& doc) const {
    pdf.PDF_Author(getAuthorName());
    pdf.PDF_Creator(getCreator());
    pdf.PDF_Keywords(doc.keywords);
    pdf.PDF_Producer(getProducer());
    pdf.PDF_Subject(PDF_Subject);
    pdf.PDF_Title(PDF_Title);
}

PdfExportFilter::PageTarget PdfExportFilter::plainPageTarget(const QString& fileName, bool ignoreSubFolders) {
    // Only the first backslash can part folder from file. "a\b\c" gives folder "a" and file "b_c",
    // or the single file "a_b_c" when subfolders are ignored. A leading backslash leaves the
    // folder empty, which means the target folder itself.
    QString name = fileName;
    if (ignoreSubFolders) name.replace(u'\\', u'_');
    PageTarget target;
    const qsizetype slash = name.indexOf(u'\\');
    if (slash >= 0) {
        target.folder = exportPlainPart(name.left(slash));
        target.file = exportPlainPart(name.mid(slash + 1).replace(u'\\', u'_'));
    } else {
        target.file = exportPlainPart(name);
    }
    // A name ending in a backslash, such as "a\", leaves no file part, and an empty name could not
    // be saved.
    if (target.file.isEmpty()) target.file = QStringLiteral("_");
    return target;
}

QString PdfExportFilter::saveFailureReason(const QString& target) {
    // Works out the reason afterwards from the state of the disk, from the folder inwards to the
    // file, and the first obstacle found is named. The last sentence is what remains when none of
    // them applies.
    const QFileInfo file(target);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists()) return QStringLiteral("the folder %1 does not exist").arg(nativePath(folder.filePath()));
    if (!folder.isDir()) return QStringLiteral("%1 is not a folder").arg(nativePath(folder.filePath()));
    if (file.isDir()) return QStringLiteral("%1 is a folder").arg(nativePath(file.filePath()));
    if (file.exists() && !file.isWritable()) return QStringLiteral("permission to replace the file was refused");
    if (!folder.isWritable())
        return QStringLiteral("permission to write in the folder %1 was refused").arg(nativePath(folder.filePath()));
    return QStringLiteral("writing it failed (the disk may be full)");
}

void PdfExportFilter::noteFailure(const QString& message) {
    // Failed is final: the places that set Done or Cancelled look at the state first, so one
    // failed document marks the whole run even if later ones are written. Messages are joined one
    // to a line.
    mSaveState = SaveState::Failed;
    if (!mFailure.isEmpty()) mFailure += u'\n';
    mFailure += message;
}

FolderItem PdfExportFilter::pageFileTarget(const Document& doc, QString& usedName, FolderItem& folder) {
    // Happens only when no page of the run had a name, as the first name met is given to the
    // unnamed document.
    if (doc.name.isEmpty()) {
        noteFailure(QStringLiteral("Pages without a file name were not saved."));
        return FolderItem();
    }
    const PageTarget t = plainPageTarget(doc.name, PDF_IgnoreSubFolders);
    usedName = t.usedName();
    // canonicalFilePath resolves links in the target folder itself, so the later checks compare
    // two resolved paths. It is empty for a folder that does not exist.
    const QString root = mTargetFile.isFolder() ? QFileInfo(mTargetFile.path()).canonicalFilePath() : QString();
    if (root.isEmpty()) {
        noteFailure(QStringLiteral("No file was saved: the target folder %1 does not exist or is no folder.")
                        .arg(nativePath(mTargetFile.path())));
        return FolderItem();
    }
    folder = mTargetFile;
    if (!t.folder.isEmpty()) {
        folder = mTargetFile.child(t.folder);
        const QString why = folder.isNone() ? QStringLiteral("has a name that cannot be used") : subFolderRefusal(folder, root, t.folder);
        if (!why.isEmpty()) {
            noteFailure(QStringLiteral("The file %1 was not saved: the folder %2 %3.").arg(usedName, t.folder, why));
            return FolderItem();
        }
    }
    // The file is checked apart from its folder, since an existing file of that name may itself be
    // a link to a place elsewhere.
    const FolderItem target = folder.child(t.file);
    const QFileInfo targetInfo(target.path());
    if (target.isNone() || ((targetInfo.exists() || targetInfo.isSymLink()) && !exportInside(target.path(), root))) {
        noteFailure(QStringLiteral("The file %1 was not saved: it leads out of the target folder.").arg(usedName));
        return FolderItem();
    }
    return target;
}

void PdfExportFilter::savePDF(Document& doc) {
    if (!doc.pdf) return;
    // Taking the PdfFile over frees it on every return below, so its memory is given back before
    // the next document is saved.
    std::unique_ptr<PdfFile> pdf = std::move(doc.pdf);
    setPDFInfo(*pdf, doc);
    // Cleared first, so that an early return leaves no name and saveXMLMetaFile does not write the
    // metadata of the document before once more.
    mLastName.clear();
    mLastFolder = FolderItem();
    mLastMetadata = doc.metadata;
    bool saved = false;
    bool overwritten = false;
    QString usedName;
    FolderItem target;
    if (PDF_UsePageNameAsFileName) {
        FolderItem folder;
        target = pageFileTarget(doc, usedName, folder);
        if (target.isNone()) return;
        saved = pdf->Save(target, PDF_Compress, PDF_LaunchFileAfterSaving, PDF_ShowSaveDialog);
        overwritten = pdf->PDFFile_Overwritten();
        if (saved || !PDF_ShowSaveDialog) {
            mLastName = target.name();
            mLastFolder = folder;
        }
    } else {
        target = mTargetFile;
        // The dialog is shown here and Save is then told not to show one. Closing it is the user's
        // choice and counts as cancelled, not as a failure.
        if (PDF_ShowSaveDialog) {
            const auto type = ReportPdfFileTypes::PDF();
            target = ReportFileDialogs::ChooseSaveFile(mTargetFile.parent(), mTargetFile.name(), type ? type->qtFilter() : QString(),
                                              QStringLiteral("Speichern als PDF"),
                                              type ? type->extensions : QStringLiteral(".pdf"), nullptr);
            if (target.isNone()) {
                if (mSaveState != SaveState::Failed) mSaveState = SaveState::Cancelled;
                return;
            }
        }
        if (target.isNone()) {
            noteFailure(QStringLiteral("The PDF was not saved: no target file was given."));
            return;
        }
        saved = pdf->Save(target, PDF_Compress, PDF_LaunchFileAfterSaving, false);
        overwritten = pdf->PDFFile_Overwritten();
        // The file actually written; a failed save keeps the target, so the message names it.
        mTargetFile = saved ? FolderItem::fromNative(pdf->SavePath()) : target;
        usedName = mTargetFile.name();
        mLastName = mTargetFile.name();
        mLastFolder = mTargetFile.parent();
    }
    mSavedLost.merge(pdf->LostText());
    mSavedRefused += pdf->RefusedPictures();
    if (!saved) {
        // A refusal because of a database the program holds is the more exact reason, so it is
        // asked for before the state of the disk is examined.
        const QString refusal = OpenDatabases::WriteRefusal(target.path());
        noteFailure(!refusal.isEmpty() ? refusal
                                       : QStringLiteral("The file %1 could not be saved: %2.")
                                             .arg(usedName, saveFailureReason(target.path())));
        return;
    }
    (overwritten ? mFileNamesReplaced : mFileNamesCreate).append(usedName);
    // Moves only from Nothing, which keeps an earlier failure standing.
    if (mSaveState == SaveState::Nothing) mSaveState = SaveState::Done;
}

void PdfExportFilter::saveXMLMetaFile() { writeMetaFile(mLastFolder, mLastName, mLastMetadata); }

void PdfExportFilter::writeMetaFile(const FolderItem& folder, const QString& pdfName, const QString& metadata) {
    // Metadata is written only for archive exports. An empty pdfName also ends it here, which is
    // how a document that got no target is skipped.
    if (!PDF_IsArchive || metadata.isEmpty() || pdfName.isEmpty() || folder.isNone()) return;
    const FolderItem file = folder.child(ReportPaths::ChangeFileExtension(pdfName, QStringLiteral("xml")));
    if (file.isNone()) return;
    QString text = metadata;
    // Line breaks arrive in the metadata as the text %0D%0A and are turned back into real ones.
    text.replace(QStringLiteral("%0D%0A"), QStringLiteral("\r\n"));
    // A file that cannot be written is passed over; the export goes on. A database the
    // program holds is never replaced, and that is said (asked as the file is replaced).
    QSaveFile out(file.path());
    if (!out.open(QIODevice::WriteOnly)) return;
    // QSaveFile keeps the bytes in a temporary file until the commit, so an existing metadata file
    // stays whole up to then.
    out.write(text.toUtf8());
    if (QString refusal; !OpenDatabases::CommitUnlessHeld(out, &refusal) && !refusal.isEmpty())
        noteFailure(QStringLiteral("The PDF %1 was saved, but not its metadata file: %2").arg(pdfName, refusal));
}

void PdfExportFilter::onEndDoc() {
    ReportExportFilter::onEndDoc();
    if (StopRequested) {
        // A stopped run writes nothing: the documents go, and with them the files they were
        // spooling beside their targets, so every target stays as it was.
        mDocuments.clear();
        mCurrent = nullptr;
        if (mSaveState != SaveState::Failed) mSaveState = SaveState::Cancelled;
        return;
    }
    if (mDocuments.empty()) {
        // No page was added: only a metadata file the creator asked for, named after the target.
        if (!PDF_UsePageNameAsFileName) writeMetaFile(mTargetFile.parent(), ReportExtensions::Data_FileName(mTargetFile), PDF_XMLMetadata);
    }
    for (const auto& doc : mDocuments) {
        savePDF(*doc);
        saveXMLMetaFile();
    }
    // The saved totals are already in mSavedLost, so the closing message can still report lost
    // characters. mCurrent points into this list and has to be reset with it.
    mDocuments.clear();
    mCurrent = nullptr;
    if (ShowMessageAfterExport) showClosingMessage();
}

void PdfExportFilter::showClosingMessage() {
    const QString where = QDir::toNativeSeparators(mTargetFile.path());
    if (mSaveState == SaveState::Failed) {
        UiService::instance().showMessage(nullptr, QStringLiteral("PDF"), QStringLiteral("The PDF could not be saved."),
                                          mFailure, MessageBoxRequest::Warning);
        return;
    }
    // A cancelled run and one that saved nothing end without a message.
    if (mSaveState != SaveState::Done) return;
    QString text = PDF_UsePageNameAsFileName ? QStringLiteral("Die Dokumente wurde erfolgreich unter ^1 \"^2\" ^1 gespeichert.")
                                             : QStringLiteral("Das Dokument wurde erfolgreich unter ^1 \"^2\" ^1 gespeichert.");
    text.replace(QStringLiteral("^2"), where);
    text.replace(QStringLiteral("^1"), QStringLiteral("\n"));
    const QString explanation = LostText().message();
    UiService::instance().showMessage(nullptr, QStringLiteral("PDF"), text, explanation);
}
