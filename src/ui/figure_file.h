#pragma once

#include <optional>

#include <QImage>
#include <QString>

class PhaseGraph;
class QIODevice;

// The file formats that a figure can be saved in.
enum class FigureFormat { Png, Jpeg, Tiff, Svg, Pdf };

// The format that the name's extension names, if any: .png, .jpg or .jpeg,
// .tif or .tiff, .svg, .pdf, in any case.
std::optional<FigureFormat> figureFormatFor(const QString& path);

// The extensions to name in a message about a name that has none of them.
extern const QString figureExtensions;

// The figure at 400 dots per inch, cropped to everything drawn in it with 0.1
// inch of its white background around, and 400 dpi recorded in the image.
QImage figureImage(PhaseGraph& fig);

// Writes the figure in the given format: raster formats as figureImage draws
// it, SVG and PDF as vectors over the same area. Returns an empty text, or why
// it could not be written.
QString writeFigure(PhaseGraph& fig, FigureFormat format, QIODevice& out);
