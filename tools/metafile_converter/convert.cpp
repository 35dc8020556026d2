// Enhanced metafiles go through libemf2svg, old-style ones through libwmf's SVG device.
#include "tools/metafile_converter/convert.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>

namespace kelpo::metafile_converter {

Converted enhancedToSvg(std::string bytes) {
  generatorOptions options{};
  char noNamespace[] = "";
  options.nameSpace = noNamespace;
  options.verbose = false;
  // EMF+ records ride in comments with plain records beside them; the plain ones are drawn.
  options.emfplus = false;
  options.svgDelimiter = true;
  char* out = nullptr;
  std::size_t length = 0;
  const int ok = emf2svg(bytes.data(), bytes.size(), &out, &length, &options);
  Converted c;
  if (ok && out) c.svg.assign(out, length);
  std::free(out);
  return c;
}

namespace {

// libwmf keeps every allocation in its API object; destroying it frees them all.
struct WmfApi {
  wmfAPI* api = nullptr;
  ~WmfApi() {
    if (api) wmf_api_destroy(api);
  }
};

}  // namespace

Converted oldStyleToSvg(std::string bytes, const PlaceableFrame* frame) {
  Converted c;
  WmfApi w;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  const unsigned long flags =
      WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&w.api, flags, &options) != wmf_E_None) return c;
  if (wmf_mem_open(w.api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) !=
      wmf_E_None)
    return c;
  wmfD_Rect box{};
  if (wmf_scan(w.api, 0, &box) != wmf_E_None) return c;
  if (frame) {
    // The placeable header's frame, not the extent of what is drawn, is the picture: libwmf
    // works in points.
    if (frame->inch == 0) return c;
    const double k = 72.0 / frame->inch;
    box.TL = {float(frame->left * k), float(frame->top * k)};
    box.BR = {float(frame->right * k), float(frame->bottom * k)};
    c.width = (double(frame->right) - frame->left) * 96 / frame->inch;
    c.height = (double(frame->bottom) - frame->top) * 96 / frame->inch;
  } else {
    c.width = (double(box.BR.x) - box.TL.x) * 96 / 72;
    c.height = (double(box.BR.y) - box.TL.y) * 96 / 72;
  }
  // The picture layer refuses sizes beyond this before any drawing; the device must not be
  // handed one it cannot hold either.
  if (!(c.width > 0 && c.height > 0 && c.width <= 10000 && c.height <= 10000)) return c;
  wmf_svg_t* device = WMF_SVG_GetData(w.api);
  device->out = wmf_stream_create(w.api, nullptr);
  char description[] = "Kelpo";
  device->Description = description;
  device->bbox = box;
  device->width = static_cast<unsigned>(c.width + 0.5);
  device->height = static_cast<unsigned>(c.height + 0.5);
  device->flags |= WMF_SVG_INLINE_IMAGES;
  const wmf_error_t played = wmf_play(w.api, 0, &box);
  char* out = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(w.api, device->out, &out, &length);
  if (played == wmf_E_None && out) c.svg.assign(out, length);
  return c;
}

}  // namespace kelpo::metafile_converter
