#include "compiler/fault.h"

#include <algorithm>

namespace sc {

std::string diagnostic_code(Severity g, int32_t codice) {
  const char prefix = g == Severity::errore ? 'E' : g == Severity::avviso ? 'W' : 'N';
  return prefix + std::to_string(codice);
}

std::string diagnostic_code(const Fault& f) { return diagnostic_code(f.severity, f.codice); }

DiagnosticKey key_of(const Fault& f) {
  DiagnosticKey k{f.codice, f.severity, f.message, {}, 0, 0};
  if (f.where) {
    k.file = f.where->file;
    k.line = f.where->line;
    k.column = f.where->file_column();
  }
  return k;
}

size_t hash_of(const DiagnosticKey& k) {
  size_t h = std::hash<std::string_view>{}(k.message);
  for (const size_t part : {std::hash<std::string_view>{}(k.file), static_cast<size_t>(k.line),
                            static_cast<size_t>(k.column), static_cast<size_t>(k.codice),
                            static_cast<size_t>(k.severity)}) {
    h ^= part + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  }
  return h;
}

// --- the packed diagnostics --------------------------------------------------------
//
// One diagnostic is a flags byte, then either the number of a diagnostic
// kept whole, or: its order, code, position (when it has one), location
// (file number, line, column, width, bytes and characters before the
// excerpt, and its quoted line, or where an earlier diagnostic's same line
// stands), its message and its fixes (each its description, whether it is
// safe, and its edits: file number, lines, columns, replacement). Numbers are written seven bits to
// a byte, signed ones zigzagged.

namespace {

// A member added to Fault must be carried by PackedFaults (or make a
// diagnostic that holds it one kept whole); this size tells when one was.
static_assert(sizeof(Fault) == 216, "PackedFaults does not carry every member of Fault");

enum : uint8_t {
  severity_bits = 3,
  after_first_bit = 4,
  posizione_bit = 8,
  where_bit = 16,
  shared_text_bit = 32,
  whole_bit = 64,
  utf8_bit = 128,
};

void put(std::string& s, uint64_t v) {
  while (v >= 0x80) {
    s += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  s += static_cast<char>(v);
}

void put_signed(std::string& s, int64_t v) {
  put(s, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

struct Cursor {
  const char* p;
  uint64_t get() {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = static_cast<uint8_t>(*p++);
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (b < 0x80) return v;
    }
  }
  int64_t get_signed() {
    const uint64_t v = get();
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  int get_int() { return static_cast<int>(get_signed()); }
};

constexpr size_t first_block = 4096;
constexpr size_t largest_block = size_t{1} << 20;

}  // namespace

struct PackedFaults::Decoded {
  Head head;
  const Fault* whole = nullptr;
  std::optional<int32_t> posizione;
  bool has_where = false;
  uint32_t file = 0;
  int line = 0, column = 0, width = 0, first = 0, first_characters = 0;
  bool utf8 = false;
  std::string_view text, message;
  const char* fixes = nullptr;  // where the fixes follow the message
};

uint64_t PackedFaults::place(const std::string& bytes) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < bytes.size()) {
    const size_t grown = blocks_.size() >= 8 ? largest_block : first_block << blocks_.size();
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(grown, bytes.size()));
  }
  std::string& b = blocks_.back();
  const uint64_t at = (static_cast<uint64_t>(blocks_.size() - 1) << 32) | b.size();
  b += bytes;
  return at;
}

std::string_view PackedFaults::bytes_at(uint64_t at, size_t n) const {
  return std::string_view(blocks_[static_cast<size_t>(at >> 32)]).substr(at & 0xFFFFFFFFu, n);
}

void PackedFaults::push_back(const Fault& f) {
  std::string s;
  s.reserve(32 + f.message.size() + (f.where ? f.where->text.size() : 0));
  uint8_t flags = static_cast<uint8_t>(f.severity);
  // The order of the flags byte's bits: see the enum above.
  if (f.after_first) flags |= after_first_bit;
  if (f.posizione) flags |= posizione_bit;
  size_t fix_bytes = 0;
  for (const FixIt& x : f.fixes) {
    fix_bytes += x.description.size();
    for (const TextEdit& e : x.edits) fix_bytes += e.file.size() + e.replacement.size();
  }
  const bool whole =
      !f.notes.empty() ||
      f.message.size() + (f.where ? f.where->text.size() : 0) + fix_bytes > (1u << 30);
  if (whole) {
    s += static_cast<char>(flags | whole_bit);
    put(s, whole_.size());
    whole_.push_back(f);
    at_.push_back(place(s));
    return;
  }
  size_t text_in_record = 0;  // where the quoted line starts in `s`, 0: not in it
  s += '\0';
  put(s, f.order);
  put_signed(s, f.codice);
  if (f.posizione) put_signed(s, *f.posizione);
  if (f.where) {
    const SourceLocation& w = *f.where;
    flags |= where_bit;
    put(s, file_number(w.file));
    put_signed(s, w.line);
    put_signed(s, w.column);
    put_signed(s, w.width);
    put_signed(s, w.first);
    put_signed(s, w.first_characters);
    if (w.utf8) flags |= utf8_bit;
    if (!w.text.empty() && w.text.size() == last_text_size_ &&
        bytes_at(last_text_, last_text_size_) == w.text) {
      flags |= shared_text_bit;
      put(s, last_text_);
      put(s, last_text_size_);
    } else {
      put(s, w.text.size());
      text_in_record = s.size();
      s += w.text;
    }
  }
  put(s, f.message.size());
  s += f.message;
  put(s, f.fixes.size());
  size_t description_in_record =
      0;  // where the first fix's description starts in `s`, 0: not in it
  for (const FixIt& x : f.fixes) {
    // Neighbours often suggest the same fix: its description is kept once.
    if (&x == &f.fixes.front() && !x.description.empty() &&
        x.description.size() == last_description_size_ &&
        bytes_at(last_description_, last_description_size_) == x.description) {
      put(s, 0);
      put(s, last_description_);
      put(s, last_description_size_);
    } else {
      put(s, x.description.size() + 1);
      if (&x == &f.fixes.front()) description_in_record = s.size();
      s += x.description;
    }
    s += static_cast<char>(x.safe ? 1 : 0);
    put(s, x.edits.size());
    for (const TextEdit& e : x.edits) {
      put(s, file_number(e.file));
      put_signed(s, e.line);
      put_signed(s, e.column);
      put_signed(s, e.end_line);
      put_signed(s, e.end_column);
      put(s, e.replacement.size());
      s += e.replacement;
    }
  }
  s[0] = static_cast<char>(flags);
  const uint64_t at = place(s);
  at_.push_back(at);
  if (text_in_record > 0) {
    last_text_ = at + text_in_record;
    last_text_size_ = f.where->text.size();
  }
  if (description_in_record > 0) {
    last_description_ = at + description_in_record;
    last_description_size_ = f.fixes.front().description.size();
  }
}

PackedFaults::Decoded PackedFaults::decode(size_t i, bool texts) const {
  Decoded d;
  const uint64_t at = at_[i];
  Cursor c{blocks_[static_cast<size_t>(at >> 32)].data() + (at & 0xFFFFFFFFu)};
  const uint8_t flags = static_cast<uint8_t>(*c.p++);
  if (flags & whole_bit) {
    d.whole = &whole_[static_cast<size_t>(c.get())];
    d.head = {d.whole->order, d.whole->codice, d.whole->severity, d.whole->after_first};
    return d;
  }
  d.head.severity = static_cast<Severity>(flags & severity_bits);
  d.head.after_first = (flags & after_first_bit) != 0;
  d.head.order = static_cast<uint32_t>(c.get());
  d.head.codice = static_cast<int32_t>(c.get_signed());
  if (!texts) return d;
  if (flags & posizione_bit) d.posizione = static_cast<int32_t>(c.get_signed());
  if (flags & where_bit) {
    d.has_where = true;
    d.file = static_cast<uint32_t>(c.get());
    d.line = c.get_int();
    d.column = c.get_int();
    d.width = c.get_int();
    d.first = c.get_int();
    d.first_characters = c.get_int();
    d.utf8 = (flags & utf8_bit) != 0;
    if (flags & shared_text_bit) {
      // The same line as an earlier diagnostic's: read where that one holds it.
      const uint64_t text_at = c.get();
      d.text = bytes_at(text_at, static_cast<size_t>(c.get()));
    } else {
      const size_t n = static_cast<size_t>(c.get());
      d.text = std::string_view(c.p, n);
      c.p += n;
    }
  }
  const size_t n = static_cast<size_t>(c.get());
  d.message = std::string_view(c.p, n);
  d.fixes = c.p + n;
  return d;
}

std::vector<FixIt> PackedFaults::fixes_at(const char* p) const {
  Cursor c{p};
  std::vector<FixIt> fixes(static_cast<size_t>(c.get()));
  for (FixIt& x : fixes) {
    const size_t n = static_cast<size_t>(c.get());
    if (n == 0) {
      // The same as an earlier diagnostic's: read where that one holds it.
      const uint64_t at = c.get();
      x.description = std::string(bytes_at(at, static_cast<size_t>(c.get())));
    } else {
      x.description.assign(c.p, n - 1);
      c.p += n - 1;
    }
    x.safe = *c.p++ != 0;
    x.edits.resize(static_cast<size_t>(c.get()));
    for (TextEdit& e : x.edits) {
      e.file = files_[static_cast<size_t>(c.get())];
      e.line = c.get_int();
      e.column = c.get_int();
      e.end_line = c.get_int();
      e.end_column = c.get_int();
      const size_t r = static_cast<size_t>(c.get());
      e.replacement.assign(c.p, r);
      c.p += r;
    }
  }
  return fixes;
}

size_t PackedFaults::file_number(const std::string& file) {
  size_t n = files_.size();
  while (n > 0 && files_[n - 1] != file) --n;
  if (n > 0) return n - 1;
  files_.push_back(file);
  return files_.size() - 1;
}

Fault PackedFaults::operator[](size_t i) const {
  const Decoded d = decode(i, true);
  if (d.whole) return *d.whole;
  Fault f{d.head.codice, d.posizione, std::nullopt, std::string(d.message), d.head.severity};
  if (d.has_where) {
    f.where =
        SourceLocation(files_[d.file], d.line, d.column, d.width, std::string(d.text), d.first);
    f.where->utf8 = d.utf8;
    f.where->first_characters = d.first_characters;
  }
  f.after_first = d.head.after_first;
  f.order = d.head.order;
  f.fixes = fixes_at(d.fixes);
  return f;
}

PackedFaults::Head PackedFaults::head(size_t i) const { return decode(i, false).head; }

DiagnosticKey PackedFaults::key(size_t i) const {
  const Decoded d = decode(i, true);
  if (d.whole) return key_of(*d.whole);
  DiagnosticKey k{d.head.codice, d.head.severity, d.message, {}, 0, 0};
  if (d.has_where) {
    k.file = files_[d.file];
    k.line = d.line;
    k.column = d.first > 0 ? d.first + d.column - 3 : d.column;
  }
  return k;
}

size_t FaultLog::count_others(Severity g) const {
  size_t n = 0;
  for (size_t i = 0; i < others_.size(); ++i) n += others_.head(i).severity == g;
  return n;
}

std::string warnings_summary(const FaultLog& log) {
  size_t changed = 0, skipped = 0, as_written = 0;
  const PackedFaults& others = log.others();
  for (size_t i = 0; i < others.size(); ++i) {
    const PackedFaults::Head f = others.head(i);
    if (f.severity != Severity::avviso) continue;
    switch (warning_effect(diagnostic_code(f.severity, f.codice))) {
      case WarningEffect::changed: ++changed; break;
      case WarningEffect::skipped: ++skipped; break;
      case WarningEffect::as_written: ++as_written; break;
    }
  }
  const size_t all = changed + skipped + as_written;
  if (all == 0) return "";
  std::string s = std::to_string(all) + (all == 1 ? " warning: " : " warnings: ");
  // The first part names what is counted: "entry" or "entries".
  bool named = false;
  const auto part = [&](size_t n, const char* what) {
    if (n == 0) return;
    if (named) s += ", ";
    s += std::to_string(n) + (named ? "" : n == 1 ? " entry" : " entries") + " " + what;
    named = true;
  };
  part(changed, "changed");
  part(skipped, "skipped");
  part(as_written, "compiled as written");
  return s;
}

size_t FaultLog::numero(Severity g) const {
  return count_others(g) + (g == Severity::errore ? faults_.size() : 0);
}

}  // namespace sc
