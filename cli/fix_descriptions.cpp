// check --fix and check --fix=diff: the fixes the diagnostics suggest,
// applied to the author's descriptions or shown as a unified diff.
#include "cli/fix_descriptions.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/compile_descriptions.h"
#include "compiler/fix_it.h"
#include "output/exit_statuses.h"
#include "output/file_output.h"
#include "output/terminal_text.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

// The line a fix is told at: its diagnostic's, or that of its first edit.
int fix_line(const SuggestedFix& s) {
  if (s.line > 0) return s.line;
  return s.fix.edits.empty() ? 0 : s.fix.edits[0].line;
}

std::string fix_label(const SuggestedFix& s) { return s.fix.safe ? "fix" : "possible fix"; }

// The files the fixes concern, each once, in the order given.
std::vector<const DescriptionText*> distinct(const DescriptionText* texts, size_t n) {
  std::vector<const DescriptionText*> v;
  for (size_t i = 0; i < n; ++i) {
    bool seen = false;
    for (const DescriptionText* t : v) seen = seen || t->name == texts[i].name;
    if (!seen && texts[i].bytes) v.push_back(&texts[i]);
  }
  return v;
}

// Where a description is replaced: the file a symbolic link leads to (the
// link stays), or the path itself.
std::string target_of(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    const fs::path t = fs::canonical(path, ec);
    if (!ec) return t.string();
  }
  return path;
}

std::string folder_of(const std::string& path) {
  const fs::path p = fs::path(path).parent_path();
  return p.empty() ? "." : p.string();
}

int show_diff(const std::vector<const DescriptionText*>& files, const FaultLog& log,
              std::ostream& out) {
  for (const DescriptionText* t : files) {
    const std::vector<SuggestedFix> fixes = fixes_for(log, t->name, /*safe_only=*/false);
    if (fixes.empty()) continue;
    const FixedText fixed = apply_fixes(*t->bytes, fixes);
    // Lines before a file's header are passed over by patch: they say
    // which hunks are safe fixes and which the author decides.
    for (const SuggestedFix& s : fixed.applied) {
      out << "# " << terminal_text(t->name) << ":" << fix_line(s) << ": " << fix_label(s) << ": "
          << terminal_text(s.fix.description, TextSource::description) << "\n";
    }
    for (const SuggestedFix& s : fixed.left_out) {
      out << "# " << terminal_text(t->name) << ":" << fix_line(s) << ": left out, it overlaps "
          << "another fix: " << terminal_text(s.fix.description, TextSource::description) << "\n";
    }
    out << unified_diff(t->name, *t->bytes, fixed);
  }
  out << std::flush;
  return out ? status_ok : status_file_not_written;
}

}  // namespace

int fix_descriptions(const std::string& how, const FaultLog& log, const DescriptionText* texts,
                     size_t n, std::ostream& out, std::ostream& err) {
  const std::vector<const DescriptionText*> files = distinct(texts, n);
  if (how == "diff") return show_diff(files, log, out);

  struct Fixed {
    const DescriptionText* text;
    FixedText fixed;
    std::string target;
  };
  std::vector<Fixed> fixed;
  size_t unsure = 0;
  for (const DescriptionText* t : files) {
    unsure += fixes_for(log, t->name, false).size() - fixes_for(log, t->name, true).size();
    const std::vector<SuggestedFix> fixes = fixes_for(log, t->name, /*safe_only=*/true);
    if (fixes.empty()) continue;
    FixedText f = apply_fixes(*t->bytes, fixes);
    if (f.applied.empty()) continue;
    fixed.push_back({t, std::move(f), target_of(t->name)});
  }
  if (fixed.empty()) {
    out << "no safe fix to apply";
    if (unsure > 0)
      out << "; " << unsure << " possible fix" << (unsure == 1 ? "" : "es")
          << " left for you to decide (check --fix=diff shows them)";
    out << std::endl;
    return status_ok;
  }

  // The folders stay locked from the check that the files are still those
  // compiled to their replacement: a description saved meanwhile is not
  // overwritten.
  std::vector<std::unique_ptr<DirLock>> locks;
  for (const Fixed& f : fixed) {
    locks.push_back(std::make_unique<DirLock>(folder_of(f.target)));
    if (auto why = locks.back()->failure()) {
      err << program_name << ": " << terminal_text(*why) << std::endl;
      return status_file_not_written;
    }
  }
  std::vector<FileToWrite> writes;
  for (const Fixed& f : fixed) {
    const DescriptionText now = read_description(f.text->name);
    if (!now.bytes || *now.bytes != *f.text->bytes) {
      err << program_name << ": \"" << terminal_text(f.text->name)
          << "\" changed while it was checked; no fix applied (run check --fix again)" << std::endl;
      return status_file_not_written;
    }
    writes.push_back({f.target, {f.fixed.content}});
  }
  if (auto reason = replace_files(writes)) {
    err << program_name << ": " << terminal_text(*reason) << "; no fix applied" << std::endl;
    return status_file_not_written;
  }
  for (const Fixed& f : fixed) {
    for (const SuggestedFix& s : f.fixed.applied) {
      out << terminal_text(f.text->name) << ":" << fix_line(s) << ": "
          << terminal_text(s.fix.description, TextSource::description) << "\n";
    }
    for (const SuggestedFix& s : f.fixed.left_out) {
      out << terminal_text(f.text->name) << ":" << fix_line(s)
          << ": not applied, it overlaps a fix above: "
          << terminal_text(s.fix.description, TextSource::description) << "\n";
    }
    out << "fixed " << terminal_text(f.text->name) << "\n";
  }
  if (unsure > 0) {
    out << unsure << " possible fix" << (unsure == 1 ? "" : "es")
        << " left for you to decide (check --fix=diff shows them)\n";
  }
  out << std::flush;
  return status_ok;
}

}  // namespace sc
