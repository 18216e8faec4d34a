#include "formdraw/layout/parsed_layout_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <type_traits>

#include "formdraw/layout/name_set.h"
#include "formdraw/layout/read_threads.h"

namespace formdraw {

namespace {

using Chunk = ParsedLayoutFile::Chunk;
using Line = ParsedLayoutFile::Line;

// The line entries are moved by their bytes when a chunk's buffer grows.
static_assert(std::is_trivially_copyable_v<Line> && sizeof(Line) == 32);

constexpr char kCtrlZ = 0x1A;
constexpr size_t kNoStop = SIZE_MAX;
constexpr int64_t kLargestFile = int64_t{1} << 30;  // offsets fit 32 bits
constexpr size_t kMostChunks = 64;                  // a chunk's number fits 6 bits
// A first guess at the lines of a chunk; a chunk of shorter lines grows.
constexpr size_t kBytesPerLine = 32;

// The k-th part c of n bytes starts here.
size_t part_start(size_t n, size_t c, size_t k) {
  return static_cast<size_t>(static_cast<unsigned __int128>(n) * c / k);
}

// The part of the name comparison a name's hash falls to.
size_t part_of(uint64_t hash, size_t k) {
  return static_cast<size_t>(((hash & 0xffffffffu) * k) >> 32);
}

// What the pieces of one read share. Piece c of each step: reads part c
// of the file's bytes; reads the lines that start in part c of the text
// before the first Ctrl-Z; compares the field names whose hash falls to
// part c. Each step starts once the one before has ended (read_threads.h).
struct SharedRead {
  SharedRead(platform::OpenFile& f, char* t, std::vector<Chunk>& c, size_t bytes)
      : file(f), text(t), chunks(c), k(c.size()), size(bytes), stops(c.size(), kNoStop) {}

  platform::OpenFile& file;
  char* const text;
  std::vector<Chunk>& chunks;
  const size_t k;
  const size_t size;          // as the system gave it before the read
  std::vector<size_t> stops;  // each part's first Ctrl-Z
  std::atomic<bool> failed{false};
  // The name sets, a table of 2^bits slots for each part, one after the
  // other in one buffer.
  platform::PageBuffer name_slots;
  int bits = 0;
};

void read_part(SharedRead& s, size_t c) {
  size_t from = part_start(s.size, c, s.k);
  size_t to = part_start(s.size, c + 1, s.k);
  if (c == s.k - 1) {
    char more;
    if (s.file.read_at(static_cast<int64_t>(s.size), &more, 1) != 0) s.failed = true;  // longer
  }
  if (to == from) return;
  char* at = s.text + from;
  if (s.file.read_at(static_cast<int64_t>(from), at, to - from) != to - from) {
    s.failed = true;  // shorter
    return;
  }
  const void* stop = std::memchr(at, kCtrlZ, to - from);
  if (stop != nullptr) s.stops[c] = static_cast<size_t>(static_cast<const char*>(stop) - s.text);
}

// A chunk's counts while a piece fills it, kept apart from the chunks of
// the other pieces (which share cache lines with it) until it is done.
class ChunkFiller {
 public:
  explicit ChunkFiller(Chunk& chunk)
      : chunk_(chunk),
        lines_(chunk.lines_at),
        capacity_(chunk.capacity),
        count_(chunk.line_count),
        cr_lf_ends_(chunk.cr_lf_ends) {}
  ~ChunkFiller() {
    chunk_.lines_at = lines_;
    chunk_.capacity = capacity_;
    chunk_.line_count = count_;
    chunk_.cr_lf_ends = cr_lf_ends_;
  }

  int64_t cr_lf_ends() const { return cr_lf_ends_; }
  void count_cr_lf() { ++cr_lf_ends_; }
  void add(const Line& line) {
    if (count_ == capacity_) make_room();
    lines_[count_++] = line;
  }

 private:
  // Shorter lines than guessed: the chunk's lines move to a buffer of its
  // own, twice as large.
  void make_room() {
    size_t capacity = std::max<size_t>(2 * capacity_, 64);
    platform::PageBuffer more(capacity * sizeof(Line), platform::PageBuffer::Fill::any);
    if (count_ > 0) std::memcpy(more.data(), lines_, count_ * sizeof(Line));
    chunk_.more_lines = std::move(more);
    lines_ = reinterpret_cast<Line*>(chunk_.more_lines.data());
    capacity_ = capacity;
  }

