// The photo load dialog with a camera picture: a 3 MB, 24-megapixel (6000 x 4000) JPEG from
// "Ładuj z pliku" to the crop control's thumbnail and the full-resolution preview (checked,
// decoded, scaled, cut out), goal 1.5 s; and one step of dragging a crop line, the move and the
// repaint, which draws the thumbnail only. Medians of five timed runs after a warm-up.
//
//   photocrop_bench [folder]
//
// The picture is made once in folder (by default <temp>/tarvo-photocrop-bench) and kept there.
// The figures are the thing; nothing passes or fails.
#include "forms/photos/tcropimage.h"
#include "forms/photos/tz_dll_foto_loadform.h"

#include "bench/benchtiming.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Gradients with grain, about as hard to compress as a photograph.
QImage cameraPicture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QRandomGenerator gen(42);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(gen.bounded(24u)) - 12;
            line[x] = qRgb(std::clamp(x * 255 / size.width() + grain, 0, 255),
                           std::clamp(y * 255 / size.height() + grain, 0, 255),
                           std::clamp(((x / 40 + y / 40) % 2) * 120 + 60 + grain, 0, 255));
        }
    }
    return img;
}

QByteArray jpegAt(const QImage &img, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", quality);
    return bytes;
}

// The highest quality whose file stays within 3,000,000 bytes.
QString makePicture(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("camera-6000x4000.jpg"));
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    const QImage img = cameraPicture({6000, 4000});
    int low = 5;
    int high = 100;
    QByteArray best = jpegAt(img, low);
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        QByteArray bytes = jpegAt(img, mid);
        if (bytes.size() <= 3'000'000) {
            low = mid;
            best = std::move(bytes);
        } else {
            high = mid - 1;
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(best) != best.size())
        return {};
    return path;
}

void send(QWidget &w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-photocrop-bench"));
    const QString path = makePicture(folder);
    if (path.isEmpty()) {
        std::fprintf(stderr, "cannot write the picture in %s\n", qUtf8Printable(folder));
        return 1;
    }

    qbn::TZ_DLL_FOTO_LoadForm form(QStringLiteral("no-database"));
    form.show();
    auto *crop = form.findChild<qbn::TCropImage *>(QStringLiteral("CropImage1"));
    // The offscreen platform exposes no window, so a repaint would paint nothing: the control
    // paints into an image of its size instead, the same paint event a screen would get.
    QImage screen(crop->size(), QImage::Format_RGB32);
    bool loaded = true;
    const double load = median([&] {
        const auto t0 = SteadyClock::now();
        loaded = form.loadFile(path) && loaded;
        crop->render(&screen);
        return msSince(t0);
    });
    if (!loaded) {
        std::fprintf(stderr, "the picture was refused\n");
        return 1;
    }

    // The left line back and forth across the thumbnail, one repaint per mouse move.
    const int y = crop->height() / 2;
    const int left = crop->geometryModel().lines().left;
    send(*crop, QEvent::MouseMove, {left, y}, Qt::NoButton);
    send(*crop, QEvent::MouseButtonPress, {left, y}, Qt::LeftButton);
    int step = 0;
    const double move = median([&] {
        constexpr int Moves = 50;
        const auto t0 = SteadyClock::now();
        for (int k = 0; k < Moves; ++k, ++step) {
            send(*crop, QEvent::MouseMove, {20 + (step % 100), y}, Qt::LeftButton);
            crop->render(&screen);
        }
        return msSince(t0) / Moves;
    });
    send(*crop, QEvent::MouseButtonRelease, {20 + (step % 100), y}, Qt::NoButton);

    std::printf("picture: %s, %lld bytes, %d x %d\n", qUtf8Printable(path),
                static_cast<long long>(QFileInfo(path).size()), crop->picture().width(), crop->picture().height());
    std::printf("preview (the cut-out): %d x %d\n", form.previewImage().width(), form.previewImage().height());
    std::printf("load into the crop control with its preview: %.1f ms (goal 1500 ms)\n", load);
    std::printf("drag a line, one move and repaint: %.1f us\n", move * 1000.0);
    return 0;
}
