// veltrane-host edit natively, run as a subprocess with real windows on an Xvfb of the test's own;
// the test drives them with real X input (XTest), reads the status line from its window's name and
// finds the question box's buttons by theirs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AudioFixtures.h"
#include "EditorChecks.h"
#include "HostProcess.h"
#include "MouseRules.h"
#include "RunHost.h"
#include "ShownPreset.h"
#include "XTestInput.h"
#include "XvfbDisplay.h"
// Xlib last: its macros (None, Bool, Status) would rename what the others declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace veltrane::host::testing {
namespace {

using ::testing::HasSubstr;
using veltrane::test::Shown;

constexpr int kRate = 44100;
constexpr unsigned kPatienceMs = 20000;
const std::string kPresets = VELTRANE_PRESETS_DIR;

// Polls until ready() holds; false after kPatienceMs or once the host has ended.
template <class Ready>
bool WaitFor(const HostProcess& host, Ready ready) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kPatienceMs)) {
    if (ready()) return true;
    if (!host.Running()) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The test's own connection to the display, on which it looks at windows and makes input.
class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("no display");
    // The host's windows come and go while the test looks at them: a window gone is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Screen() { XCloseDisplay(display_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  Display* get() const { return display_; }

  std::string NameOf(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
      name.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return name;
  }
  std::vector<Window> ChildrenOf(Window window) const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
      found.assign(children, children + count);
      XFree(children);
    }
    return found;
  }
  // The mapped window of that name among the children of parent (the screen's top-level windows
  // when it is 0), or 0.
  Window Find(const std::string& name, Window parent = 0) const {
    for (const Window window : ChildrenOf(parent != 0 ? parent : DefaultRootWindow(display_))) {
      if (Shows(window) && NameOf(window) == name) return window;
    }
    return 0;
  }
  bool Shows(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
  }
  XWindowAttributes Shape(Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return attributes;
  }
  POINT OnScreen(Window window, POINT at) const {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), at.x, at.y, &x, &y, &child);
    return {x, y};
  }

  void Key(KeySym symbol, bool down) const {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), down, 0);
  }
  void Sync() const { XSync(display_, False); }

 private:
  Display* display_;
};

// Real mouse input to the plot window, at its pixels: the input the plot rules are given.
struct PlotInput {
  const Screen& screen;
  Window plot;

  void MoveTo(POINT at) const { veltrane::test::FakeMove(screen.get(), screen.OnScreen(plot, at)); }
  void Press(unsigned button, POINT at, bool control = false) const {
    veltrane::test::FakePress(screen.get(), button, screen.OnScreen(plot, at), control);
  }
  void Release(unsigned button, POINT at) const {
    veltrane::test::FakeRelease(screen.get(), button, screen.OnScreen(plot, at));
  }
  void Click(unsigned button, POINT at) const {
    veltrane::test::FakeClick(screen.get(), button, screen.OnScreen(plot, at));
  }
};

// The editor's window and the parts of it a test reaches: the settings window, the status line.
struct Editor {
  const Screen& screen;
  Window window = 0;
  Window settings = 0;
  Window status = 0;

  std::string StatusLine() const { return screen.NameOf(status); }
  PlotInput Plot() const { return {screen, settings}; }
  // A point added where no point is near: a quarter down and three tenths across the plot window.
  void AddPointFarFromTheCurve() const {
    const POINT at = {PlotViewX11::kPlotWidth * 3 / 10, PlotViewX11::kPlotHeight / 4};
    Plot().Press(1, at);
    Plot().MoveTo({at.x + 4, at.y - 4});
    Plot().Release(1, {at.x + 4, at.y - 4});
  }
  void ClickLogScale() const { Plot().Click(1, veltrane::test::kLogBoxClick); }
  // Real keys, to the editor's window given the keyboard as a window manager would.
  void PressCtrlS() const {
    XSetInputFocus(screen.get(), window, RevertToParent, CurrentTime);
    screen.Key(XK_Control_L, true);
    screen.Key(XK_s, true);
    screen.Key(XK_s, false);
    screen.Key(XK_Control_L, false);
    screen.Sync();
  }
  // What a window manager sends when the user closes the window.
  void AskToClose() const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(screen.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(screen.get(), "WM_DELETE_WINDOW", False));
    XSendEvent(screen.get(), window, False, NoEventMask, &event);
    screen.Sync();
  }
};

