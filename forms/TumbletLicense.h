#pragma once

#include "BitButton.h"
#include "Form.h"
#include "Panel.h"

class QPlainTextEdit;

// The licence-conditions window: created once at start-up, hidden between showings.
class TLicenseForm : public Form {
    Q_OBJECT
public:
    explicit TLicenseForm(QWidget* owner = nullptr);

    Panel* LicensePanel;
    QPlainTextEdit* LicenseMemo1;
    BitButton* OKButton;
};

extern TLicenseForm* LicenseForm;

// The licence text shown in LicenseMemo1.
extern const char* const LicenseText;
