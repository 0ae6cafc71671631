#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "framework/Wnd.h"
#include "framework/WndHandleMap.h"

namespace veltrane::framework {
namespace {

struct HandleMap {
  std::mutex lock;
  std::unordered_map<HWND, CWnd*> routed;
  // Wrappers of foreign windows, dropped once their window is gone (when the next one is made), so the
  // table holds about as many as there are live windows asked about.
  std::unordered_map<HWND, std::unique_ptr<CWnd>> foreign;
};

HandleMap& Map() {
  static HandleMap map;
  return map;
}

}  // namespace

bool AddRoutedWindow(HWND window, CWnd* object) noexcept {
  HandleMap& map = Map();
  std::lock_guard guard(map.lock);
  try {
    map.routed[window] = object;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void RemoveRoutedWindow(HWND window) noexcept {
  HandleMap& map = Map();
  std::lock_guard guard(map.lock);
  map.routed.erase(window);
}

}  // namespace veltrane::framework

CWnd* CWnd::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  auto& map = veltrane::framework::Map();
  std::lock_guard guard(map.lock);
  if (auto routed = map.routed.find(window); routed != map.routed.end()) return routed->second;
  if (auto kept = map.foreign.find(window); kept != map.foreign.end()) return kept->second.get();
  std::erase_if(map.foreign, [](const auto& entry) { return !::IsWindow(entry.first); });
  auto wrapper = std::make_unique<CWnd>();
  wrapper->m_hWnd = window;
  return map.foreign.emplace(window, std::move(wrapper)).first->second.get();
}