Editor FindEditor(const HostProcess& host, const Screen& screen, const std::string& title) {
  Editor editor{screen};
  // Shown once it is whole.
  WaitFor(host, [&] { return (editor.window = screen.Find(title)) != 0; });
  if (editor.window == 0) return editor;
  for (const Window child : screen.ChildrenOf(editor.window)) {
    XClassHint hint{};
    if (XGetClassHint(screen.get(), child, &hint) != 0) {
      if (std::string(hint.res_class) == "VeltraneHostStatus") editor.status = child;
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    if (child != editor.status) editor.settings = child;
  }
  return editor;
}

bool StatusHas(const HostProcess& host, const Editor& editor, const std::string& text) {
  return WaitFor(host, [&] { return editor.StatusLine().find(text) != std::string::npos; });
}

bool SaveWithCtrlS(const HostProcess& host, const Editor& editor) {
  editor.PressCtrlS();
  return StatusHas(host, editor, "| saved");
}

// The box the editor shows (the question before closing, a failed save) once it is up; 0 if none comes.
Window BoxShown(const HostProcess& host, const Editor& editor) {
  const Screen& screen = editor.screen;
  Window box = 0;
  const auto asked = [&] {
    box = screen.Find("veltrane-host");
    Window owner = 0;
    return box != 0 && XGetTransientForHint(screen.get(), box, &owner) != 0 && owner == editor.window;
  };
  return WaitFor(host, asked) ? box : 0;
}

// Answers the box the editor shows with a click on the button of that name.
bool Answer(const HostProcess& host, const Editor& editor, const std::string& button) {
  const Screen& screen = editor.screen;
  const Window box = BoxShown(host, editor);
  if (box == 0) return false;
  Window chosen = 0;
  if (!WaitFor(host, [&] { return (chosen = screen.Find(button, box)) != 0; })) return false;
  const XWindowAttributes shape = screen.Shape(chosen);
  veltrane::test::FakeClick(screen.get(), 1, screen.OnScreen(chosen, {shape.width / 2, shape.height / 2}));
  return WaitFor(host, [&] { return !screen.Shows(box); });
}

// The stream position the status line shows.
std::int64_t PositionShown(const Editor& editor) { return PositionIn(editor.StatusLine(), kRate); }

// An ALSA of the test's own: with no device, or with a default device that writes what it is
// given into a file (the file plug-in, over the null one). No JACK server answers either, so the
// host never plays through the machine's speakers.
void ChooseSound(const TemporaryFolder& folder, const std::string& playedInto = "") {
  const std::string device = playedInto.empty()
                                 ? "pcm.!default { type hw card 99 }\n"
                                 : "pcm.!default { type file slave { pcm { type null } } file \"" +
                                       playedInto + "\" format \"raw\" }\n";
  WriteText(folder / "asound.conf", device);
  setenv("ALSA_CONFIG_PATH", (folder / "asound.conf").c_str(), 1);
  setenv("JACK_DEFAULT_SERVER", ("veltrane-test-none-" + std::to_string(getpid())).c_str(), 1);
}

class Edit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new veltrane::test::XvfbDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override { ChooseSound(folder); }

  // A copy of an example preset under a name no other run uses, since the window is found by its title.
  std::string Preset(const std::string& example) {
    const std::string name = example + "-" + std::to_string(getpid()) + ".xml";
    WriteText(folder / name, ReadBytes(kPresets + "/" + example + ".xml"));
    title = name + " - veltrane-host";
    return folder / name;
  }

  static veltrane::test::XvfbDisplay* display_;
  TemporaryFolder folder;
  std::string title;
};

