/*
 * Ties an instance to the module whose Free export ends it, so that module must outlive this
 * object.
 */
#include "module/EffectInstance.h"

#include <stdexcept>

namespace veltrane::host {

EffectInstance::EffectInstance(const VeltraneModule& module, CEffectInstance* instance)
    : module_(&module), instance_(instance) {
  if (instance_ == nullptr) throw std::runtime_error("the effect could not create an instance");
}

EffectInstance::~EffectInstance() {
  if (instance_ != nullptr) module_->Free(instance_);
}

EffectInstance::EffectInstance(EffectInstance&& other) noexcept
    : module_(other.module_), instance_(other.instance_) {
  // The destructor skips null, so after a move only the new owner frees the instance.
  other.instance_ = nullptr;
}

}  // namespace veltrane::host
