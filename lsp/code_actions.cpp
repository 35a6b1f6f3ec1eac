#include "lsp/code_actions.h"

#include <string>
#include <utility>
#include <vector>

namespace sc::lsp {
namespace {

using json = nlohmann::json;
using Spot = std::pair<long long, long long>;  // line, column

Spot place(const json& p) {
  return {p.at("line").get<long long>(), p.at("character").get<long long>()};
}

// Whether two ranges share a place (their ends included: a diagnostic
// of width 0 is touched by the cursor on it).
bool touch(const json& a, const json& b) {
  return place(a.at("start")) <= place(b.at("end")) && place(b.at("start")) <= place(a.at("end"));
}

// Whether `kind` is one the editor asked for: a kind asked for includes
// the kinds under it ("source" includes "source.fixAll").
bool asked(const json& only, const std::string& kind) {
  if (!only.is_array()) return true;
  for (const json& k : only) {
    const std::string a = k.is_string() ? k.get<std::string>() : "";
    if (kind == a || kind.rfind(a + ".", 0) == 0) return true;
  }
  return false;
}

// Two edits of one document that cannot both be made: overlapping
// ranges, two insertions at one place, or an insertion inside a range.
bool clash(const json& a, const json& b) {
  const Spot as = place(a["range"]["start"]), ae = place(a["range"]["end"]);
  const Spot bs = place(b["range"]["start"]), be = place(b["range"]["end"]);
  if (as == ae && bs == be) return as == bs;
  if (as == ae) return as > bs && as < be;
  if (bs == be) return bs > as && bs < ae;
  return as < be && bs < ae;
}

}  // namespace

json code_actions(const json& published, const json& range, const json& only) {
  json actions = json::array();
  if (!published.is_array()) return actions;
  json all = json::object();  // the safe fixes' edits, by URI
  for (const json& d : published) {
    if (!d.contains("data") || !d["data"].contains("fixes")) continue;
    for (const json& f : d["data"]["fixes"]) {
      const bool safe = f.value("safe", false);
      if (asked(only, "quickfix") && touch(d.at("range"), range)) {
        json diagnostic = d;
        diagnostic.erase("data");
        actions.push_back({{"title", f["title"]},
                           {"kind", "quickfix"},
                           {"diagnostics", json::array({diagnostic})},
                           {"isPreferred", safe},
                           {"edit", {{"changes", f["changes"]}}}});
      }
      if (!safe) continue;
      bool free = true;
      for (const auto& [uri, edits] : f["changes"].items()) {
        for (const json& e : edits) {
          if (!all.contains(uri)) continue;
          for (const json& t : all[uri]) free = free && !clash(e, t);
        }
      }
      if (!free) continue;
      for (const auto& [uri, edits] : f["changes"].items()) {
        for (const json& e : edits) all[uri].push_back(e);
      }
    }
  }
  if (!all.empty() && asked(only, fix_all_kind)) {
    actions.push_back(
        {{"title", "Apply every safe fix"}, {"kind", fix_all_kind}, {"edit", {{"changes", all}}}});
  }
  return actions;
}

}  // namespace sc::lsp
