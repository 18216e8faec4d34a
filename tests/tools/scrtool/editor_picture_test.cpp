// The editing window's picture is what the layout editor shows when it
// opens: the same cells, frame and title included, as the editor's first
// screen on the scripted console.

#include "tools/scrtool/editor_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formdraw/files/layout_reader.h"
#include "tests/formdraw/editor/editor_session.h"
#include "tests/support/temp_dir.h"

namespace scrtool {
namespace {

using formdraw::testing::EditorSession;

// Every cell of the picture of the layout as loaded against the screen at
// the place of the editing window the editor opened (fitted onto the screen
// when the layout's own window does not lie there).
void expect_picture_is_first_screen(EditorSession& s) {
  const formdraw::LayoutModel loaded = s.model;
  const EditorPicture picture(loaded);
  s.run({});
  const platform::Screen& screen = s.last_screen();
  const formdraw::RowCol* stored_pos = s.model.windowpos.first();
  const formdraw::RowCol pos = stored_pos != nullptr ? *stored_pos : formdraw::RowCol{1, 0};
  const formdraw::WindowSize size = *s.model.windowsize.first();
  ASSERT_EQ(picture.rows(), size.rows + 3);
  ASSERT_EQ(picture.cols(), size.cols + 3);
  std::vector<platform::Cell> cells;
  for (int row = 0; row < picture.rows(); ++row) {
    picture.row(row, &cells);
    ASSERT_EQ(cells.size(), static_cast<size_t>(picture.cols()));
    for (int col = 0; col < picture.cols(); ++col) {
      const platform::Cell shown = screen.at(pos.row + row, pos.col + col);
      ASSERT_EQ(cells[static_cast<size_t>(col)], shown) << "window cell " << row << "," << col;
    }
  }
}

TEST(EditorPictureTest, TheDemoFormAsTheEditorOpensIt) {
  EditorSession s;
  ASSERT_TRUE(formdraw::load_layout_file(
      s.model, platform::FileName(std::string(DEMO_FILES) + "/address.scr"),
      [](const formdraw::LayoutProblem&) { return formdraw::Correction::stop; }));
  ASSERT_FALSE(s.model.field.empty());
  expect_picture_is_first_screen(s);
}

TEST(EditorPictureTest, AViewScrolledAwayShowsFromTheOriginWithFieldsOverText) {
  EditorSession s;
  s.model.windowpos.replace({3, 5});
  s.model.windowsize.replace({6, 14});
  // The editor moves the view back to the origin when it opens.
  s.model.windowstart.replace({4, 7});
  s.model.mycursord.replace({9, 20});
  s.model.txtfield.append({0, 0, 4, "Name"});
  s.model.txtfield.append({1, 3, 6, "<under"});  // a field lies over part of it
  s.model.field.append({"Name", formdraw::FieldType::str, 1, 5, 3});
  s.model.txtfield.append({2, 12, 6, "\xDA\xC4\xC4\xC4\xC4\xBF"});  // cut at the right edge
  s.model.field.append({"Long", formdraw::FieldType::str, 3, 10, 40});
  s.model.txtfield.append({7, 0, 5, "below"});  // past the last row
  s.model.field.append({"Far", formdraw::FieldType::str, 2, 15, 3});
  expect_picture_is_first_screen(s);

  // The same model's picture, spelt out: the view is 7 rows of 15 cells.
  const EditorPicture picture(s.model);
  std::vector<platform::Cell> cells;
  picture.row(2, &cells);
  std::string text;
  for (const platform::Cell& cell : cells) text.push_back(static_cast<char>(cell.ch));
  EXPECT_EQ(text, "\xB3   <under      \xB3");
  EXPECT_EQ(cells[5].attr, 0x42);
  EXPECT_EQ(cells[6].attr, 0x70);
  EXPECT_EQ(cells[8].attr, 0x70);
  EXPECT_EQ(cells[9].attr, 0x42);
}

// Windows the editor fits before it opens them: the picture shows the
// fitted window, not the designed one.
TEST(EditorPictureTest, AWindowTheEditorFitsIsDrawnFitted) {
  struct Case {
    const char* name;
    std::optional<formdraw::RowCol> pos;
    std::optional<formdraw::WindowSize> size;
  };
  const Case cases[] = {
      {"no windowsize", std::nullopt, std::nullopt},
      {"no windowsize, placed low", formdraw::RowCol{12, 4}, std::nullopt},
      {"off the right edge", formdraw::RowCol{4, 60}, formdraw::WindowSize{8, 30}},
      {"below the screen", formdraw::RowCol{30, 2}, formdraw::WindowSize{5, 10}},
      {"larger than the screen", formdraw::RowCol{0, 0}, formdraw::WindowSize{40, 120}},
      {"no interior", formdraw::RowCol{1, 0}, formdraw::WindowSize{-5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.model.windowpos.remove_all();
    s.model.windowsize.remove_all();
    if (c.pos) s.model.windowpos.replace(*c.pos);
    if (c.size) s.model.windowsize.replace(*c.size);
    s.model.txtfield.append({0, 0, 5, "Name:"});
    s.model.field.append({"Name", formdraw::FieldType::str, 0, 6, 20});
    s.model.txtfield.append({3, 70, 9, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"});
    s.model.field.append({"Far", formdraw::FieldType::str, 17, 40, 50});
    expect_picture_is_first_screen(s);
  }
}

}  // namespace
}  // namespace scrtool
