#ifndef TESTS_SUPPORT_LAYOUT_CHECK_REFERENCE_H_
#define TESTS_SUPPORT_LAYOUT_CHECK_REFERENCE_H_

#include <optional>
#include <string>
#include <vector>

#include "formdraw/files/layout_check.h"
#include "formdraw/model/layout_model.h"
#include "platform/records/record.h"
#include "platform/records/record_text.h"

namespace test_support {

// The load check's rules as they read, kept plain for comparing with the
// check: every field and text record compared in turn with each one stored
// before it, in the order they were stored. Other records are stored
// without a word.
class ReferenceLayoutCheck {
 public:
  std::optional<std::string> check_record(const platform::Record& record) {
    if (std::optional<formdraw::Field> f = formdraw::field_from(record)) {
      for (const formdraw::Field& g : fields_) {
        if (g.name == f->name) return formdraw::kFieldnameDefinedMessage;
      }
      for (const formdraw::Field& g : fields_) {
        if (g.row == f->row && static_cast<long>(f->col) <= static_cast<long>(g.col) + g.length &&
            static_cast<long>(f->col) + f->length >= g.col) {
          return formdraw::kFieldOverlapsMessage + g.name;
        }
      }
      fields_.push_back(*f);
      return std::nullopt;
    }
    if (std::optional<formdraw::TxtField> t = formdraw::txtfield_from(record)) {
      if (t->text.size() > static_cast<size_t>(platform::kMaxRecordInteger)) {
        return formdraw::kSyntaxErrorMessage;
      }
      for (const formdraw::TxtField& u : texts_) {
        if (u.row == t->row && static_cast<long>(t->col) < static_cast<long>(u.col) + u.length &&
            u.col < static_cast<long>(t->col) + t->length) {
          return formdraw::kOverlappingTextsMessage;
        }
      }
      t->length = static_cast<int>(t->text.size());
      texts_.push_back(*t);
    }
    return std::nullopt;
  }

  const std::vector<formdraw::Field>& fields() const { return fields_; }
  const std::vector<formdraw::TxtField>& texts() const { return texts_; }

 private:
  std::vector<formdraw::Field> fields_;
  std::vector<formdraw::TxtField> texts_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_LAYOUT_CHECK_REFERENCE_H_
