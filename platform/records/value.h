#ifndef PLATFORM_RECORDS_VALUE_H_
#define PLATFORM_RECORDS_VALUE_H_

#include <string>
#include <utility>
#include <vector>

namespace platform {

// One field value of a table record: a 16-bit integer, a text, a bare name
// (an enumeration value such as `str`) or a list of texts.
class Value {
 public:
  enum class Kind { integer, text, name, text_list };

  Value() = default;
  static Value integer(int number) {
    Value v(Kind::integer);
    v.integer_ = number;
    return v;
  }
  static Value text(std::string text) {
    Value v(Kind::text);
    v.text_ = std::move(text);
    return v;
  }
  static Value name(std::string name) {
    Value v(Kind::name);
    v.text_ = std::move(name);
    return v;
  }
  static Value text_list(std::vector<std::string> texts) {
    Value v(Kind::text_list);
    v.list_ = std::move(texts);
    return v;
  }

  Kind kind() const { return kind_; }
  int as_integer() const { return integer_; }
  // The text of a text value, or the name of a name value.
  const std::string& as_text() const { return text_; }
  const std::vector<std::string>& as_text_list() const { return list_; }

  // For readers that fill a value in place and reuse its storage.
  void set_integer(int number) {
    kind_ = Kind::integer;
    integer_ = number;
  }
  std::string* set_text(Kind kind) {
    kind_ = kind;
    text_.clear();
    return &text_;
  }
  std::vector<std::string>* set_text_list() {
    kind_ = Kind::text_list;
    list_.clear();
    return &list_;
  }

  bool operator==(const Value& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
      case Kind::integer:
        return integer_ == other.integer_;
      case Kind::text:
      case Kind::name:
        return text_ == other.text_;
      case Kind::text_list:
        return list_ == other.list_;
    }
    return false;
  }

 private:
  explicit Value(Kind kind) : kind_(kind) {}

  Kind kind_ = Kind::integer;
  int integer_ = 0;
  std::string text_;
  std::vector<std::string> list_;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_VALUE_H_
