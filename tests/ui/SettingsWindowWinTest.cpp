#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "Signals.h"
#include "StreamHost.h"
#include "plugin/CEffectInstance.h"
#include "veltrane/veltrane.h"

// Live allocations of the whole program, to see a window's objects go with it.
std::atomic<long> liveAllocations{0};

void* operator new(std::size_t size) {
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  ++liveAllocations;
  return block;
}
// The replacement's own pair: blocks from the operator new above are malloc's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  --liveAllocations;
  std::free(block);
}
#pragma GCC diagnostic pop
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

constexpr int kPlotId = 21;
constexpr int kLogScaleId = 22901;

struct Notice {
  WPARAM wParam;
  LPARAM lParam;
};

// The host's window: it keeps every WM_COMMAND it is sent or posted.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    auto* notices = reinterpret_cast<std::vector<Notice>*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    notices->push_back({wParam, lParam});
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* HostClass() {
  static const ATOM atom = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VeltraneTestHost";
    return ::RegisterClassW(&windowClass);
  }();
  return atom != 0 ? L"VeltraneTestHost" : nullptr;
}

// The settings window of a default instance inside a host window, driven with sent mouse messages.
class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    host = ::CreateWindowExW(0, HostClass(), L"host", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    ::SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&notices));
    ASSERT_EQ(Initialize(nullptr, nullptr, nullptr, &instance), 1);
  }
  void TearDown() override {
    if (dialog != nullptr) ::DestroyWindow(dialog);
    ::DestroyWindow(host);
    Free(instance);
  }

  // Shown, as a host shows it: only a visible window paints, and a paint is what tells a changed curve
  // from one already notified.
  void Open(CEffectInstance* edited = nullptr) {
    dialog = static_cast<HWND>(CreateSettingsWindow(host, edited != nullptr ? edited : instance));
    ASSERT_NE(dialog, nullptr);
    ::ShowWindow(host, SW_SHOWNOACTIVATE);
    ::ShowWindow(dialog, SW_SHOWNOACTIVATE);
    plot = ::GetDlgItem(dialog, kPlotId);
    ASSERT_NE(plot, nullptr);
  }
  // The notices that arrived so far: posted ones arrive only when the host's queue is served.
  const std::vector<Notice>& Served() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    return notices;
  }
  void Mouse(UINT message, POINT at, WPARAM flags = 0) {
    ::SendMessageW(plot, message, flags, MAKELPARAM(at.x, at.y));
  }
  CGraphDataMgr& Map() { return instance->map; }
  int Count() { return Map().points().Count(); }
  POINT PixelOf(int index) {
    const GraphPoint& p = Map().points().At(index);
    return POINT{p.xPixel, p.yPixel};
  }
  POINT PlotCentre() {
    const RECT& r = Map().plot;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A point added in the middle of the plot, dropped where it was made.
  int AddInterior() {
    Mouse(WM_LBUTTONDOWN, PlotCentre());
    Mouse(WM_LBUTTONUP, PlotCentre());
    return 1;
  }
  void ExpectOneNoticePerChange(std::size_t count) {
    const auto& served = Served();
    ASSERT_EQ(served.size(), count);
    for (const Notice& notice : served) {
      EXPECT_EQ(notice.wParam, 0x04000000u);
      EXPECT_EQ(notice.lParam, reinterpret_cast<LPARAM>(dialog));
    }
  }

  HWND host = nullptr;
  HWND dialog = nullptr;
  HWND plot = nullptr;
  CEffectInstance* instance = nullptr;
  std::vector<Notice> notices;
};

TEST_F(SettingsWindow, APressAwayFromThePointsAddsOneAndDragsIt) {
  Open();
  ASSERT_EQ(Count(), 2);
  const POINT centre = PlotCentre();
  Mouse(WM_LBUTTONDOWN, centre);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(::GetCapture(), plot);
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_CROSS));
  EXPECT_TRUE(notices.empty());  // sent messages run at once; the notice is posted for later

  // Dragged far to the left: it stops at its left neighbour's column.
  Mouse(WM_MOUSEMOVE, POINT{Map().plot.left - 50, centre.y}, MK_LBUTTON);
  EXPECT_GE(PixelOf(1).x, PixelOf(0).x);
  Mouse(WM_MOUSEMOVE, POINT{centre.x + 20, centre.y - 20}, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, POINT{centre.x + 20, centre.y - 20});
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(PixelOf(1).x, centre.x + 20);
  ExpectOneNoticePerChange(1);
}

