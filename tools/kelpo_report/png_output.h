// The pictures the drawing commands write: sizes checked before any memory is taken, and PNG
// files written under the name given.
#pragma once

#include <string>

class QImage;

namespace kelpo::tools {

// Pictures are refused above this many pixels (800 MB at four bytes a pixel).
inline constexpr double kMaxImagePixels = 200e6;

// Throws when a picture of `width` x `height` pixels (computed in floating point, so that no
// product overflows) is empty or too large to make; `what` names it in the message.
void checkImageSize(double width, double height, const std::string& what);

// Encodes the picture as PNG and writes it into `fileName` (bytes, as given).
void writePng(const QImage& image, const std::string& fileName);

}  // namespace kelpo::tools
