#pragma once

#include "BitButton.h"
#include "Form.h"
#include "Panel.h"

class QPlainTextEdit;

// The instructions window: created once at start-up, hidden between showings.
class THelpForm : public Form {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* owner = nullptr);

    Panel* HelpPanel;
    BitButton* OKButton2;
    QPlainTextEdit* HelpMemo1;
};

extern THelpForm* HelpForm;

// The instructions text shown in HelpMemo1.
extern const char* const InstructionsText;