TEST_F(SettingsWindow, APressNearAPointSelectsItAndARightClickCancelsTheDrag) {
  Open();
  AddInterior();
  Served();
  notices.clear();
  // Values between pixels: the point's own pixel reads back as other values.
  GraphPoint start = {10145.68, 10450.0, 0.0, 0.0, 0, 0};
  Map().ComputeLinear(start);
  POINT before;
  Map().UpdatePointPixel(before, start);
  Map().RestorePoint(1, start);
  Mouse(WM_LBUTTONDOWN, POINT{before.x + 3, before.y + 2});
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(::GetCapture(), plot);
  Mouse(WM_MOUSEMOVE, POINT{before.x + 30, before.y + 30}, MK_LBUTTON);
  EXPECT_NE(PixelOf(1).x, before.x);
  Mouse(WM_RBUTTONDOWN, POINT{before.x + 30, before.y + 30});
  EXPECT_EQ(::GetCapture(), nullptr);
  const GraphPoint& back = Map().points().At(1);
  EXPECT_EQ(back.xLinear, 10145.68);
  EXPECT_EQ(back.yLinear, 10450.0);
  EXPECT_EQ(back.xPixel, start.xPixel);
  EXPECT_EQ(back.yPixel, start.yPixel);
  ExpectOneNoticePerChange(1);
}

TEST_F(SettingsWindow, DroppedOnANeighbourAPointMergesWithIt) {
  Open();
  AddInterior();
  const POINT centre = PlotCentre();
  Mouse(WM_LBUTTONDOWN, POINT{centre.x + 60, centre.y});
  ASSERT_EQ(Count(), 4);
  Mouse(WM_MOUSEMOVE, POINT{centre.x + 1, centre.y}, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, POINT{centre.x + 1, centre.y});
  EXPECT_EQ(Count(), 3);
}

TEST_F(SettingsWindow, CtrlClickAndRightClickDeleteInteriorPointsOnly) {
  Open();
  for (const auto& [message, flags] :
       {std::pair<UINT, WPARAM>{WM_LBUTTONDOWN, MK_CONTROL}, {WM_RBUTTONDOWN, 0}}) {
    AddInterior();
    ASSERT_EQ(Count(), 3);
    Served();
    notices.clear();
    Mouse(message, PixelOf(0), flags);  // the ends stay
    Mouse(message, PixelOf(2), flags);
    Mouse(message, POINT{PixelOf(1).x, Map().plot.top + 2}, flags);  // empty space
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(Served().empty());
    Mouse(message, PixelOf(1), flags);
    EXPECT_EQ(Count(), 2);
    ExpectOneNoticePerChange(1);
  }
}

TEST_F(SettingsWindow, AMoveWithoutAButtonOnlyUpdatesTheReadout) {
  Open();
  Served();
  const std::uint16_t count = Map().points().Count();
  Mouse(WM_MOUSEMOVE, PlotCentre());
  Mouse(WM_LBUTTONUP, PlotCentre());  // a release without a drag posts only when the curve changed
  EXPECT_EQ(Map().points().Count(), count);
  EXPECT_TRUE(Served().empty());
  EXPECT_EQ(Map().cursor.x, PlotCentre().x);
}

// The map may ask before it adds: Yes adds and drags, No leaves everything as it was.
TEST_F(SettingsWindow, TheAddQuestionDecidesWhetherAPointIsAdded) {
  Open();
  Map().confirmAdd = true;
  for (const int answer : {IDNO, IDYES}) {
    std::atomic<bool> answered{false};
    std::thread user([&] {
      for (int tries = 0; tries < 2000 && !answered; ++tries) {
        if (HWND box = ::FindWindowW(L"#32770", L"Qwery")) {
          ::PostMessageW(box, WM_COMMAND, answer, 0);
          answered = true;
        }
        ::Sleep(5);
      }
    });
    Mouse(WM_LBUTTONDOWN, PlotCentre());
    user.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(Count(), answer == IDYES ? 3 : 2);
    EXPECT_EQ(::GetCapture(), answer == IDYES ? plot : nullptr);
    Mouse(WM_LBUTTONUP, PlotCentre());
    ExpectOneNoticePerChange(answer == IDYES ? 1 : 0);
  }
}

struct ScaleCase {
  const char* name;
  std::uint32_t stored;
  UINT box;
  bool log;
  const wchar_t* xTitle;
};

TEST_F(SettingsWindow, OpeningAppliesTheStoredScale) {
  const ScaleCase cases[] = {{"dB", 1, BST_CHECKED, true, L"X, kHz"},
                             {"linear", 0, BST_UNCHECKED, false, L" X, kHz"},
                             {"out of range", 5, BST_UNCHECKED, false, L" X, kHz"}};
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    instance->ChangeSettings([&](auto& settings) {
      settings.isDB_Scale = c.stored;
      settings.Left = settings.Right = settings.Bottom = settings.Top = -1.0;
    });
    Open();
    const auto settings = instance->Settings();
    EXPECT_EQ(::SendMessageW(::GetDlgItem(dialog, kLogScaleId), BM_GETCHECK, 0, 0),
              static_cast<LRESULT>(c.box));
    EXPECT_EQ(settings.isDB_Scale, c.log ? 1u : 0u);
    EXPECT_EQ(Map().logX, c.log);
    EXPECT_EQ(Map().logY, c.log);
    EXPECT_EQ(Map().xStep, c.log ? settings.LogXStep : settings.LinXStep);
    EXPECT_EQ(Map().yStep, c.log ? settings.LogYStep : settings.LinYStep);
    EXPECT_STREQ(Map().xTitle.GetString(), c.xTitle);
    // The range is written back from the map.
    EXPECT_EQ(settings.Left, Map().xMin);
    EXPECT_EQ(settings.Right, Map().xMax);
    EXPECT_EQ(settings.Bottom, Map().yMin);
    EXPECT_EQ(settings.Top, Map().yMax);
    ::DestroyWindow(dialog);
    dialog = nullptr;
  }
}

