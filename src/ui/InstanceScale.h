#pragma once

#include "plugin/CEffectInstance.h"

// What the "Log scale" box does to an instance (LogScaleBox.h): its map shown, its settings stored.
// Apart from the box's own rules, so that an editor that holds no instance (the LV2 UI) links no
// engine. [main-thread]
void ApplyScale(CEffectInstance& instance, bool db);
