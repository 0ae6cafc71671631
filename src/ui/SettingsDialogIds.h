#pragma once

// Identifiers of the settings dialog's template and controls, shared by the resource and the code.
#define IDD_SETTINGS 22900
#define IDC_LOG_SCALE 22901
#define IDC_PLOT_PLACE 22902
// The plot window, which the dialog makes in the place of IDC_PLOT_PLACE.
#define IDC_PLOT 21
