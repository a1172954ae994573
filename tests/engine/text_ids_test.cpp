// The named ids must keep naming the texts they were named after: each line
// of the header quotes the English text of its id, and the table must still
// hold that text there (a shortened quote ends in "...").
#include "engine/text_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

TEST(TextIds, EveryNamedIdQuotesTheEnglishTextOfItsRow) {
  std::ifstream header(TV_SOURCE_DIR "/engine/text_ids.h");
  ASSERT_TRUE(header.good());
  std::set<int> ids;
  std::string line;
  while (std::getline(header, line)) {
    // constexpr TextId kTextName = 12;   // "English"
    char name[64];
    int id = -1, quote_at = 0;
    if (std::sscanf(line.c_str(), "constexpr TextId %63s = %d; // \"%n", name, &id, &quote_at) < 2 || quote_at == 0 ||
        line.back() != '"') {
      continue;
    }
    ASSERT_LT(id, kTextCount) << name;
    EXPECT_TRUE(ids.insert(id).second) << name << " names a text that already has a name";
    std::string quoted = line.substr(static_cast<size_t>(quote_at), line.size() - static_cast<size_t>(quote_at) - 1);
    std::string english = kTextTable[id * kLanguageCount];
    const std::string ellipsis = "...";
    if (quoted.size() > ellipsis.size() && quoted.compare(quoted.size() - 3, 3, ellipsis) == 0 &&
        english.compare(english.size() - 3, 3, ellipsis) != 0) {
      quoted.resize(quoted.size() - 3);
      english.resize(std::min(english.size(), quoted.size()));
    }
    EXPECT_EQ(quoted, english) << name;
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kTextCount));
}

}  // namespace
