#include "TumbletHelp.h"

#include <QPlainTextEdit>

THelpForm* HelpForm = nullptr;

// Broken by hand so that no line is wider than the text box: at most 66 characters a line.
const char* const InstructionsText = "\n"
                                     "   Tumblet is a simple file-encryption utility that helps keep\n"
                                     "unauthorised people away from your data and programs. It is used\n"
                                     "like a dial combination lock: three numbers between 10 and 999\n"
                                     "\"lock\" or \"unlock\" your files.\n"
                                     "\n"
                                     "\n"
                                     "   To lock (encrypt) a file, follow these steps:\n"
                                     "\n"
                                     "1)  Click \"Select File\" and find the file that you want to make\n"
                                     "    secure.\n"
                                     "\n"
                                     "2)  In the box next to the first key, enter a number between 10\n"
                                     "    and 999.\n"
                                     "\n"
                                     "3)  Do the same for the second key.\n"
                                     "\n"
                                     "4)  Do the same for the third key. Together the three numbers\n"
                                     "    form the key for this file: you need exactly these numbers,\n"
                                     "    in this order, to unlock it again.\n"
                                     "\n"
                                     "5)  Select \"Copy to New File\" or \"Overwrite File\". Copying\n"
                                     "    leaves the chosen file as it is and writes an encrypted\n"
                                     "    version under a different name. Overwriting destroys the\n"
                                     "    chosen file and leaves only the encrypted version. It is up\n"
                                     "    to you whether you keep an unencrypted copy. Copying is the\n"
                                     "    default.\n"
                                     "\n"
                                     "6)  Click \"OK\" to proceed, or \"Cancel\" to abandon the procedure.\n"
                                     "\n"
                                     "\n"
                                     "   To unlock (decrypt) a file, follow steps 1 to 6 with the\n"
                                     "encrypted file and the same key sequence that locked it.\n"
                                     "\n"
                                     "\n"
                                     "   A file can be locked on several levels: a locked file can be\n"
                                     "locked again. To unlock it, use the keys in reverse order, so\n"
                                     "that the key that locked it first is the key that unlocks it\n"
                                     "last.\n"
                                     "\n"
                                     "   The protection that Tumblet gives is minimal. Three numbers\n"
                                     "from 10 to 999 give 970,299,000 key combinations, enough to\n"
                                     "discourage anyone but the most determined person from reading\n"
                                     "your data or running your programs. Data that is valuable\n"
                                     "enough may still draw an attempt.\n"
                                     "\n"
                                     "   Be warned: with the right software to see how the program\n"
                                     "uses its key, most locked files can be read within a day.\n"
                                     "Locking a file three times in a row, with three different keys,\n"
                                     "improves security.\n"
                                     "\n"
                                     "   A note from the Tumblet developers: keep your keys in a safe\n"
                                     "place. Nobody, not even we, can unlock a file whose key is lost.\n"
                                     "\n"
                                     "Tumblet is free for personal use under its license conditions.\n"
                                     "\n"
                                     "   Tumblet Version 1.0";

THelpForm::THelpForm(QWidget* owner) : Form(owner) {
    SetCaption(QStringLiteral("Tumblet Help"));
    SetClientSize(313, 453);
    SetDesignedPosition(586, 123);
    SetBorderStyle(BorderStyle::DialogNoButtons);

    // The panel comes first so that its OK button is the first tab stop.
    HelpPanel = new Panel(ClientArea());
    HelpPanel->setObjectName(QStringLiteral("HelpPanel"));
    HelpPanel->setGeometry(0, 400, 313, 53); // bottom edge, full width
    HelpPanel->SetBevels(BevelCut::Raised, BevelCut::None);
    HelpPanel->SetCaption(QStringLiteral(" "));

    OKButton2 = new BitButton(HelpPanel);
    OKButton2->setObjectName(QStringLiteral("OKButton2"));
    OKButton2->SetKind(BitButtonKind::OK);
    OKButton2->setGeometry(120, 16, 75, 25);
    SetDefaultButton(OKButton2);

    HelpMemo1 = new QPlainTextEdit(ClientArea());
    HelpMemo1->setObjectName(QStringLiteral("HelpMemo1"));
    HelpMemo1->setGeometry(0, 0, 313, 393); // top edge, full width
    HelpMemo1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    HelpMemo1->setBackgroundRole(QPalette::Base);
    HelpMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HelpMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HelpMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    HelpMemo1->setTabChangesFocus(true);
    HelpMemo1->setPlainText(QString::fromUtf8(InstructionsText));

    setTabOrder(OKButton2, HelpMemo1);
}
