/*
 * Reads lines both with the general record reader and with read_layout_line and expects the same
 * outcome, for good and malformed lines alike. Each path fills a Reading in which just the part
 * belonging to the line's kind is set, so a plain == compares them. The general reader is the
 * reference: the test holds no expected values, and a new case is simply one more line in the
 * list.
 */
#include "formdraw/files/layout_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/records/record_text.h"

namespace formdraw {
namespace {

// What the generic reader makes of a line, in the terms of read_layout_line.
struct Reading {
  // This default is also the result for an unreadable line, so both paths agree on a bad line when
  // neither sets anything.
  LayoutLine kind = LayoutLine::not_a_record;
  Field field;
  TxtField text;
  platform::Record other;
  bool operator==(const Reading&) const = default;
};

// Used by gtest to print a failed comparison. It shows the kind, name, text and table, but not the
// positions and lengths.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
  return os << static_cast<int>(r.kind) << " " << r.field.name << " " << r.text.text << " "
            << r.other.table;
}

Reading generic(std::string_view line) {
  Reading r;
  std::optional<platform::Record> record = platform::read_record(line, layout_vocabulary());
  if (!record) return r;
  if (record->table == "field") {
    // The dereference needs field_from to succeed for any field record that the vocabulary has let
    // through.
    r.kind = LayoutLine::field;
    r.field = *field_from(*record);
  } else if (record->table == "txtfield") {
    r.kind = LayoutLine::txtfield;
    r.text = *txtfield_from(*record);
  } else {
    r.kind = LayoutLine::other;
    r.other = *record;
  }
  return r;
}

Reading typed(std::string_view line) {
  Reading r;
  Field field;
  TxtField text;
  platform::Record other;
  r.kind = read_layout_line(line, &field, &text, &other);
  // Only the output that goes with the returned kind is copied. Whatever the reader leaves in the
  // other two, perhaps from a line that failed halfway, must not affect the comparison.
  if (r.kind == LayoutLine::field) r.field = field;
  if (r.kind == LayoutLine::txtfield) r.text = text;
  if (r.kind == LayoutLine::other) r.other = other;
  return r;
}

// The lines the two kinds read straight into their shapes, good and bad:
// each reads as the generic reader reads it.
TEST(LayoutLineTest, ReadsEveryLineAsTheGenericReaderDoes) {
  // The numbers -32768 and 32767 are the ends of the 16 bit range, and 32768 and -32769 lie one
  // past them. Lines holding a real tab or carriage return are mostly ordinary literals, because a
  // raw literal would keep the backslash.
  const std::vector<std::string> lines = {
      R"(field("MCI_id",str,2,14,30))",
      R"(field("a",int,-1,-32768,32767))",
      R"(field("a",real,0,0,0))",
      R"(  field ( "a" , str , 1 , 2 , 3 )  )",
      "field(\"a\",str,1,2,3)\t",
      R"(field("say \"hi\" \\ \n \q",str,1,2,3))",
      "field(\"a\rb\",str,1,2,3)",
      R"(field("",str,1,2,3))",
      R"(field("a",Str,1,2,3))",
      R"(field("a",string,1,2,3))",
      R"(field("a",,1,2,3))",
      R"(field("a","str",1,2,3))",
      R"(field("a",str,1,2))",
      R"(field("a",str,1,2,3,4))",
      R"(field("a",str,1,2,32768))",
      R"(field("a",str,1,2,+3))",
      R"(field("a",str,1,2,3)x)",
      R"(field("a",str,1,2,3)))",
      R"(field("a,str,1,2,3))",
      R"(field(a,str,1,2,3))",
      R"(field "a",str,1,2,3))",
      "field",
      "field()",
      R"(fields("a",str,1,2,3))",
      R"(Field("a",str,1,2,3))",
      R"(txtfield(0,60,8,"Databank"))",
      R"(txtfield(0,0,0,""))",
      R"( txtfield( -1 ,	2,3 ,"a\"b" ) )",
      R"(txtfield(0,0,1,"a\"))",
      "txtfield(0,0,1,\"a\")\"",
      R"(txtfield(0,0,"a"))",
      R"(txtfield(0,0,1,a))",
      R"(txtfield(0,0,1,"a",2))",
      R"(txtfield(0,0,-32769,"a"))",
      R"(txtfields(0,0,1,"a"))",
      "txtfield",
      "windowsize(20,77)",
      "windowsize( 20, 77)",
      "insmode",
      R"(types(4,int,"more"))",
      R"(field_act("a","b"))",
      "windowsize(20)",
      "",
      "   ",
      "(",
  };
  for (const std::string& line : lines) EXPECT_EQ(typed(line), generic(line)) << line;
}

}  // namespace
}  // namespace formdraw
