#pragma once

// The plug-ins' own URIs, under the project's base urn:veltrane: (the Turtle files say the same).
#define VELTRANE_LV2_URI "urn:veltrane:"
#define VELTRANE_LV2_MONO_URI VELTRANE_LV2_URI "mono"
#define VELTRANE_LV2_STEREO_URI VELTRANE_LV2_URI "stereo"
// The writable parameter: the path of a veltrane-host XML preset to load.
#define VELTRANE_LV2_PRESET_FILE_URI VELTRANE_LV2_URI "presetFile"
// The state's one property: the whole preset as the XML text of a veltrane-host preset file.
#define VELTRANE_LV2_PRESET_XML_URI VELTRANE_LV2_URI "presetXml"
// What the plug-in tells its UI when a preset sent or asked for does not go through (atom:String).
#define VELTRANE_LV2_PRESET_ERROR_URI VELTRANE_LV2_URI "presetError"
// The plug-ins' UI (ui:X11UI), in veltrane_ui.so.
#define VELTRANE_LV2_UI_URI VELTRANE_LV2_URI "ui"
