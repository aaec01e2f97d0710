/*
 * Defines the licence text as one constant string and builds the window that shows it. The
 * constructor hands itself, the caption, the object names and LicenseText to LayOutTextWindow,
 * which does the whole set-up and gives back the controls. The members are then pointed at those
 * controls, so that other code reaches them by name. The window does nothing more here: the
 * License command of the main window shows it modally through LicenseForm.
 */
#include "TumbletLicense.h"

#include "TextWindowLayout.h"

// Null until the window has been created. The License command calls ShowModal through this pointer
// without testing it, so the window has to exist before the main window takes commands.
TLicenseForm* LicenseForm = nullptr;

// Broken by hand at no more than 66 characters a line, and short enough that the text box does not
// wrap the lines again in the standard font. One literal a line, as the text box shows it.
// clang-format off
const char* const LicenseText =
    "\n"
    "LICENSE CONDITIONS\n"
    "\n"
    "YOUR USE OF THIS SOFTWARE INDICATES YOUR\n"
    "CONSENT TO THE CONDITIONS THAT FOLLOW.\n"
    "\n"
    "\n"
    "Disclaimer of Warranty\n"
    "\n"
    "This software is provided as is, without warranty of\n"
    "any kind, expressed or implied. The whole risk as\n"
    "to its quality and performance lies with you, and\n"
    "you bear the cost of any servicing, repair or\n"
    "correction that it may need. Neither the author nor\n"
    "any rights holder or redistributor is liable for\n"
    "damages of any kind arising from the use of the\n"
    "software or from the inability to use it, among\n"
    "them loss of data, loss of business profits and loss\n"
    "of business information, even if they have been\n"
    "advised of the possibility of such damages.\n"
    "\n"
    "You are granted a non-transferable right to use a\n"
    "single copy of this software for your personal use.\n"
    "You may keep one further copy as your own\n"
    "backup; all other rights stay with the author.\n"
    "The parts of the software that come under licences\n"
    "of their own, the Qt libraries under the GNU Lesser\n"
    "General Public License and the others named in\n"
    "THIRD-PARTY-NOTICES.txt, are not limited by these\n"
    "conditions: their own licences alone apply to\n"
    "them. Nothing here forbids what the GNU Lesser\n"
    "General Public License allows: to modify the Qt\n"
    "libraries of the software for your own use and to\n"
    "reverse engineer it to debug such changes.\n"
    "\n"
    "You are not allowed to\n"
    "\n"
    " - reverse engineer the software in any form;\n"
    "\n"
    " - manipulate or alter any of its components in any\n"
    "   way;\n"
    "\n"
    " - repackage its distribution files;\n"
    "\n"
    " - make it available publicly or privately, for\n"
    "   example by uploading it to public archives or\n"
    "   mirrors or by distributing it on disks, without the\n"
    "   author's explicit licence;\n"
    "\n"
    " - use any part of it that comes as source code to\n"
    "   enhance competing products.\n"
    "\n"
    "\n"
    "THE AUTHOR CANNOT BE HELD LIABLE FOR ANY\n"
    "DIRECT OR INDIRECT DAMAGE ARISING FROM THE\n"
    "INSTALLATION OR USE OF THIS SOFTWARE.\n"
    "\n"
    "VIOLATING OR NOT ACCEPTING ANY OF THESE\n"
    "CONDITIONS ENDS THE LICENSE IMMEDIATELY\n"
    "AND UNCONDITIONALLY.\n"
    "\n"
    "Tumblet is free for personal use.";
// clang-format on

TLicenseForm::TLicenseForm(QWidget* owner) : Form(owner) {
    // The strings repeat the member names of this class, so renaming a member means changing its
    // string here too. The text is passed as the plain pointer, and its line breaks are those of
    // the literals above.
    const TextWindowLayout layout =
        LayOutTextWindow(this, QStringLiteral("Tumblet License"), QStringLiteral("LicensePanel"),
                         QStringLiteral("OKButton"), QStringLiteral("LicenseMemo1"), LicenseText);
    // The three members have no initial value of their own, so nothing may read them before these
    // assignments. The struct is only a carrier and goes away with the constructor, while the
    // controls stay.
    LicensePanel = layout.panel;
    OKButton = layout.okButton;
    LicenseMemo1 = layout.memo;
}
