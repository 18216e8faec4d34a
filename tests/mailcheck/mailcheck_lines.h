#ifndef TESTS_MAILCHECK_MAILCHECK_LINES_H_
#define TESTS_MAILCHECK_MAILCHECK_LINES_H_

#include <string>

namespace mailbox {

// What the mail check writes to standard output without a terminal (UTF-8
// lines): the whole output of a run that found mail, and of one that did not.
inline const std::string kMailWaiting =
    "\n\n Checking mail...   \u00AB\u00AB\u00AB Mail waiting \u00BB\u00BB\u00BB\n";
inline const std::string kNoMail = "\n\n Checking mail...   No mail!\n";

}  // namespace mailbox

#endif  // TESTS_MAILCHECK_MAILCHECK_LINES_H_
