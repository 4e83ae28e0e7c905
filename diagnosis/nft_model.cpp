/*
 * Looks a chain up by family, table and name with a linear scan, giving the first match or
 * nullptr.
 */
#include "diagnosis/nft_model.h"

namespace nft {

const Chain* Ruleset::find(const std::string& family, const std::string& table, const std::string& name) const {
  for (const Chain& chain : chains)
    if (chain.family == family && chain.table == table && chain.name == name) return &chain;
  return nullptr;
}

}  // namespace nft
