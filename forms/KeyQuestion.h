#pragma once

#include <QString>

#include <cstdint>

class TCSpinEdit;

// Why the number that OK would take from a key field may not be the one the user has seen there.
enum class KeyDoubt {
    None,
    NotANumber,   // the text reads as the field's minimum, which it does not show
    OutOfRange,   // a number beyond the range that the field's buttons keep to
    PartlyHidden, // a number in range, but part of the text is scrolled out of sight
};

// What the field's text, as it stands, gives reason to doubt; reading nothing and repairing nothing.
KeyDoubt DoubtAbout(const TCSpinEdit& field);

// The question about the field called name: the text that it holds, in full, and the number that
// it reads as.
QString KeyQuestionText(const QString& name, const QString& text, std::int32_t number, std::int32_t minValue,
                        std::int32_t maxValue, KeyDoubt doubt);

// When the field's text gives reason to doubt, asks whether to go on with the number that it reads
// as. True when there was nothing to ask or the answer was Yes; the field is left as it is.
bool ConfirmKeyField(const TCSpinEdit& field);
