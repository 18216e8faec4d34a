/*
 * Walks an open mailbox and words the first thing in it that breaks the format. Records come
 * first, then the keys of one index after another, so keys are read only when every record has
 * passed. Both passes take their data in batches and hand a finding out through the same optional
 * text. A separate switch sorts error codes into those that leave the mailbox unjudged and those
 * that count against it.
 */
#include "mailbox/mailbox_content.h"

#include <algorithm>
#include <vector>

#include "mailbox/mailbox_schema.h"
#include "platform/base/error_codes.h"
#include "platform/db/batched_reads.h"
#include "platform/records/record_text.h"

namespace mailbox {

namespace {

// How much of a bad record's text the finding shows.
constexpr size_t kShownText = 60;

std::string shown_text(const std::string& text) {
  // A text of 60 bytes is shown whole; one of 61 is cut to 60 and gets the three dots.
  return text.size() <= kShownText ? text : text.substr(0, kShownText) + "...";
}

bool is_mailbox_kind(const std::string& chain) {
  // Each array element is compared with a std::string, so the characters are matched, letter case
  // included, and not the pointers.
  return std::find(kMailboxRecordKinds.begin(), kMailboxRecordKinds.end(), chain) !=
         kMailboxRecordKinds.end();
}

}  // namespace

std::optional<std::string> first_content_problem(platform::RecordDatabase& db) {
  platform::Record record;
  // Declared outside the callback so that the count runs on from batch to batch; the first record
  // is 1.
  int64_t position = 0;
  std::optional<std::string> problem;
  platform::read_records_in_batches(db, dba, [&](const std::vector<platform::StoredRecord>& batch) {
    for (const platform::StoredRecord& r : batch) {
      ++position;
      const std::string where = "record " + std::to_string(position) + " in export order";
      // The chain is tested before the text is parsed. A text that parses still fails when its
      // table differs from its chain, such as a mailuser record kept under mailitem.
      if (!is_mailbox_kind(r.chain)) {
        problem = where + " is kept as \"" + r.chain + "\", which is no mailbox record kind";
      } else if (!platform::read_record(r.text, mailbox_record_vocabulary(), &record) ||
                 record.table != r.chain) {
        problem =
            where + " (" + r.chain + ") is not a " + r.chain + " record: " + shown_text(r.text);
      }
      if (problem) return false;
    }
    return true;
  });
  if (problem) return problem;
  for (const std::string& name : db.index_names(dba)) {
    const platform::index_id index = db.open_index(dba, name);
    // Starts again for each index, so a finding gives the key's place within the index it names.
    int64_t number = 0;
    platform::read_keys_in_batches(
        db, dba, index, [&](const std::vector<platform::KeyEntry>& batch) {
          for (const platform::KeyEntry& key : batch) {
            ++number;
            if (key.key.find('\r') != std::string::npos) {
              problem = "key " + std::to_string(number) + " of index \"" + name + "\" (of record " +
                        std::to_string(key.record) +
                        ") holds a carriage return, which no key can hold";
              return false;
            }
          }
          return true;
        });
    // Closed before the finding is returned, so that a bad key does not leave the index open.
    db.close_index(dba, index);
    if (problem) return problem;
  }
  return std::nullopt;
}

bool keeps_check_from_looking(int code) {
  // Codes not listed count as findings, for example kDbDamaged and kDbChecksumMismatch.
  switch (code) {
    case platform::kDbFileNotFound:
    case platform::kDbNameTooLong:
    case platform::kDosPathNotFound:
    case platform::kDosTooManyOpenFiles:
    case platform::kDbAccessDenied:
    case platform::kDbNotEnoughMemory:
    case platform::kDbNotADatabase:
    case platform::kDbLockNotObtained:
    case platform::kDbServerUnreachable:
    case platform::kDbServerLoginRefused:
    case platform::kDbServerLinkLost:
    case platform::kDbServerFailure:
    case platform::kDbServerModuleMissing:
    case platform::kDbServerCertificate:
    case platform::kDbServerBadName:
      return true;
    default:
      return false;
  }
}

}  // namespace mailbox
