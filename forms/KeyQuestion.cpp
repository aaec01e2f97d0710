#include "KeyQuestion.h"

#include "MessageDialog.h"
#include "TCSpinEdit.h"

namespace {

// The text as the question shows it: every character, the invisible ones as their pictures
// (a tab as U+2409, say), so that nothing in it goes unseen.
QString Visible(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x20)
            shown += QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            shown += QChar(0x2421);
        else
            shown += c;
    }
    return shown;
}

} // namespace

KeyDoubt DoubtAbout(const TCSpinEdit& field) {
    const auto number = field.ShownNumber();
    if (!number)
        return KeyDoubt::NotANumber;
    if (*number < field.MinValue() || *number > field.MaxValue())
        return KeyDoubt::OutOfRange;
    if (!field.ShowsWholeText())
        return KeyDoubt::PartlyHidden;
    return KeyDoubt::None;
}

QString KeyQuestionText(const QString& name, const QString& text, std::int32_t number, std::int32_t minValue,
                        std::int32_t maxValue, KeyDoubt doubt) {
    const QString reading = QString::number(number);
    QString why;
    switch (doubt) {
    case KeyDoubt::NotANumber:
        why = QStringLiteral("Which Is Not a Number and Reads as %1").arg(reading);
        break;
    case KeyDoubt::OutOfRange:
        why = QStringLiteral("Which Reads as %1, Outside %2 to %3").arg(reading).arg(minValue).arg(maxValue);
        break;
    case KeyDoubt::PartlyHidden:
    case KeyDoubt::None:
        why = QStringLiteral("Longer Than It Shows, Which Reads as %1").arg(reading);
        break;
    }
    return QStringLiteral("%1 Holds \"%2\", %3.\nUse %4 as %1?").arg(name, Visible(text), why, reading);
}

bool ConfirmKeyField(const TCSpinEdit& field) {
    const KeyDoubt doubt = DoubtAbout(field);
    if (doubt == KeyDoubt::None)
        return true;
    // The number that reading the field gives: an invalid text reads as the minimum.
    const std::int32_t number = field.ShownNumber().value_or(field.MinValue());
    const QString question =
        KeyQuestionText(field.accessibleName(), field.Text(), number, field.MinValue(), field.MaxValue(), doubt);
    return ShowMessageDialog(QStringLiteral("Confirm"), question, MessageIcon::Question,
                             MessageButton::Yes | MessageButton::No) == MessageButton::Yes;
}
