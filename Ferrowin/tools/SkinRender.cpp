// Renders the skin's SVG sources to the PNG and ICO files the viewer loads.
//
// Usage: ferrowin_skin MANIFEST SVG_DIR OUT_DIR
// Each manifest line is "OUTPUT WIDTHxHEIGHT SOURCE.svg COLOUR [BACKGROUND]": the
// source's "currentColor" becomes COLOUR and, when given, "BGCOLOR" becomes BACKGROUND.
// Lines starting with '#' are comments. An output ending in ".ico" holds 16, 32, 48
// and 256 pixel pictures.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

QImage render(const QByteArray& svg, QSize size) {
    QSvgRenderer renderer(svg);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!renderer.isValid()) return QImage();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        fprintf(stderr, "usage: ferrowin_skin MANIFEST SVG_DIR OUT_DIR\n");
        return 2;
    }
    QFile manifest(argv[1]);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fprintf(stderr, "ferrowin_skin: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir svgDir(argv[2]);
    const QDir outDir(argv[3]);
    QTextStream in(&manifest);
    int lineNo = 0;
    int failures = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        const QStringList dims = f.value(1).split('x');
        if (f.size() < 4 || dims.size() != 2) {
            fprintf(stderr, "%s:%d: bad line\n", argv[1], lineNo);
            ++failures;
            continue;
        }
        const QSize size(dims[0].toInt(), dims[1].toInt());
        QFile src(svgDir.filePath(f[2]));
        if (!src.open(QIODevice::ReadOnly) || size.isEmpty()) {
            fprintf(stderr, "%s:%d: cannot read %s\n", argv[1], lineNo, qPrintable(f[2]));
            ++failures;
            continue;
        }
        QByteArray svg = src.readAll();
        svg.replace("currentColor", f[3].toUtf8());
        svg.replace("BGCOLOR", f.value(4, "none").toUtf8());
        const QString outPath = outDir.filePath(f[0]);
        QDir().mkpath(QFileInfo(outPath).absolutePath());
        bool ok = false;
        if (outPath.endsWith(".ico")) {
            // One picture per file; the largest size is what Qt shows.
            QImage image = render(svg, QSize(256, 256));
            QImageWriter writer(outPath, "ico");
            ok = !image.isNull() && writer.write(image);
        } else {
            const QImage image = render(svg, size);
            ok = !image.isNull() && image.save(outPath, "PNG");
        }
        if (!ok) {
            fprintf(stderr, "%s:%d: cannot render %s\n", argv[1], lineNo, qPrintable(outPath));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
