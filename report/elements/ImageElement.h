#pragma once
// ImageElement: one picture on a page, from a file named by PictureFilePath (read at the first
// draw that finds it), from a built-in symbol ("[symbol.pfeil.rechts]", scissors
// "symbol.schere.links"...), or handed over through Picture. A box set by ScaleTo fits a
// non-file picture with its proportions kept (during export; outside it the box is the
// reported size); a file picture is scaled by ScaleFactor. The picture is re-sampled at the
// resolution of the output, once for all elements that show the same picture at that size
// (a file's picture is decoded once for all elements that show it: ReportPictures). The
// placeholder marks, in the preview only, an element without a picture; it is never
// printed or exported. Brightness does not apply.

#include <optional>

#include "report/elements/PrintElement.h"
#include "report/elements/ReportPicture.h"

class ImageElement : public PrintElement {
public:
    // The placeholder, aligned top left.
    ImageElement();
    // A copy: the path (so the symbol or placeholder again), the alignment, and either the
    // factor (file pictures) or a box of the source's shown size; a picture of the source
    // that is no placeholder is kept. Null: no picture, no alignment.
    explicit ImageElement(const ImageElement* source);

    ElementKind reportKind() const override { return ElementKind::Image; }

    ReportPictureRef Picture;
    double ScaleFactor = 100;

    QString PictureFilePath() const { return mPictureFilePath; }
    void setPictureFilePath(const QString& path);
    QString Align_Horizontal() const { return mAlign_Horizontal; }
    void setAlign_Horizontal(const QString& v) { mAlign_Horizontal = v; }
    QString Align_Vertical() const { return mAlign_Vertical; }
    void setAlign_Vertical(const QString& v) { mAlign_Vertical = v; }

    // Whether the path names an existing regular file.
    bool IsRealPicture() const;
    // Whether the path, exactly as written, is absolute and names a regular file (what the
    // PDF export reads); while the element draws itself, the drawing's look answers when it
    // looked at that very path.
    bool PathIsPictureFile() const;
    void ScaleTo(double widthMM, double heightMM);
    // The picture re-sampled at the output resolution; null when there is none to draw.
    ReportPictureRef scalePicture() const;
    // Whether the element holds the shared placeholder picture.
    bool isPlaceholder() const;

    double Width_Pixel() const;
    double Height_Pixel() const;
    double Width_Pixel_Scaled() const;
    double Height_Pixel_Scaled() const;
    double Width_MM() const;
    double Height_MM() const;
    double Width_MM_Scaled() const;
    double Height_MM_Scaled() const;
    double Width_Inch() const;
    double Height_Inch() const;
    double Width_Inch_Scaled() const;
    double Height_Inch_Scaled() const;

    bool InCoordinates(double x, double y) override;
    bool InResizeCoordinates(double x, double y, qint64& corner) override;

    double boxWidth() const { return mWidthToScale; }
    double boxHeight() const { return mHeightToScale; }

protected:
    void drawSelf() final;
    virtual void imageDrawSelf() {}
    void Image_TranslateProperty();

private:
    struct Scaled {
        ReportPictureRef picture;
        double width = 0;     // the size it stands for, device pixels
        double height = 0;
    };
    // Without withPicture only the size is worked out: an export draws the picture itself.
    Scaled scaleForOutput(bool withPicture = true) const;
    // The last two pictures scaleForOutput made, with what they were made from (pictures are
    // shared and never changed, so the same source at the same size gives the same result).
    struct ScaledCache {
        ReportPictureRef source;
        qint64 width = 0;
        qint64 height = 0;
        ReportPictureRef picture;
    };
    mutable ScaledCache mScaledCache[2];
    double fitRatio() const;
    // One look at the file the path names: the path looked at (none for a path that names
    // no file) and whether it is a regular file.
    struct FileLook {
        QString path;
        bool isFile = false;
    };
    FileLook lookForRealPicture() const;
    // The look held while the element draws itself: the sizes, the scaling and the export
    // filter each ask it, and every answer would otherwise look at the file system.
    mutable std::optional<FileLook> mLookWhileDrawing;
    // The look of an export's drawing, for the preview drawing of the same run of ExportTo.
    std::optional<FileLook> mExportLook;
    quint64 mExportLookRun = 0;
    FileLook lookForDrawing();

    double mHeightToScale = -1;
    double mWidthToScale = -1;
    QString mAlign_Horizontal;
    QString mAlign_Vertical;
    QString mPictureFilePath;
};
