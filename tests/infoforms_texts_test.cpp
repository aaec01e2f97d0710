// The layout rules of the instructions and licence texts: hand-broken lines, indentation by kind
// of paragraph, and the blank lines between paragraphs.

#include "TumbletHelp.h"
#include "TumbletLicense.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace {

// Checks two plain-text constants against layout rules written down as tables. LinesOf and
// ParagraphsOf break a text into paragraphs, with the number of empty lines after each;
// FirstLineOf and ContinuationLineOf turn a one-letter kind into a pattern. Outlines() gives the
// expected kinds and blank counts, one character per paragraph, and the tests compare them with
// the parsed paragraphs in order. Other tests address a paragraph by its zero-based index, so
// inserting one in a text shifts both the outline strings and the indexes after it.
struct Paragraph {
    QStringList lines;
    int blanksAfter = 0;
};

// Empty pieces are kept, so a text that ends in a line break gives a last line that is empty.
QStringList LinesOf(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// Paragraphs are runs of non-empty lines; the leading empty line of the text is not counted.
QList<Paragraph> ParagraphsOf(const char* text) {
    // For "\nA\nB\n\n\nC" the first empty line finds no paragraph and is dropped; A opens one, B
    // joins it, the next two empty lines raise its count to 2, and C opens a second with count 0.
    QList<Paragraph> paragraphs;
    bool inParagraph = false;
    for (const QString& line : LinesOf(text)) {
        if (line.isEmpty()) {
            if (!paragraphs.isEmpty())
                ++paragraphs.last().blanksAfter;
            inParagraph = false;
        } else if (inParagraph) {
            paragraphs.last().lines.append(line);
        } else {
            paragraphs.append(Paragraph{{line}, 0});
            inParagraph = true;
        }
    }
    return paragraphs;
}

// Kinds of paragraph: I indented by three spaces (continuation lines at the margin), S a numbered
// step (continuation lines aligned with its text), P a prohibition (continuation lines indented by
// three), L at the left margin.
QRegularExpression FirstLineOf(QChar kind) {
    // The patterns end in a non-blank character, which fixes the indent exactly: a line with four
    // leading spaces does not match kind I. Letters without a case of their own, L among them,
    // take the margin pattern.
    switch (kind.toLatin1()) {
    case 'I':
        return QRegularExpression(QStringLiteral("^   \\S"));
    case 'S':
        // One digit, the bracket and two spaces take four columns, the same four by which a
        // continuation line of the step is indented.
        return QRegularExpression(QStringLiteral("^[1-9]\\)  \\S"));
    case 'P':
        return QRegularExpression(QStringLiteral("^ - \\S"));
    default:
        return QRegularExpression(QStringLiteral("^\\S"));
    }
}

QRegularExpression ContinuationLineOf(QChar kind) {
    switch (kind.toLatin1()) {
    case 'S':
        return QRegularExpression(QStringLiteral("^    \\S"));
    case 'P':
        return QRegularExpression(QStringLiteral("^   \\S"));
    default:
        return QRegularExpression(QStringLiteral("^\\S"));
    }
}

} // namespace

class InfoTextsTest : public QObject {
    Q_OBJECT
private slots:
    void TextStartsWithOneEmptyLine_data() { BothTexts(); }
    void TextStartsWithOneEmptyLine() {
        QFETCH(QString, text);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The macro leaves the test when it fails, so lines[1] below is known to exist.
        QVERIFY(lines.size() > 2);
        QCOMPARE(lines[0], QString());
        QVERIFY(!lines[1].isEmpty());
    }

    void NoLineIsLongerThan66Characters_data() { BothTexts(); }
    void NoLineIsLongerThan66Characters() {
        QFETCH(QString, text);
        for (const QString& line : text.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 66, qPrintable(line));
    }

    void NoLineEndsWithBlanks_data() { BothTexts(); }
    void NoLineEndsWithBlanks() {
        QFETCH(QString, text);
        for (const QString& line : text.split(QLatin1Char('\n')))
            QVERIFY2(!line.endsWith(QLatin1Char(' ')), qPrintable(line));
    }

    void ParagraphsBeginAsTheirKindRequires_data() { Outlines(); }
    void ParagraphsBeginAsTheirKindRequires() {
        QFETCH(QByteArray, source);
        QFETCH(QString, kinds);
        const QList<Paragraph> paragraphs = ParagraphsOf(source.constData());
        // A failed QCOMPARE returns at once, so the loop cannot index past the paragraphs.
        QCOMPARE(paragraphs.size(), kinds.size());
        int step = 0;
        for (int i = 0; i < kinds.size(); ++i) {
            const QString& first = paragraphs[i].lines.first();
            QVERIFY2(FirstLineOf(kinds[i]).match(first).hasMatch(), qPrintable(first));
            // Steps must count up from 1 without gaps: with kinds beginning IISSSSSS, the third
            // paragraph has to start with 1) and the eighth with 6).
            if (kinds[i] == QLatin1Char('S'))
                QVERIFY2(first.startsWith(QString::number(++step) + QLatin1Char(')')), qPrintable(first));
        }
    }

