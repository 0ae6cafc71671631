#include "ui/CSettingsDlg.h"
#include "ui/ChangeNotice.h"

using veltrane::preset::PresetSettings;

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::SetInstance(CEffectInstance* edited) {
  instance = edited;
  UpdateScale(false);
}

void CSettingsDlg::UpdateScale(bool apply) {
  const PresetSettings settings = instance->Settings();
  if (!apply) {
    logScale = static_cast<std::int32_t>(settings.isDB_Scale);
    return;
  }
  const bool db = logScale != 0;
  CGraphDataMgr& map = instance->map();
  map.SetScaleMode(db, db);
  if (db) {
    map.SetGridSteps(settings.LogXStep, settings.LogYStep);
    map.SetAxisTitles(L"X, kHz", L"Y, kHz");
  } else {
    map.SetGridSteps(settings.LinXStep, settings.LinYStep);
    map.SetAxisTitles(L" X, kHz", L" Y, kHz");
  }
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double top = 0.0;
  map.GetRange(left, right, bottom, top);
  instance->ChangeSettings([&](PresetSettings& changed) {
    changed.isDB_Scale = db ? 1 : 0;
    changed.Left = left;
    changed.Right = right;
    changed.Bottom = bottom;
    changed.Top = top;
  });
}

void CSettingsDlg::NotifyParent() noexcept { PostChangeNotice(::GetParent(m_hWnd), m_hWnd); }

void CSettingsDlg::DoDataExchange(CDataExchange* exchange) { DDX_Check(exchange, IDC_LOG_SCALE, logScale); }

BOOL CSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();  // a stored scale outside 0 to 2 shows, and becomes, unchecked
  RECT place;
  ::GetWindowRect(GetDlgItem(IDC_PLOT_PLACE), &place);
  ScreenToClient(&place);
  UpdateScale(true);
  plotter = std::make_unique<CGraphPloter>(instance->map());
  if (instance->map().IsEmpty()) instance->map().AddCornerPoints();
  plotter->Create(nullptr, L"TEst", WS_CHILD | WS_VISIBLE, place, this, IDC_PLOT);
  return TRUE;
}

void CSettingsDlg::OnLogScaleClicked() {
  UpdateData(true);
  UpdateScale(true);
  plotter->InvalidatePlot();
  NotifyParent();
}