veltrane::test::XvfbDisplay* Edit::display_ = nullptr;

TEST_F(Edit, OpensTitledWithThePresetCountsTheNoticesAndSavesOnCtrlS) {
  const std::string preset = Preset("octave-up");
  const std::string saved = folder / "saved.xml";
  ASSERT_EQ(RunHost({"preset", preset, "--out", folder / "reference.xml"}).exitCode, 0);
  HostProcess host({"edit", preset, "--out", saved});
  const Screen screen;
  const Editor editor = FindEditor(host, screen, title);
  ASSERT_NE(editor.window, 0u) << host.Wait(0).errors;
  ASSERT_NE(editor.settings, 0u);
  ASSERT_NE(editor.status, 0u);

  // The settings window, and one line of status below it; a size the window manager may not change.
  const XWindowAttributes frame = screen.Shape(editor.window);
  const XWindowAttributes settings = screen.Shape(editor.settings);
  const XWindowAttributes status = screen.Shape(editor.status);
  // The settings window is the plot and its box, as veltrane.h gives it: no line of its own below.
  EXPECT_EQ(std::pair(settings.width, settings.height), std::pair(373, 289));
  EXPECT_EQ(frame.width, settings.width);
  EXPECT_EQ(status.y, settings.height);
  EXPECT_EQ(frame.height, settings.height + status.height);
  EXPECT_GT(status.height, 12);
  EXPECT_LT(status.height, 30);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(screen.get(), editor.window, &hints, &supplied), 0);
  EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_EQ(std::pair(hints.min_width, hints.min_height), std::pair(frame.width, frame.height));
  EXPECT_EQ(std::pair(hints.max_width, hints.max_height), std::pair(frame.width, frame.height));
  EXPECT_EQ(editor.StatusLine(), "3 points | 0 changes");

  // Saved as it was opened: what veltrane-host preset writes for the same preset.
  ASSERT_TRUE(SaveWithCtrlS(host, editor)) << editor.StatusLine();
  EXPECT_TRUE(ReadBytes(saved) == ReadBytes(folder / "reference.xml"));

  editor.AddPointFarFromTheCurve();
  EXPECT_TRUE(StatusHas(host, editor, "4 points | 1 change | unsaved")) << editor.StatusLine();
  editor.ClickLogScale();
  EXPECT_TRUE(StatusHas(host, editor, "4 points | 2 changes | unsaved")) << editor.StatusLine();
  ASSERT_TRUE(SaveWithCtrlS(host, editor)) << editor.StatusLine();
  EXPECT_THAT(ReadBytes(saved), HasSubstr(PointCountText(4)));
  EXPECT_THAT(ReadBytes(saved), HasSubstr("<isDB_Scale Value=\"1\" />"));

  // Nothing unsaved: it closes without asking.
  editor.AskToClose();
  const HostResult result = host.Wait(kPatienceMs);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
}

