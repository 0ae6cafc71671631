#include "preset/PresetParams.h"

namespace veltrane::preset {

const VeltraneChar16* const PresetParamNames[kPresetParamCount] = {
    VELTRANE_U16("isDB_Scale"), VELTRANE_U16("Left"),      VELTRANE_U16("Right"),    VELTRANE_U16("Top"),
    VELTRANE_U16("Bottom"),     VELTRANE_U16("LogXStep"),  VELTRANE_U16("LogYStep"), VELTRANE_U16("LinXStep"),
    VELTRANE_U16("LinYStep"),   VELTRANE_U16("PointArray")};

const VeltraneChar16 PresetParamTypes[] =
    VELTRANE_U16("UINT DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE DOUBLE LSS");

}  // namespace veltrane::preset
