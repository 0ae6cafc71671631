/*
 * Loads an LV2 bundle into a lilv world and drives its plug-ins as a host would, with the caller
 * deciding when the worker runs. What is to be sent waits in pending members until RunPorts forges
 * it into the control buffer, runs the plug-in and hands it the worker's replies. Run adds the
 * copying of audio and the reading of the notify port. Scheduled jobs and their replies cross two
 * rings of messages, so Work may run on another thread than the ports; a job stays where it is
 * until Work is called. The world and the URI table belong to the host, which has to outlive its
 * instances.
 */
#include "LilvHost.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace veltrane::test {

namespace {

// The buffer an atom port asks for, in 64-bit words.
std::size_t AtomBufferWords(LilvWorld* world, const LilvPlugin* plugin, const LilvPort* port) {
  LilvNode* minimumSize = lilv_new_uri(world, LV2_RESIZE_PORT__minimumSize);
  LilvNodes* sizes = lilv_port_get_value(plugin, port, minimumSize);
  const int bytes = sizes != nullptr ? lilv_node_as_int(lilv_nodes_get_first(sizes)) : 4096;
  lilv_nodes_free(sizes);
  lilv_node_free(minimumSize);
  // One word more than the whole words in the size, so a remainder has room too: 100 bytes give
  // 100 / 8 + 1 = 13 words, 104 bytes.
  return static_cast<std::size_t>(std::max(bytes, 64)) / 8 + 1;
}

}  // namespace

LilvHost::LilvHost() : world_(lilv_world_new()) {
  // lilv takes a bundle's URI only as a directory, so the slash at the end is needed.
  LilvNode* bundle = lilv_new_file_uri(world_, nullptr, VELTRANE_LV2_BUNDLE "/");
  lilv_world_load_bundle(world_, bundle);
  lilv_node_free(bundle);
}

LilvHost::~LilvHost() { lilv_world_free(world_); }

// The plug-in found belongs to the world and must not be freed; null if the bundle has none of
// that URI.
const LilvPlugin* LilvHost::Plugin(const std::string& uri) const {
  LilvNode* node = lilv_new_uri(world_, uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
  lilv_node_free(node);
  return plugin;
}

LV2_URID LilvHost::Map(const char* uri) { return MapUri(this, uri); }

// A URID is the URI's place in uris_ plus one, because LV2 reserves 0 for no URID: the first URI
// mapped gets 1. Entries must stay in their order, or URIDs already handed out would change their
// meaning.
LV2_URID LilvHost::MapUri(LV2_URID_Map_Handle handle, const char* uri) {
  auto& uris = static_cast<LilvHost*>(handle)->uris_;
  const auto found = std::find(uris.begin(), uris.end(), uri);
  if (found != uris.end()) return static_cast<LV2_URID>(found - uris.begin() + 1);
  uris.emplace_back(uri);
  return static_cast<LV2_URID>(uris.size());
}

const char* LilvHost::UnmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
  const auto& uris = static_cast<LilvHost*>(handle)->uris_;
  return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

TestInstance::TestInstance(LilvHost& host, const std::string& pluginUri, double sampleRate)
    : host_(host),
      plugin_(host.Plugin(pluginUri)),
      mapFeature_{LV2_URID__map, host.map()},
      unmapFeature_{LV2_URID__unmap, host.unmap()},
      scheduleFeature_{LV2_WORKER__schedule, &schedule_} {
  if (plugin_ == nullptr) throw std::runtime_error("no plug-in " + pluginUri);
  // LV2 wants the list ended by a null. It points at members of this object and is passed again
  // when state is saved and restored.
  features_ = {&mapFeature_, &unmapFeature_, &scheduleFeature_, nullptr};
  instance_ = lilv_plugin_instantiate(plugin_, sampleRate, features_.data());
  if (instance_ == nullptr) throw std::runtime_error("cannot instantiate " + pluginUri);
  lv2_atom_forge_init(&forge_, host.map());

  LilvWorld* world = host.world();
  LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
  LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
  int in = 0;
  int out = 0;
  for (std::uint32_t p = 0; p < lilv_plugin_get_num_ports(plugin_); ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, p);
    const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin_, port));
    if (lilv_port_is_a(plugin_, port, audio)) {
      // Audio ports become channels in the order of their index, counted apart for each direction.
      auto& buffer = lilv_port_is_a(plugin_, port, input) ? inputs_[in++] : outputs_[out++];
      // The plug-in keeps the address given below, so the buffer gets its full size here and must
      // not be resized afterwards. A block may therefore have at most kMaxBlock frames.
      buffer.assign(kMaxBlock, 0.0f);
      lilv_instance_connect_port(instance_, p, buffer.data());
    } else if (symbol == "shift") {
      lilv_instance_connect_port(instance_, p, &shift_);
    } else if (symbol == "mode") {
      lilv_instance_connect_port(instance_, p, &mode_);
    } else if (symbol == "latency") {
      lilv_instance_connect_port(instance_, p, &latency_);
    } else if (symbol == "control") {
      control_.assign(AtomBufferWords(world, plugin_, port), 0);
      lilv_instance_connect_port(instance_, p, control_.data());
    } else if (symbol == "notify") {
      notify_.assign(AtomBufferWords(world, plugin_, port), 0);
      lilv_instance_connect_port(instance_, p, notify_.data());
    }
  }
  lilv_node_free(audio);
  lilv_node_free(input);
  // The count of inputs stands for both directions: Run copies that many outputs back.
  channels_ = in;
  lilv_instance_activate(instance_);
}

