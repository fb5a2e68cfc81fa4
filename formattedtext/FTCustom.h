#pragma once
// An owner-defined interactive object in the flow of a paragraph. Towards the document
// it is a picture (one position, measured by its picture, resizable with handles); unlike
// a picture it paints its picture itself and receives focus, keys, mouse, wheel, drops
// and idle time in its own coordinates (the picture's top-left corner is 0, 0).
//
// An owner subclasses FTCustom, overrides the event methods it needs (each one named
// after its event; an unhandled event answers 0, false or nothing) and creates the
// object with FTCustom::create<T>(...), which runs Open and the first Paint once the
// subclass exists.
//
// While it has the focus and GotFocus answered a period, an idle timer raises Idle at
// that period; losing the focus stops it.

#include "formattedtext/FTPicture.h"

#include <QTimer>
#include <memory>

class FTCustom;

// The idle timer: a repeating timer that calls its object's callIdle. It refers to the
// object without owning it; the object owns the timer.
class FTCustomTimer {
public:
    explicit FTCustomTimer(FTCustom* object);
    ~FTCustomTimer();
    FTCustomTimer(const FTCustomTimer&) = delete;
    FTCustomTimer& operator=(const FTCustomTimer&) = delete;

    void setPeriod(FTInt milliseconds);
    int period() const { return mTimer->interval(); }
    // 0 off, 2 repeating.
    void setMode(int mode);
    int mode() const { return mTimer->isActive() ? 2 : 0; }

    FTCustom* obj;

private:
    // Deleted later: the timer may be dropped from inside its own timeout.
    struct DeleteLater {
        void operator()(QObject* o) const { o->deleteLater(); }
    };
    std::unique_ptr<QTimer, DeleteLater> mTimer;
};

class FTCustom : public FTPicture {
public:
    // Makes the object with a blank picture of width x height (sides below 3 become 3).
    // Use create<T>() so that Open and the first Paint reach the subclass.
    FTCustom(FTOwner* control, FTInt width, FTInt height, bool newId);
    ~FTCustom() override;

    template <typename T, typename... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<FTCustom*>(object.get())->open();
        return object;
    }
    // The same for an object read from its element of the XML format (an owner's answer
    // to XmlObjectCreate): OpenXML with the element, the picture's attributes, Open, then
    // the first Paint (FTPictureXml.cpp).
    template <typename T, typename... Args>
    static std::shared_ptr<T> createFromXml(const QDomElement& element, Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<FTCustom*>(object.get())->openXml(element);
        return object;
    }

    bool isCustom() const override { return true; }

    // ---- dispatch from the control -------------------------------------------------------
    void callGotFocus() override;
    void callLostFocus() override;
    void callIdle();
    bool callKeyDown(const QString& key) override { return KeyDown(key); }
    void callMouseDown(FTInt x, FTInt y) override;
    bool callMouseDrag(FTInt x, FTInt y) override;
    void callMouseMovement(FTInt x, FTInt y) override;
    void callMouseUp(FTInt x, FTInt y) override;
    bool callMouseWheel(FTInt x, FTInt y, FTInt deltaX, FTInt deltaY) override;
    void callPaint(FTGraphics& g, bool printing, double scale) override;
    void callResize() override;
    void callResized() override;
    bool callSaveRTF(RTFWriter* writer) override { return SaveRTF(writer); }
    QDomElement callSaveXML(QDomDocument& document) override;
    void callDropObject(const QMimeData* item, FTInt action) { DropObject(item, action); }

    // Back to the original picture's size, repainted.
    void resetSize() override;
    // Repaints the original picture and has the control recompose and redraw.
    void updateContents();

    void convertToLocalCoordinates(FTInt& x, FTInt& y) const;
    bool isPointOnSamePage(FTInt x, FTInt y) const;
    bool isMouseInsideControl() const { return mouseInside; }

    std::unique_ptr<FTCustomTimer> idleTimer;
    FTInt lastClickTime = 0;
    bool clickedBefore = false;  // no earlier click to pair a double click with
    bool mouseInside = false;

protected:
    // ---- events for the owner's subclass (defaults: not handled) -------------------------------
    virtual void DropObject(const QMimeData* item, FTInt action) {}
    virtual FTInt GotFocus() { return 0; }   // idle period in milliseconds
    virtual FTInt Idle() { return 0; }       // next idle period; 0 keeps it
    virtual bool KeyDown(const QString& key) { return false; }
    virtual void LostFocus() {}
    virtual void MouseDown(FTInt x, FTInt y) {}
    virtual bool MouseDrag(FTInt x, FTInt y) { return false; }
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    virtual void MouseMove(FTInt x, FTInt y) {}
    virtual void MouseUp(FTInt x, FTInt y) {}
    virtual bool MouseWheel(FTInt x, FTInt y, FTInt deltaX, FTInt deltaY) { return false; }
    virtual void Open() {}
    // Reading from the XML format: the element, before anything else of the object is read.
    virtual void OpenXML(const QDomElement& element) {}
    virtual void Paint(FTGraphics& g, bool printing, double scale) {}
    virtual void Resize(FTGraphics& g) {}
    virtual void Resized(FTGraphics& g) {}
    virtual bool SaveRTF(RTFWriter* writer) { return false; }
    virtual QDomElement SaveXML(QDomDocument& document);

    void Event_PicturePaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge,
                                      FTInt rightEdge, double spaceBefore, double spaceAfter,
                                      bool printing, double scale) override;

private:
    // Raises Open, then paints the original picture.
    void open();
    void openXml(const QDomElement& element);
    void repaintOriginal();
    // A control point relative to the picture's top-left corner, as last drawn.
    void plainLocal(FTInt& x, FTInt& y) const;
};
