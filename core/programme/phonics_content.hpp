// The phonics course's built-in content as one catalog for the pages, the assessment tags, and the
// validator that the content test and a start-up check run over every file under content/phonics/.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"

namespace vrd::programme {

using Json = text::Json;

// {tags: [{tag, kind, label}], exempt, errors, all}.
Json contrastTags();
// {phonemes, layer1, layer2, tricky, families, names, packs, traps, alien_words, lessons}.
Json phonicsCatalog();
// Every problem with the built-in phonics content, as "<file>: <where>: <problem>"; empty when sound.
std::vector<std::string> validatePhonicsContent();

}  // namespace vrd::programme
