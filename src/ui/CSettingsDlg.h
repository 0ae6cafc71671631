#pragma once

#include <cstdint>
#include <memory>

#include "framework/Dialog.h"
#include "plugin/CEffectInstance.h"
#include "ui/CGraphPloter.h"
#include "ui/SettingsDialogIds.h"

// The settings window of one instance: the "Log scale" box and the plot window above it. A modeless
// child of the host's window that deletes itself when its window is destroyed; the instance must
// outlive it. Windows only; runs on the thread that created it.
class CSettingsDlg : public CDialog {
 public:
  explicit CSettingsDlg(CWnd* parent) noexcept : CDialog(IDD_SETTINGS, parent) {}
  ~CSettingsDlg() override;

  void SetInstance(CEffectInstance* edited);
  // apply false: the box takes the instance's scale. apply true: the instance and the map take the
  // box's scale, with its grid steps and titles, and the instance takes the map's range.
  void UpdateScale(bool apply);
  void NotifyParent() noexcept;

  BEGIN_MSG_MAP(CSettingsDlg)
    COMMAND_BN_CLICKED(IDC_LOG_SCALE, OnLogScaleClicked)
  END_MSG_MAP()

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void PostNcDestroy() override { delete this; }

 private:
  void OnLogScaleClicked();

  CEffectInstance* instance = nullptr;
  std::unique_ptr<CGraphPloter> plotter;
  std::int32_t logScale = 0;
};