// Each rule of the plot window, made with the mouse on the native window and saved with Ctrl+S,
// gives the points the same rule makes of the curve beside it.
TEST_F(Edit, EachMouseRuleThenCtrlSSavesThePointsTheRuleMakes) {
  for (const veltrane::test::MouseRule& rule : veltrane::test::MouseRules()) {
    SCOPED_TRACE(rule.name);
    const std::string preset = Preset("octave-up");
    const std::string saved = folder / "saved.xml";
    HostProcess host({"edit", preset, "--out", saved});
    const Screen screen;
    const Editor editor = FindEditor(host, screen, title);
    ASSERT_NE(editor.window, 0u) << host.Wait(0).errors;
    const Shown opened(ReadBytes(preset));
    Shown expected(ReadBytes(preset));
    PlotMouse mouse(expected.map);
    PlotInput plot = editor.Plot();
    // The next action waits for the notices of the last, as a user's hand does.
    int notices = 0;
    for (const veltrane::test::Action& action : rule.actions) {
      Perform(plot, expected, mouse, action);
      notices += action.notices;
      const std::string counted = std::to_string(notices) + (notices == 1 ? " change" : " changes");
      ASSERT_TRUE(StatusHas(host, editor, counted)) << editor.StatusLine();
    }
    // An action that sends no notice may still be on its way to the settings window's thread.
    if (notices == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(SaveWithCtrlS(host, editor)) << editor.StatusLine();
    // The file the editor wrote is the preset the same rules make of the curve beside it.
    EXPECT_EQ(ReadBytes(saved), expected.Text());
    EXPECT_EQ(expected.Text() != opened.Text(), rule.changes);
    editor.AskToClose();
    EXPECT_EQ(host.Wait(kPatienceMs).exitCode, 0);
  }
}

// Each answer does what it says; a save that fails says so in a box of its own, and the editor stays.
TEST_F(Edit, ClosingWithUnsavedChangesAsksFirst) {
  const struct {
    std::vector<std::string> answers;  // to the boxes in turn
    std::string saved;
    bool written;
  } cases[] = {{{"Cancel", "No"}, "saved.xml", false},
               {{"Yes"}, "saved.xml", true},
               {{"Yes", "OK", "No"}, "missing-folder/saved.xml", false}};
  for (const auto& c : cases) {
    const std::string saved = folder / c.saved;
    std::filesystem::remove(saved);
    HostProcess host({"edit", Preset("identity"), "--out", saved});
    const Screen screen;
    const Editor editor = FindEditor(host, screen, title);
    ASSERT_NE(editor.window, 0u) << host.Wait(0).errors;
    editor.AddPointFarFromTheCurve();
    ASSERT_TRUE(StatusHas(host, editor, "unsaved"));
    for (const std::string& answer : c.answers) {
      if (answer != "OK") editor.AskToClose();
      ASSERT_TRUE(Answer(host, editor, answer)) << answer;
    }
    const HostResult result = host.Wait(kPatienceMs);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(std::filesystem::exists(saved), c.written);
    if (c.written) {
      EXPECT_THAT(ReadBytes(saved), HasSubstr(PointCountText(3)));
    }
  }
}

// While the question asks, the settings window (served by the module, on a connection of its own) takes
// no click: neither a point added nor the Log scale box switched, no notice counted, the answer still
// to come. After Cancel a click edits again.
TEST_F(Edit, TheQuestionIsModalClicksOnTheSettingsWindowChangeNothing) {
  const std::string saved = folder / "saved.xml";
  HostProcess host({"edit", Preset("identity"), "--out", saved});
  const Screen screen;
  const Editor editor = FindEditor(host, screen, title);
  ASSERT_NE(editor.window, 0u) << host.Wait(0).errors;
  editor.AddPointFarFromTheCurve();
  ASSERT_TRUE(StatusHas(host, editor, "3 points | 1 change | unsaved")) << editor.StatusLine();

  editor.AskToClose();
  const Window box = BoxShown(host, editor);
  ASSERT_NE(box, 0u);
  // Clicks where the box is not, on the plot far from the curve and on the Log scale box.
  const POINT far = {PlotViewX11::kPlotWidth * 7 / 10, PlotViewX11::kPlotHeight / 5};
  const XWindowAttributes shape = screen.Shape(box);
  for (const POINT at : {far, veltrane::test::kLogBoxClick}) {
    const POINT onScreen = screen.OnScreen(editor.settings, at);
    const POINT boxAt = screen.OnScreen(box, {0, 0});
    ASSERT_FALSE(onScreen.x >= boxAt.x && onScreen.x < boxAt.x + shape.width && onScreen.y >= boxAt.y &&
                 onScreen.y < boxAt.y + shape.height);
  }
  editor.Plot().Click(1, far);
  editor.ClickLogScale();
  // Time for a notice that should not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(editor.StatusLine(), "3 points | 1 change | unsaved");
  EXPECT_TRUE(screen.Shows(box)) << "still asking";

  ASSERT_TRUE(Answer(host, editor, "Cancel"));
  // The window serves clicks in the order they came: once this one is counted, any before it was too.
  editor.ClickLogScale();
  ASSERT_TRUE(StatusHas(host, editor, "2 changes")) << editor.StatusLine();
  ASSERT_TRUE(SaveWithCtrlS(host, editor)) << editor.StatusLine();
  EXPECT_EQ(editor.StatusLine(), "3 points | 2 changes | saved");
  EXPECT_THAT(ReadBytes(saved), HasSubstr(PointCountText(3)));
  EXPECT_THAT(ReadBytes(saved), HasSubstr("<isDB_Scale Value=\"1\" />"));
  editor.AskToClose();
  EXPECT_EQ(host.Wait(kPatienceMs).exitCode, 0);
}

Audio TwoTones(std::size_t frames) {
  Audio audio;
  audio.sampleRate = kRate;
  audio.channels = {Tone(440.0, kRate, frames, 0.3f), Tone(1000.0, kRate, frames, 0.3f)};
  return audio;
}

// An edit made while a file plays, with no device and so at the pace of the clock, changes what is
// recorded from the next hop after it on, and nothing before it. The position the status line showed
// before the edit bounds it from below; the one logged with the change notice, after the edit, from
// above.
TEST_F(Edit, AnEditWhilePlayingChangesTheRecordAfterItAndOnlyAfterIt) {
  const Audio input = TwoTones(2 * kRate);
  WriteAudio(folder / "in.wav", input);
  const std::string identity = Preset("identity");
  const Audio expected = ProcessedLoop(folder, input, 5, identity);

  const auto started = std::chrono::steady_clock::now();
  HostProcess host({"edit", identity, "--out", folder / "p.xml", "--play", folder / "in.wav", "--record",
                    folder / "record.wav"});
  const Screen screen;
  const Editor editor = FindEditor(host, screen, title);
  ASSERT_NE(editor.window, 0u) << host.Wait(0).errors;
  ASSERT_TRUE(WaitFor(host, [&] { return PositionShown(editor) >= kRate; })) << editor.StatusLine();
  const std::int64_t before = PositionShown(editor);
  editor.AddPointFarFromTheCurve();
  ASSERT_TRUE(StatusHas(host, editor, "1 change"));
  ASSERT_TRUE(WaitFor(host, [&] { return PositionShown(editor) >= before + kRate; })) << editor.StatusLine();
  editor.AskToClose();
  ASSERT_TRUE(Answer(host, editor, "No"));
  const HostResult result = host.Wait(kPatienceMs);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // No output device here: said once, in the Windows build's words, and the editor ran on.
  EXPECT_EQ(result.errors, "veltrane-host: no audio output device; " + (folder / "in.wav") +
                               " plays silently, at the pace of real time\n");
  EXPECT_THAT(result.output, HasSubstr("recorded " + (folder / "record.wav")));

  const Audio record = ReadAudio(folder / "record.wav");
  // Paced by the clock: never ahead of the time the host ran.
  EXPECT_LE(static_cast<double>(record.frames()), seconds * kRate);
  ExpectEditHeardFromTheNoticeOn(record, expected, before, NoticeFrame(result.output));
}

// Through PortAudio to ALSA's default device, here one that writes into a file: the device is given,
// interleaved, what the recording holds, which is what `process` makes of the looped input.
TEST_F(Edit, PlaysThroughTheSystemsSoundWhatItRecords) {
  const std::string played = folder / "played.raw";
  ChooseSound(folder, played);
  const Audio input = TwoTones(kRate / 2);
  WriteAudio(folder / "in.wav", input);
  const std::string preset = Preset("octave-up");

  HostProcess host({"edit", preset, "--play", folder / "in.wav", "--record", folder / "record.wav"});
  const Screen screen;
  const Editor editor = FindEditor(host, screen, title);
  ASSERT_NE(editor.window, 0u) << host.Wait(0).errors;
  ASSERT_TRUE(WaitFor(host, [&] { return PositionShown(editor) >= kRate; })) << editor.StatusLine();
  editor.AskToClose();
  const HostResult result = host.Wait(kPatienceMs);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");  // a device: nothing to say, and the sound systems' own words kept off

  const Audio record = ReadAudio(folder / "record.wav");
  ASSERT_GE(static_cast<std::int64_t>(record.frames()), kRate);
  const Audio expected =
      ProcessedLoop(folder, input, static_cast<int>(record.frames() / input.frames()) + 1, preset);
  const std::string bytes = ReadBytes(played);
  std::vector<float> interleaved(bytes.size() / sizeof(float));
  std::memcpy(interleaved.data(), bytes.data(), interleaved.size() * sizeof(float));
  const std::size_t frames = interleaved.size() / 2;
  // The device took the record's frames, but for at most the last few it had not taken yet.
  EXPECT_LE(frames, record.frames());
  EXPECT_GE(frames + 16384, record.frames());
  std::size_t unequal = 0;
  for (std::size_t n = 0; n < record.frames(); ++n) {
    for (std::size_t c = 0; c < 2; ++c) {
      if (record.channels[c][n] != expected.channels[c][n]) ++unequal;
      if (n < frames && interleaved[2 * n + c] != record.channels[c][n]) ++unequal;
    }
  }
  EXPECT_EQ(unequal, 0u);
}

// Bad input meets the words and the exit status the other commands give it (the Windows build's,
// whose code this is), and no window; without a display, edit says so.
TEST_F(Edit, BadInputIsRefusedAsTheOtherCommandsRefuseIt) {
  WriteAudio(folder / "in.wav", TwoTones(kRate / 4));
  WriteText(folder / "text.wav", "this is not a sound\n");
  WriteText(folder / "broken.xml", "<VeltranePreset><Left Value=\"1\"");
  const std::string in = folder / "in.wav";
  const std::string good = Preset("identity");
  const struct {
    std::vector<std::string> edit;
    std::vector<std::string> other;  // the same input to another command
    std::string message;
  } cases[] = {
      {{"edit", folder / "none.xml", "--out", folder / "p.xml"},
       {"preset", folder / "none.xml", "--show"},
       "none.xml: no such preset file"},
      {{"edit", folder / "broken.xml", "--out", folder / "p.xml"},
       {"preset", folder / "broken.xml", "--show"},
       "broken.xml: not a preset"},
      {{"edit", good, "--play", folder / "none.wav"},
       {"process", folder / "none.wav", folder / "out.wav"},
       "none.wav: no such file"},
      {{"edit", good, "--play", folder / "text.wav"},
       {"process", folder / "text.wav", folder / "out.wav"},
       "text.wav: not an audio file veltrane-host reads (no known header)"},
  };
  for (const auto& c : cases) {
    const HostResult edit = RunHost(c.edit);
    const HostResult other = RunHost(c.other);
    EXPECT_THAT(edit.errors, HasSubstr(c.message));
    EXPECT_EQ(edit.errors, other.errors);
    EXPECT_EQ(edit.exitCode, other.exitCode) << c.message;
    EXPECT_NE(edit.exitCode, 0) << c.message;
  }

  const std::string display = getenv("DISPLAY");
  unsetenv("DISPLAY");
  const HostResult undisplayed = RunHost({"edit", good, "--play", in, "--record", folder / "record.wav"});
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(undisplayed.exitCode, 2);
  EXPECT_EQ(undisplayed.errors,
            "veltrane-host: edit opens a window, and no X display is set (DISPLAY is empty)\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "record.wav"));
}

}  // namespace
}  // namespace veltrane::host::testing
