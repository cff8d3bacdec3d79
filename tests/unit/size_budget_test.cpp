// Size budgets: the sizes the options take and refuse, sizes as messages
// show them, and the text of a library over its budgets.

#include "size_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = kib * 1024;
constexpr std::uint64_t gib = mib * 1024;
constexpr std::uint64_t max = UINT64_MAX;

TEST(ParseSize, ReadsBytesAndBinarySuffixes) {
    const std::vector<std::pair<std::string, std::uint64_t>> cases = {
        {"1", 1},
        {"4096", 4096},
        {"007", 7},
        {"1K", kib},
        {"1KiB", kib},
        {"64M", 64 * mib},
        {"64MiB", 64 * mib},
        {"1G", gib},
        {"3GiB", 3 * gib},
        {"18446744073709551615", max},
        {"17179869183G", 17179869183 * gib},
        {"17592186044415M", 17592186044415 * mib},
    };
    for (const auto& [text, bytes] : cases) {
        const parsed_size parsed = parse_size(text);
        EXPECT_EQ(parsed.reason, "") << text;
        EXPECT_EQ(parsed.bytes, bytes) << text;
    }
}

TEST(ParseSize, RefusesWithAReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "no size given"},
        {"-1", "cannot be negative"},
        {"-64M", "cannot be negative"},
        {"64MB", "not a size: \"64MB\""},
        {"64 M", "not a size"},
        {" 64", "not a size"},
        {"64\n", "not a size"},
        {"64m", "not a size"},
        {"64k", "not a size"},
        {"64Mi", "not a size"},
        {"64MIB", "not a size"},
        {"64B", "not a size"},
        {"1.5G", "not a size"},
        {"+5", "not a size"},
        {"0x10", "not a size"},
        {"1e6", "not a size"},
        {"K", "not a size"},
        {"-", "not a size"},
        {"99999999999999999999X", "not a size"},
        {"18446744073709551616", "too large"},
        {"99999999999999999999999", "too large"},
        {"17179869184G", "too large"},
        {"17592186044416M", "too large"},
        {"0", "0 bytes"},
        {"0K", "0 bytes"},
    };
    for (const auto& [text, reason] : cases) {
        const parsed_size parsed = parse_size(text);
        EXPECT_NE(parsed.reason.find(reason), std::string::npos)
            << '"' << text << "\" gives \"" << parsed.reason << '"';
    }
}

TEST(FormatSize, ShowsTheLargestUnitToATenth) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {512, "512 bytes"},
        {1023, "1023 bytes"},
        {kib, "1 KiB"},
        {kib + 51, "1 KiB"},    // 1.0498
        {kib + 52, "1.1 KiB"},  // 1.0508
        {1536, "1.5 KiB"},
        {mib - kib - 52, "1022.9 KiB"},
        {mib - 1, "1 MiB"},  // 1023.999 KiB rounds up into the next unit
        {64 * mib, "64 MiB"},
        {1288490189, "1.2 GiB"},
        {gib * 1024 * 5 / 2, "2.5 TiB"},
        {std::uint64_t{1} << 60U, "1 EiB"},
        {max, "16 EiB"},
    };
    for (const auto& [bytes, shown] : cases) {
        EXPECT_EQ(format_size(bytes), shown) << bytes;
    }
}

// Over random sizes of every magnitude: the figure shown, times its unit,
// is within a twentieth of a unit of the size.
TEST(FormatSize, IsWithinAHalfTenthOfTheSize) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bytes = random() >> (random() % 64);
        const std::string shown = format_size(bytes);
        const std::size_t space = shown.find(' ');
        const std::string unit = shown.substr(space + 1);
        const long double figure = std::stold(shown.substr(0, space));
        const std::vector<std::string> units = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
        long double size_of_unit = 1;
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (unit == units[u]) {
                size_of_unit = std::ldexp(1.0L, 10 * static_cast<int>(u + 1));
            }
        }
        ASSERT_LE(std::fabs(figure * size_of_unit - static_cast<long double>(bytes)),
                  size_of_unit / 20 * (1 + 1e-12L))  // halves round up
            << bytes << " shown as " << shown;
    }
}

