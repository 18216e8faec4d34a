#include "formdraw/files/parsed_layout_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#include "formdraw/files/name_set.h"
#include "formdraw/files/read_threads.h"

namespace formdraw {

namespace {

using Chunk = ParsedLayoutFile::Chunk;
using Line = ParsedLayoutFile::Line;
using FieldEntry = ParsedLayoutFile::FieldEntry;
using TextEntry = ParsedLayoutFile::TextEntry;

// Entries move by their bytes when a chunk's room is too small.
static_assert(std::is_trivially_copyable_v<Line> && sizeof(Line) == 12);
static_assert(std::is_trivially_copyable_v<FieldEntry> && sizeof(FieldEntry) == 32);
static_assert(std::is_trivially_copyable_v<TextEntry> && sizeof(TextEntry) == 20);

constexpr char kCtrlZ = 0x1A;
constexpr size_t kNoStop = SIZE_MAX;
constexpr int64_t kLargestFile = int64_t{1} << 30;  // offsets fit 32 bits
constexpr size_t kMostChunks = 64;                  // a chunk's number fits 6 bits
// First guesses at a chunk's lines, fields, texts and strings from its
// size, as the program writes layouts (a label beside each field, lines of
// thirty bytes and more); a chunk that needs more moves to room of its own.
// The guesses are kept close: a new process pays for every page it touches.
constexpr size_t kBytesPerLine = 32;
constexpr size_t kBytesPerField = 64;
constexpr size_t kBytesPerText = 64;
constexpr size_t kBytesPerStringByte = 2;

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

// Each part of the name comparison then reads only its own fields, in one
// run of memory.
void sort_fields(Chunk& chunk, size_t k) {
  chunk.part_starts.assign(k + 1, 0);
  for (size_t i = 0; i < chunk.fields.size(); ++i) {
    ++chunk.part_starts[part_of(chunk.fields[i].name_hash, k) + 1];
  }
  for (size_t p = 0; p < k; ++p) chunk.part_starts[p + 1] += chunk.part_starts[p];
  chunk.field_refs.resize(chunk.fields.size());
  std::vector<uint32_t> next(chunk.part_starts.begin(), chunk.part_starts.end() - 1);
  for (size_t i = 0; i < chunk.fields.size(); ++i) {
    uint64_t hash = chunk.fields[i].name_hash;
    chunk.field_refs[next[part_of(hash, k)]++] = {hash, static_cast<uint32_t>(i)};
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
    line.cursor = static_cast<uint32_t>(static_cast<int64_t>(start) - chunk.cr_lf_ends);
    if (cr) ++chunk.cr_lf_ends;
    line.kind = read_layout_line(std::string_view(text + start, cr ? length - 1 : length), &view,
                                 &scratch, &other);
    const uint32_t number = static_cast<uint32_t>(chunk.lines.size());
    const uint32_t at = static_cast<uint32_t>(chunk.strings.size());
    switch (line.kind) {
      case LayoutLine::field: {
        FieldEntry f{};
        f.name_hash = NameSet::hash(view.text);
        f.name_at = at;
        f.name_size = static_cast<uint32_t>(view.text.size());
        f.line = number;
        f.row = static_cast<int16_t>(view.row);
        f.col = static_cast<int16_t>(view.col);
        f.length = static_cast<int16_t>(view.length);
        f.type = static_cast<uint8_t>(view.type);
        line.index = static_cast<uint32_t>(chunk.fields.size());
        chunk.strings.append(view.text.data(), view.text.size());
        chunk.fields.push_back(f);
        break;
      }
      case LayoutLine::txtfield: {
        TextEntry t{};
        t.text_at = at;
        t.text_size = static_cast<uint32_t>(view.text.size());
        t.line = number;
        t.row = static_cast<int16_t>(view.row);
        t.col = static_cast<int16_t>(view.col);
        t.length = static_cast<int16_t>(view.length);
        line.index = static_cast<uint32_t>(chunk.texts.size());
        chunk.strings.append(view.text.data(), view.text.size());
        chunk.texts.push_back(t);
        break;
      }
      case LayoutLine::other:
        line.index = static_cast<uint32_t>(chunk.others.size());
        chunk.others.push_back(std::move(other));
        chunk.other_lines.push_back(number);
        break;
      case LayoutLine::not_a_record:
        chunk.other_lines.push_back(number);
        break;
    }
    chunk.lines.push_back(line);
    start = lf == nullptr ? end : stop + 1;
  }
}

// One piece makes the name sets once every part is read: their size is
// known only then.
void make_name_tables(SharedRead& s) {
  size_t names = 0;
  for (const Chunk& chunk : s.chunks) names += chunk.fields.size();
  size_t per_part = names / s.k + names / (4 * s.k) + 16;
  s.bits = 5;
  while ((size_t{1} << s.bits) < 2 * per_part) ++s.bits;
  s.name_slots =
      platform::PageBuffer((sizeof(uint64_t) << s.bits) * s.k, platform::PageBuffer::Fill::any);
}

// Marks each field whose hash falls to part c new unless a field line
// before it has the same name. A slot holds 26 bits of the hash, the chunk
// (6 bits) and the field (32 bits); a part's table is small enough to stay
// in the cache, and a name is read only when 26 bits of its hash agree with
// another's. A part given far more than its share of the names (only names
// made to collide could do that) fails the read, and the file is then read
// line by line.
void compare_names(SharedRead& s, size_t c) {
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
        if (other.name_of(other.fields[slot & 0xffffffffu]) ==
            chunk.name_of(chunk.fields[ref.field])) {
          seen = true;
          break;
        }
      }
      if (seen) continue;
      table[at] = fingerprint << 38 | uint64_t{ci} << 32 | ref.field;
      chunk.fields[ref.field].flags |= FieldEntry::kNameNew;
    }
  }
}

