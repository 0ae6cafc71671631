/*
 * Keeps an editable copy of the plug-in's preset in step with the plug-in through patch messages
 * that carry the whole preset as XML text. Incoming messages pass from PortEvent through
 * TakeMessage to TakePreset, which parses the text and hands it to Show; edits in the view go out
 * through SendPreset and Write. Both directions share sent_, the last text known to both sides,
 * which stops unchanged presets from being sent. Parse failures and errors the plug-in reports end
 * up in refusal_ and are drawn by ShowStatus.
 */
#include "EditorUi.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "PortIndex.h"
#include "Uris.h"
#include "plugin/PresetTransfer.h"
#include "presets/PresetTree.h"
#include "presets/PresetXmlFile.h"
#include "ui/LogScaleBox.h"

namespace veltrane::lv2 {

namespace {

// The feature list ends with a null entry, and a null list counts as empty. Null is also the
// result when the feature is present without data, so callers can't tell the two apart.
const void* FeatureData(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
    if ((*f)->URI != nullptr && std::strcmp((*f)->URI, uri) == 0) return (*f)->data;
  }
  return nullptr;
}

}  // namespace

EditorUi::EditorUi(int channels, LV2UI_Write_Function write, LV2UI_Controller controller,
                   const LV2_Feature* const* features)
    : channels_(channels),
      write_(write),
      controller_(controller),
      map_(static_cast<LV2_URID_Map*>(const_cast<void*>(FeatureData(features, LV2_URID__map)))) {
  const void* parent = FeatureData(features, LV2_UI__parent);
  if (map_ == nullptr || parent == nullptr) throw std::runtime_error("the host offers no URID map or parent");
  // The forge maps its atom types through map_, so this follows the null check and precedes the
  // first Write.
  lv2_atom_forge_init(&forge_, map_);
  // The view gets curve_ itself, not a copy. curve_ is declared before view_ and is therefore
  // destroyed after it.
  view_ = std::make_unique<PlotViewX11>(reinterpret_cast<unsigned long>(parent), curve_, *this,
                                        PlotViewX11::StatusLine::With);
  view_->Show();
  preset::PresetSettings defaults;
  CGraphDataMgr empty;
  plugin::LoadPresetInto(defaults, empty, plugin::PresetLocation{});  // what an instance starts with
  Show(defaults, empty);
  // Replaces what Show left in sent_: if the default curve was given corners, Show cleared it, and
  // the next SendPreset would send these defaults over the plug-in's real preset.
  sent_ = PresetText();  // the plug-in's own until it says otherwise: nothing to send
  // Comes last, when view and curve are ready for the answer, which arrives through PortEvent.
  Write(map_->map(map_->handle, LV2_PATCH__Get), nullptr);
}

void EditorUi::PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
  // Format 0 is LV2's plain float protocol; the size check keeps the copy below within the host's
  // buffer.
  if ((port == PortIndex::Shift(channels_) || port == PortIndex::Mode(channels_)) && format == 0 &&
      size == sizeof(float)) {
    std::memcpy(port == PortIndex::Shift(channels_) ? &shift_ : &mode_, buffer, sizeof(float));
    ShowStatus();
  } else if (port == PortIndex::Notify(channels_) &&
             format == map_->map(map_->handle, LV2_ATOM__eventTransfer) && size >= sizeof(LV2_Atom)) {
    const auto& atom = *static_cast<const LV2_Atom*>(buffer);
    // The header's own size field is checked against the bytes delivered: a body of 40 bytes needs
    // a buffer of at least 48.
    if (sizeof(LV2_Atom) + atom.size <= size) TakeMessage(atom);
  }
}

void EditorUi::TakeMessage(const LV2_Atom& atom) {
  const auto map = [this](const char* uri) { return map_->map(map_->handle, uri); };
  if (atom.type != map(LV2_ATOM__Object)) return;
  const auto& object = reinterpret_cast<const LV2_Atom_Object&>(atom);
  if (object.body.otype != map(LV2_PATCH__Set)) return;
  // The lookup leaves a pointer null when its key is absent, hence the null tests after it. The
  // final 0 ends its argument list.
  const LV2_Atom* property = nullptr;
  const LV2_Atom* value = nullptr;
  lv2_atom_object_get(&object, map(LV2_PATCH__property), &property, map(LV2_PATCH__value), &value, 0);
  if (property == nullptr || property->type != map(LV2_ATOM__URID) || value == nullptr ||
      value->type != map(LV2_ATOM__String)) {
    return;
  }
  const auto* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
  // An atom string's size counts the terminator, so "abc" arrives with size 4 and gives a view of
  // 3 characters. The view points into the host's buffer, so it is used only during this call.
  const std::string_view body(text, strnlen(text, value->size));
  const LV2_URID key = reinterpret_cast<const LV2_Atom_URID*>(property)->body;
  if (key == map(VELTRANE_LV2_PRESET_XML_URI)) {
    TakePreset(body);
  } else if (key == map(VELTRANE_LV2_PRESET_ERROR_URI)) {
    refusal_ = body;
    ShowStatus();
  }
}

