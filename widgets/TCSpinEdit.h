#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;
class QWindow;
class SpinButton;
class SpinEditor;

// The key number field: a one-line text box with up and down buttons at its right end. Its text is
// the only stored state of the number; Value is worked out from the text at every read by the key
// number reading rule. Typed numbers are never limited; only steps and SetValue are.
class TCSpinEdit : public QWidget {
    Q_OBJECT
public:
    using Event = std::function<void(QObject* sender)>;

    explicit TCSpinEdit(QWidget* parent = nullptr);
    ~TCSpinEdit() override;

    QString Text() const;
    void SetText(const QString& text); // raises OnChange when the text differs

    std::int32_t MinValue() const { return minValue_; }
    void SetMinValue(std::int32_t v) { minValue_ = v; }
    std::int32_t MaxValue() const { return maxValue_; }
    void SetMaxValue(std::int32_t v) { maxValue_ = v; }
    std::int32_t Increment() const { return increment_; }
    void SetIncrement(std::int32_t v) { increment_ = v; }
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool on);

    // Reads the text; an invalid text is first replaced by MinValue (raising OnChange), which is returned.
    std::int32_t GetValue();
    // The number that the text shows, by the same reading, without repairing an invalid text.
    std::optional<std::int32_t> ShownNumber() const;
    // Whether the text box shows the whole text, none of it scrolled out of sight.
    bool ShowsWholeText() const;
    // Limits the value with CheckValue and shows it in plain decimal.
    void SetValue(std::int32_t value);
    // The value limited to MinValue..MaxValue; equal bounds mean no limits.
    std::int32_t CheckValue(std::int32_t value) const;
    void UpClick();
    void DownClick();
    // Whether a typed character (code in the ANSI code page, 0..255) may enter the text.
    bool IsValidChar(unsigned code) const;

    Event OnChange; // after every actual change of the text
    Event OnExit;   // when another control of the same window takes the focus from the field

    // The name that assistive technology reads for the field and for its text box.
    void SetName(const QString& name);

    QLineEdit* Editor() const;
    SpinButton* UpButton() const { return upButton_; }
    SpinButton* DownButton() const { return downButton_; }

    // The lowest height the field takes for its font; resizing below it is refused.
    int MinimumHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The answer to a refused keystroke: the system's default beep.
    virtual void Beep() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void EditorTextChanged(const QString& text);
    void EditorEntered();
    void EditorLeft(Qt::FocusReason reason);
    void WindowFocusMoved();
    void NoteFocusMoved();
    void TakeFocusForButton();
    void LayOut();

    SpinEditor* editor_;
    SpinButton* upButton_;
    SpinButton* downButton_;
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 0;
    std::int32_t increment_ = 1;
    bool editorEnabled_ = true;

    QString shownText_;       // the text OnChange was last raised for, so that each change counts once
    bool holdsFocus_ = false; // the editor is its window's focus widget, active or not
    QPointer<QWindow> watchedWindow_;
    QMetaObject::Connection watchConnection_;
};
