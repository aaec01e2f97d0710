// Writes the files that the installation takes from the program itself: the padlock as PNG icons
// for the desktop's icon theme, and the licence conditions as a text file.
//   tumblet-datafiles ICON_FOLDER LICENCE_FILE
// The icons land in ICON_FOLDER/NxN/apps/tumblet.png.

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
    // Each pixel becomes a block of pixels, as the window shows its pictures: nothing smoothed.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QImage icon = padlock.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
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
