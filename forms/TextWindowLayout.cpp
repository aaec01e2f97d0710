/*
 * Lays out a form that the caller supplies as a text window of fixed size: a bottom panel with the
 * default OK button and a scrolling memo above it. The caller gets pointers to the three controls
 * for its own members.
 */
#include "TextWindowLayout.h"

#include "BitButton.h"
#include "Form.h"
#include "Panel.h"

#include <QPlainTextEdit>

TextWindowLayout LayOutTextWindow(Form* form, const QString& caption, const QString& panelName,
                                  const QString& okButtonName, const QString& memoName, const char* text) {
    form->SetCaption(caption);
    form->SetClientSize(313, 453);
    form->SetDesignedPosition(586, 123);
    form->SetBorderStyle(BorderStyle::DialogNoButtons);

    // The panel comes first so that its OK button is the first tab stop.
    auto* panel = new Panel(form->ClientArea());
    panel->setObjectName(panelName);
    panel->setGeometry(0, 400, 313, 53); // bottom edge, full width
    panel->SetBevels(BevelCut::Raised, BevelCut::None);
    panel->SetCaption(QStringLiteral(" "));

    auto* okButton = new BitButton(panel);
    okButton->setObjectName(okButtonName);
    okButton->SetKind(BitButtonKind::OK);
    okButton->setGeometry(120, 16, 75, 25);
    form->SetDefaultButton(okButton);

    auto* memo = new QPlainTextEdit(form->ClientArea());
    memo->setObjectName(memoName);
    // Ends at 393, seven pixels above the panel at 400, whose 53 pixels then reach the client
    // height of 453.
    memo->setGeometry(0, 0, 313, 393); // top edge, full width
    memo->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    memo->setBackgroundRole(QPalette::Base);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Without this the Tab key would type a tab into the memo instead of moving the focus back to
    // OK.
    memo->setTabChangesFocus(true);
    memo->setPlainText(QString::fromUtf8(text));

    QWidget::setTabOrder(okButton, memo);
    return {panel, okButton, memo};
}
