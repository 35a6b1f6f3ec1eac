#include "compiler/description_keys.h"

#include "compiler/text_1252.h"
#include "model/percorso.h"

namespace sc {

bool holds_key(const DescriptionKey& key, std::string_view field) {
  const auto holds = [&](std::string_view w) {
    return key.exact_case ? contains(field, w) : contains_ic(field, w);
  };
  return holds(key.word) && (key.also.empty() || holds(key.also));
}

std::vector<std::string_view> key_words(std::span<const DescriptionKey> keys) {
  std::vector<std::string_view> out;
  for (const DescriptionKey& k : keys) out.push_back(k.word);
  return out;
}

std::vector<std::string_view> written_keys(std::span<const DescriptionKey> keys) {
  std::vector<std::string_view> out;
  for (const DescriptionKey& k : keys) {
    for (const std::string_view w : k.written) {
      if (!w.empty()) out.push_back(w);
    }
  }
  return out;
}

const DescriptionKey* positioned_key(std::string_view field) {
  for (const std::span<const DescriptionKey> keys :
       {std::span<const DescriptionKey>(line_general_keys),
        std::span<const DescriptionKey>(line_element_keys),
        std::span<const DescriptionKey>(train_keys)}) {
    for (const DescriptionKey& k : keys) {
      if (k.positioned && holds_key(k, field)) return &k;
    }
  }
  return nullptr;
}

bool key_with_position(std::string_view field) { return positioned_key(field) != nullptr; }

bool in_cell_after(const DescriptionKey& k) {
  return &k == &key_of(TrainKey::segnale) || &k == &key_of(TrainKey::rallentamento) ||
         &k == &key_of(LineElementKey::indicatori_vmax) ||
         &k == &key_of(LineElementKey::cartello_indicatore);
}

int64_t entry_cell(const DescriptionKey& k, int64_t metres) {
  return static_cast<int64_t>(
      arrotonda(static_cast<double>(metres) / 50.0 + (in_cell_after(k) ? 1.0 : 0.0)));
}

}  // namespace sc
