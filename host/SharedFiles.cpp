/*
 * Compares files by identity in two passes: the inputs are indexed first, then each output is
 * checked against them and against the outputs before it.
 */
#include "SharedFiles.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "FileIdentity.h"

namespace veltrane::host {

void RefuseSharedFiles(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  // A multimap, because one file may be input to several jobs and each index must be kept.
  std::multimap<FileIdentity, std::size_t> read;
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (const std::optional<FileIdentity> identity = IdentityOf(inputs[j])) read.emplace(*identity, j);
  }
  std::map<FileIdentity, std::size_t> written;
  for (std::size_t j = 0; j < outputs.size(); ++j) {
    const std::optional<FileIdentity> identity = IdentityOf(outputs[j]);
    if (!identity) continue;  // made new: nothing else can be it
    const auto [first, last] = read.equal_range(*identity);
    for (auto it = first; it != last; ++it) {
      // Output 0 may be input 0, but if input 1 is that same file too, it is refused.
      if (it->second != j)
        throw std::runtime_error(outputs[j] + " is the input " + inputs[it->second] +
                                 " (through a link): it would be written while it is read");
    }
    // A failed emplace leaves the earlier entry, whose index names the other output.
    const auto [other, added] = written.emplace(*identity, j);
    if (!added)
      throw std::runtime_error(outputs[other->second] + " and " + outputs[j] +
                               " are one file (through a link): both outputs would be written to it");
  }
}

}  // namespace veltrane::host
