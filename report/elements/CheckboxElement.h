#pragma once
// CheckboxElement: a rectangle with a yes/no value, shown ticked as a cross that joins the
// corners of the drawn box (inset by half the line width, so it never leaves the box), and
// in the preview, when the user may edit it, a light-blue highlight over the box.
//
// Export: the box reaches the filter through the rectangle (onData); a filter that draws
// the cross asks for it with ExportValueTo, which gives back the export state it found, so
// the rest of the export (the label's onText) goes on. The cross is handed over only there,
// so it is exported once.

#include "report/elements/RectangleElement.h"

class LineElement;

class CheckboxElement : public RectangleElement {
public:
    CheckboxElement();
    explicit CheckboxElement(const CheckboxElement* source);
    CheckboxElement(double leftMM, double topMM, double widthMM, double heightMM);

    ElementKind reportKind() const override { return ElementKind::Checkbox; }

    QString ValueAsString = QStringLiteral("1");
    bool Value_Initial = false;
    QString AllowUserEditAsString;
    bool UserEditEnabled = false;
    Color CheckColor;                       // black
    double CheckLineThickness_Pixel = 2.0;

    bool Value() const;
    void setValue(bool value);
    bool AllowUserEdit() const;
    void setAllowUserEdit(bool allow);
    virtual QString CheckGroup() const { return mCheckGroupName; }
    virtual void setCheckGroup(const QString& group) { mCheckGroupName = group; }
    virtual bool HasUserchanged() const { return mUserChanged; }
    virtual void setHasUserchanged(bool changed) { mUserChanged = changed; }
    virtual bool UserInput_Available() const { return mUserInput_Available; }
    virtual void setUserInput_Available(bool available) { mUserInput_Available = available; }
    virtual void SetUserValue(bool value);
    virtual double CheckLineThickness_MM() const;
    virtual void setCheckLineThickness_MM(double v);
    virtual double CheckLineThickness_Inch() const;
    virtual void setCheckLineThickness_Inch(double v);

    // Hands the cross (two line elements) to the filter at 72 dpi; the export flag, the
    // filter and the resolution are given back as they were, on every path.
    void ExportValueTo(ReportExportFilter* filter);

    // The two lines of the cross, as drawCheckLines made them (none when not ticked).
    std::vector<std::shared_ptr<LineElement>> makeCheckLines() const;

protected:
    void rectangleDrawSelf() final;
    virtual void checkboxDrawSelf() {}
    void drawCheckLines();

private:
    QString mCheckGroupName;
    bool mUserChanged = false;
    bool mUserInput_Available = false;
};
