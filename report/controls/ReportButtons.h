#pragma once
// The report layer's buttons, label, check box and radio button: Qt's controls with the
// layer's font ("Tahoma" at the default size, a plain label "SmallSystem"), Tab through the
// focus chain, and an owner that names the successor (OnGetNextFocusControl).
//
// - ReportPushButton / ReportToolButton never raise Action again while the owner's Action still
//   runs on them (a handler that presses the same button).
// - ReportToolButton shows, while disabled, a copy of its icon drawn on the button's background
//   and shown at 75/255 opacity; only the full-colour icon (mKeptIcon) is kept.
// - ReportCheckBox asks its owner before every change (OnCanChange: old, new, allow): a refusal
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
#include "report/controls/ReportInterfaces.h"

class ReportPushButton : public QPushButton, public NextFocusControl, public ReportEnterStop {
public:
    explicit ReportPushButton(QWidget* parent = nullptr);

    std::function<void()> Action;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;

    QWidget* GetNextFocusControl() override;
    void Event_Action();
    bool Event_KeyDown(QString& key);
    bool alreadyInAction() const { return mAlreadyInAction; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool mAlreadyInAction = false;
    ReportOpenOnce mOpen;
};

class ReportToolButton : public QToolButton, public NextFocusControl {
public:
    explicit ReportToolButton(QWidget* parent = nullptr);

    bool mAlreadyInAction = false;
    bool IsNextToEditField = false;

    std::function<void()> Action;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<void()> OnOpen;

    // The enabled state with the icon that goes with it.
    void setEnabledGreyingIcon(bool enabled);
    // Shows and remembers the icon, then applies the current enabled state.
    void setGreyableIcon(const QImage& icon);
    const QImage& rememberedIcon() const { return mKeptIcon; }

    QWidget* GetNextFocusControl() override;
    void Event_Action();
    bool Event_KeyDown(QString& key);
    void Event_Open();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QImage mKeptIcon;
    ReportOpenOnce mOpen;
};

class ReportLabel : public QLabel {
public:
    explicit ReportLabel(QWidget* parent = nullptr);
    explicit ReportLabel(const QString& text, QWidget* parent = nullptr);
    void Event_Open();

protected:
    void showEvent(QShowEvent* e) override;

private:
    ReportOpenOnce mOpen;
};

class ReportCheckBox : public QCheckBox, public NextFocusControl, public ReportEnterStop {
public:
    explicit ReportCheckBox(QWidget* parent = nullptr);
    explicit ReportCheckBox(const QString& text, QWidget* parent = nullptr);

    std::function<void(bool oldValue, bool newValue, bool& allow)> OnCanChange;
    std::function<void()> OnChange;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;

    QWidget* GetNextFocusControl() override;
    bool Event_KeyDown(QString& key);
    void Event_Open();
    bool lastValue() const { return mLastValue; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Event_Action();

    bool mDoChange = false;
    bool mLastValue = false;
    ReportOpenOnce mOpen;
};

class ReportRadioButton : public QRadioButton, public NextFocusControl, public ReportEnterStop {
public:
    explicit ReportRadioButton(QWidget* parent = nullptr);
    explicit ReportRadioButton(const QString& text, QWidget* parent = nullptr);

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
