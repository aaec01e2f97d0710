// The windows' built-in font. The test runs without any font of the system (its fontconfig
// setup lists no font folder), so whatever it finds comes from inside the program.

#include "Application.h"
#include "Form.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "forms_fixture.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

namespace {
// QLineEdit keeps this many pixels of its own on each side of the text.
constexpr int kLineEditMargin = 2;
} // namespace

// The cases only read the windows that the fixture has created and change nothing in them, so this
// class has no init that resets them.
class BundledFontTest : public QObject {
    Q_OBJECT
private slots:
    void noFontOfTheSystemIsAvailable() {
        // Every family name, the generic ones included, finds the one built-in face.
        for (const QString& family : QFontDatabase::families())
            QCOMPARE(QFontInfo(QFont(family)).family(), QStringLiteral("Liberation Sans"));
        // The loop above also passes when the list of families is empty; this line proves that the
        // face was registered at all.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
    }

    void fontAndLicenceAreBuiltIn() {
        // A path that starts with a colon names a Qt resource linked into the program, so it is
        // found whatever the current directory is.
        QFile font(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
        QVERIFY(font.open(QIODevice::ReadOnly));
        // A lower bound, not the exact size: it catches an empty or cut-off resource.
        QVERIFY(font.size() > 100000);
        QFile licence(QStringLiteral(":/fonts/LICENSE"));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        QVERIFY(licence.readAll().contains("SIL OPEN FONT LICENSE Version 1.1"));
    }

    void windowsUseTheBuiltInFace() {
        for (QWidget* control : {static_cast<QWidget*>(Form1->CopyButton), static_cast<QWidget*>(Form1->Key1),
                                 static_cast<QWidget*>(Form1->Key1->Editor()), static_cast<QWidget*>(Form1->ORLabel),
                                 static_cast<QWidget*>(HelpForm->OKButton2)}) {
            // QFontInfo reports the face that Qt really matched, while font() gives only the one
            // asked for, so a missing face would show up here.
            const QFontInfo info(control->font());
            QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(info.pixelSize(), 11);
        }
    }

    void keyFieldIsAsHighAsItsDesign() {
        for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3}) {
            QCOMPARE(key->MinimumHeight(), 22);
            QCOMPARE(key->height(), 22);
        }
    }

    void captionsFitTheirDesignedSizes_data() {
        QTest::addColumn<QWidget*>("control");
        // Data functions run after the fixture has created the windows, so Form1 is set. The rows
        // hold pointers to the live controls.
        TForm1* f = Form1;
        QTest::newRow("SelectFileButton") << static_cast<QWidget*>(f->SelectFileButton);
        QTest::newRow("CopyButton") << static_cast<QWidget*>(f->CopyButton);
        QTest::newRow("OverwriteButton") << static_cast<QWidget*>(f->OverwriteButton);
        QTest::newRow("OKButton") << static_cast<QWidget*>(f->OKButton);
        QTest::newRow("CancelButton") << static_cast<QWidget*>(f->CancelButton);
        QTest::newRow("HelpButton") << static_cast<QWidget*>(f->HelpButton);
        QTest::newRow("AboutButton") << static_cast<QWidget*>(f->AboutButton);
        QTest::newRow("CloseButton") << static_cast<QWidget*>(f->CloseButton);
        QTest::newRow("ORLabel") << static_cast<QWidget*>(f->ORLabel);
    }
    // Compares the width a caption needs with the width the control leaves for it. For the buttons
    // the style is asked, since it takes away the indicator or the frame; a label simply has its
    // contents rectangle.
    void captionsFitTheirDesignedSizes() {
        QFETCH(QWidget*, control);
        const QFontMetrics metrics = control->fontMetrics();
        int needed = 0;
        int room = 0;
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            QStyleOptionButton option;
            // initFrom copies the control's rectangle and state; without it the style would work
            // from an empty rectangle and report no room.
            option.initFrom(radio);
            option.text = radio->text();
            needed = metrics.horizontalAdvance(radio->text());
            room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
        } else if (auto* button = qobject_cast<BitButton*>(control)) {
            QStyleOptionButton option;
            option.initFrom(button);
            // TextShowMnemonic keeps a mnemonic's ampersand out of the width. A glyph 16 wide and
            // a caption 30 wide, for instance, need 16 + 4 + 30 = 50 pixels.
            needed = button->Glyph().width() + 4 + metrics.size(Qt::TextShowMnemonic, button->text()).width();
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        } else {
            auto* label = qobject_cast<QLabel*>(control);
            QVERIFY(label != nullptr);
            needed = metrics.horizontalAdvance(label->text());
            room = label->contentsRect().width();
            QVERIFY(metrics.height() <= label->contentsRect().height());
        }
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(room)));
    }

    void keyTextStandsClearOfTheBorderAndButtons() {
        QLineEdit* editor = Form1->Key1->Editor();
        const QMargins margins = editor->textMargins();
        // An editor 40 wide with text margins of 1 and 2, for instance, leaves 40 - 4 - 3 = 33.
        // The comparison below is strict, so at least one pixel stays free.
        const int room = editor->width() - 2 * kLineEditMargin - margins.left() - margins.right();
        QVERIFY2(editor->fontMetrics().horizontalAdvance(QStringLiteral("100")) < room,
                 qPrintable(QString::number(room)));
    }
};

int main(int argc, char** argv) {
    return RunWithTheProgramsWindows<BundledFontTest>(argc, argv);
}

#include "forms_font_test.moc"
