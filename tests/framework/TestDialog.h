#pragma once

// The test dialog's identifiers, shared by TestDialog.rc and the tests.
#define IDD_TEST_DIALOG 100
#define IDC_TEST_BOX 101
