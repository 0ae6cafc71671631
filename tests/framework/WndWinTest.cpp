/*
 * Creates child windows through the framework and checks message routing, default processing,
 * exceptions and lifetime. RecordingWnd logs a mapped message in calls and then acts as answer
 * says, so a test sets answer, sends a message and reads the last entry. Creation and destruction
 * are mapped too and can add entries of their own. Each test declares its ForeignWindow first, so
 * the host window is destroyed after the objects on the stack below it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ForeignWindow.h"
#include "framework/PaintDc.h"
#include "framework/Wnd.h"

namespace {

// Handlers without mouse data, such as OnPaint, leave flags and point at zero.
struct Call {
  std::string handler;
  UINT flags = 0;
  POINT point = {};
};

enum class Answer { Handle, CallDefault, Throw };

// Records its handlers' calls; each handler answers as told: handled, default processing, or throw.
class RecordingWnd : public CWnd {
 public:
  explicit RecordingWnd(bool* deleted = nullptr) : deleted_(deleted) {}
  ~RecordingWnd() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }

  std::vector<Call> calls;
  std::wstring createdWithText;
  Answer answer = Answer::Handle;
  bool usePaintDc = false;
  // Readable only on an object that outlives its window; where deleteItself takes effect, the flag
  // behind deleted_ tells instead.
  bool postNcDestroyRan = false;
  bool deleteItself = false;

  BEGIN_MSG_MAP(RecordingWnd)
    MSG_WM_CREATE(OnCreate)
    MSG_WM_PAINT(OnPaint)
    MSG_WM_MOUSEMOVE(OnMouseMove)
    MSG_WM_LBUTTONDOWN(OnLButtonDown)
    MSG_WM_LBUTTONUP(OnLButtonUp)
    MSG_WM_RBUTTONDOWN(OnRButtonDown)
    MSG_WM_DESTROY(OnDestroy)
  END_MSG_MAP()

 private:
  int OnCreate(CREATESTRUCTW* create) {
    // Building a string from a null pointer is undefined, so Create needs a window text here, if
    // only an empty one.
    createdWithText = create->lpszName;
    Answered("OnCreate");
    // Default() runs here whatever answer says. With CallDefault it would run twice for WM_CREATE,
    // so the tests choose that answer only after Create.
    return static_cast<int>(Default());
  }
  void OnPaint() {
    // The context lives for this one statement, so painting has ended before Answered runs.
    if (usePaintDc) CPaintDC dc(this);
    Answered("OnPaint");
  }
  void OnMouseMove(UINT flags, POINT point) { Answered("OnMouseMove", flags, point); }
  void OnLButtonDown(UINT flags, POINT point) { Answered("OnLButtonDown", flags, point); }
  void OnLButtonUp(UINT flags, POINT point) { Answered("OnLButtonUp", flags, point); }
  void OnRButtonDown(UINT flags, POINT point) { Answered("OnRButtonDown", flags, point); }
  void OnDestroy() { Answered("OnDestroy"); }

  void Answered(const char* handler, UINT flags = 0, POINT point = {}) {
    // Recorded before the default processing or the throw, so a handler that fails still shows in
    // calls.
    calls.push_back({handler, flags, point});
    if (answer == Answer::CallDefault) Default();
    if (answer == Answer::Throw) throw std::runtime_error(handler);
  }
  void PostNcDestroy() override {
    postNcDestroyRan = true;
    // Must stay the last step, as no member may be touched afterwards.
    if (deleteItself) delete this;
  }

  bool* deleted_;
};

// 100 by 80, well inside the host's 400 by 300, so the children have a visible area to paint.
constexpr RECT kChildRect = {10, 10, 110, 90};
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE;

TEST(Wnd, TypedHandlersGetTheMessagesFlagsAndSignedPoints) {
  ForeignWindow host;
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, L"plot", kChildStyle, kChildRect, CWnd::FromHandle(host.handle), 21));
  EXPECT_EQ(wnd.createdWithText, L"plot");
  EXPECT_EQ(::GetDlgCtrlID(wnd.m_hWnd), 21);
  // With no class brush, the default WM_ERASEBKGND processing fills in no background.
  EXPECT_EQ(::GetClassLongPtrW(wnd.m_hWnd, GCLP_HBRBACKGROUND), 0);

  struct Case {
    UINT message;
    WPARAM wParam;
    // Each coordinate travels in 16 bits of lParam and must be sign-extended: -5 is packed as
    // 0xFFFB and would arrive as 65531 if read as unsigned.
    short x, y;
    const char* handler;
  };
  for (const Case& c : {
           Case{WM_LBUTTONDOWN, MK_CONTROL, -5, -7, "OnLButtonDown"},
           Case{WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 1279, 0, "OnMouseMove"},
           Case{WM_LBUTTONUP, 0, -32768, 32767, "OnLButtonUp"},
           Case{WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, 3, -1, "OnRButtonDown"},
       }) {
    SCOPED_TRACE(c.handler);
    EXPECT_EQ(wnd.SendMessage(c.message, c.wParam, MAKELPARAM(c.x, c.y)), 0);
    // Stops the test before back() is called on an empty vector, which is undefined.
    ASSERT_FALSE(wnd.calls.empty());
    const Call& call = wnd.calls.back();
    EXPECT_EQ(call.handler, c.handler);
    EXPECT_EQ(call.flags, c.wParam);
    EXPECT_EQ(call.point.x, c.x);
    EXPECT_EQ(call.point.y, c.y);
  }

  // A message without an entry gets DefWindowProc's processing.
  wnd.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"renamed"));
  wchar_t text[16] = {};
  ::GetWindowTextW(wnd.m_hWnd, text, 16);
  EXPECT_STREQ(text, L"renamed");

  ASSERT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.calls.back().handler, "OnDestroy");
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_TRUE(wnd.postNcDestroyRan);
}

TEST(Wnd, DefaultRunsTheDefaultProcedureOfTheMessageBeingHandled) {
  ForeignWindow host;
  struct Case {
    const char* name;
    Answer answer;
    bool usePaintDc;
    bool regionLeft;
  };
  for (const Case& c : {
           Case{"handled without painting", Answer::Handle, false, true},
           Case{"default processing", Answer::CallDefault, false, false},
           Case{"painting context", Answer::Handle, true, false},
       }) {
    SCOPED_TRACE(c.name);
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"", kChildStyle, kChildRect, CWnd::FromHandle(host.handle), 1));
    wnd.answer = c.answer;
    wnd.usePaintDc = c.usePaintDc;
    // UpdateWindow sends WM_PAINT directly instead of posting it, so the handler has finished and
    // logged its call by the time this returns.
    EXPECT_EQ(UpdateRegionLeftAfterPaint(wnd.m_hWnd), c.regionLeft);
    ASSERT_FALSE(wnd.calls.empty());
    EXPECT_EQ(wnd.calls.back().handler, "OnPaint");
  }
}

TEST(Wnd, AClassWithItsOwnProcedureKeepsItUnderTheMap) {
  ForeignWindow host;
  RecordingWnd button;
  ASSERT_TRUE(button.Create(L"BUTTON", L"box", kChildStyle | BS_AUTOCHECKBOX, kChildRect,
                            CWnd::FromHandle(host.handle), 5));
  EXPECT_TRUE(button.calls.empty());  // its creation messages went to its own procedure

  // Unmapped: straight to the button's procedure.
  button.SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(button.SendMessage(BM_GETCHECK), BST_CHECKED);

  // Mapped: the button sees the press only through Default().
  for (Answer answer : {Answer::Handle, Answer::CallDefault}) {
    // Handle has to come first: the CallDefault round leaves the button pushed, as no release
    // follows, and BM_GETSTATE would report that older press.
    button.answer = answer;
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    const bool pushed = (button.SendMessage(BM_GETSTATE) & BST_PUSHED) != 0;
    EXPECT_EQ(pushed, answer == Answer::CallDefault);
    EXPECT_EQ(button.calls.back().handler, "OnLButtonDown");
  }
  // The button's procedure captured the mouse on the press, and no WM_LBUTTONUP came to release
  // it.
  button.ReleaseCapture();
}

TEST(Wnd, AnExceptionFromAHandlerFailsOnlyItsMessage) {
  ForeignWindow host;
  CWnd* parent = CWnd::FromHandle(host.handle);

  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, L"", kChildStyle, kChildRect, parent, 1));
  wnd.answer = Answer::Throw;
  // The exception stops inside the framework, so SendMessage returns normally, with 0 as the
  // result.
  EXPECT_EQ(wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)), 0);
  EXPECT_EQ(wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2)), 0);
  EXPECT_EQ(wnd.calls.size(), 3u);  // OnCreate, then both, each after the previous one threw
  EXPECT_TRUE(::IsWindow(wnd.m_hWnd));

  // Thrown in OnDestroy: the window still goes and its object still hears of it.
  ASSERT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_TRUE(wnd.postNcDestroyRan);

  // Thrown in OnCreate: the creation fails and the object stays the caller's.
  bool deleted = false;
  auto* failing = new RecordingWnd(&deleted);
  failing->answer = Answer::Throw;
  // Makes a wrong PostNcDestroy call visible: it would free the object and set deleted, and the
  // delete at the end would then free it twice.
  failing->deleteItself = true;
  EXPECT_FALSE(failing->Create(nullptr, L"", kChildStyle, kChildRect, parent, 1));
  EXPECT_FALSE(deleted);
  EXPECT_FALSE(failing->postNcDestroyRan);
  EXPECT_EQ(failing->m_hWnd, nullptr);
  delete failing;
}

TEST(Wnd, TheObjectAndItsWindowEndTogether) {
  ForeignWindow host;
  CWnd* parent = CWnd::FromHandle(host.handle);

  // A self-deleting object goes with its window, also when the parent's destruction takes it.
  for (bool destroyParent : {false, true}) {
    SCOPED_TRACE(destroyParent ? "parent destroyed" : "window destroyed");
    // In the first round outer still has its window when it leaves the scope, and its destructor
    // takes the window along; in the second the window is already gone.
    RecordingWnd outer;
    ASSERT_TRUE(outer.Create(nullptr, L"", kChildStyle, kChildRect, parent, 1));
    bool deleted = false;
    auto* inner = new RecordingWnd(&deleted);
    inner->deleteItself = true;
    ASSERT_TRUE(inner->Create(nullptr, L"", kChildStyle, {0, 0, 10, 10}, &outer, 2));
    // Windows destroys the children with their parent, so inner gets its end without a call of its
    // own. Either way inner dangles after this line, and only the flag may be read.
    EXPECT_TRUE(destroyParent ? outer.DestroyWindow() : inner->DestroyWindow());
    EXPECT_TRUE(deleted);
  }

  // An object that goes first takes its window with it.
  HWND window = nullptr;
  {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, L"", kChildStyle, kChildRect, parent, 1));
    // Copied out because the object no longer exists when the handle is tested.
    window = wnd.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(window));
}

TEST(Wnd, FromHandleGivesTheObjectOrAKeptWrapperOfAForeignWindow) {
  ForeignWindow host;
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  CWnd* hostWnd = CWnd::FromHandle(host.handle);
  ASSERT_NE(hostWnd, nullptr);
  EXPECT_EQ(hostWnd->m_hWnd, host.handle);
  // The same pointer comes back for the same window, which is what lets the GetParent() results
  // below be compared by address.
  EXPECT_EQ(CWnd::FromHandle(host.handle), hostWnd);

  RecordingWnd dialogLike;
  ASSERT_TRUE(dialogLike.Create(nullptr, L"", kChildStyle, kChildRect, hostWnd, 1));
  // Declared after dialogLike and so destroyed before it: the child window goes first.
  RecordingWnd plot;
  ASSERT_TRUE(plot.Create(nullptr, L"", kChildStyle, {0, 0, 50, 50}, &dialogLike, 21));
  EXPECT_EQ(CWnd::FromHandle(plot.m_hWnd), &plot);
  // These two assert rather than expect because the PostMessage call below goes through both
  // pointers.
  ASSERT_EQ(plot.GetParent(), &dialogLike);
  ASSERT_EQ(plot.GetParent()->GetParent(), hostWnd);

  // The plot's way of telling the host: posted, carrying the middle window's handle.
  const WPARAM notice = 0x04000000;
  ASSERT_TRUE(plot.GetParent()->GetParent()->PostMessage(WM_COMMAND, notice,
                                                         reinterpret_cast<LPARAM>(dialogLike.m_hWnd)));
  MSG message = {};
  // A posted message waits in the queue until someone fetches it, and no message loop runs here. A
  // message sent directly would not be found this way. The filter passes over anything but
  // WM_COMMAND for the host.
  ASSERT_TRUE(::PeekMessageW(&message, host.handle, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(message.wParam, notice);
  EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(dialogLike.m_hWnd));

  // A wrapper never destroys the window it wraps.
  EXPECT_TRUE(::IsWindow(host.handle));
}

}  // namespace