struct budget_case {
    const char* label;
    std::vector<sized_file> files;
    std::optional<std::uint64_t> max_size;
    std::optional<std::uint64_t> max_file_size;
    std::vector<std::string> lines;
};

TEST(OverBudget, NamesTheLibraryAndItsLargestFiles) {
    const std::vector<sized_file> seven = {
        {"a.bin", 10 * mib}, {"b.bin", 20 * mib}, {"c.bin", 700},         {"d.bin", 20 * mib},
        {"e.bin", 1},        {"f.bin", 5 * gib},  {"g.bin", 3 * mib / 2},
    };
    const std::vector<budget_case> cases = {
        {"no budgets", seven, std::nullopt, std::nullopt, {}},
        {"within both", seven, 6 * gib, 5 * gib, {}},
        {"exactly at both", {{"a", 64 * mib}}, 64 * mib, 64 * mib, {}},
        {"no files", {}, 1, 1, {}},
        {"the library over",
         seven,
         64 * mib,
         std::nullopt,
         {"web: 5.1 GiB over the budget of 64 MiB", "  f.bin: 5 GiB", "  b.bin: 20 MiB",
          "  d.bin: 20 MiB", "  a.bin: 10 MiB", "  g.bin: 1.5 MiB", "  and 2 more files"}},
        {"one file more than five",
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}},
         20,
         std::nullopt,
         {"web: 21 bytes over the budget of 20 bytes", "  f: 6 bytes", "  e: 5 bytes",
          "  d: 4 bytes", "  c: 3 bytes", "  b: 2 bytes", "  and 1 more file"}},
        {"files over",
         seven,
         std::nullopt,
         kib,
         {"web: 5 files over the budget of 1 KiB for each file", "  f.bin: 5 GiB",
          "  b.bin: 20 MiB", "  d.bin: 20 MiB", "  a.bin: 10 MiB", "  g.bin: 1.5 MiB"}},
        {"one file over",
         seven,
         std::nullopt,
         10 * gib / 2 - 1,
         {"web: 1 file over the budget of 5 GiB (5368709119 bytes) for each file",
          "  f.bin: 5 GiB (5368709120 bytes)"}},
        {"both over",
         {{"x", 3 * mib}, {"y", 1}},
         mib,
         2 * mib,
         {"web: 3 MiB over the budget of 1 MiB", "  x: 3 MiB", "  y: 1 byte",
          "web: 1 file over the budget of 2 MiB for each file", "  x: 3 MiB"}},
        // A byte over reads as the budget itself: both are given in bytes.
        {"a byte over",
         {{"a", 32 * mib}, {"b", 32 * mib + 1}},
         64 * mib,
         std::nullopt,
         {"web: 64 MiB (67108865 bytes) over the budget of 64 MiB (67108864 bytes)", "  b: 32 MiB",
          "  a: 32 MiB"}},
        {"names that would split a line",
         {{"a\nb", 2}, {"c", 1}},
         std::nullopt,
         1,
         {"web: 1 file over the budget of 1 byte for each file", "  'a'$'\\n''b': 2 bytes"}},
    };
    for (const budget_case& c : cases) {
        EXPECT_EQ(over_budget("web", c.files, c.max_size, c.max_file_size), c.lines) << c.label;
    }
    EXPECT_EQ(over_budget("lib\t1", {{"a", 2}}, 1, std::nullopt).front(),
              "'lib'$'\\t''1': 2 bytes over the budget of 1 byte");
}

// Sizes that together pass 2^64 bytes are over any budget, not wrapped
// round to a small sum.
TEST(OverBudget, DoesNotWrapRoundAHugeSum) {
    const std::vector<std::string> lines =
        over_budget("web", {{"a", max}, {"b", 2}}, max - 1, std::nullopt);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "web: 16 EiB (18446744073709551615 bytes) over the budget of 16 EiB "
              "(18446744073709551614 bytes)");
}

}  // namespace
