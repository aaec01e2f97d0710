#include "TumbletAbout.h"

#include "Accessibility.h"
#include "Pictures.h"
#include "TumbletVersion.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->move(left, top);
    label->adjustSize(); // labels take the size of their text
    return label;
}
} // namespace

TAboutBox::TAboutBox(QWidget* owner) : Form(owner) {
    SetCaption(QStringLiteral("About Tumblet"));
    SetClientSize(297, 213);
    SetPosition(FormPosition::ScreenCenter);
    SetBorderStyle(BorderStyle::Dialog);

    Panel1 = new Panel(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 161);
    Panel1->SetBevels(BevelCut::Lowered, BevelCut::Raised);
    Panel1->SetCaption(QString());

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(26, 18, 32, 32);
    ProgramIcon->setPixmap(QPixmap(PadlockXpm()));
    Accessibility::SetDecorative(ProgramIcon);

    ProductName = MakeLabel(Panel1, "ProductName", QStringLiteral("Tumblet"), 88, 16);
    // The version is joined as an adjacent literal inside QStringLiteral, so TUMBLET_VERSION_SHORT
    // must be a macro that expands to a string literal.
    Version = MakeLabel(Panel1, "Version", QStringLiteral("Version " TUMBLET_VERSION_SHORT), 88, 40);
    Copyright = MakeLabel(Panel1, "Copyright", QStringLiteral("Copyright (C) the Tumblet developers"), 8, 80);

    // Comments keeps its width and wraps within it, growing downwards if its text needs more lines.
    Comments = new QLabel(QStringLiteral("Tumblet is free for personal use."), Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setWordWrap(true);
    // Measured after setWordWrap, so that the height is that of the wrapped text. A text needing
    // 16 pixels gets 39, one needing 48 gets 48; above 57 it would run past the panel's height of
    // 161, as it starts at 104.
    Comments->setGeometry(8, 104, 259, std::max(39, Comments->heightForWidth(259)));

    BitBtn1 = new BitButton(ClientArea());
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->SetKind(BitButtonKind::OK);
    BitBtn1->setGeometry(115, 180, 75, 25);
    SetDefaultButton(BitBtn1);
}
