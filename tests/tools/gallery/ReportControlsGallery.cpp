// The report layer's input controls in their states: buttons (a tool button enabled and
// disabled, its icon greyed on the button's background), labels, check box, text, date and
// number fields, the combo box, the keyed list box and the keyed popup with a separator.

#include "Gallery.h"

#include <QPainter>
#include <QWidget>

#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportDateField.h"
#include "report/controls/ReportComboField.h"
#include "report/controls/ReportNumberField.h"
#include "report/controls/ReportListBox.h"
#include "report/controls/ReportDropDown.h"

namespace {

// A blue disc on a transparent ground, 16 pixels.
QImage printerIcon() {
    QImage icon(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first. The square drawn below runs from
    // 2 to 14, which leaves a clear edge of 2 pixels where the button's background shows.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.fillRect(2, 2, 12, 12, QColor(0, 0, 255));
    return icon;
}

// Serves both tool button states. The button colour is fixed at a mid grey, so the greyed icon is
// seen against a known background rather than the one of the current style.
QWidget* toolButton(QWidget* host, bool enabled) {
    auto* tool = new ReportToolButton(host);
    tool->setIconSize(QSize(16, 16));
    // A copy of the palette is changed and set back, so the other colours stay as they were.
    QPalette palette = tool->palette();
    palette.setColor(QPalette::Button, QColor(200, 200, 200));
    tool->setPalette(palette);
    // Has Qt fill the widget with its palette background before the button paints itself.
    tool->setAutoFillBackground(true);
    // The icon goes in before the enabled state, so the call that greys it already has an icon to
    // work on.
    tool->setGreyableIcon(printerIcon());
    tool->setEnabledGreyingIcon(enabled);
    return tool;
}

// Serves the three list box states, which differ only in the two flags: both on, the selection
// hidden, or the control disabled.
ReportListBox* listBox(QWidget* host, bool enabled, bool showSelection) {
    auto* list = new ReportListBox(host);
    // The second argument parts the entries and the third parts key from caption:
    // "a=Apfel;b=Birne" gives key a with Apfel and key b with Birne.
    list->Data_AddItems(QStringLiteral("a=Apfel;b=Birne"), QStringLiteral(";"), QStringLiteral("="));
    list->Data_AddSeparator(-1, true);
    list->Data_AddItems(QStringLiteral("k=Kirsche;p=Pflaume"), QStringLiteral(";"), QStringLiteral("="));
    // The same row is selected whatever the flags are, so the pictures differ in how the selection
    // is drawn and not in what is selected.
    list->selectRow(1);
    list->Show_Selection = showSelection;
    list->setEnabled(enabled);
    return list;
}

// The keys are 64-bit numbers behind the captions: "100 %" carries 100, while "Ganze Seite"
// carries -1, which cannot be mistaken for a real percentage. The bare -1 after each key is a
// separate argument.
ReportDropDown* popup(QWidget* host) {
    auto* p = new ReportDropDown(host);
    p->Data_Add(QStringLiteral("100 %"), ReportValue(qint64(100)), -1, false);
    p->Data_AddSeparator(-1, true);
    p->Data_Add(QStringLiteral("Ganze Seite"), ReportValue(qint64(-1)), -1, false);
    return p;
}

// The list holds functions, not controls. This object is set up at namespace scope, usually before
// main, when no QApplication exists yet and a widget could not be made. Each function passes its
// host as parent, so the control is deleted along with it.
GalleryRegistration reportControlsRegistration("ReportControls", [] {
    return std::vector<GalleryState>{
        {"push-button", QSize(120, 30), [](QWidget* host) -> QWidget* {
             auto* b = new ReportPushButton(host);
             b->setText(QStringLiteral("OK"));
             return b;
         }},
        {"tool-button-enabled", QSize(24, 24), [](QWidget* host) { return toolButton(host, true); }},
        {"tool-button-disabled", QSize(24, 24), [](QWidget* host) { return toolButton(host, false); }},
        {"label-plain", QSize(160, 24), [](QWidget* host) -> QWidget* {
             return new ReportLabel(QStringLiteral("Eingaben"), host);
         }},
        {"label-bold", QSize(160, 24), [](QWidget* host) -> QWidget* {
             auto* l = new ReportLabel(QStringLiteral("Eingaben"), host);
             // Only the weight changes on this copy of the font, so the label keeps the family and
             // size of the plain one.
             QFont f = l->font();
             f.setBold(true);
             l->setFont(f);
             return l;
         }},
        {"check-box-checked", QSize(200, 24), [](QWidget* host) -> QWidget* {
             auto* c = new ReportCheckBox(QStringLiteral("Editierbare Felder"), host);
             c->setChecked(true);
             return c;
         }},
        {"field", QSize(200, 24), [](QWidget* host) -> QWidget* {
             auto* f = new ReportTextField(host);
             f->setText(QStringLiteral("Überschrift"));
             return f;
         }},
        {"field-disabled", QSize(200, 24), [](QWidget* host) -> QWidget* {
             auto* f = new ReportTextField(host);
             f->setText(QStringLiteral("Überschrift"));
             // The text is the same as in the enabled field, so the two pictures differ only by
             // the disabled look.
             f->setEnabled(false);
             return f;
         }},
        {"memo", QSize(200, 70), [](QWidget* host) -> QWidget* {
             auto* m = new ReportMemoField(host);
             m->Add(QStringLiteral("erste Zeile"));
             m->Add(QStringLiteral("zweite Zeile"));
             return m;
         }},
        {"date", QSize(120, 24), [](QWidget* host) -> QWidget* {
             auto* d = new ReportDateField(host);
             d->setText(QStringLiteral("05.03.2024"));
             return d;
         }},
        {"number", QSize(120, 24), [](QWidget* host) -> QWidget* {
             auto* n = new ReportNumberField(host);
             // The value goes in as text with a decimal comma, not as a number.
             n->setText(QStringLiteral("1234,5"));
             return n;
         }},
        {"combo", QSize(200, 26), [](QWidget* host) -> QWidget* {
             auto* l = new ReportComboField(host);
             // No entry is chosen afterwards, so the picture shows the field as filling leaves it.
             l->AddStrings({QStringLiteral("gut"), QStringLiteral("sehr gut")}, false);
             return l;
         }},
        {"list-box", QSize(200, 100), [](QWidget* host) -> QWidget* { return listBox(host, true, true); }},
        {"list-box-hidden-selection", QSize(200, 100),
         [](QWidget* host) -> QWidget* { return listBox(host, true, false); }},
        {"list-box-disabled", QSize(200, 100), [](QWidget* host) -> QWidget* { return listBox(host, false, true); }},
        {"popup", QSize(200, 26), [](QWidget* host) -> QWidget* { return popup(host); }},
    };
});

}  // namespace
