#pragma once

#include "module/VeltraneModule.h"

namespace veltrane::host {

// One instance of the effect, freed through the module when it goes.
class EffectInstance {
 public:
  // Takes over an instance a creating export handed out; throws std::runtime_error when it is null.
  EffectInstance(const VeltraneModule& module, CEffectInstance* instance);
  ~EffectInstance();
  EffectInstance(EffectInstance&& other) noexcept;
  EffectInstance& operator=(EffectInstance&&) = delete;
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  const VeltraneModule& module() const { return *module_; }
  CEffectInstance* get() const { return instance_; }

 private:
  const VeltraneModule* module_;
  CEffectInstance* instance_;
};

}  // namespace veltrane::host
