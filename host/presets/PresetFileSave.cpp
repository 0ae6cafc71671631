/*
 * Builds the full text before touching the disk, writes it to a temporary file, and commits that
 * once it has closed without error.
 */
#include "presets/PresetFileSave.h"

#include <fstream>
#include <stdexcept>

#include "output_files/PendingFile.h"
#include "platform/Utf8Path.h"
#include "presets/PresetXmlFile.h"

namespace veltrane::host {

void SavePresetXmlFile(const OwnedXmlTree& tree, const std::string& path) {
  const std::string text = PresetXmlText(tree);
  PendingFile pending(path);
  {
    std::ofstream file(PathOf(pending.temporaryPath()), std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk may show only now; the throw skips Commit, and
    // PendingFile's destructor discards the temporary file.
    file.close();
    if (!file) throw std::runtime_error(path + ": cannot write");
  }
  pending.Commit();
}

}  // namespace veltrane::host
