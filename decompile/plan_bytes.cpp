// A track plan's bytes read at offsets or walked in pieces, whether they
// lie in memory, in a file or in a compile's producer.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "decompile/decompile.h"

namespace sc::decompile {
namespace {

// The windows of a produced content kept for reading it at offsets.
class ProducedWindows {
 public:
  ProducedWindows(std::shared_ptr<const FileContent> content, size_t window, size_t windows)
      : content_(std::move(content)),
        size_(static_cast<size_t>(content_->size())),
        window_(std::max<size_t>(window, 1)),
        windows_(std::max<size_t>(windows, 1)) {}

  size_t read(size_t offset, char* out, size_t n) {
    if (offset >= size_) return 0;
    n = std::min(n, size_ - offset);
    size_t done = 0;
    while (done < n) {
      const size_t at = offset + done;
      const auto w = std::find_if(kept_.begin(), kept_.end(), [at](const Window& k) {
        return at >= k.start && at - k.start < k.bytes.size();
      });
      if (w != kept_.end()) {
        const size_t k = std::min(n - done, w->bytes.size() - (at - w->start));
        std::memcpy(out + done, w->bytes.data() + (at - w->start), k);
        w->used = true;
        done += k;
      } else if (n - done >= window_) {
        produce({{at, n - done, out + done}});
        done = n;
      } else {
        miss(at - at % window_);
      }
    }
    return n;
  }

 private:
  struct Window {
    size_t start = 0;
    std::string bytes;
    bool used = false;  // read since the last production
  };
  struct Target {
    size_t start, n;
    char* out;
  };

  // Produces the content once, copying the bytes of each target into it;
  // stops as soon as every target is filled.
  void produce(const std::vector<Target>& targets) {
    size_t missing = 0;
    for (const Target& t : targets) missing += t.n;
    if (missing == 0) return;
    content_->write([&](uint64_t at, std::string_view piece) {
      const auto o = static_cast<size_t>(at);
      for (const Target& t : targets) {
        const size_t from = std::max(o, t.start);
        const size_t to = std::min(o + piece.size(), t.start + t.n);
        if (from >= to) continue;
        std::memcpy(t.out + (from - t.start), piece.data() + (from - o), to - from);
        missing -= std::min(missing, to - from);
      }
      return missing > 0;
    });
    if (missing > 0) throw std::runtime_error("a produced track plan does not fill its size");
  }

  // The window beginning at `start` is wanted: it is produced with the
  // window after each one read since the last production; those read stay
  // too, as room allows.
  void miss(size_t start) {
    std::vector<size_t> wanted{start};
    const auto want = [&](size_t s) {
      if (s < size_ && wanted.size() < windows_ &&
          std::find(wanted.begin(), wanted.end(), s) == wanted.end())
        wanted.push_back(s);
    };
    for (const Window& k : kept_)
      if (k.used) want(k.start + window_);
    for (const Window& k : kept_)
      if (k.used) want(k.start);
    std::vector<Window> next(wanted.size());
    std::vector<Target> targets;
    for (size_t i = 0; i < wanted.size(); ++i) {
      next[i].start = wanted[i];
      const auto old = std::find_if(kept_.begin(), kept_.end(),
                                    [&](const Window& k) { return k.start == wanted[i]; });
      if (old != kept_.end()) {
        next[i].bytes = std::move(old->bytes);
        continue;
      }
      next[i].bytes.resize(std::min(window_, size_ - wanted[i]));
      targets.push_back({wanted[i], next[i].bytes.size(), next[i].bytes.data()});
    }
    kept_.clear();  // the old windows' memory goes before the new ones fill
    produce(targets);
    kept_ = std::move(next);
  }

  std::shared_ptr<const FileContent> content_;
  size_t size_, window_, windows_;
  std::vector<Window> kept_;
};

}  // namespace

ReadAt produced_reader(std::shared_ptr<const FileContent> content, size_t window, size_t windows) {
  auto w = std::make_shared<ProducedWindows>(std::move(content), window, windows);
  return [w](size_t offset, char* out, size_t n) { return w->read(offset, out, n); };
}

PlanBytes::PlanBytes(std::shared_ptr<const FileContent> content)
    : read(produced_reader(content)),
      size(static_cast<size_t>(content->size())),
      produced(std::move(content)) {}

bool PlanBytes::each_piece(const FileContent::Sink& sink) const {
  if (produced) return produced->write(sink);
  constexpr size_t piece = 64 * 1024;
  std::string buffer(std::min(piece, size), '\0');
  for (size_t at = 0; at < size;) {
    const size_t n = read(at, buffer.data(), std::min(piece, size - at));
    if (n == 0 || !sink(at, std::string_view(buffer.data(), n))) return false;
    at += n;
  }
  return true;
}

}  // namespace sc::decompile