    void ContinuationLinesAreIndentedAsTheirKindRequires_data() { Outlines(); }
    void ContinuationLinesAreIndentedAsTheirKindRequires() {
        QFETCH(QByteArray, source);
        QFETCH(QString, kinds);
        const QList<Paragraph> paragraphs = ParagraphsOf(source.constData());
        QCOMPARE(paragraphs.size(), kinds.size());
        for (int i = 0; i < kinds.size(); ++i) {
            // Starts at 1 because the first line has its own rule; a one-line paragraph passes.
            for (int j = 1; j < paragraphs[i].lines.size(); ++j)
                QVERIFY2(ContinuationLineOf(kinds[i]).match(paragraphs[i].lines[j]).hasMatch(),
                         qPrintable(paragraphs[i].lines[j]));
        }
    }

    void BlankLinesBetweenParagraphsFollowTheRules_data() { Outlines(); }
    void BlankLinesBetweenParagraphsFollowTheRules() {
        QFETCH(QByteArray, source);
        QFETCH(QString, blanks);
        const QList<Paragraph> paragraphs = ParagraphsOf(source.constData());
        // Collects one digit per paragraph, so a failure shows the whole spacing at once, and a
        // missing paragraph makes the string shorter.
        QString found;
        for (const Paragraph& paragraph : paragraphs)
            found += QString::number(paragraph.blanksAfter);
        // The last paragraph ends the text without a line break after it.
        QCOMPARE(found, blanks + QLatin1Char('0'));
    }

    void ParagraphStandsInItsPlace_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("paragraph");
        QTest::newRow("licence heading") << QByteArray(LicenseText) << 0 << QStringLiteral("LICENSE CONDITIONS");
        QTest::newRow("warranty heading") << QByteArray(LicenseText) << 2 << QStringLiteral("Disclaimer of Warranty");
        QTest::newRow("prohibitions line") << QByteArray(LicenseText) << 5 << QStringLiteral("You are not allowed to");
        QTest::newRow("version line") << QByteArray(InstructionsText) << 14 << QStringLiteral("   Tumblet Version 1.0");
    }
    void ParagraphStandsInItsPlace() {
        QFETCH(QByteArray, source);
        QFETCH(int, index);
        QFETCH(QString, paragraph);
        const QList<Paragraph> paragraphs = ParagraphsOf(source.constData());
        QVERIFY(index < paragraphs.size());
        // Joined by line breaks, a paragraph wrapped over two lines does not equal the expected
        // single line.
        QCOMPARE(paragraphs[index].lines.join(QLatin1Char('\n')), paragraph);
    }

    void ParagraphIsInCapitals_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("consent") << 1;
        QTest::newRow("no liability") << 11;
        QTest::newRow("end of licence") << 12;
    }
    void ParagraphIsInCapitals() {
        QFETCH(int, index);
        const QList<Paragraph> paragraphs = ParagraphsOf(LicenseText);
        QVERIFY(index < paragraphs.size());
        const QString text = paragraphs[index].lines.join(QLatin1Char(' '));
        QCOMPARE(text, text.toUpper());
    }

    void TermsOfUseStatementIsOneLine_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("index");
        QTest::newRow("instructions") << QByteArray(InstructionsText) << 13;
        QTest::newRow("licence") << QByteArray(LicenseText) << 13;
    }
    void TermsOfUseStatementIsOneLine() {
        QFETCH(QByteArray, source);
        QFETCH(int, index);
        const QList<Paragraph> paragraphs = ParagraphsOf(source.constData());
        QVERIFY(index < paragraphs.size());
        QCOMPARE(paragraphs[index].lines.size(), 1);
    }

    void InstructionsEndWithTheVersionLine() {
        // Fails on a trailing line break too, since the last line would then be empty.
        QCOMPARE(LinesOf(InstructionsText).last(), QStringLiteral("   Tumblet Version 1.0"));
    }

    void StrengthParagraphGivesTheNumberOfKeyCombinations() {
        // Three numbers, each one of the values 10 to 999.
        const qint64 values = 999 - 10 + 1;
        // The locale is fixed so that the digits are grouped by commas whatever the machine's
        // settings: 990 * 990 * 990 = 970299000 becomes 970,299,000.
        const QString count = QLocale(QLocale::English).toString(values * values * values);
        QCOMPARE(count, QStringLiteral("970,299,000"));
        // Index 10 is the strength paragraph of the outline; joining with spaces finds the phrase
        // even if a line break falls inside it.
        const QString strength = ParagraphsOf(InstructionsText)[10].lines.join(QLatin1Char(' '));
        QVERIFY2(strength.contains(count + QStringLiteral(" key combinations")), qPrintable(strength));
    }

private:
    static void BothTexts() {
        QTest::addColumn<QString>("text");
        QTest::newRow("instructions") << QString::fromUtf8(InstructionsText);
        QTest::newRow("licence") << QString::fromUtf8(LicenseText);
    }

    // Each text's paragraphs by kind, and the empty lines after each paragraph but the last.
    static void Outlines() {
        // The blanks string is one character shorter than kinds: 15 kinds and 14 blanks for the
        // instructions, 14 and 13 for the licence.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("blanks");
        // Introduction, procedure line, six steps, unlocking, levels, strength, warning, note,
        // terms of use, version line.
        QTest::newRow("instructions") << QByteArray(InstructionsText) << QStringLiteral("IISSSSSSIIIIILI")
                                      << QStringLiteral("21111112211111");
        // Heading, consent, warranty heading and paragraph, right of use, prohibitions line, five
        // prohibitions, two paragraphs in capitals, terms of use.
        QTest::newRow("licence") << QByteArray(LicenseText) << QStringLiteral("LLLLLLPPPPPLLL")
                                 << QStringLiteral("1211111111211");
    }
};

// These tests handle strings alone, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(InfoTextsTest)
#include "infoforms_texts_test.moc"
