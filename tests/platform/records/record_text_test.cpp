/*
 * Checks the one-line text form of records in both directions: write_record turns a Record into a
 * line, and read_record turns a line back into a Record with the help of a vocabulary. The
 * vocabulary lists each table with the kinds of its fields, so the same text can be right for one
 * table and wrong for another. For lines that are refused, record_error_offset must name the
 * place. The later tests join both directions, try texts with special bytes at many offsets, and
 * read several lines into one Record.
 */
#include "platform/records/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Built on the first call and then shared by the tests. The tables cover text, name, integer and
// text list fields, plus insmode, which has no fields and is written as its bare name.
const Vocabulary& vocabulary() {
  static const Vocabulary v = {
      {"field",
       {text_field(), name_field({"int", "str", "real"}), integer_field(), integer_field(),
        integer_field()}},
      {"txtfield", {integer_field(), integer_field(), integer_field(), text_field()}},
      {"windowsize", {integer_field(), integer_field()}},
      {"separator", {text_field()}},
      {"insmode", {}},
      {"mailsys", {text_field(), integer_field(), text_list_field()}},
  };
  return v;
}

// Leaving out the values gives a record without fields, as insmode needs.
Record rec(std::string table, std::vector<Value> values = {}) {
  return Record{std::move(table), std::move(values)};
}
Value I(int n) { return Value::integer(n); }
Value T(std::string s) { return Value::text(std::move(s)); }
Value N(std::string s) { return Value::name(std::move(s)); }
Value L(std::vector<std::string> v) { return Value::text_list(std::move(v)); }

struct WriteCase {
  Record record;
  std::string line;
};

TEST(RecordTextTest, WritesEachValueKindWithoutBlanks) {
  // Quotes, backslashes and line feeds are escaped, while bytes such as 0x01 and 0xAE go out as
  // they are. A carriage return is written as a blank, so it is the one byte here that reading
  // cannot restore.
  const std::vector<WriteCase> cases = {
      {rec("field", {T("MCI_id"), N("str"), I(2), I(14), I(30)}), R"(field("MCI_id",str,2,14,30))"},
      {rec("txtfield", {I(0), I(60), I(8), T("Databank")}), R"(txtfield(0,60,8,"Databank"))"},
      {rec("windowsize", {I(-32768), I(32767)}), "windowsize(-32768,32767)"},
      {rec("insmode"), "insmode"},
      {rec("separator", {T("")}), R"(separator(""))"},
      {rec("separator", {T("say \"hi\" \\ bye")}), R"(separator("say \"hi\" \\ bye"))"},
      {rec("separator", {T("two\nlines")}), R"(separator("two\nlines"))"},
      {rec("separator", {T("c:\\mail\\")}), R"(separator("c:\\mail\\"))"},
      {rec("separator", {T("a\rb")}), R"(separator("a b"))"},
      {rec("separator", {T("\xAE\xAF\x01")}), "separator(\"\xAE\xAF\x01\")"},
      {rec("mailsys", {T("a"), I(0), L({})}), R"(mailsys("a",0,[]))"},
      {rec("mailsys", {T("a"), I(0), L({"x", "y\"z"})}), R"(mailsys("a",0,["x","y\"z"]))"},
  };
  for (const WriteCase& c : cases) EXPECT_EQ(write_record(c.record), c.line);
}

struct ReadCase {
  std::string line;
  Record record;
};

TEST(RecordTextTest, ReadsTheWrittenFormAndBlanksAroundTokens) {
  const std::vector<ReadCase> cases = {
      {R"(field("MCI_id",str,2,14,30))", rec("field", {T("MCI_id"), N("str"), I(2), I(14), I(30)})},
      {"windowsize( 20, 77)", rec("windowsize", {I(20), I(77)})},
      {" \twindowsize ( 20 ,\t-7 )  ", rec("windowsize", {I(20), I(-7)})},
      {"windowsize(007,-0)", rec("windowsize", {I(7), I(0)})},
      {"windowsize(-32768,32767)", rec("windowsize", {I(-32768), I(32767)})},
      {"insmode", rec("insmode")},
      {"insmode  ", rec("insmode")},
      {R"(separator("\q\"\\\n"))", rec("separator", {T("\\q\"\\\n")})},
      {"separator(\"a\rb\")", rec("separator", {T("a b")})},
      {R"(mailsys("a",1,[ "x" , "y" ]))", rec("mailsys", {T("a"), I(1), L({"x", "y"})})},
      {R"(mailsys("a",1,[]))", rec("mailsys", {T("a"), I(1), L({})})},
  };
  for (const ReadCase& c : cases) {
    std::optional<Record> got = read_record(c.line, vocabulary());
    // Ends the test on a refused line, because the next check dereferences the optional.
    ASSERT_TRUE(got) << c.line;
    EXPECT_EQ(*got, c.record) << c.line;
  }
}