// Every load leaves at least the two ends, so only an instance made without a load has no points.
TEST_F(SettingsWindow, AnEmptyMapGetsItsCornerPoints) {
  CEffectInstance fresh;
  fresh.map.SetRange(10.0, 22050.0, 10.0, 22050.0);
  ASSERT_TRUE(fresh.map.IsEmpty());
  Open(&fresh);
  EXPECT_EQ(fresh.map.points().Count(), 2);
  ::DestroyWindow(dialog);
  dialog = nullptr;
}

TEST_F(SettingsWindow, EachLogScaleClickPostsOnceAndANewWindowShowsTheScale) {
  Open();
  HWND box = ::GetDlgItem(dialog, kLogScaleId);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(instance->Settings().isDB_Scale, 1u);
  EXPECT_TRUE(Map().logX);
  ExpectOneNoticePerChange(1);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  ExpectOneNoticePerChange(3);

  // Destroying the window deletes the dialog and the plot window with it: a second window leaves
  // nothing behind (the first may leave what the framework keeps for the host's window).
  ::DestroyWindow(dialog);
  EXPECT_FALSE(::IsWindow(plot));
  const long live = liveAllocations;
  Open();
  EXPECT_EQ(::SendMessageW(::GetDlgItem(dialog, kLogScaleId), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::DestroyWindow(dialog);
  dialog = nullptr;
  Served();
  EXPECT_EQ(liveAllocations, live);
}

TEST_F(SettingsWindow, RefusesANullInstanceOrParent) {
  EXPECT_EQ(CreateSettingsWindow(host, nullptr), nullptr);
  EXPECT_EQ(CreateSettingsWindow(nullptr, instance), nullptr);
}

// Edits from the window while another thread streams through the same instance: the audio thread
// reads the curve without waiting, and the output stays finite whatever the curve is at each hop.
TEST_F(SettingsWindow, EditsWhileStreamingOnAnotherThread) {
  Open();
  const StreamFormat format{0, 2, 44100};
  ASSERT_EQ(OpenStream(instance, &format), 0);
  veltrane::test::TestHost source;
  ASSERT_EQ(SetStreamCallBack(veltrane::test::TestHost::Deliver, &source, instance), 1);
  std::atomic<bool> streaming{true};
  std::atomic<int> blocks{0};
  bool finite = true;
  std::thread audio([&] {
    veltrane::test::Channels signal = {veltrane::test::Noise(512, 1), veltrane::test::Noise(512, 2)};
    while (streaming) {
      source.pointers = {signal[0].data(), signal[1].data()};
      source.frameCount = 512;
      StreamBuffer buffer{};
      ProcessStream(&buffer, instance);
      for (const auto& channel : signal) {
        for (float s : channel) finite = finite && std::isfinite(s);
      }
      signal = {veltrane::test::Noise(512, blocks), veltrane::test::Noise(512, blocks + 1)};
      ++blocks;
    }
  });
  const RECT r = Map().plot;
  const DWORD start = ::GetTickCount();
  int edits = 0;
  for (int k = 0; ::GetTickCount() - start < 3000; ++k, ++edits) {
    const POINT at{r.left + 10 + (k * 37) % (r.right - r.left - 20),
                   r.top + 10 + (k * 53) % (r.bottom - r.top - 20)};
    Mouse(WM_LBUTTONDOWN, at);
    Mouse(WM_MOUSEMOVE, POINT{at.x + 5, at.y - 5}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, POINT{at.x + 5, at.y - 5});
    if (k % 3 == 0) Mouse(WM_RBUTTONDOWN, POINT{at.x + 5, at.y - 5});
    if (k % 17 == 0) ::SendMessageW(::GetDlgItem(dialog, kLogScaleId), BM_CLICK, 0, 0);
    ::UpdateWindow(plot);
    Served();
  }
  streaming = false;
  audio.join();
  EXPECT_TRUE(finite);
  EXPECT_GT(blocks, 10);
  EXPECT_GT(edits, 10);
  EXPECT_GE(Count(), 2);
  CloseStream(instance);
}

}  // namespace
