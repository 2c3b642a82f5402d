// Renders the program's SVG icon as the PNG sizes of the hicolor theme, at
// build time, so the repository keeps one drawing and no copies of it.
// usage: trelvix-render-icon ICON.svg OUTDIR SIZE...
// writes OUTDIR/SIZExSIZE/apps/trelvix.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("usage: trelvix-render-icon ICON.svg OUTDIR SIZE...\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString outFolder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "trelvix-render-icon: '%s' is not a size\n", argv[i]);
            return 2;
        }
        QImageReader reader(source);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            // Without the SVG image plugin (Debian: libqt6svg6) there is nothing to draw with.
            std::fprintf(stderr, "trelvix-render-icon: %s: %s\n", argv[1], qPrintable(reader.errorString()));
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outFolder).arg(size);
        const QString target = folder + QStringLiteral("/trelvix.png");
        if (!QDir().mkpath(folder) || !image.save(target, "PNG")) {
            std::fprintf(stderr, "trelvix-render-icon: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