  Chunk& chunk_;
  Line* lines_;
  size_t capacity_;
  size_t count_;
  int64_t cr_lf_ends_;
};

// Each part of the name comparison then reads only its own fields, in one
// run of memory.
void sort_field_lines(Chunk& chunk, size_t k) {
  const Line* lines = chunk.lines();
  chunk.part_starts.assign(k + 1, 0);
  size_t fields = 0;
  for (size_t i = 0; i < chunk.line_count; ++i) {
    if (lines[i].kind != LayoutLine::field) continue;
    ++chunk.part_starts[part_of(lines[i].name_hash, k) + 1];
    ++fields;
  }
  for (size_t p = 0; p < k; ++p) chunk.part_starts[p + 1] += chunk.part_starts[p];
  chunk.field_refs.resize(fields);
  chunk.name_new.assign(fields, 0);
  std::vector<uint32_t> next(chunk.part_starts.begin(), chunk.part_starts.end() - 1);
  uint32_t field = 0;
  for (size_t i = 0; i < chunk.line_count; ++i) {
    if (lines[i].kind != LayoutLine::field) continue;
    uint64_t hash = lines[i].name_hash;
    chunk.field_refs[next[part_of(hash, k)]++] = {hash, static_cast<uint32_t>(i), field++};
  }
}

// The lines that start in [from, to) of text[0, end), as read_line and its
// position and CR LF count give them.
void parse_part(const char* text, size_t end, size_t from, size_t to, Chunk& chunk) {
  size_t start = from;
  if (from > 0 && text[from - 1] != '\n') {
    const void* lf = std::memchr(text + from, '\n', end - from);
    start = lf == nullptr ? end : static_cast<size_t>(static_cast<const char*>(lf) - text) + 1;
  }
  ChunkFiller filler(chunk);
  LayoutLineView view;
  std::string scratch;
  platform::Record other;
  while (start < to) {
    const char* lf = static_cast<const char*>(std::memchr(text + start, '\n', end - start));
    size_t stop = lf == nullptr ? end : static_cast<size_t>(lf - text);
    size_t length = stop - start;
    // The last line, without a line end, keeps a CR it ends with.
    bool cr = lf != nullptr && length > 0 && text[stop - 1] == '\r';
    Line line{};
    line.flags = Line::kRead;
    line.cursor = static_cast<uint32_t>(static_cast<int64_t>(start) - filler.cr_lf_ends());
    if (cr) filler.count_cr_lf();
    line.kind = read_layout_line(std::string_view(text + start, cr ? length - 1 : length), &view,
                                 &scratch, &other);
    switch (line.kind) {
      case LayoutLine::field:
      case LayoutLine::txtfield:
        // The record reader keeps these within 16 bits.
        line.row = static_cast<int16_t>(view.row);
        line.col = static_cast<int16_t>(view.col);
        line.length = static_cast<int16_t>(view.length);
        line.type = static_cast<uint8_t>(view.type);
        line.text_size = static_cast<uint32_t>(view.text.size());
        if (view.text.data() == scratch.data()) {
          line.flags |= Line::kEscaped;
          line.text_at = static_cast<uint32_t>(chunk.escaped.size());
          chunk.escaped.append(view.text);
        } else {
          line.text_at = static_cast<uint32_t>(view.text.data() - text);
        }
        if (line.kind == LayoutLine::field) line.name_hash = NameSet::hash(view.text);
        break;
      case LayoutLine::other:
        line.text_at = static_cast<uint32_t>(chunk.others.size());
        chunk.others.push_back(std::move(other));
        break;
      case LayoutLine::not_a_record:
        break;
    }
    filler.add(line);
    start = lf == nullptr ? end : stop + 1;
  }
}

// Thread 0 makes the name sets once every part is read: their size is known
// only then.
void make_name_tables(SharedRead& s) {
  size_t names = 0;
  for (const Chunk& chunk : s.chunks) names += chunk.field_refs.size();
  size_t per_part = names / s.k + names / (4 * s.k) + 16;
  s.bits = 5;
  while ((size_t{1} << s.bits) < 2 * per_part) ++s.bits;
  s.name_slots =
      platform::PageBuffer((sizeof(uint64_t) << s.bits) * s.k, platform::PageBuffer::Fill::any);
}

// Finds each field whose hash falls to part c new unless a field line
// before it has the same name. A slot holds 26 bits of the hash, the chunk
// (6 bits) and the line (32 bits); a part's table is small enough to stay
// in the cache, and a name is read only when 26 bits of its hash agree with
// another's. A part given far more than its share of the names (only names
// made to collide could do that) ends the read the quick way.
void compare_names(SharedRead& s, const ParsedLayoutFile& file, size_t c) {
  const size_t slots = size_t{1} << s.bits;
  const size_t mask = slots - 1;
  uint64_t* table = reinterpret_cast<uint64_t*>(s.name_slots.data()) + c * slots;
  std::memset(table, 0, slots * sizeof(uint64_t));
  size_t count = 0;
  for (size_t ci = 0; ci < s.chunks.size(); ++ci) {
    Chunk& chunk = s.chunks[ci];
    for (uint32_t n = chunk.part_starts[c]; n < chunk.part_starts[c + 1]; ++n) {
      const Chunk::FieldRef& ref = chunk.field_refs[n];
      if (++count > slots / 4 * 3) {
        s.failed = true;
        return;
      }
      const uint64_t fingerprint = (ref.name_hash >> 38) | 1;
      bool seen = false;
      size_t at = static_cast<size_t>(ref.name_hash >> (64 - s.bits));
      for (;; at = (at + 1) & mask) {
        uint64_t slot = table[at];
        if (slot == 0) break;
        if (slot >> 38 != fingerprint) continue;
        const Chunk& other = s.chunks[(slot >> 32) & 0x3f];
        if (file.text_of(other, other.lines()[slot & 0xffffffffu]) ==
            file.text_of(chunk, chunk.lines()[ref.line])) {
          seen = true;
          break;
        }
      }
      if (seen) continue;
      table[at] = fingerprint << 38 | uint64_t{ci} << 32 | ref.line;
      chunk.name_new[ref.field] = 1;
    }
  }
}

// What the comparison found goes into the chunk's lines.
void mark_new_names(Chunk& chunk) {
  Line* lines = chunk.lines_at;
  size_t field = 0;
  for (size_t i = 0; i < chunk.line_count; ++i) {
    if (lines[i].kind == LayoutLine::field && chunk.name_new[field++] != 0) {
      lines[i].flags |= Line::kNameNew;
    }
  }
}

void parse_piece(SharedRead& s, size_t c) {
  if (s.failed) return;
  try {
    size_t end = std::min(s.size, *std::min_element(s.stops.begin(), s.stops.end()));
    parse_part(s.text, end, part_start(end, c, s.k), part_start(end, c + 1, s.k), s.chunks[c]);
    sort_field_lines(s.chunks[c], s.k);
  } catch (...) {
    s.failed = true;
  }
}

}  // namespace

bool ParsedLayoutFile::read(platform::OpenFile& file, bool end_test_first,
                            const ParallelRead& how) {
  chunks_.clear();
  text_.reset();
  lines_.reset();
  int64_t size = file.file_size();
  if (size < 0 || size < how.from_bytes || size >= kLargestFile || file.file_position() != 0) {
    return false;
  }
  int64_t per_chunk = std::max<int64_t>(how.chunk_bytes, 1);
  size_t k = static_cast<size_t>(std::clamp<int64_t>(size / per_chunk, 1, kMostChunks));

  try {
    // The buffers are made here, in one thread, so that the pieces do not
    // wait for one another in the system's memory map.
    text_ = platform::PageBuffer(static_cast<size_t>(size), platform::PageBuffer::Fill::any);
    chunks_.resize(k);
    std::vector<size_t> room(k);
    size_t all_room = 0;
    for (size_t c = 0; c < k; ++c) {
      room[c] = (part_start(size, c + 1, k) - part_start(size, c, k)) / kBytesPerLine + 64;
      all_room += room[c];
    }
    lines_ = platform::PageBuffer(all_room * sizeof(Line), platform::PageBuffer::Fill::any);
    Line* at = reinterpret_cast<Line*>(lines_.data());
    for (size_t c = 0; c < k; ++c) {
      chunks_[c].lines_at = at;
      chunks_[c].capacity = room[c];
      at += room[c];
    }
    SharedRead shared(file, text_.data(), chunks_, static_cast<size_t>(size));
    auto read = [&shared](size_t c) {
      try {
        read_part(shared, c);
      } catch (...) {
        shared.failed = true;
      }
    };
    auto parse = [&shared](size_t c) { parse_piece(shared, c); };
    auto make_tables = [&shared](size_t) {
      if (shared.failed) return;
      try {
        make_name_tables(shared);
      } catch (...) {
        shared.failed = true;
      }
    };
    auto names = [&shared, this](size_t c) {
      if (!shared.failed) compare_names(shared, *this, c);
    };
    auto mark = [&shared](size_t c) {
      if (!shared.failed) mark_new_names(shared.chunks[c]);
    };
    run_in_phases({{k, read}, {k, parse}, {1, make_tables}, {k, names}, {k, mark}});
    if (shared.failed) {
      chunks_.clear();
      text_.reset();
      lines_.reset();
      return false;
    }
  } catch (...) {
    chunks_.clear();
    text_.reset();
    lines_.reset();
    return false;
  }

  int64_t before = 0;
  for (Chunk& chunk : chunks_) {
    chunk.cr_lf_before = before;
    before += chunk.cr_lf_ends;
  }
  // An empty text (or one that starts with Ctrl-Z): the first pass still
  // tries to read one line.
  bool any = std::any_of(chunks_.begin(), chunks_.end(),
                         [](const Chunk& chunk) { return chunk.line_count > 0; });
  if (!any && !end_test_first) {
    Line unread{};
    unread.kind = LayoutLine::not_a_record;
    ChunkFiller(chunks_.front()).add(unread);
  }
  return true;
}

}  // namespace formdraw
