/*
 * Turns a grid of character cells into a standalone picture, fetching one row at a time and
 * writing it out before the next. Both writers share the colour, escaping and glyph helpers.
 * write_svg() needs a single pass and lays each row's backgrounds down before its glyphs.
 * write_html() goes over the grid twice, first to learn which attributes need a style class and
 * then to write the cells, so the grid must return the same rows both times.
 */
#include "tools/scrtool/picture_writers.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/attribute_style.h"
#include "platform/text/cp437.h"

namespace scrtool {

namespace {

// The font fills a cell: DejaVu Sans Mono is 0.6 em wide and, box
// characters included, 1.16 em high, 0.93 em of it above the baseline.
constexpr int kFontSize = 17;
// At 17 px the 0.93 em above the baseline is 15.8 px, rounded to 16; the full 1.16 em, 19.7 px,
// fits the 20 px cell.
constexpr int kBaseline = 16;
constexpr const char* kFonts = "'DejaVu Sans Mono', monospace";

platform::PcColors colors_of(uint8_t attr) { return platform::pc_colors(attr, true); }

std::string css_color(int pc_color) {
  const platform::Rgb rgb = platform::pc_rgb(pc_color);
  // Holds "#", six hex digits and the terminating null, exactly 8 bytes as long as each component
  // is at most 255.
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text.data();
}

// Whether the cell shows nothing but its background.
bool blank(const platform::Cell& cell) {
  // Tests the glyph, not the character code, so whatever code maps to a space or no-break space
  // counts.
  const char32_t glyph = platform::cp437_glyph(cell.ch);
  return glyph == U' ' || glyph == U'\u00A0';
}

// Text in XML and HTML.
void append_escaped(std::string_view text, std::string* out) {
  // Going byte by byte is sound for UTF-8, since the bytes of a multi-byte character are all above
  // the ASCII range and match no case.
  for (char c : text) {
    switch (c) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      default:
        *out += c;
    }
  }
}

void append_glyph(const platform::Cell& cell, std::string* out) {
  std::string glyph;
  platform::append_utf8(platform::cp437_glyph(cell.ch), &glyph);
  append_escaped(glyph, out);
}

// The HTML page's class for an attribute.
std::string attr_class(uint8_t attr) {
  // A letter comes first because a CSS class name written plainly cannot start with a digit;
  // attribute 0x1F gives "a1F".
  std::array<char, 4> name{};
  std::snprintf(name.data(), name.size(), "a%02X", static_cast<unsigned>(attr));
  return name.data();
}

}  // namespace

void write_svg(const CellGrid& grid, std::ostream& out) {
  const std::string width = std::to_string(grid.cols() * kCellWidth);
  const std::string height = std::to_string(grid.rows() * kCellHeight);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"" << kFonts
      << "\" font-size=\"" << kFontSize << "\" text-anchor=\"middle\">\n";
  std::vector<platform::Cell> cells;
  std::string line;
  for (int row = 0; row < grid.rows(); ++row) {
    grid.row(row, &cells);
    line.clear();
    const std::string y = std::to_string(row * kCellHeight);
    // The background in runs of one colour.
    line += "<g shape-rendering=\"crispEdges\">";
    // Cells that differ only in foreground share a rectangle: a run over columns 3 to 12 gives x
    // 30 and width 100.
    for (size_t start = 0; start < cells.size();) {
      const int bg = colors_of(cells[start].attr).bg;
      size_t end = start + 1;
      while (end < cells.size() && colors_of(cells[end].attr).bg == bg) ++end;
      line += "<rect x=\"" + std::to_string(start * kCellWidth) + "\" y=\"" + y + "\" width=\"" +
              std::to_string((end - start) * kCellWidth) + "\" height=\"" +
              std::to_string(kCellHeight) + "\" fill=\"" + css_color(bg) + "\"/>";
      start = end;
    }
    line += "</g>\n";
    // Each glyph centred in its cell, in groups of one foreground colour.
    const std::string baseline = std::to_string(row * kCellHeight + kBaseline);
    // -1 means that no group is open yet. Blank cells are skipped without closing the group, so
    // words of one colour stay together across spaces.
    int group = -1;
    for (size_t col = 0; col < cells.size(); ++col) {
      if (blank(cells[col])) continue;
      const int fg = colors_of(cells[col].attr).fg;
      if (fg != group) {
        if (group >= 0) line += "</g>";
        line += "<g fill=\"" + css_color(fg) + "\">";
        group = fg;
      }
      // With text-anchor "middle", x is the centre of the cell: column 3 gives 30 + 5 = 35.
      line += "<text x=\"" + std::to_string(col * kCellWidth + kCellWidth / 2) + "\" y=\"" +
              baseline + "\">";
      append_glyph(cells[col], &line);
      line += "</text>";
    }
    // Closes the row's last group; a row of blanks has opened none.
    if (group >= 0) line += "</g>\n";
    out << line;
  }
  out << "</svg>\n";
}

void write_html(const CellGrid& grid, std::string_view title, std::ostream& out) {
  std::vector<platform::Cell> cells;
  // A class for each attribute the cells use.
  std::array<bool, 256> used{};
  // The style rules stand in the head, before any cell, so the attributes must be gathered in a
  // pass of their own.
  for (int row = 0; row < grid.rows(); ++row) {
    grid.row(row, &cells);
    for (const platform::Cell& cell : cells) used[cell.attr] = true;
  }
  std::string head = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  append_escaped(title, &head);
  head += "</title>\n<style>\nbody { margin: 0; }\n.cells { font-family: ";
  head += kFonts;
  head += "; font-size: " + std::to_string(kFontSize) +
          "px; line-height: " + std::to_string(kCellHeight) +
          "px; }\n.cells div { display: flex; height: " + std::to_string(kCellHeight) +
          "px; }\n.cells span { flex: none; width: " + std::to_string(kCellWidth) +
          "px; height: " + std::to_string(kCellHeight) +
          "px; overflow: hidden; text-align: center; white-space: pre; }\n";
  // The counter is wider than a byte because it has to reach 256 for the loop to end.
  for (size_t attr = 0; attr < used.size(); ++attr) {
    if (!used[attr]) continue;
    const platform::PcColors colors = colors_of(static_cast<uint8_t>(attr));
    head += "." + attr_class(static_cast<uint8_t>(attr)) + " { color: " + css_color(colors.fg) +
            "; background: " + css_color(colors.bg) + "; }\n";
  }
  head += "</style>\n</head>\n<body>\n<div class=\"cells\">\n";
  out << head;
  std::string line;
  for (int row = 0; row < grid.rows(); ++row) {
    grid.row(row, &cells);
    line = "<div>";
    for (const platform::Cell& cell : cells) {
      line += "<span class=\"" + attr_class(cell.attr) + "\">";
      // Blank cells are written too, unlike in the SVG, because the span itself carries the
      // background and keeps later cells in their columns.
      append_glyph(cell, &line);
      line += "</span>";
    }
    line += "</div>\n";
    out << line;
  }
  out << "</div>\n</body>\n</html>\n";
}

}  // namespace scrtool