TEST(RecordTextTest, RejectsLinesThatAreNotOneRecordAndSaysWhere) {
  struct Case {
    std::string line;
    size_t error_offset;  // the token that could not be read
  };
  // The offset is where the failing token starts, not the character at which reading gave up. In
  // "windowsize(32768,0)" the name and parenthesis take offsets 0 to 10, so the number is reported
  // at 11. A blank ends a number: in "windowsize(2 0,77)" the 2 is accepted and the 0 at 13 stands
  // where a comma is due. A list counts as one token, so a fault inside it is reported at its
  // opening bracket, 14 in the mailsys lines.
  const std::vector<Case> cases = {
      {"", 0},
      {"   ", 3},
      {"Windowsize(20,77)", 0},     // table names are case-sensitive
      {"windowsiz(20,77)", 0},      // unknown table
      {"windowsize(20)", 13},       // too few fields
      {"windowsize(20,77,1)", 16},  // too many
      {"windowsize", 10},           // fields missing altogether
      {"windowsize()", 11},
      {"insmode()", 7},           // a flag is its bare name
      {"windowsize(20,77", 16},   // no closing parenthesis
      {"windowsize 20,77)", 11},  // no opening parenthesis
      {"windowsize(20 77)", 14},  // no comma
      {"windowsize(,77)", 11},
      {"windowsize(+20,77)", 11},
      {"windowsize(2 0,77)", 13},
      {"windowsize(32768,0)", 11},  // outside the 16-bit range
      {"windowsize(-32769,0)", 11},
      {"windowsize(99999999999,0)", 11},
      {"windowsize(\"20\",77)", 11},  // a text where an integer belongs
      {"windowsize(20,77) x", 18},    // text after the record
      {"windowsize(20,77)windowsize(1,1)", 17},
      {"separator(|)", 10},    // no quotes
      {"separator(\"|)", 10},  // no closing quote
      {"separator(\"abc", 10},
      {R"(separator("a\"))", 10},        // an escaped quote does not close the text
      {R"(field("a",Str,1,1,1))", 10},   // names are case-sensitive
      {R"(field("a",char,1,1,1))", 10},  // not an allowed name
      {R"(field("a",,1,1,1))", 10},
      {R"(field("a","str",1,1,1))", 10},  // a text where a name belongs
      {R"(mailsys("a",1,["x" "y"]))", 14},
      {R"(mailsys("a",1,["x",]))", 14},
      {R"(mailsys("a",1,"x"))", 14},
      {R"(mailsys("a",1,["x"))", 14},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(read_record(c.line, vocabulary())) << "accepted: " << c.line;
    EXPECT_EQ(record_error_offset(c.line, vocabulary()), c.error_offset) << c.line;
  }
  // A line that can be read has no error offset, even with blanks before, inside and after the
  // record.
  EXPECT_EQ(record_error_offset(" windowsize( 20 , 77 ) ", vocabulary()), std::nullopt);
}

TEST(RecordTextTest, WrittenRecordsReadBackUnchanged) {
  std::string all_bytes;
  for (int b = 1; b < 256; ++b) {
    // A carriage return would come back as a blank and break the comparison. Byte 0 is not in this
    // loop either, but has its own record below.
    if (b != '\r') all_bytes.push_back(static_cast<char>(b));
  }
  // Each text would change if escaping were incomplete: a final backslash would swallow the
  // closing quote, and a backslash followed by n would come back as a line feed. The text with a
  // zero byte is given its length of 10, since a plain C string would end at that byte.
  const std::vector<Record> records = {
      rec("separator", {T("quote \" and backslash \\")}),
      rec("separator", {T("line\nfeed\n")}),
      rec("separator", {T("dir\\")}),
      rec("separator", {T("\\n is not a line feed here")}),
      rec("separator", {T(all_bytes)}),
      rec("separator", {T(std::string("nul\0inside", 10))}),
      rec("txtfield", {I(-1), I(0), I(32767), T("")}),
      rec("mailsys", {T(""), I(-32768), L({"", "\\", "\"", "\n"})}),
      rec("insmode"),
  };
  for (const Record& r : records) {
    std::optional<Record> back = read_record(write_record(r), vocabulary());
    ASSERT_TRUE(back) << write_record(r);
    EXPECT_EQ(*back, r) << write_record(r);
  }
}

// Texts are scanned several bytes at a time: an escape, a carriage return or
// the closing quote is found at every offset from the text's start, among
// bytes just above and below it in value (0x80 and up included).
TEST(RecordTextTest, TextStopsAreFoundAtEveryOffset) {
  // Holds the neighbours of the three stop bytes: 0x21 and 0x23 around the quote, 0x5b and 0x5d
  // around the backslash, 0x0c and 0x0e around the carriage return. The bytes 0xa2, 0xdc and 0x8d
  // are the stops themselves with the top bit set, which a scan ignoring that bit would mistake
  // for them.
  const std::string plain = "\x21\x23\x5b\x5d\x0c\x0e\x80\xff\xa2\xdc\x8d";
  for (size_t at = 0; at < 20; ++at) {
    std::string before;
    for (size_t i = 0; i < at; ++i) before.push_back(plain[i % plain.size()]);
    const struct {
      std::string written;  // what stands in the line at that offset
      std::string read;     // what the text holds there
    } kStops[] = {{"", ""}, {"\\n", "\n"}, {"\\\"", "\""}, {"\r", " "}, {"\\x", "\\x"}};
    for (const auto& stop : kStops) {
      // Ordinary bytes follow the stop as well, so the scan must resume correctly after it and
      // still find the closing quote.
      std::string line = "separator(\"" + before + stop.written + plain + "\")";
      std::optional<Record> read = read_record(line, vocabulary());
      ASSERT_TRUE(read) << at << " " << stop.written;
      EXPECT_EQ(*read, rec("separator", {T(before + stop.read + plain)}))
          << at << " " << stop.written;
    }
  }
}

TEST(RecordTextTest, ReadingInPlaceReusesTheRecord) {
  // The same Record is filled three times, going from five values to none and then to two. A value
  // left over from an earlier line would make the comparisons fail.
  Record r;
  ASSERT_TRUE(read_record(R"(field("long name over sixteen",str,1,2,3))", vocabulary(), &r));
  ASSERT_TRUE(read_record("insmode", vocabulary(), &r));
  EXPECT_EQ(r, rec("insmode"));
  ASSERT_TRUE(read_record("windowsize(1,2)", vocabulary(), &r));
  EXPECT_EQ(r, rec("windowsize", {I(1), I(2)}));
}

}  // namespace
}  // namespace platform
