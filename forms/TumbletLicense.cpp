#include "TumbletLicense.h"

#include <QPlainTextEdit>

TLicenseForm* LicenseForm = nullptr;

// Broken by hand so that no line is wider than the text box: at most 66 characters a line.
const char* const LicenseText = "\n"
                                "LICENSE CONDITIONS\n"
                                "\n"
                                "YOUR USE OF THIS SOFTWARE INDICATES YOUR CONSENT TO THE\n"
                                "CONDITIONS THAT FOLLOW.\n"
                                "\n"
                                "\n"
                                "Disclaimer of Warranty\n"
                                "\n"
                                "This software is provided as is, without warranty of any kind,\n"
                                "expressed or implied. The whole risk as to its quality and\n"
                                "performance lies with you, and you bear the cost of any\n"
                                "servicing, repair or correction that it may need. Neither the\n"
                                "author nor any rights holder or redistributor is liable for\n"
                                "damages of any kind arising from the use of the software or from\n"
                                "the inability to use it, among them loss of data, loss of\n"
                                "business profits and loss of business information, even if they\n"
                                "have been advised of the possibility of such damages.\n"
                                "\n"
                                "You are granted a non-transferable right to use a single copy of\n"
                                "this software for your personal use. You may keep one further\n"
                                "copy as your own backup; all other rights stay with the author.\n"
                                "\n"
                                "You are not allowed to\n"
                                "\n"
                                " - reverse engineer the software in any form;\n"
                                "\n"
                                " - manipulate or alter any of its components in any way;\n"
                                "\n"
                                " - repackage its distribution files;\n"
                                "\n"
                                " - make it available publicly or privately, for example by\n"
                                "   uploading it to public archives or mirrors or distributing\n"
                                "   it on disks, without the author's explicit licence;\n"
                                "\n"
                                " - use any part of it that comes as source code to enhance\n"
                                "   competing products.\n"
                                "\n"
                                "\n"
                                "THE AUTHOR CANNOT BE HELD LIABLE FOR ANY DIRECT OR INDIRECT\n"
                                "DAMAGE ARISING FROM THE INSTALLATION OR USE OF THIS SOFTWARE.\n"
                                "\n"
                                "VIOLATING OR NOT ACCEPTING ANY OF THESE CONDITIONS ENDS THE\n"
                                "LICENSE IMMEDIATELY AND UNCONDITIONALLY.\n"
                                "\n"
                                "Tumblet is free for personal use under its license conditions.";

TLicenseForm::TLicenseForm(QWidget* owner) : Form(owner) {
    SetCaption(QStringLiteral("Tumblet License"));
    SetClientSize(313, 453);
    SetDesignedPosition(586, 123);
    SetBorderStyle(BorderStyle::DialogNoButtons);

    // The panel comes first so that its OK button is the first tab stop.
    LicensePanel = new Panel(ClientArea());
    LicensePanel->setObjectName(QStringLiteral("LicensePanel"));
    LicensePanel->setGeometry(0, 400, 313, 53); // bottom edge, full width
    LicensePanel->SetBevels(BevelCut::Raised, BevelCut::None);
    LicensePanel->SetCaption(QStringLiteral(" "));

    OKButton = new BitButton(LicensePanel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->SetKind(BitButtonKind::OK);
    OKButton->setGeometry(120, 16, 75, 25);
    SetDefaultButton(OKButton);

    LicenseMemo1 = new QPlainTextEdit(ClientArea());
    LicenseMemo1->setObjectName(QStringLiteral("LicenseMemo1"));
    LicenseMemo1->setGeometry(0, 0, 313, 393); // top edge, full width
    LicenseMemo1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    LicenseMemo1->setBackgroundRole(QPalette::Base);
    LicenseMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicenseMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LicenseMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    LicenseMemo1->setTabChangesFocus(true);
    LicenseMemo1->setPlainText(QString::fromUtf8(LicenseText));

    setTabOrder(OKButton, LicenseMemo1);
}
