// The named ids must keep naming the texts they were named after: each line
// of the header quotes the English text of its id, and the table must still
// hold that text there (a shortened quote ends in "...").
#include "engine/text_ids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

TEST(TextIds, EveryNamedIdQuotesTheEnglishTextOfItsRow) {
  std::ifstream header(TV_SOURCE_DIR "/engine/text_ids.h");
  ASSERT_TRUE(header.good());
  const std::regex line_form(R"re(^constexpr TextId (kText\w+) = (\d+); +// "(.*)"$)re");
  std::set<int> ids;
  std::string line;
  while (std::getline(header, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, line_form)) continue;
    const int id = std::stoi(m[2]);
    ASSERT_LT(id, kTextCount) << m[1];
    EXPECT_TRUE(ids.insert(id).second) << m[1] << " names a text that already has a name";
    std::string quoted = m[3];
    std::string english = kTextTable[id * kLanguageCount];
    const std::string ellipsis = "...";
    if (quoted.size() > ellipsis.size() && quoted.compare(quoted.size() - 3, 3, ellipsis) == 0 &&
        english.compare(english.size() - 3, 3, ellipsis) != 0) {
      quoted.resize(quoted.size() - 3);
      english.resize(std::min(english.size(), quoted.size()));
    }
    EXPECT_EQ(quoted, english) << m[1];
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kTextCount));
}

}  // namespace