void parse_piece(SharedRead& s, size_t c) {
  if (s.failed) return;
  try {
    size_t end = std::min(s.size, *std::min_element(s.stops.begin(), s.stops.end()));
    parse_part(s.text, end, part_start(end, c, s.k), part_start(end, c + 1, s.k), s.chunks[c]);
    sort_fields(s.chunks[c], s.k);
  } catch (...) {
    s.failed = true;
  }
}

}  // namespace

bool ParsedLayoutFile::read(platform::OpenFile& file, bool end_test_first,
                            const ParallelRead& how) {
  chunks_.clear();
  room_.reset();
  line_count_ = 0;
  int64_t size = file.file_size();
  if (size < 0 || size < how.from_bytes || size >= kLargestFile || file.file_position() != 0) {
    return false;
  }
  int64_t per_chunk = std::max<int64_t>(how.chunk_bytes, 1);
  size_t k = static_cast<size_t>(std::clamp<int64_t>(size / per_chunk, 1, kMostChunks));

  try {
    // The buffers are made here, in one thread, so that the pieces do not
    // wait for one another in the system's memory map. The file's bytes are
    // needed only while its lines are read.
    platform::PageBuffer text(static_cast<size_t>(size), platform::PageBuffer::Fill::any);
    chunks_.resize(k);
    struct Room {
      size_t lines, fields, texts, strings;
    };
    std::vector<Room> room(k);
    size_t bytes = 0;
    auto round = [](size_t n) { return (n + 63) / 64 * 64; };
    for (size_t c = 0; c < k; ++c) {
      size_t part = part_start(size, c + 1, k) - part_start(size, c, k);
      room[c] = {part / kBytesPerLine + 16, part / kBytesPerField + 16, part / kBytesPerText + 16,
                 part / kBytesPerStringByte + 1024};
      bytes += round(room[c].lines * sizeof(Line)) + round(room[c].fields * sizeof(FieldEntry)) +
               round(room[c].texts * sizeof(TextEntry)) + round(room[c].strings);
    }
    room_ = platform::PageBuffer(bytes, platform::PageBuffer::Fill::any);
    char* at = room_.data();
    auto take = [&at, &round](size_t n) {
      char* taken = at;
      at += round(n);
      return taken;
    };
    for (size_t c = 0; c < k; ++c) {
      Chunk& chunk = chunks_[c];
      chunk.lines.place(reinterpret_cast<Line*>(take(room[c].lines * sizeof(Line))), room[c].lines);
      chunk.fields.place(reinterpret_cast<FieldEntry*>(take(room[c].fields * sizeof(FieldEntry))),
                         room[c].fields);
      chunk.texts.place(reinterpret_cast<TextEntry*>(take(room[c].texts * sizeof(TextEntry))),
                        room[c].texts);
      chunk.strings.place(take(room[c].strings), room[c].strings);
    }

    SharedRead shared(file, text.data(), chunks_, static_cast<size_t>(size));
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
    auto names = [&shared](size_t c) {
      if (!shared.failed) compare_names(shared, c);
    };
    run_in_phases({{k, read}, {k, parse}, {1, make_tables}, {k, names}});
    if (shared.failed) {
      chunks_.clear();
      room_.reset();
      return false;
    }
  } catch (...) {
    chunks_.clear();
    room_.reset();
    return false;
  }

  int64_t before = 0;
  for (Chunk& chunk : chunks_) {
    chunk.cr_lf_before = before;
    before += chunk.cr_lf_ends;
    chunk.first_line = line_count_;
    line_count_ += chunk.lines.size();
  }
  // An empty text (or one that starts with Ctrl-Z): the first pass still
  // tries to read one line.
  if (line_count_ == 0 && !end_test_first) {
    Line unread{};
    unread.kind = LayoutLine::not_a_record;
    chunks_.front().lines.push_back(unread);
    chunks_.front().other_lines.push_back(0);
    line_count_ = 1;
  }
  return true;
}

}  // namespace formdraw
