// The preset side of the plug-in: the worker's jobs (preset files, preset texts, the answer with the
// preset, a new Shift to plan) and the state.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "EffectPlugin.h"
#include "PresetXmlFile.h"

namespace veltrane::lv2 {

namespace {

WorkReply Done(WorkKind kind) noexcept { return WorkReply{kind, true, {}}; }

// A text too long for the reply's message is cut by snprintf, which still ends it with a null.
WorkReply Refused(WorkKind kind, const char* what, const char* why) noexcept {
  WorkReply reply{kind, false, {}};
  std::snprintf(reply.message.data(), reply.message.size(), "veltrane: %s%s", what, why);
  return reply;
}

}  // namespace

// Copies the atom's header out, picks the loader by its type and sends the loader's result back
// through respond. A shift job sends no reply, as its flag is cleared right here. A refusal is
// logged and sent as well, since TakeReply has to free the inbox buffer or reset the answer's
// state either way.
LV2_Worker_Status EffectPlugin::Work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                                     const void* data, std::uint32_t size) noexcept {
  LV2_Atom job{};
  if (data == nullptr || size < sizeof job) return LV2_WORKER_ERR_UNKNOWN;
  std::memcpy(&job, data, sizeof job);  // the host's copy need not be aligned for an atom
  // The size is at least that of the header here, so the subtraction cannot wrap: 20 bytes handed
  // over leave room for a body of 12.
  if (job.size > size - sizeof job) return LV2_WORKER_ERR_UNKNOWN;
  const char* body = static_cast<const char*>(data) + sizeof job;
  WorkReply reply{};
  if (features_.CanMap() && job.type == features_.atomPath) {
    reply = LoadPresetFile({body, strnlen(body, job.size)});
  } else if (features_.CanMap() && job.type == features_.atomInt && job.size == sizeof(std::int32_t)) {
    std::int32_t buffer = 0;
    std::memcpy(&buffer, body, sizeof buffer);
    reply = LoadPresetText(buffer);
  } else if (features_.CanMap() && job.type == features_.patchGet) {
    reply = WriteAnswer();
  } else {
    // Cleared before the load: the other way round, a Shift of 5 stored just after 3 was loaded
    // would find the flag still set, send no job and stay unplanned.
    shiftJobPending_.store(false);
    curve_.SetShift(wantedShift_.load());
    return LV2_WORKER_SUCCESS;
  }
  if (!reply.done) lv2_log_error(&features_.logger, "%s\n", reply.message.data());
  // Only the used part of the message is sent; TakeReply copies it into a zeroed reply, which ends
  // the text again.
  respond(handle, ReplySize(strnlen(reply.message.data(), reply.message.size())), &reply);
  return reply.done ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_UNKNOWN;
}

// A file that cannot be read throws before preset_.Load is reached, so the preset held stays and
// the error's text goes back.
WorkReply EffectPlugin::LoadPresetFile(std::string_view path) noexcept {
  try {
    host::OwnedXmlTree tree = host::LoadPresetXmlFile(std::string(path));
    preset_.Load(*tree.root());
    return Done(WorkKind::PresetFile);
  } catch (const std::exception& error) {
    return Refused(WorkKind::PresetFile, "", error.what());
  }
}

WorkReply EffectPlugin::LoadPresetText(int buffer) noexcept {
  try {
    // The view points into the inbox's own buffer, which Put leaves alone until TakeReply calls
    // Done.
    host::OwnedXmlTree tree = host::LoadPresetXmlText(inbox_.Text(buffer), "the preset sent");
    preset_.Load(*tree.root());
    return Done(WorkKind::PresetText);
  } catch (const std::exception& error) {
    return Refused(WorkKind::PresetText, "", error.what());
  }
}

WorkReply EffectPlugin::WriteAnswer() noexcept {
  try {
    // ScheduleJobs asks for no second answer until this one is sent or refused, so Notify never
    // reads the string while it is written.
    answerText_ = host::PresetXmlText(preset_.Save());
    return Done(WorkKind::Answer);
  } catch (const std::exception& error) {
    return Refused(WorkKind::Answer, "the preset cannot be written: ", error.what());
  }
}

LV2_State_Status EffectPlugin::Save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept {
  if (!features_.CanMap()) return LV2_STATE_ERR_NO_FEATURE;
  try {
    const std::string text = host::PresetXmlText(preset_.Save());
    // The size counts the ending null, which Restore's strnlen takes off again.
    return store(handle, features_.presetXml, text.c_str(), text.size() + 1, features_.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
  } catch (const std::exception& error) {
    lv2_log_error(&features_.logger, "veltrane: the state cannot be saved: %s\n", error.what());
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status EffectPlugin::Restore(LV2_State_Retrieve_Function retrieve,
                                       LV2_State_Handle handle) noexcept {
  if (!features_.CanMap()) return LV2_STATE_ERR_NO_FEATURE;
  std::size_t size = 0;
  std::uint32_t type = 0;
  std::uint32_t flags = 0;
  const void* value = retrieve(handle, features_.presetXml, &size, &type, &flags);
  if (value == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != features_.atomString) return LV2_STATE_ERR_BAD_TYPE;
  const auto* text = static_cast<const char*>(value);
  try {
    host::OwnedXmlTree tree =
        host::LoadPresetXmlText(std::string_view(text, strnlen(text, size)), "the state's preset");
    preset_.Load(*tree.root());
    // Set only after Load, so the answer TakeMessages then asks for holds the restored preset.
    restored_ = true;
    return LV2_STATE_SUCCESS;
  } catch (const std::exception& error) {
    lv2_log_error(&features_.logger, "veltrane: %s\n", error.what());
    return LV2_STATE_ERR_UNKNOWN;
  }
}

}  // namespace veltrane::lv2
