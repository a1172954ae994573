/*
 * Tables of inputs and exact results for joining paths, formatting with a length limit and reading
 * a leading number.
 */
#include "engine/strings.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathJoin, UsesTheFolderSeparatorItAlreadyHas) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  };
  // An empty folder adds no separator, a trailing slash or backslash is kept as it is, and in the
  // other cases a forward slash is put in, even after a Windows path.
  const Case cases[] = {
      {"", "Tovarel", "Tovarel"},
      {"/games", "Tovarel", "/games/Tovarel"},
      {"/games/", "Tovarel", "/games/Tovarel"},
      {"C:\\Games\\", "Tovarel.exe", "C:\\Games\\Tovarel.exe"},
      {"C:\\Users\\zoë", "Desktop/Tovarel.lnk", "C:\\Users\\zoë/Desktop/Tovarel.lnk"},
      {".", "Desktop/Tovarel.lnk", "./Desktop/Tovarel.lnk"},
  };
  for (const Case& c : cases) EXPECT_EQ(path_join(c.folder, c.name), c.joined) << c.folder;
}

TEST(StringPrintf, FormatsAndCutsAt1023Bytes) {
  EXPECT_EQ(string_printf("The game files are missing: %s", "music2.mp3"),
            "The game files are missing: music2.mp3");
  // 1.25 is exact in binary, so this is a true tie and goes to the even digit.
  EXPECT_EQ(string_printf("%.1f MB", 1.25), "1.2 MB");
  std::string longName(2000, 'x');
  // The opening bracket and 1022 letters make 1023 bytes; the closing bracket is cut off.
  EXPECT_EQ(string_printf("<%s>", longName.c_str()), "<" + std::string(1022, 'x'));
}

TEST(LeadingInteger, ReadsAsAtoiDoesAndSaturates) {
  struct Case {
    const char* text;
    int32_t value;
    size_t stop;  // where leading_integer_at stops
  };
  // Without a digit the value is 0 and the stop is the very start, even after spaces or a sign. A
  // number out of range saturates but is still read to its last digit: one sign and 23 digits stop
  // at 24.
  const Case cases[] = {
      {"42", 42, 2},
      {"  -7:3", -7, 4},
      {"+15x", 15, 3},
      {"x15", 0, 0},
      {"", 0, 0},
      {" - 3", 0, 0},
      {"2147483647", INT32_MAX, 10},
      {"2147483648", INT32_MAX, 10},
      {"-99999999999999999999999", INT32_MIN, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(leading_integer(c.text), c.value);
    const char* end = nullptr;
    EXPECT_EQ(leading_integer_at(c.text, &end), c.value);
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.stop);
  }
}
