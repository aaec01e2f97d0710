/*
 * Holds the wording of the instructions and builds the window that shows it. The text is a single
 * constant, joined by the compiler from one literal a line, and it ends with
 * TUMBLET_VERSION_SHORT, which must therefore be a string literal itself. The constructor passes
 * the text to LayOutTextWindow, the helper that the licence window uses too, and keeps the
 * controls it returns. The text repeats the key limits: 10 to 999 is 990 values a key, and 990 x
 * 990 x 990 gives 970,299,000, so a new range in TForm1::SetUpKeyField needs new wording here.
 */
#include "TumbletHelp.h"

#include "TextWindowLayout.h"
#include "TumbletVersion.h"

// Stays null until start-up code assigns it, as the constructor does not register the window here.
// TForm1::HelpButtonClick dereferences it directly, so the window must exist before the main
// window takes input.
THelpForm* HelpForm = nullptr;

// Broken by hand at no more than 66 characters a line, and short enough that the text box does not
// wrap the lines again in the standard font. One literal a line, as the text box shows it.
// clang-format off
const char* const InstructionsText =
    "\n"
    "   Tumblet is a simple file-encryption utility that\n"
    "helps keep unauthorised people away from your\n"
    "data and programs. It is used like a dial\n"
    "combination lock: three numbers between 10 and\n"
    "999 \"lock\" or \"unlock\" your files.\n"
    "\n"
    "\n"
    "   To lock (encrypt) a file, follow these steps:\n"
    "\n"
    "1)  Click \"Select File\" and find the file that you\n"
    "    want to make secure.\n"
    "\n"
    "2)  In the box next to the first key, enter a number\n"
    "    between 10 and 999.\n"
    "\n"
    "3)  Do the same for the second key.\n"
    "\n"
    "4)  Do the same for the third key. Together the\n"
    "    three numbers form the key for this file: you\n"
    "    need exactly these numbers, in this order, to\n"
    "    unlock it again.\n"
    "\n"
    "5)  Select \"Copy to New File\" or \"Overwrite File\".\n"
    "    Copying leaves the chosen file as it is and writes\n"
    "    an encrypted version under a different name.\n"
    "    Overwriting destroys the chosen file and leaves\n"
    "    only the encrypted version. It is up to you\n"
    "    whether you keep an unencrypted copy.\n"
    "    Copying is the default.\n"
    "\n"
    "6)  Click \"OK\" to proceed, or \"Cancel\" to abandon\n"
    "    the procedure.\n"
    "\n"
    "\n"
    "   To unlock (decrypt) a file, follow steps 1 to 6 with\n"
    "the encrypted file and the same key sequence that\n"
    "locked it.\n"
    "\n"
    "\n"
    "   A file can be locked on several levels: a locked\n"
    "file can be locked again. To unlock it, use the keys\n"
    "in reverse order, so that the key that locked it first\n"
    "is the key that unlocks it last.\n"
    "\n"
    "   The protection that Tumblet gives is minimal.\n"
    "Three numbers from 10 to 999 give 970,299,000\n"
    "key combinations, enough to discourage anyone\n"
    "but the most determined person from reading your\n"
    "data or running your programs. Data that is\n"
    "valuable enough may still draw an attempt.\n"
    "\n"
    "   Be warned: with the right software to see how\n"
    "the program uses its key, most locked files can be\n"
    "read within a day. Locking a file three times in a\n"
    "row, with three different keys, improves security.\n"
    "\n"
    "   A note from the Tumblet developers: keep your\n"
    "keys in a safe place. Nobody, not even we, can\n"
    "unlock a file whose key is lost.\n"
    "\n"
    "Tumblet is free for personal use.\n"
    "\n"
    "   Tumblet Version " TUMBLET_VERSION_SHORT;
// clang-format on

THelpForm::THelpForm(QWidget* owner) : Form(owner) {
    // The object names go in as panel, button, memo; the result is read by field name, so the
    // assignments below depend on no order.
    const TextWindowLayout layout =
        LayOutTextWindow(this, QStringLiteral("Tumblet Help"), QStringLiteral("HelpPanel"), QStringLiteral("OKButton2"),
                         QStringLiteral("HelpMemo1"), InstructionsText);
    // The header gives these members no initial values, so they may be read only from here on.
    HelpPanel = layout.panel;
    OKButton2 = layout.okButton;
    HelpMemo1 = layout.memo;
}
