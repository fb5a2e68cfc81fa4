#pragma once
// The report layer's buttons, label, check box and radio button: Qt's controls with the
// layer's font ("Tahoma" at the default size, a plain label "SmallSystem"), Tab through the
// focus chain, and an owner that names the successor (OnGetNextFocusControl).
//
// - btnPushButton / btnToolButton never raise Action again while the owner's Action still
//   runs on them (a handler that presses the same button).
// - btnToolButton shows, while disabled, a copy of its icon drawn on the button's background
//   and shown at 75/255 opacity; only the full-colour icon (eoIcon) is kept.
// - chkCheckBox asks its owner before every change (OnCanChange: old, new, allow): a refusal
//   at mouse-down swallows the click; a refused change by key or code sets the last accepted
//   value back. While OnChange runs, a value set by code is put back as well.
//
// Each raises its open step once, when first shown. Guards are cleared on every way out of
// an owner's handler, so a handler that raises leaves the control working.

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "report/controls/FocusChain.h"
#include "report/controls/ReportControlSupport.h"
#include "report/controls/infInterfaces.h"

class btnPushButton : public QPushButton, public infNextFocusControl, public ReportEnterStop {
public:
    explicit btnPushButton(QWidget* parent = nullptr);

    std::function<void()> Action;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;

    QWidget* GetNextFocusControl() override;
    void Event_Action();
    bool Event_KeyDown(QString& key);
    bool alreadyInAction() const { return ebAlreadyInAction; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool ebAlreadyInAction = false;
    ReportOpenOnce mOpen;
};

class btnToolButton : public QToolButton, public infNextFocusControl {
public:
    explicit btnToolButton(QWidget* parent = nullptr);

    bool ebAlreadyInAction = false;
    bool IsNextToEditField = false;

    std::function<void()> Action;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<void()> OnOpen;

    // The enabled state with the icon that goes with it.
    void setEnabledDervant(bool enabled);
    // Shows and remembers the icon, then applies the current enabled state.
    void setIconDervant(const QImage& icon);
    const QImage& rememberedIcon() const { return eoIcon; }

    QWidget* GetNextFocusControl() override;
    void Event_Action();
    bool Event_KeyDown(QString& key);
    void Event_Open();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QImage eoIcon;
    ReportOpenOnce mOpen;
};

class labLabel : public QLabel {
public:
    explicit labLabel(QWidget* parent = nullptr);
    explicit labLabel(const QString& text, QWidget* parent = nullptr);
    void Event_Open();

protected:
    void showEvent(QShowEvent* e) override;

private:
    ReportOpenOnce mOpen;
};

class chkCheckBox : public QCheckBox, public infNextFocusControl, public ReportEnterStop {
public:
    explicit chkCheckBox(QWidget* parent = nullptr);
    explicit chkCheckBox(const QString& text, QWidget* parent = nullptr);

    std::function<void(bool oldValue, bool newValue, bool& allow)> OnCanChange;
    std::function<void()> OnChange;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;

    QWidget* GetNextFocusControl() override;
    bool Event_KeyDown(QString& key);
    void Event_Open();
    bool lastValue() const { return ebLastValue; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Event_Action();

    bool ebDoChange = false;
    bool ebLastValue = false;
    ReportOpenOnce mOpen;
};

class radRadioButton : public QRadioButton, public infNextFocusControl, public ReportEnterStop {
public:
    explicit radRadioButton(QWidget* parent = nullptr);
    explicit radRadioButton(const QString& text, QWidget* parent = nullptr);

    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<bool(const QString& key)> OnKeyEndOfLine;

    QWidget* GetNextFocusControl() override;
    bool Event_KeyDown(QString& key);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    ReportOpenOnce mOpen;
};
