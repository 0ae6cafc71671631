namespace __gnu_cxx {
// The C++ runtime's release of its emergency exception pool (eh_alloc.cc); no header declares it.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// Constructed at load, so destroyed at unload after every function-local static. The C++ runtime
// inside the DLL allocates its emergency exception pool (about 19 KB) at load and never frees it.
struct ModuleUnload {
  ModuleUnload() = default;
  ~ModuleUnload() { __gnu_cxx::__freeres(); }
  ModuleUnload(const ModuleUnload&) = delete;
  ModuleUnload& operator=(const ModuleUnload&) = delete;
};

const ModuleUnload unload;

}  // namespace