void EditorUi::TakePreset(std::string_view text) {
  // Loading goes into locals, so text that fails to parse or load leaves the shown curve,
  // settings_ and sent_ as they were.
  preset::PresetSettings settings;
  CGraphDataMgr loaded;
  try {
    host::OwnedXmlTree tree = host::LoadPresetXmlText(text, "the plug-in's preset");
    plugin::LoadPresetInto(settings, loaded, plugin::PresetLocation{.xmlNode = tree.root()});
  } catch (const std::exception& error) {
    refusal_ = error.what();
    ShowStatus();
    return;
  }
  // A curve without points got its corners: the plug-in hears them, as an instance does.
  if (Show(settings, loaded)) SendPreset();
}

// As the settings window opens on an instance: the stored scale shown, a curve without points given
// its corners.
bool EditorUi::Show(const preset::PresetSettings& settings, const CGraphDataMgr& loaded) {
  settings_ = settings;
  curve_.CopyFrom(loaded);
  const bool db = settings_.isDB_Scale != 0;
  ShowScale(curve_, db, settings_);
  StoreScale(curve_, db, settings_);
  // Tested before the corners are added, since afterwards the curve is no longer empty and the
  // caller couldn't learn that it differs from what was loaded.
  const bool cornered = curve_.IsEmpty();
  if (cornered) curve_.AddCornerPoints();
  view_->Reload(db);
  // With corners added, the plug-in's text no longer matches the curve; clearing sent_ makes the
  // next SendPreset see a difference and send.
  sent_ = cornered ? std::string() : PresetText();
  return cornered;
}

// Every edit, also while a drag goes on: the plug-in is heard as it is drawn.
void EditorUi::CurveEdited(int /*notices*/) { SendPreset(); }

void EditorUi::SendPreset() {
  std::string text = PresetText();
  // Repeated notices during a drag that leave the preset's text unchanged send nothing.
  if (text == sent_) return;
  Write(map_->map(map_->handle, LV2_PATCH__Set), &text);
  sent_ = std::move(text);
  // An earlier refusal concerned a preset that this one replaces, so it leaves the status line.
  refusal_.clear();
  ShowStatus();
}

void EditorUi::ScaleSwitched(bool db) {
  ShowScale(curve_, db, settings_);
  StoreScale(curve_, db, settings_);
}

// Builds a temporary tree, which is released on return; only the text survives. Comparing these
// texts is how SendPreset detects a change.
std::string EditorUi::PresetText() const {
  host::OwnedXmlTree tree(host::kPresetRootName);
  plugin::SavePresetFrom(settings_, curve_, plugin::PresetLocation{.xmlNode = tree.root()});
  return host::PresetXmlText(tree);
}

// A patch message on the plug-in's control port: a Set of the preset's text, or a Get of it.
void EditorUi::Write(std::uint32_t otype, const std::string* text) {
  // Sized in 8-byte words: the text plus 256 bytes for headers, keys, terminator and padding. A
  // text of 1000 bytes gets 125 + 32 = 157 words, or 1256 bytes, and the finished message takes
  // 1064.
  message_.assign((text != nullptr ? text->size() : 0) / 8 + 32, 0);
  lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<std::uint8_t*>(message_.data()), message_.size() * 8);
  LV2_Atom_Forge_Frame object;
  const LV2_Atom_Forge_Ref ref = lv2_atom_forge_object(&forge_, &object, 0, otype);
  lv2_atom_forge_key(&forge_, map_->map(map_->handle, LV2_PATCH__property));
  lv2_atom_forge_urid(&forge_, map_->map(map_->handle, VELTRANE_LV2_PRESET_XML_URI));
  // A Get names only the property; a Set adds its value.
  if (text != nullptr) {
    lv2_atom_forge_key(&forge_, map_->map(map_->handle, LV2_PATCH__value));
    lv2_atom_forge_string(&forge_, text->data(), static_cast<std::uint32_t>(text->size()));
  }
  lv2_atom_forge_pop(&forge_, &object);
  // Read back through the forge after the object is closed, so the total size covers everything
  // written.
  const auto* atom = lv2_atom_forge_deref(&forge_, ref);
  write_(controller_, PortIndex::Control(channels_), lv2_atom_total_size(atom),
         map_->map(map_->handle, LV2_ATOM__eventTransfer), atom);
}

void EditorUi::ShowStatus() {
  // snprintf cuts off what doesn't fit. A shift of -3.5 with mode 0.5 reads "Shift -3.5 semitones
  // | coherent"; the refusal is joined outside this buffer, so its length is not limited here.
  char shown[64];
  // The mode as the plug-in reads its port: from one half up, the coherent sound.
  std::snprintf(shown, sizeof shown, "Shift %+.1f semitones | %s", static_cast<double>(shift_),
                mode_ >= 0.5f ? "coherent" : "exact");
  view_->SetStatus(refusal_.empty() ? std::string(shown) : std::string(shown) + " | " + refusal_);
}

}  // namespace veltrane::lv2