TestInstance::~TestInstance() {
  lilv_instance_deactivate(instance_);
  lilv_instance_free(instance_);
}

// Held until the next run of the ports. A second path before then replaces the first, and an empty
// one sends nothing.
void TestInstance::SendPresetFile(const std::string& path) { pendingPath_ = path; }

void TestInstance::SendPresetText(const std::string& text) { pendingText_ = text; }

void TestInstance::SendPresetGet() { pendingGet_ = true; }

// Unlike paths and texts, atoms queue up. Each is padded with zeros to a multiple of 8 bytes, so
// the next starts aligned: after one of 20 bytes it starts at 24.
void TestInstance::SendAtom(const void* atom, std::uint32_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(atom);
  pendingAtoms_.insert(pendingAtoms_.end(), bytes, bytes + size);
  pendingAtoms_.resize((pendingAtoms_.size() + 7) / 8 * 8, 0);
}

// Works in place: each channel is read as input and then overwritten with the output. With zero
// frames only messages pass and the samples stay as they are.
void TestInstance::Run(std::vector<float*> channels, std::uint32_t frames) {
  for (int c = 0; c < channels_; ++c) std::copy_n(channels[c], frames, inputs_[c].data());
  RunPorts(frames);
  KeepNotices();
  for (int c = 0; c < channels_; ++c) std::copy_n(outputs_[c].data(), frames, channels[c]);
}

// Called without Run, it leaves the notify port unread, and the next run writes over what the
// plug-in said there.
void TestInstance::RunPorts(std::uint32_t frames) {
  ForgeMessages();
  if (!notify_.empty()) {
    // The plug-in reads from the size how much room the body has and replaces it with what it
    // wrote, so it is set anew before each run. A buffer of 513 words has 4104 - 8 = 4096 bytes
    // for the body.
    auto* notify = reinterpret_cast<LV2_Atom*>(notify_.data());
    notify->type = 0;
    notify->size = static_cast<std::uint32_t>(notify_.size() * 8 - sizeof(LV2_Atom));
  }
  lilv_instance_run(instance_, frames);
  const auto* worker = static_cast<const LV2_Worker_Interface*>(
      lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));
  for (std::uint32_t read = repliesRead_.load(std::memory_order_relaxed);
       read != repliesWritten_.load(std::memory_order_acquire); ++read) {
    const Message& reply = replies_[read % kJobs];
    worker->work_response(lilv_instance_get_handle(instance_), reply.size, reply.data.data());
    // Only now may the slot be written over, since work_response was reading from it.
    repliesRead_.store(read + 1, std::memory_order_release);
  }
}

