/*
 * Converts between preset text and XML tree by writing one form to a temporary file and reading it
 * back as the other. Each call makes a folder of its own, so calls on different threads do not
 * share a file. The folder is declared first and so removed last, after the streams have closed,
 * when an exception is thrown too.
 */
#include "PresetText.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "PresetXmlFile.h"

namespace veltrane::lv2 {
namespace {

// A folder of its own, made with mode 0700 (mkdtemp), removed with its contents.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-lv2-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    // Taken after the call, because mkdtemp writes the name it chose over the six X's.
    path_ = pattern;
  }
  ~PrivateFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  std::string File() const { return (path_ / "preset.xml").string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace

host::OwnedXmlTree ParsePresetText(std::string_view text, const std::string& what) {
  const PrivateFolder folder;
  const std::string file = folder.File();
  {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing brings a failed write to light here; the end of the block then closes the file
    // before it is read.
    if (!out.flush()) throw std::runtime_error(what + ": cannot be written to a temporary file");
  }
  try {
    return host::LoadPresetXmlFile(file);
  } catch (const std::runtime_error& error) {
    // The host names the file; here it is the caller's text.
    std::string message = error.what();
    // An error that begins with the file's path begins with "the preset sent" instead, when that
    // is the caller's name for it.
    if (message.starts_with(file)) message.replace(0, file.size(), what);
    throw std::runtime_error(message);
  }
}

std::string PresetTextOf(const host::OwnedXmlTree& tree) {
  const PrivateFolder folder;
  const std::string file = folder.File();
  host::SavePresetXmlFile(tree, file);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace veltrane::lv2
