// The 42-sound inventory in teaching order, read once from the built-in content, and its validator.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"

namespace vrd::programme {

struct Phoneme {
  std::string id;
  int jolly_group = 0;
  std::string grapheme;
  std::vector<std::string> spellings;
  std::string ipa;
  std::string sound_type;
  text::Json record;  // the whole content record, as authored
};

// The inventory in master (teaching) order. Empty only if the built-in content is broken,
// which the content test refuses.
const std::vector<Phoneme>& soundInventory();
// Position of a sound in the master order, or -1.
int soundOrder(std::string_view id);
const Phoneme* phonemeById(std::string_view id);
// The ids of groups 1…g in master order.
std::vector<std::string> soundsThroughGroup(int group);

// Every problem with an inventory as short sentences prefixed by where they are ("[3].ipa: …");
// empty when it is sound.
std::vector<std::string> validateSoundInventory(const text::Json& inventory);

}  // namespace vrd::programme
