// The two converters behind kelpo-metafile-converter: enhanced metafiles and old-style ones
// to SVG. They run only in the converter process, on bytes the picture layer has checked.
#pragma once

#include <string>

namespace kelpo::metafile_converter {

// The frame of a placeable old-style metafile, in its own units and units per inch.
struct PlaceableFrame {
  int left = 0, top = 0, right = 0, bottom = 0, inch = 0;
};

struct Converted {
  std::string svg;               // empty when the converter failed
  double width = 0, height = 0;  // the picture's size in pixels at 96 dpi (old-style only)
};

Converted enhancedToSvg(std::string bytes);
// `frame` is null for a metafile without the placeable header.
Converted oldStyleToSvg(std::string bytes, const PlaceableFrame* frame);

}  // namespace kelpo::metafile_converter
