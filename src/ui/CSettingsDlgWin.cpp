/*
 * Keeps the scale box, the instance's settings and the plot window in step. SetInstance must come
 * before the window is created, as OnInitDialog uses the instance. A click then runs from the box
 * through the instance to the plot and the host.
 */
#include "ui/CSettingsDlg.h"
#include "ui/ChangeNotice.h"
#include "ui/InstanceScale.h"

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::SetInstance(CEffectInstance* edited) {
  instance = edited;
  UpdateScale(false);
}

void CSettingsDlg::UpdateScale(bool apply) {
  if (apply) {
    ApplyScale(*instance, logScale != 0);
  } else {
    logScale = static_cast<std::int32_t>(instance->Settings().isDB_Scale);
  }
}

void CSettingsDlg::NotifyParent() noexcept { PostChangeNotice(::GetParent(m_hWnd), m_hWnd); }

void CSettingsDlg::DoDataExchange(CDataExchange* exchange) { DDX_Check(exchange, IDC_LOG_SCALE, logScale); }

BOOL CSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();  // a stored scale outside 0 to 2 shows, and becomes, unchecked
  RECT place;
  ::GetWindowRect(GetDlgItem(IDC_PLOT_PLACE), &place);
  ScreenToClient(&place);
  // The map takes its scale before the plot window's creation lays it out and paints it.
  UpdateScale(true);
  plotter = std::make_unique<CGraphPloter>(instance->map());
  if (instance->map().IsEmpty()) instance->map().AddCornerPoints();
  plotter->Create(nullptr, L"TEst", WS_CHILD | WS_VISIBLE, place, this, IDC_PLOT);
  return TRUE;
}

void CSettingsDlg::OnLogScaleClicked() {
  // Fills logScale from the box first; UpdateScale would otherwise apply the old state.
  UpdateData(true);
  UpdateScale(true);
  plotter->InvalidatePlot();
  NotifyParent();
}
