// reportcontrols: a window of the report layer's input controls that prints every event
// to stdout, for trying the focus chain, the popup and the check box by hand or with
// xdotool:  build/tests/tools/reportcontrols
//
// Fields A, B, C (tab indexes 0 to 2), a popup (3, no Enter stop) with a separator row, a
// check box (4),
// btnOK (5) and btnCancel (6). Every line is flushed at once.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/Fonts.h"
#include "platform/KeyState.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportTextFields.h"
#include "report/controls/ReportDropDown.h"
#include "report/controls/ReportControls.h"

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString keyName(const QString& key) {
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    return code < 32 || code == 127 ? QStringLiteral("#%1").arg(code) : key;
}

ReportTextField* field(QWidget* window, const char* name, const char* text, int index) {
    auto* f = new ReportTextField(window);
    f->setObjectName(QLatin1String(name));
    f->setText(QLatin1String(text));
    f->setGeometry(20, 20 + index * 40, 260, 28);
    ReportControls::SetTabIndex(f, index);
    const QString n = QLatin1String(name);
    f->OnKeyDown = [n](const QString& key) {
        say(QStringLiteral("%1 OnKeyDown %2").arg(n, keyName(key)));
        return false;
    };
    f->OnKeyEndOfLine = [n](const QString& key) {
        say(QStringLiteral("%1 OnKeyEndOfLine %2").arg(n, keyName(key)));
        return false;
    };
    f->OnLostFocus = [n] { say(QStringLiteral("%1 OnLostFocus").arg(n)); };
    return f;
}

ReportPushButton* button(QWidget* window, const char* name, const char* caption, int index, int x) {
    auto* b = new ReportPushButton(window);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    b->setGeometry(x, 260, 100, 30);
    ReportControls::SetTabIndex(b, index);
    const QString n = QLatin1String(name);
    b->Action = [n] { say(QStringLiteral("%1 Action").arg(n)); };
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    KeyStateTracker::instance();

    QWidget window;
    window.setWindowTitle(QStringLiteral("reportcontrols"));
    window.resize(420, 320);
    field(&window, "A", "alpha", 0);
    field(&window, "B", "beta", 1);
    field(&window, "C", "gamma", 2);

    auto* popup = new ReportDropDown(&window);
    popup->setObjectName(QStringLiteral("ChoiceList"));
    popup->setGeometry(20, 140, 260, 28);
    ReportControls::SetTabIndex(popup, 3);
    popup->EnterStop = false;   // as the preview's layouts set it: Enter goes on to the buttons
    popup->OnCanChange = [](const ReportValue& oldKey, const ReportValue& newKey, bool&) {
        say(QStringLiteral("ChoiceList OnCanChange %1 > %2").arg(oldKey.toText(), newKey.toText()));
    };
    popup->OnKeyChanged = [popup] {
        say(QStringLiteral("ChoiceList OnKeyChanged %1 (%2)").arg(popup->Data_Key(-1).toText(), popup->Data_Caption(-1)));
    };
    popup->Data_Add(QStringLiteral("Apfel"), ReportValue(QStringLiteral("apple")), -1, false);
    popup->Data_Add(QStringLiteral("Birne"), ReportValue(QStringLiteral("pear")), -1, false);
    popup->Data_AddSeparator(-1, true);
    popup->Data_Add(QStringLiteral("Kirsche"), ReportValue(QStringLiteral("cherry")), -1, false);
    popup->Data_Add(QStringLiteral("Pflaume"), ReportValue(QStringLiteral("plum")), -1, false);

    auto* check = new ReportCheckBox(QStringLiteral("Editierbar"), &window);
    check->setObjectName(QStringLiteral("EditableCheckBox"));
    check->setGeometry(20, 190, 200, 28);
    ReportControls::SetTabIndex(check, 4);
    check->OnCanChange = [](bool oldValue, bool newValue, bool&) {
        say(QStringLiteral("EditableCheckBox OnCanChange %1 > %2").arg(oldValue).arg(newValue));
    };
    check->OnChange = [check] { say(QStringLiteral("EditableCheckBox OnChange %1").arg(check->isChecked())); };

    button(&window, "btnOK", "OK", 5, 180);
    button(&window, "btnCancel", "Abbrechen", 6, 300);

    // Told once the key that moved the focus is handled, so the selection it made shows.
    QObject::connect(&app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (!now) return;
        QPointer<QWidget> target(now);
        QTimer::singleShot(0, [target] {
            if (!target) return;
            const auto* edit = qobject_cast<QLineEdit*>(target.data());
            say(QStringLiteral("focus %1%2").arg(target->objectName(),
                                                 edit ? QStringLiteral(" selected \"%1\"").arg(edit->selectedText()) : QString()));
        });
    });
    window.show();
    window.activateWindow();
    return app.exec();
}
