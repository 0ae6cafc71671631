/*
 * Defines the module's single application object, whose start-up installs the failure handlers
 * before the framework initialises.
 */
#include "CVeltraneApp.h"
#include "FailureHandlers.h"

namespace {

CVeltraneApp theApp;

}  // namespace

CVeltraneApp::~CVeltraneApp() = default;

BOOL CVeltraneApp::InitInstance() {
  veltrane::InstallFailureHandlers();
  return CWinApp::InitInstance();
}
