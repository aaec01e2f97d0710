#pragma once

#include "BitButton.h"
#include "Form.h"
#include "Panel.h"

class QLabel;

// The about box: each About command creates one, shows it and destroys it.
class TAboutBox : public Form {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    Panel* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    BitButton* BitBtn1;
};
