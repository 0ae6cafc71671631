// The plug-in's messages on the audio thread: patch messages in, jobs to the worker and its replies,
// and what the UI is told on notify.
#include <lv2/atom/util.h>

#include <algorithm>
#include <cstring>

#include "EffectPlugin.h"

namespace veltrane::lv2 {

namespace {

// Room an event of a patch:Set with a string value takes beside the string itself.
constexpr std::uint32_t kSetEventBytes = 128;

std::string_view StringOf(const LV2_Atom& atom) noexcept {
  const auto* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(&atom));
  return {text, strnlen(text, atom.size)};
}

}  // namespace

void EffectPlugin::TakeMessages() noexcept {
  if (restored_.exchange(false)) answerWanted_ = true;
  if (control_ == nullptr || !features_.CanMap()) return;
  LV2_ATOM_SEQUENCE_FOREACH(control_, event) {
    if (event->body.type != features_.atomObject && event->body.type != features_.atomBlank) continue;
    const auto& object = *reinterpret_cast<const LV2_Atom_Object*>(&event->body);
    if (object.body.otype == features_.patchSet) {
      TakeSet(object);
    } else if (object.body.otype == features_.patchGet) {
      const LV2_Atom* property = nullptr;
      lv2_atom_object_get(&object, features_.patchProperty, &property, 0);
      const bool ofThePreset =
          property == nullptr ||
          (property->type == features_.atomUrid &&
           reinterpret_cast<const LV2_Atom_URID*>(property)->body == features_.presetXml);
      answerWanted_ = answerWanted_ || ofThePreset;
    }
  }
}

void EffectPlugin::TakeSet(const LV2_Atom_Object& object) noexcept {
  const LV2_Atom* property = nullptr;
  const LV2_Atom* value = nullptr;
  lv2_atom_object_get(&object, features_.patchProperty, &property, features_.patchValue, &value, 0);
  if (property == nullptr || property->type != features_.atomUrid || value == nullptr) return;
  const LV2_URID key = reinterpret_cast<const LV2_Atom_URID*>(property)->body;
  if (key == features_.presetFile && value->type == features_.atomPath) {
    // The host copies the path's atom into the worker's queue; without a worker no file is read.
    if (features_.worker != nullptr) {
      features_.worker->schedule_work(features_.worker->handle, lv2_atom_total_size(value), value);
    }
  } else if (key == features_.presetXml) {
    if (value->type != features_.atomString) {
      Report("veltrane: a preset sent must be an atom:String holding its XML text");
    } else if (!inbox_.Put(StringOf(*value))) {
      Report("veltrane: the preset sent is longer than any preset and was not read");
    } else {
      return;
    }
    answerWanted_ = true;  // the UI draws the curve kept
  }
}

void EffectPlugin::ScheduleJobs() noexcept {
  if (features_.worker == nullptr) return;
  const auto schedule = [this](const void* job, std::uint32_t size) {
    return features_.worker->schedule_work(features_.worker->handle, size, job) == LV2_WORKER_SUCCESS;
  };
  if (inbox_.CanHandOver()) {
    const LV2_Atom_Int job{{sizeof(std::int32_t), features_.atomInt}, inbox_.HandOver()};
    if (!schedule(&job, sizeof job)) inbox_.TakeBack();
  }
  // A text on its way is loaded first, so the answer holds it.
  const LV2_Atom answer{0, features_.patchGet};
  if (answerWanted_ && answer_ == Answer::None && !inbox_.CanHandOver() && schedule(&answer, sizeof answer)) {
    answerWanted_ = false;
    answer_ = Answer::Asked;
  }
}

LV2_Worker_Status EffectPlugin::TakeReply(const void* data, std::uint32_t size) noexcept {
  WorkReply reply{};
  if (size < ReplySize(0) || size > sizeof reply) return LV2_WORKER_ERR_UNKNOWN;
  std::memcpy(&reply, data, size);
  reply.message.back() = '\0';
  switch (reply.kind) {
    case WorkKind::PresetText:
      inbox_.Done();
      break;
    case WorkKind::Answer:
      if (answer_ == Answer::Asked) answer_ = reply.done ? Answer::Written : Answer::None;
      break;
    case WorkKind::PresetFile:
      break;
  }
  if (!reply.done) Report(reply.message.data());
  // The UI draws the preset the plug-in holds: the one a file brought, or the one it kept when it
  // refused a text. A text it took is the UI's own.
  const bool uiKnowsIt = reply.kind == WorkKind::Answer || (reply.kind == WorkKind::PresetText && reply.done);
  answerWanted_ = answerWanted_ || !uiKnowsIt;
  return LV2_WORKER_SUCCESS;
}

void EffectPlugin::Report(std::string_view message) noexcept {
  reportLength_ = std::min(message.size(), report_.size() - 1);
  std::copy_n(message.begin(), reportLength_, report_.begin());
}

void EffectPlugin::Notify() noexcept {
  if (notify_ == nullptr || !features_.CanMap()) return;
  const std::uint32_t capacity = notify_->atom.size;
  lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<std::uint8_t*>(notify_), capacity);
  LV2_Atom_Forge_Frame sequence;
  lv2_atom_forge_sequence_head(&forge_, &sequence, 0);
  const auto set = [this](LV2_URID property, std::string_view text) {
    if (forge_.offset + kSetEventBytes + text.size() > forge_.size) return false;
    lv2_atom_forge_frame_time(&forge_, 0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge_, &object, 0, features_.patchSet);
    lv2_atom_forge_key(&forge_, features_.patchProperty);
    lv2_atom_forge_urid(&forge_, property);
    lv2_atom_forge_key(&forge_, features_.patchValue);
    lv2_atom_forge_string(&forge_, text.data(), static_cast<std::uint32_t>(text.size()));
    lv2_atom_forge_pop(&forge_, &object);
    return true;
  };
  if (reportLength_ > 0 && set(features_.presetError, {report_.data(), reportLength_})) reportLength_ = 0;
  if (answer_ == Answer::Written) {
    if (!set(features_.presetXml, answerText_)) {
      Report("veltrane: the preset does not fit the notify port's buffer");
      set(features_.presetError, {report_.data(), reportLength_});
      reportLength_ = 0;
    }
    answer_ = Answer::None;
  }
  lv2_atom_forge_pop(&forge_, &sequence);
}

}  // namespace veltrane::lv2
