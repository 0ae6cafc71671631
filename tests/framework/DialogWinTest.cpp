/*
 * Creates dialogs from the test template over a window the framework did not make, and checks data
 * exchange, message routing and lifetime. BoxDialog deletes itself in PostNcDestroy, so it is made
 * with new, and after DestroyWindow a test reads nothing but the outside deleted flag. The flags
 * that steer its handlers are set before the message they affect. When Create fails, the object
 * still belongs to the caller.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ForeignWindow.h"
#include "TestDialog.h"
#include "framework/Dialog.h"

namespace {

class BoxDialog : public CDialog {
 public:
  // The bool behind deleted must outlive the dialog, since the destructor writes to it.
  explicit BoxDialog(CWnd* parent, bool* deleted = nullptr)
      : CDialog(IDD_TEST_DIALOG, parent), deleted_(deleted) {}
  ~BoxDialog() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }

  int box = 0;
  bool initialised = false;
  bool throwOnInit = false;
  bool paintByDefault = false;
  int clicks = 0;

  BEGIN_MSG_MAP(BoxDialog)
    MSG_WM_PAINT(OnPaint)
    COMMAND_BN_CLICKED(IDC_TEST_BOX, OnBoxClicked)
  END_MSG_MAP()

 private:
  BOOL OnInitDialog() override {
    initialised = true;
    if (throwOnInit) throw std::runtime_error("no memory for the plot");
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* exchange) override { DDX_Check(exchange, IDC_TEST_BOX, box); }
  // Without Default() nothing validates the window, so its update region stays; with it, the
  // default processing clears the region.
  void OnPaint() {
    if (paintByDefault) Default();
  }
  void OnBoxClicked() {
    UpdateData(true);
    ++clicks;
  }
  void PostNcDestroy() override { delete this; }

  bool* deleted_;
};

TEST(Dialog, TheCheckBoxAndTheFieldExchangeTheirStatesBothWays) {
  ForeignWindow host;
  struct Case {
    int field;
    UINT shown;
    int fieldAfter;  // out of range: replaced by 0 in the field
  };
  // With 5 the box shows unchecked and the field itself becomes 0, so creation corrects the field
  // as well as the control.
  for (const Case& c : {Case{0, BST_UNCHECKED, 0}, Case{1, BST_CHECKED, 1}, Case{2, BST_INDETERMINATE, 2},
                        Case{5, BST_UNCHECKED, 0}, Case{-1, BST_UNCHECKED, 0}}) {
    SCOPED_TRACE(c.field);
    auto* dialog = new BoxDialog(CWnd::FromHandle(host.handle));
    dialog->box = c.field;
    ASSERT_TRUE(dialog->Create(IDD_TEST_DIALOG, CWnd::FromHandle(host.handle)));
    EXPECT_TRUE(dialog->initialised);
    EXPECT_EQ(::IsDlgButtonChecked(dialog->m_hWnd, IDC_TEST_BOX), c.shown);
    EXPECT_EQ(dialog->box, c.fieldAfter);
    for (UINT state : {BST_INDETERMINATE, BST_CHECKED, BST_UNCHECKED}) {
      ::CheckDlgButton(dialog->m_hWnd, IDC_TEST_BOX, state);
      // CheckDlgButton sends no click, so OnBoxClicked stays out of it and this call alone moves
      // the state into box.
      ASSERT_TRUE(dialog->UpdateData(true));
      EXPECT_EQ(dialog->box, static_cast<int>(state));
    }
    dialog->DestroyWindow();
  }
}

TEST(Dialog, AClickReachesTheMapAndTheDefaultIsTheDialogManagers) {
  ForeignWindow host;
  auto* dialog = new BoxDialog(CWnd::FromHandle(host.handle));
  ASSERT_TRUE(dialog->Create());
  EXPECT_EQ(dialog->GetParent()->m_hWnd, host.handle);
  ::SendMessageW(dialog->GetDlgItem(IDC_TEST_BOX), BM_CLICK, 0, 0);
  EXPECT_EQ(dialog->clicks, 1);
  EXPECT_EQ(dialog->box, 1);  // the auto box checked itself before telling the dialog

  // A hidden window gets no WM_PAINT, so the dialog is shown before the paint checks.
  dialog->ShowWindow(SW_SHOW);
  EXPECT_TRUE(UpdateRegionLeftAfterPaint(dialog->m_hWnd));
  dialog->paintByDefault = true;
  EXPECT_FALSE(UpdateRegionLeftAfterPaint(dialog->m_hWnd));
  dialog->DestroyWindow();
}

TEST(Dialog, ASelfDeletingDialogGoesWithItsWindowButNotWithAFailedCreation) {
  ForeignWindow host;
  bool deleted = false;
  auto* dialog = new BoxDialog(CWnd::FromHandle(host.handle), &deleted);
  ASSERT_TRUE(dialog->Create());
  ASSERT_TRUE(dialog->DestroyWindow());
  EXPECT_TRUE(deleted);

  struct Case {
    const char* name;
    UINT templateId;
    bool throwOnInit;
  };
  for (const Case& c :
       {Case{"no such template", 999, false}, Case{"OnInitDialog threw", IDD_TEST_DIALOG, true}}) {
    SCOPED_TRACE(c.name);
    deleted = false;
    auto* failing = new BoxDialog(CWnd::FromHandle(host.handle), &deleted);
    failing->throwOnInit = c.throwOnInit;
    EXPECT_FALSE(failing->Create(c.templateId, CWnd::FromHandle(host.handle)));
    // PostNcDestroy would have deleted the object; had it run during the failed creation, the
    // delete below would be a second one.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(failing->m_hWnd, nullptr);
    delete failing;
  }
}

}  // namespace
