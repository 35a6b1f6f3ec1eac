#include "cli/machine_output.h"

#include <filesystem>
#include <new>
#include <ostream>
#include <string_view>
#include <system_error>

#include "cli/shared_inputs.h"
#include "output/exit_statuses.h"
#include "output/text_file_names.h"

namespace sc {
namespace {

std::string& current_format() {
  static std::string format;
  return format;
}

}  // namespace

std::string machine_format_asked(int argc, char** argv) {
  const std::string_view option = "--diagnostics-format";
  std::string asked;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == option && i + 1 < argc) {
      asked = argv[++i];
    } else if (a.size() > option.size() && a.substr(0, option.size()) == option &&
               a[option.size()] == '=') {
      asked = a.substr(option.size() + 1);
    }
  }
  return asked == "json" || asked == "sarif" ? asked : "";
}

void set_machine_format(const std::string& format) { current_format() = format; }

const std::string& machine_format() { return current_format(); }

std::string format_reference_path() {
  namespace fs = std::filesystem;
  std::error_code ec;
  try {
    // The program in PREFIX/bin, or a helper in PREFIX/libexec/scenario-compiler.
    fs::path dir = fs::path(program_dir()).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // a trailing "/"
    const bool helper =
        dir.filename() == "scenario-compiler" && dir.parent_path().filename() == "libexec";
    const fs::path prefix = helper ? dir.parent_path().parent_path() : dir.parent_path();
    const fs::path installed =
        prefix / "share" / "doc" / "scenario-compiler" / "docs" / "format.md";
    if (fs::is_regular_file(installed, ec)) return installed.string();
  } catch (const std::exception&) {
    // The program's own folder cannot be told: the copies below.
  }
  if (fs::is_regular_file(SC_SOURCE_FORMAT_DOC, ec)) return SC_SOURCE_FORMAT_DOC;
  return SC_INSTALLED_FORMAT_DOC;
}

std::string format_reference_uri() { return path_uri(format_reference_path()); }

int write_machine_report(const std::string& format, const FaultLog& log,
                         const std::vector<ProgramMessage>& own, std::ostream& err, int status) {
  try {
    if (format == "sarif") {
      write_sarif_diagnostics(log, SarifTool{program_version(), format_reference_uri()}, err, own);
    } else {
      write_json_diagnostics(log, err, own);
    }
  } catch (const std::bad_alloc&) {
    err.setstate(std::ios::badbit);
  }
  err.flush();
  return err ? status : status_file_not_written;
}

}  // namespace sc