// A new sequence is begun for every run, even with nothing pending; otherwise the plug-in would
// read the last run's messages again. All events are at frame 0, in a fixed order: path, text,
// patch:Get, then the queued atoms.
void TestInstance::ForgeMessages() {
  lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<std::uint8_t*>(control_.data()), control_.size() * 8);
  LV2_Atom_Forge_Frame sequence;
  lv2_atom_forge_sequence_head(&forge_, &sequence, 0);
  // A patch:Set of property whose value the caller forges and whose object it pops.
  const auto set = [this](const char* property, LV2_Atom_Forge_Frame& object) {
    lv2_atom_forge_frame_time(&forge_, 0);
    lv2_atom_forge_object(&forge_, &object, 0, host_.Map(LV2_PATCH__Set));
    lv2_atom_forge_key(&forge_, host_.Map(LV2_PATCH__property));
    lv2_atom_forge_urid(&forge_, host_.Map(property));
    lv2_atom_forge_key(&forge_, host_.Map(LV2_PATCH__value));
  };
  LV2_Atom_Forge_Frame object;
  if (!pendingPath_.empty()) {
    set("urn:veltrane:presetFile", object);
    lv2_atom_forge_path(&forge_, pendingPath_.c_str(), static_cast<std::uint32_t>(pendingPath_.size() + 1));
    lv2_atom_forge_pop(&forge_, &object);
    pendingPath_.clear();
  }
  if (!pendingText_.empty()) {
    set("urn:veltrane:presetXml", object);
    lv2_atom_forge_string(&forge_, pendingText_.c_str(), static_cast<std::uint32_t>(pendingText_.size()));
    lv2_atom_forge_pop(&forge_, &object);
    pendingText_.clear();
  }
  if (pendingGet_) {
    lv2_atom_forge_frame_time(&forge_, 0);
    lv2_atom_forge_object(&forge_, &object, 0, host_.Map(LV2_PATCH__Get));
    lv2_atom_forge_pop(&forge_, &object);
    pendingGet_ = false;
  }
  for (std::size_t at = 0; at < pendingAtoms_.size();) {
    const auto* atom = reinterpret_cast<const LV2_Atom*>(pendingAtoms_.data() + at);
    lv2_atom_forge_frame_time(&forge_, 0);
    lv2_atom_forge_write(&forge_, atom, lv2_atom_total_size(atom));
    // The same rounding as in SendAtom, to land on the next atom's header.
    at += (lv2_atom_total_size(atom) + 7) / 8 * 8;
  }
  pendingAtoms_.clear();
  // The forge points at this local frame until it is popped.
  lv2_atom_forge_pop(&forge_, &sequence);
}

void TestInstance::KeepNotices() {
  if (notify_.empty()) return;
  const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(notify_.data());
  LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&event->body);
    // Copied whatever its type, before the filter below, because the next run reuses the buffer.
    notifyAtoms_.emplace_back(bytes, bytes + lv2_atom_total_size(&event->body));
    if (event->body.type != host_.Map(LV2_ATOM__Object)) continue;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
    if (object->body.otype != host_.Map(LV2_PATCH__Set)) continue;
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(object, host_.Map(LV2_PATCH__property), &property, host_.Map(LV2_PATCH__value),
                        &value, 0);
    // A key the object lacks leaves its pointer null. Only string values become notices.
    if (property == nullptr || value == nullptr || value->type != host_.Map(LV2_ATOM__String)) continue;
    const char* uri =
        host_.unmap()->unmap(host_.unmap()->handle, reinterpret_cast<const LV2_Atom_URID*>(property)->body);
    notices_.push_back({uri != nullptr ? uri : "", static_cast<const char*>(LV2_ATOM_BODY_CONST(value))});
  }
}

// Leaves the list empty, so a notice is handed out once.
std::vector<Notice> TestInstance::TakeNotices() { return std::exchange(notices_, {}); }

std::vector<std::vector<std::uint8_t>> TestInstance::TakeNotifyAtoms() {
  return std::exchange(notifyAtoms_, {});
}

// Alternates runs of no frames with the worker until a pass finds neither a job nor a reply. If a
// text sent leads to one job with one reply, the first pass does the job, the second delivers the
// reply and the third finds nothing and returns.
void TestInstance::Settle() {
  float sample = 0.0f;
  const std::vector<float*> silence(channels_, &sample);
  for (;;) {
    // Replies the plug-in takes in this run, and acts on in the next.
    const bool replying = repliesWritten_.load() != repliesRead_.load();
    Run(silence, 0);
    if (Work() == 0 && !replying) return;
  }
}

// The block lengths are used in turn, the last cut to what is left: 1000 samples in blocks of
// {512, 7} run as 512, 7 and 481. The list must not be empty, and some length in it must be above
// zero or the loop would not end. The worker is not run here.
Channels TestInstance::Process(Channels signal, const std::vector<std::uint32_t>& blocks) {
  const std::size_t length = signal[0].size();
  std::size_t next = 0;
  for (std::size_t done = 0; done < length; next = (next + 1) % blocks.size()) {
    const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(blocks[next], length - done));
    std::vector<float*> pointers;
    for (auto& channel : signal) pointers.push_back(channel.data() + done);
    Run(pointers, frames);
    done += frames;
  }
  return signal;
}

// The run of no frames shows the plug-in the new value, and Work then does what it scheduled,
// before any audio passes.
void TestInstance::PlanShift(float semitones) {
  SetShift(semitones);
  RunPorts(0);
  Work();
}

