/*
 * Turns a preset's text into a map with pixel positions and back into text, so a test can find
 * where to click and work out the expected result.
 */
#include "ShownPreset.h"

#include <cairo.h>

#include "plugin/PresetTransfer.h"
#include "presets/PresetTree.h"
#include "presets/PresetXmlFile.h"
#include "ui/CairoPainter.h"
#include "ui/LogScaleBox.h"
#include "ui/PlotViewX11.h"

namespace veltrane::test {

Shown::Shown(const std::string& text) {
  veltrane::host::OwnedXmlTree tree = veltrane::host::LoadPresetXmlText(text, "test");
  veltrane::plugin::LoadPresetInto(settings, map, veltrane::plugin::PresetLocation{.xmlNode = tree.root()});
  const bool db = settings.isDB_Scale != 0;
  ShowScale(map, db, settings);
  StoreScale(map, db, settings);
  // Corner points go in before the layout, so that they are placed with it.
  if (map.IsEmpty()) map.AddCornerPoints();
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(image);
  // The 8 by 8 image only lends a cairo context; the rectangle, the plot less 2 pixels on each
  // side, is what sets the positions.
  CairoPainter().Layout(map, cr, RECT{2, 2, PlotViewX11::kPlotWidth - 2, PlotViewX11::kPlotHeight - 2});
  cairo_destroy(cr);
  cairo_surface_destroy(image);
}

std::string Shown::Text() const {
  veltrane::host::OwnedXmlTree tree(veltrane::host::kPresetRootName);
  veltrane::plugin::SavePresetFrom(settings, map, veltrane::plugin::PresetLocation{.xmlNode = tree.root()});
  return veltrane::host::PresetXmlText(tree);
}

POINT Shown::PixelAt(double x, double y) const {
  POINT p;
  map.ValueToPixelX(x, p.x);
  map.ValueToPixelY(y, p.y);
  return p;
}

}  // namespace veltrane::test
