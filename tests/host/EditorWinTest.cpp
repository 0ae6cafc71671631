// veltrane-host.exe edit, run as a subprocess with real windows on the display; the test drives them
// with sent mouse messages and real key presses, and reads the status line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "EditorChecks.h"
#include "HostProcess.h"
#include "RunHost.h"

namespace veltrane::host::testing {
namespace {

using ::testing::HasSubstr;

constexpr int kRate = 44100;
constexpr int kPlotId = 21;  // the plot window's control id in the settings dialog
constexpr int kLogScaleId = 22901;
constexpr DWORD kPatienceMs = 20000;
const std::string kPresets = VELTRANE_PRESETS_DIR;

// Polls until ready() holds; false after kPatienceMs or once the host has ended.
template <class Ready>
bool WaitFor(const HostProcess& host, Ready ready) {
  for (const DWORD start = GetTickCount(); GetTickCount() - start < kPatienceMs; Sleep(10)) {
    if (ready()) return true;
    if (!host.Running()) return ready();
  }
  return false;
}

// The editor's window and the parts of it a test reaches: the settings dialog, its plot, the status line.
struct Editor {
  HWND window = nullptr;
  HWND dialog = nullptr;
  HWND plot = nullptr;
  HWND status = nullptr;

  std::string Status() const {
    wchar_t text[512] = {};
    GetWindowTextW(status, text, 512);
    return std::string(text, text + wcslen(text));
  }
  // A point added where no point is near: a quarter down and three tenths across the plot window.
  void AddPointFarFromTheCurve() const {
    RECT r;
    GetClientRect(plot, &r);
    const LPARAM at = MAKELPARAM(r.right * 3 / 10, r.bottom / 4);
    const LPARAM next = MAKELPARAM(r.right * 3 / 10 + 4, r.bottom / 4 - 4);
    SendMessageW(plot, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(plot, WM_MOUSEMOVE, MK_LBUTTON, next);
    SendMessageW(plot, WM_LBUTTONUP, 0, next);
  }
  void PressCtrlS() const {
    SetForegroundWindow(window);
    INPUT keys[4] = {};
    for (INPUT& key : keys) key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = 'S';
    keys[2].ki.wVk = 'S';
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_CONTROL;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
  }
};

Editor FindEditor(const HostProcess& host, const std::wstring& title) {
  Editor editor;
  // Shown once it is whole.
  WaitFor(host, [&] {
    editor.window = FindWindowW(L"VeltraneHostEditor", title.c_str());
    return editor.window != nullptr && IsWindowVisible(editor.window);
  });
  if (editor.window == nullptr) return editor;
  editor.dialog = FindWindowExW(editor.window, nullptr, L"#32770", nullptr);
  editor.plot = GetDlgItem(editor.dialog, kPlotId);
  editor.status = FindWindowExW(editor.window, nullptr, L"Static", nullptr);
  return editor;
}

bool StatusHas(const HostProcess& host, const Editor& editor, const std::string& text) {
  return WaitFor(host, [&] { return editor.Status().find(text) != std::string::npos; });
}

// A real key press, to the window in front: no other test's window is on the display meanwhile.
bool SaveWithCtrlS(const HostProcess& host, const Editor& editor) {
  editor.PressCtrlS();
  return StatusHas(host, editor, "| saved");
}

// Answers the question the editor asks before closing with unsaved changes.
bool Answer(const HostProcess& host, const Editor& editor, int button) {
  HWND box = nullptr;
  const auto asked = [&] {
    for (box = nullptr; (box = FindWindowExW(nullptr, box, L"#32770", L"veltrane-host")) != nullptr;) {
      if (GetWindow(box, GW_OWNER) == editor.window) return true;
    }
    return false;
  };
  if (!WaitFor(host, asked)) return false;
  PostMessageW(box, WM_COMMAND, button, 0);
  return WaitFor(host, [&] { return !IsWindow(box); });
}

// The stream position the status line shows.
std::int64_t PositionShown(const Editor& editor) { return PositionIn(editor.Status(), kRate); }

// Every host of these tests finds no audio device, so that none plays through the machine's speakers
// and all pace themselves by the clock: Wine takes its audio drivers from this value, and "" is none.
// It stays set, as scripts/wine-prefix sets it in the tests' prefix: test programs running at once
// would undo each other's restoring.
class Edit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Drivers", L"Audio", REG_SZ, L"",
                              sizeof(wchar_t)),
              ERROR_SUCCESS);
  }

  // A copy of an example preset under a name no other run uses, since the window is found by its title.
  std::string Preset(const std::string& example) {
    const std::string name = example + "-" + std::to_string(GetCurrentProcessId()) + ".xml";
    const std::string path = folder / name;
    CopyFileA((kPresets + "/" + example + ".xml").c_str(), path.c_str(), FALSE);
    title = std::wstring(name.begin(), name.end()) + L" - veltrane-host";
    return path;
  }

  TemporaryFolder folder;
  std::wstring title;
};

