#include "ui/figure_file.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "ui/phase_graph.h"

namespace {

constexpr double dotsPerInch = 400;
constexpr double marginInches = 0.1;
constexpr double metresPerInch = 0.0254;
constexpr double scale = dotsPerInch / PhaseGraph::pixelsPerInch;
constexpr int jpegQuality = 95;
constexpr int tiffLzw = 1;  // Qt's TIFF writer: 0 none, 1 LZW

// The whole figure at the saving resolution; the layout stays that of the
// screen, only drawn four times as fine.
QImage renderFull(PhaseGraph& fig)
{
    QImage image(PhaseGraph::figureSize * scale, QImage::Format_RGB32);
    image.fill(PhaseGraph::background);
    QCPPainter painter(&image);
    // Cosmetic pens would stay one pixel wide and vanish at this resolution.
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.scale(scale, scale);
    fig.toPainter(&painter, PhaseGraph::figureSize.width(), PhaseGraph::figureSize.height());
    return image;
}

// The smallest rectangle that holds every pixel not of the background.
QRect drawnBox(const QImage& image)
{
    const QRgb blank = PhaseGraph::background.rgb();
    const int width = image.width();
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < width && row[first] == blank)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while (row[last] == blank)
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The area that a vector file shows, in the figure's screen pixels: the drawn
// box found at the saving resolution, with the margin around it.
QRectF vectorArea(PhaseGraph& fig)
{
    const QRect box = drawnBox(renderFull(fig));
    const double margin = marginInches * PhaseGraph::pixelsPerInch;
    return QRectF(box.x() / scale, box.y() / scale, box.width() / scale, box.height() / scale)
        .adjusted(-margin, -margin, margin, margin);
}

QString paintVector(PhaseGraph& fig, QPaintDevice& device, const QRectF& area)
{
    QCPPainter painter(&device);
    if (!painter.isActive())
        return "the drawing could not be started";
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // Line widths as on the screen, not hairlines at every zoom.
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.translate(-area.topLeft());
    painter.fillRect(area, PhaseGraph::background);
    fig.toPainter(&painter, PhaseGraph::figureSize.width(), PhaseGraph::figureSize.height());
    return {};
}

QString writeSvg(PhaseGraph& fig, QIODevice& out)
{
    const QRectF area = vectorArea(fig);
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setResolution(qRound(PhaseGraph::pixelsPerInch));
    svg.setSize(area.size().toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), area.size()));
    return paintVector(fig, svg, area);
}

QString writePdf(PhaseGraph& fig, QIODevice& out)
{
    const QRectF area = vectorArea(fig);
    QPdfWriter pdf(&out);
    pdf.setCreator("Norvane");
    pdf.setResolution(qRound(PhaseGraph::pixelsPerInch));
    pdf.setPageSize(QPageSize(area.size() / PhaseGraph::pixelsPerInch, QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    return paintVector(fig, pdf, area);
}

QString writeRaster(PhaseGraph& fig, FigureFormat format, QIODevice& out)
{
    const char* name = format == FigureFormat::Png ? "png" : format == FigureFormat::Jpeg ? "jpeg" : "tiff";
    QImageWriter writer(&out, name);
    if (format == FigureFormat::Jpeg)
        writer.setQuality(jpegQuality);
    if (format == FigureFormat::Tiff)
        writer.setCompression(tiffLzw);
    if (!writer.write(figureImage(fig)))
        return writer.errorString();
    return {};
}

}

const QString figureExtensions = ".png, .jpg, .tif, .svg or .pdf";

std::optional<FigureFormat> figureFormatFor(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == "png")
        return FigureFormat::Png;
    if (extension == "jpg" || extension == "jpeg")
        return FigureFormat::Jpeg;
    if (extension == "tif" || extension == "tiff")
        return FigureFormat::Tiff;
    if (extension == "svg")
        return FigureFormat::Svg;
    if (extension == "pdf")
        return FigureFormat::Pdf;
    return std::nullopt;
}

QImage figureImage(PhaseGraph& fig)
{
    const QImage full = renderFull(fig);
    const QRect box = drawnBox(full);
    const int margin = qRound(marginInches * dotsPerInch);
    // The margin may reach past the figure's edge, where it is background too.
    QImage cropped(box.size().grownBy({margin, margin, margin, margin}), QImage::Format_RGB32);
    cropped.fill(PhaseGraph::background);
    QPainter(&cropped).drawImage(QPoint(margin, margin), full, box);
    const int dotsPerMetre = qRound(dotsPerInch / metresPerInch);
    cropped.setDotsPerMeterX(dotsPerMetre);
    cropped.setDotsPerMeterY(dotsPerMetre);
    return cropped;
}

QString writeFigure(PhaseGraph& fig, FigureFormat format, QIODevice& out)
{
    switch (format) {
    case FigureFormat::Svg:
        return writeSvg(fig, out);
    case FigureFormat::Pdf:
        return writePdf(fig, out);
    default:
        return writeRaster(fig, format, out);
    }
}
