#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QLineEdit;

// The key number field: a one-line text box with up and down buttons at its right end. Its text is
// the only stored state of the number; Value is worked out from the text at every read by the key
// number reading rule. Typed numbers are never limited; only steps and SetValue are.
class TCSpinEdit : public QWidget {
    Q_OBJECT
public:
    using Event = std::function<void(QObject* sender)>;

    explicit TCSpinEdit(QWidget* parent = nullptr);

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

    QLineEdit* Editor() const { return editor_; }

private:
    QLineEdit* editor_;
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 0;
    std::int32_t increment_ = 1;
    bool editorEnabled_ = true;
};
