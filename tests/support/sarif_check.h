// What a SARIF 2.1.0 log must hold for the tools that read it, checked on
// the parsed log: every member the object model requires or that a reader
// of the program's diagnostics relies on. Tests assert that the list it
// returns is empty.
#pragma once

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sc::test {

// Whether `s` is an absolute URI: a scheme ("file", "https") then ":".
inline bool absolute_uri(const std::string& s) {
  const size_t colon = s.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(s[0])))
    return false;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Whether `s` is a URI reference whose every byte outside the characters
// RFC 3986 allows unescaped is percent-encoded (no blank, quote, non-ASCII).
inline bool encoded_uri(const std::string& s) {
  const std::string allowed = "-._~:/?#[]@!$&'()*+,;=";
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
        return false;
    } else if (c >= 0x80 ||
               (!std::isalnum(c) && allowed.find(static_cast<char>(c)) == std::string::npos)) {
      return false;
    }
  }
  return !s.empty();
}

// The members of `log` that are missing or wrong, each named by its path;
// empty when the log is complete.
inline std::vector<std::string> sarif_problems(const nlohmann::json& log) {
  using nlohmann::json;
  std::vector<std::string> p;
  const auto text = [](const json& j, const char* member) {
    return j.is_object() && j.contains(member) && j[member].is_string();
  };
  const auto message = [&](const json& j, const char* member) {
    return j.is_object() && j.contains(member) && text(j[member], "text");
  };
  if (!log.is_object()) return {"the log is not an object"};
  if (!log.contains("version") || log["version"] != "2.1.0") p.push_back("version");
  if (!text(log, "$schema") || !absolute_uri(log["$schema"])) p.push_back("$schema");
  if (!log.contains("runs") || !log["runs"].is_array() || log["runs"].empty())
    return p.push_back("runs"), p;
  for (size_t r = 0; r < log["runs"].size(); ++r) {
    const json& run = log["runs"][r];
    const std::string at = "runs[" + std::to_string(r) + "]";
    if (!run.is_object()) {
      p.push_back(at);
      continue;
    }
    const bool has_driver = run.contains("tool") && run["tool"].is_object() &&
                            run["tool"].contains("driver") && run["tool"]["driver"].is_object();
    if (!has_driver) {
      p.push_back(at + ".tool.driver");
      continue;
    }
    const json& driver = run["tool"]["driver"];
    for (const char* m : {"name", "version"})
      if (!text(driver, m)) p.push_back(at + ".tool.driver." + m);
    if (!text(driver, "informationUri") || !absolute_uri(driver["informationUri"]))
      p.push_back(at + ".tool.driver.informationUri");
    std::vector<std::string> rule_ids;
    if (!driver.contains("rules") || !driver["rules"].is_array()) {
      p.push_back(at + ".tool.driver.rules");
    } else {
      for (size_t i = 0; i < driver["rules"].size(); ++i) {
        const json& rule = driver["rules"][i];
        const std::string ra = at + ".tool.driver.rules[" + std::to_string(i) + "]";
        rule_ids.push_back(text(rule, "id") ? rule["id"].get<std::string>() : "");
        if (!text(rule, "id")) p.push_back(ra + ".id");
        if (!message(rule, "shortDescription")) p.push_back(ra + ".shortDescription");
        if (!text(rule, "helpUri") || !absolute_uri(rule["helpUri"])) p.push_back(ra + ".helpUri");
      }
    }
    if (!text(run, "columnKind") ||
        (run["columnKind"] != "unicodeCodePoints" && run["columnKind"] != "utf16CodeUnits"))
      p.push_back(at + ".columnKind");
    if (!run.contains("results") || !run["results"].is_array()) {
      p.push_back(at + ".results");
      continue;
    }
    for (size_t i = 0; i < run["results"].size(); ++i) {
      const json& result = run["results"][i];
      const std::string ra = at + ".results[" + std::to_string(i) + "]";
      if (!text(result, "ruleId")) {
        p.push_back(ra + ".ruleId");
      } else {
        const std::string id = result["ruleId"];
        size_t k = 0;
        while (k < rule_ids.size() && rule_ids[k] != id) ++k;
        if (k == rule_ids.size()) p.push_back(ra + ".ruleId (no such rule)");
        if (result.contains("ruleIndex") && result["ruleIndex"] != k)
          p.push_back(ra + ".ruleIndex");
      }
      if (!text(result, "level") || (result["level"] != "error" && result["level"] != "warning" &&
                                     result["level"] != "note" && result["level"] != "none"))
        p.push_back(ra + ".level");
      if (!message(result, "message")) p.push_back(ra + ".message.text");
      for (const char* list : {"locations", "relatedLocations"}) {
        if (!result.contains(list)) continue;
        for (size_t l = 0; l < result[list].size(); ++l) {
          const json& loc = result[list][l];
          const std::string la = ra + "." + list + "[" + std::to_string(l) + "]";
          const bool has_uri = loc.contains("physicalLocation") &&
                               loc["physicalLocation"].contains("artifactLocation") &&
                               text(loc["physicalLocation"]["artifactLocation"], "uri");
          if (!has_uri) {
            p.push_back(la + ".physicalLocation.artifactLocation.uri");
            continue;
          }
          if (!encoded_uri(loc["physicalLocation"]["artifactLocation"]["uri"]))
            p.push_back(la + ".physicalLocation.artifactLocation.uri (not percent-encoded)");
          if (!loc["physicalLocation"].contains("region")) continue;
          const json& region = loc["physicalLocation"]["region"];
          const auto positive = [&](const char* m) {
            return region.contains(m) && region[m].is_number_integer() && region[m] >= 1;
          };
          for (const char* m : {"startLine", "startColumn", "endColumn"})
            if (!positive(m)) p.push_back(la + ".physicalLocation.region." + m);
          if (positive("startColumn") && positive("endColumn") &&
              region["endColumn"] < region["startColumn"])
            p.push_back(la + ".physicalLocation.region.endColumn (before startColumn)");
        }
      }
    }
  }
  return p;
}

}  // namespace sc::test