TEST_F(Edit, OpensTitledWithThePresetCountsTheNoticesAndSavesOnCtrlS) {
  const std::string preset = Preset("octave-up");
  const std::string saved = folder / "saved.xml";
  ASSERT_EQ(RunHost({"preset", preset, "--out", folder / "reference.xml"}).exitCode, 0);
  HostProcess host({"edit", preset, "--out", saved});
  const Editor editor = FindEditor(host, title);
  ASSERT_NE(editor.window, nullptr) << host.Wait(0).errors;
  ASSERT_NE(editor.plot, nullptr);
  ASSERT_NE(editor.status, nullptr);

  // The client area: the settings window, and one line of status below it.
  RECT client, dialog, status;
  GetClientRect(editor.window, &client);
  GetWindowRect(editor.dialog, &dialog);
  GetWindowRect(editor.status, &status);
  EXPECT_EQ(client.right, dialog.right - dialog.left);
  EXPECT_GT(client.bottom, dialog.bottom - dialog.top + (status.bottom - status.top));
  EXPECT_LT(client.bottom, dialog.bottom - dialog.top + 3 * (status.bottom - status.top));
  EXPECT_EQ(GetWindowLongW(editor.window, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(editor.Status(), "3 points | 0 changes");

  // Saved as it was opened: what veltrane-host preset writes for the same preset.
  ASSERT_TRUE(SaveWithCtrlS(host, editor)) << editor.Status();
  EXPECT_TRUE(ReadBytes(saved) == ReadBytes(folder / "reference.xml"));

  editor.AddPointFarFromTheCurve();
  EXPECT_TRUE(StatusHas(host, editor, "4 points | 1 change | unsaved")) << editor.Status();
  SendMessageW(GetDlgItem(editor.dialog, kLogScaleId), BM_CLICK, 0, 0);
  EXPECT_TRUE(StatusHas(host, editor, "4 points | 2 changes | unsaved")) << editor.Status();
  ASSERT_TRUE(SaveWithCtrlS(host, editor)) << editor.Status();
  EXPECT_THAT(ReadBytes(saved), HasSubstr(PointCountText(4)));
  EXPECT_THAT(ReadBytes(saved), HasSubstr("<isDB_Scale Value=\"1\" />"));

  // Nothing unsaved: it closes without asking.
  PostMessageW(editor.window, WM_CLOSE, 0, 0);
  const HostResult result = host.Wait(kPatienceMs);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
}

TEST_F(Edit, ClosingWithUnsavedChangesAsksFirst) {
  const struct {
    std::vector<int> answers;  // to one close each
    bool saved;
  } cases[] = {{{IDCANCEL, IDNO}, false}, {{IDYES}, true}};
  for (const auto& c : cases) {
    const std::string saved = folder / "saved.xml";
    DeleteFileA(saved.c_str());
    HostProcess host({"edit", Preset("identity"), "--out", saved});
    const Editor editor = FindEditor(host, title);
    ASSERT_NE(editor.window, nullptr) << host.Wait(0).errors;
    editor.AddPointFarFromTheCurve();
    ASSERT_TRUE(StatusHas(host, editor, "unsaved"));
    for (const int answer : c.answers) {
      PostMessageW(editor.window, WM_CLOSE, 0, 0);
      ASSERT_TRUE(Answer(host, editor, answer)) << "answer " << answer;
    }
    const HostResult result = host.Wait(kPatienceMs);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(GetFileAttributesA(saved.c_str()) != INVALID_FILE_ATTRIBUTES, c.saved);
    if (c.saved) {
      EXPECT_THAT(ReadBytes(saved), HasSubstr(PointCountText(3)));
    }
  }
}

// An edit made while a file plays changes what is played from the next hop after it on, and
// nothing before it. The stream position the status line showed before the edit bounds the edit from
// below; the one the host logged when the change notice arrived, after the edit, bounds it from above.
TEST_F(Edit, AnEditWhilePlayingChangesTheRecordAfterItAndOnlyAfterIt) {
  Audio input;
  input.sampleRate = kRate;
  input.channels = {Tone(440.0, kRate, 2 * kRate, 0.3f), Tone(1000.0, kRate, 2 * kRate, 0.3f)};
  WriteAudio(folder / "in.wav", input);
  const std::string identity = Preset("identity");
  const Audio expected = ProcessedLoop(folder, input, 5, identity);

  HostProcess host({"edit", identity, "--out", folder / "p.xml", "--play", folder / "in.wav", "--record",
                    folder / "record.wav"});
  const Editor editor = FindEditor(host, title);
  ASSERT_NE(editor.window, nullptr) << host.Wait(0).errors;
  ASSERT_TRUE(WaitFor(host, [&] { return PositionShown(editor) >= kRate; })) << editor.Status();
  const std::int64_t before = PositionShown(editor);
  editor.AddPointFarFromTheCurve();
  ASSERT_TRUE(StatusHas(host, editor, "1 change"));
  ASSERT_TRUE(WaitFor(host, [&] { return PositionShown(editor) >= before + kRate; })) << editor.Status();
  PostMessageW(editor.window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Answer(host, editor, IDNO));
  const HostResult result = host.Wait(kPatienceMs);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // No output device here: said once, and the editor ran on.
  EXPECT_THAT(result.errors, HasSubstr("no audio output device"));
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;

  const Audio record = ReadAudio(folder / "record.wav");
  ExpectEditHeardFromTheNoticeOn(record, expected, before, NoticeFrame(result.output));
}

}  // namespace
}  // namespace veltrane::host::testing
