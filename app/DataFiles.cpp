// Writes the files that the installation takes from the program itself: the padlock as the small
// PNG icons of the desktop's icon theme, and the licence conditions as a text file.
//   tumblet-datafiles ICON_FOLDER LICENCE_FILE
// The icons land in ICON_FOLDER/NxN/apps/tumblet.png. The larger sizes are drawn from the scalable
// icon instead (see CMakeLists.txt): the 32-pixel picture holds no detail for them.

#include "Pictures.h"
#include "TumbletLicense.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tumblet-datafiles ICON_FOLDER LICENCE_FILE\n");
        return 2;
    }
    const QImage padlock(PadlockXpm());
    if (padlock.isNull()) {
        std::fprintf(stderr, "tumblet-datafiles: the padlock picture cannot be read\n");
        return 1;
    }
    // The picture itself at 32 pixels; below that each icon pixel is the average of the picture's
    // pixels that it covers, which keeps every line of the picture where dropping pixels would
    // break the shackle and the rim.
    for (const int size : {16, 22, 24, 32}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QImage icon = padlock.convertToFormat(QImage::Format_ARGB32)
                                .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !icon.save(folder + QStringLiteral("/tumblet.png"), "PNG")) {
            std::fprintf(stderr, "tumblet-datafiles: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    // The text without the empty line that opens it in the window.
    const char* text = LicenseText;
    if (*text == '\n')
        ++text;
    std::FILE* licence = std::fopen(argv[2], "w");
    if (licence == nullptr || std::fputs(text, licence) < 0 || std::fputc('\n', licence) < 0 ||
        std::fclose(licence) != 0) {
        std::fprintf(stderr, "tumblet-datafiles: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
