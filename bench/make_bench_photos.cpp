// Makes the photographs for bench/geotag_compare.sh: COUNT copies of one
// camera-sized JPEG (noise, so it does not compress away: about 4 MB), each
// with an EXIF block as a camera writes it (make, model, an EXIF thumbnail)
// and its own capture time, 10 seconds after the one before from START.
//
// usage: make_bench_photos FOLDER COUNT "YYYY:MM:DD HH:MM:SS"
#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <cstdio>
#include <fstream>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_bench_photos FOLDER COUNT \"YYYY:MM:DD HH:MM:SS\"\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    const QDateTime start = QDateTime::fromString(QString::fromLatin1(argv[3]), "yyyy:MM:dd HH:mm:ss");

    // A smooth picture with fine noise on it, as a real photograph's detail.
    QImage picture(3072, 2304, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int n = static_cast<int>(random.bounded(48));
            line[x] = qRgb((x / 11 + n) & 255, (y / 8 + n) & 255, ((x + y) / 16 + n) & 255);
        }
    }
    QByteArray jpeg, thumbnail;
    QBuffer jpegBuffer(&jpeg), thumbBuffer(&thumbnail);
    picture.save(&jpegBuffer, "JPG", 92);
    picture.scaled(160, 120).save(&thumbBuffer, "JPG", 80);

    for (int i = 0; i < count; ++i) {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                               static_cast<long>(jpeg.size()));
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.Image.Make"] = "Trelvix Bench Camera";
        exif["Exif.Image.Model"] = "TB-4";
        exif["Exif.Photo.DateTimeOriginal"] =
            start.addSecs(10 * i).toString("yyyy:MM:dd HH:mm:ss").toStdString();
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                                static_cast<long>(thumbnail.size()));
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        const Exiv2::DataBuf bytes = io.read(static_cast<long>(io.size()));
        const QString name = folder + QString("/IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
        std::ofstream(name.toLocal8Bit().constData(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.pData_), bytes.size_);
    }
    std::printf("%d photos of %lld bytes in %s\n", count, static_cast<long long>(jpeg.size()), argv[1]);
    return 0;
}
