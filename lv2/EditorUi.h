#pragma once

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/CGraphDataMgr.h"
#include "preset/PresetSettings.h"
#include "ui/PlotViewX11.h"

namespace veltrane::lv2 {

// The plug-ins' UI: the map of the preset the plug-in holds, edited in the plot window's X11 view. It
// asks the plug-in for its preset when it opens (patch:Get) and draws every preset the plug-in tells
// it on notify; each edit goes to the plug-in as a patch:Set of the whole preset's XML text, the text
// the state holds. Shift, the mode and what the plug-in refused are on its status line. Runs on the host's UI
// thread; the host calls Idle.
class EditorUi final : public PlotViewX11::Listener {
 public:
  // Throws std::runtime_error without a URID map, a parent window or a display.
  EditorUi(int channels, LV2UI_Write_Function write, LV2UI_Controller controller,
           const LV2_Feature* const* features);

  unsigned long window() const noexcept { return view_->window(); }
  void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  // False once the window is gone or its connection broke: the host is to close the UI.
  bool Idle() {
    view_->Idle();
    return !view_->closed();
  }

 private:
  void CurveEdited(int notices) override;
  void ScaleSwitched(bool db) override;
  void SendPreset();
  void TakePreset(std::string_view text);
  // Whether the curve was given its corners.
  bool Show(const preset::PresetSettings& settings, const CGraphDataMgr& loaded);
  void TakeMessage(const LV2_Atom& atom);
  std::string PresetText() const;
  void Write(std::uint32_t otype, const std::string* text);
  void ShowStatus();

  const int channels_;
  LV2UI_Write_Function write_;
  LV2UI_Controller controller_;
  LV2_URID_Map* map_ = nullptr;
  LV2_Atom_Forge forge_{};
  preset::PresetSettings settings_;
  CGraphDataMgr curve_;
  std::unique_ptr<PlotViewX11> view_;
  std::string sent_;  // the preset as the plug-in last heard it from here or told it
  float shift_ = 0.0f;
  float mode_ = 0.0f;
  std::string refusal_;
  std::vector<std::uint64_t> message_;  // 64-bit words: atoms are 8-byte aligned
};

}  // namespace veltrane::lv2
