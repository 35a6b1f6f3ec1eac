// The editor's code actions: the fixes the compile suggests, from the
// diagnostics last published for a document (each carries its fixes, in
// the editor's units, as `data`).
#pragma once

#include <nlohmann/json.hpp>

namespace sc::lsp {

// The actions for `range` of a document whose published diagnostics are
// `published`: each fix of a diagnostic the range touches as a quick fix
// (preferred when it is safe), and one source action that applies every
// safe fix of the document (a fix whose edits would overlap one taken
// before it is left out, as check --fix leaves it). `only`: the kinds the
// editor asks for (null: all).
nlohmann::json code_actions(const nlohmann::json& published, const nlohmann::json& range,
                            const nlohmann::json& only);

// The kind of the source action.
inline constexpr const char* fix_all_kind = "source.fixAll";

}  // namespace sc::lsp