// Each ring has one writing and one reading thread. The counters only grow and are reduced to a
// slot on use, so their unsigned difference is the number of messages waiting, even after a
// counter overflows. A full ring or a message too big for its slot is refused with nothing
// changed.
LV2_Worker_Status TestInstance::Push(std::array<Message, kJobs>& ring, std::atomic<std::uint32_t>& written,
                                     const std::atomic<std::uint32_t>& read, std::uint32_t size,
                                     const void* data) {
  const std::uint32_t at = written.load(std::memory_order_relaxed);
  if (at - read.load(std::memory_order_acquire) == kJobs) return LV2_WORKER_ERR_NO_SPACE;
  Message& message = ring[at % kJobs];
  if (size > message.data.size()) return LV2_WORKER_ERR_NO_SPACE;
  std::memcpy(message.data.data(), data, size);
  message.size = size;
  // Stored after the copy, with release, so a reader that sees the new count also sees the whole
  // message.
  written.store(at + 1, std::memory_order_release);
  return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status TestInstance::Schedule(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                         const void* data) {
  auto* self = static_cast<TestInstance*>(handle);
  return Push(self->jobs_, self->jobsWritten_, self->jobsRead_, size, data);
}

// Called by the plug-in from inside Work, hence on the worker's thread; the reply waits for the
// end of a later RunPorts.
LV2_Worker_Status TestInstance::Respond(LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                        const void* data) {
  auto* self = static_cast<TestInstance*>(handle);
  return Push(self->replies_, self->repliesWritten_, self->repliesRead_, size, data);
}

// Does the waiting jobs and returns how many. A job starts only while the reply ring has a free
// slot; the others wait for a later call. Only one thread at a time may be in here, as it is the
// job ring's one reader.
int TestInstance::Work() {
  const auto* worker = static_cast<const LV2_Worker_Interface*>(
      lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));
  int run = 0;
  for (std::uint32_t read = jobsRead_.load(std::memory_order_relaxed);
       read != jobsWritten_.load(std::memory_order_acquire) &&
       repliesWritten_.load(std::memory_order_relaxed) - repliesRead_.load(std::memory_order_acquire) < kJobs;
       ++read, ++run) {
    const Message& job = jobs_[read % kJobs];
    worker->work(lilv_instance_get_handle(instance_), Respond, this, job.size, job.data.data());
    // Freed after the work, which reads the job's data straight from the slot.
    jobsRead_.store(read + 1, std::memory_order_release);
  }
  return run;
}

namespace {

// Travels as the handle through the C callbacks below, which cannot capture: saving fills the
// text, restoring reads it.
struct StateProperty {
  LV2_URID key = 0;
  LV2_URID type = 0;
  std::string text;
};

const LV2_State_Interface& StateOf(LilvInstance* instance) {
  return *static_cast<const LV2_State_Interface*>(
      lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

}  // namespace

std::string TestInstance::SaveState() {
  StateProperty property{host_.Map("urn:veltrane:presetXml"), host_.Map(LV2_ATOM__String), {}};
  const auto store = [](LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                        std::uint32_t type, std::uint32_t) {
    auto* out = static_cast<StateProperty*>(handle);
    // A size of 0 is refused too, as taking off the terminator would wrap it round.
    if (key != out->key || type != out->type || size == 0) return LV2_STATE_ERR_BAD_TYPE;
    out->text.assign(static_cast<const char*>(value), size - 1);  // without the terminator
    return LV2_STATE_SUCCESS;
  };
  const LV2_State_Status status =
      StateOf(instance_).save(lilv_instance_get_handle(instance_), store, &property, 0, features_.data());
  if (status != LV2_STATE_SUCCESS) throw std::runtime_error("state not saved");
  return property.text;
}

// The status is returned instead of thrown, so a test can expect a refusal. The plug-in gets the
// text directly in this call, not through the control port.
int TestInstance::RestoreState(const std::string& text) {
  StateProperty property{host_.Map("urn:veltrane:presetXml"), host_.Map(LV2_ATOM__String), text};
  const auto retrieve = [](LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                           std::uint32_t* flags) -> const void* {
    const auto* in = static_cast<const StateProperty*>(handle);
    // Null tells the plug-in that the state has no such property.
    if (key != in->key) return nullptr;
    *size = in->text.size() + 1;
    *type = in->type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    // Points into the local property, so it is valid only until restore returns.
    return in->text.c_str();
  };
  return StateOf(instance_).restore(lilv_instance_get_handle(instance_), retrieve, &property, 0,
                                    features_.data());
}

}  // namespace veltrane::test
