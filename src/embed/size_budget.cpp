#include "size_budget.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "messages.h"

namespace {

constexpr std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max();

struct suffix {
    std::string_view text;
    unsigned shift;  // the power of 2 it multiplies by
};
constexpr std::array<suffix, 7> suffixes{{
    {"", 0},
    {"K", 10},
    {"KiB", 10},
    {"M", 20},
    {"MiB", 20},
    {"G", 30},
    {"GiB", 30},
}};

constexpr std::array<const char*, 6> units{"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};

std::string quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

// The largest files first, equal sizes by path, so that the lists are the
// same whatever order the files came in.
bool larger(const sized_file* a, const sized_file* b) {
    return a->size != b->size ? a->size > b->size : a->path < b->path;
}

// A size as format_size shows it, followed by its count of bytes.
std::string with_bytes(std::uint64_t bytes) {
    return format_size(bytes) + " (" + std::to_string(bytes) + " bytes)";
}

// The lines that name the largest of `files` (already sorted), up to five,
// and how many others there are. Where a file's size would read the same as
// `budget` (when there is one), it is given in bytes as well, and
// `reads_as_budget` is set.
void list_files(std::vector<std::string>& lines, const std::vector<const sized_file*>& files,
                std::optional<std::uint64_t> budget, bool& reads_as_budget) {
    constexpr std::size_t shown_files = 5;
    const std::size_t shown = std::min(files.size(), shown_files);
    for (std::size_t i = 0; i < shown; ++i) {
        std::string size = format_size(files[i]->size);
        if (budget && size == format_size(*budget)) {
            size = with_bytes(files[i]->size);
            reads_as_budget = true;
        }
        lines.push_back("  " + shown_name(files[i]->path.c_str()) + ": " + size);
    }
    const std::size_t others = files.size() - shown;
    if (others != 0) {
        lines.push_back("  and " + std::to_string(others) +
                        (others == 1 ? " more file" : " more files"));
    }
}

}  // namespace

parsed_size parse_size(std::string_view text) {
    const std::string expected =
        " (a whole number of bytes, alone or followed by K, M or G, or KiB, MiB or GiB)";
    std::size_t end = 0;
    std::uint64_t number = 0;
    bool too_large = false;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        const auto digit = static_cast<std::uint64_t>(text[end] - '0');
        too_large = too_large || number > (max_bytes - digit) / 10;
        number = too_large ? number : number * 10 + digit;
        ++end;
    }
    if (text.empty()) {
        return {0, "no size given" + expected};
    }
    if (text[0] == '-' && end == 0 && text.size() > 1 && text[1] >= '0' && text[1] <= '9') {
        return {0, "a size cannot be negative: " + quoted(text)};
    }
    const std::string_view rest = text.substr(end);
    const auto* found = std::find_if(suffixes.begin(), suffixes.end(),
                                     [&](const suffix& s) { return s.text == rest; });
    if (end == 0 || found == suffixes.end()) {
        return {0, "not a size: " + quoted(text) + expected};
    }
    if (too_large || number > (max_bytes >> found->shift)) {
        return {0, "too large: " + quoted(text) + " is 16 EiB or more"};
    }
    if (number == 0) {
        return {0, "a budget of 0 bytes allows no data (for no budget, leave the option out)"};
    }
    return {number << found->shift, ""};
}

std::string format_size(std::uint64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    // The largest unit the size reaches, then the size in it to the nearest
    // tenth, in integers: the remainder is below the unit (at most 2^60), so
    // ten times it cannot overflow. A size that rounds up to 1024 of a unit
    // is shown as 1 of the next, so that sizes in order read in order.
    std::size_t unit = 0;
    while (unit + 1 < units.size() && bytes >> (10 * (unit + 2)) != 0) {
        ++unit;
    }
    const unsigned shift = 10 * (static_cast<unsigned>(unit) + 1);
    const std::uint64_t size_of_unit = std::uint64_t{1} << shift;
    std::uint64_t whole = bytes >> shift;
    std::uint64_t tenths = ((bytes & (size_of_unit - 1)) * 10 + size_of_unit / 2) >> shift;
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    if (whole == 1024 && unit + 1 < units.size()) {
        whole = 1;
        ++unit;
    }
    std::string shown = std::to_string(whole);
    if (tenths != 0) {
        shown += '.' + std::to_string(tenths);
    }
    return shown + ' ' + units[unit];
}

std::vector<std::string> over_budget(const std::string& name, const std::vector<sized_file>& files,
                                     std::optional<std::uint64_t> max_size,
                                     std::optional<std::uint64_t> max_file_size) {
    std::vector<const sized_file*> largest;
    largest.reserve(files.size());
    std::uint64_t total = 0;
    for (const sized_file& file : files) {
        largest.push_back(&file);
        total = file.size > max_bytes - total ? max_bytes : total + file.size;
    }
    std::sort(largest.begin(), largest.end(), larger);

    const std::string shown = shown_name(name.c_str());
    std::vector<std::string> lines;
    if (max_size && total > *max_size) {
        std::string size = format_size(total);
        std::string budget = format_size(*max_size);
        if (size == budget) {
            size = with_bytes(total);
            budget = with_bytes(*max_size);
        }
        lines.push_back(shown + ": " + size + " over the budget of " + budget);
        bool unused = false;
        list_files(lines, largest, std::nullopt, unused);
    }
    if (max_file_size) {
        std::vector<const sized_file*> over;
        for (const sized_file* file : largest) {
            if (file->size > *max_file_size) {
                over.push_back(file);
            }
        }
        if (!over.empty()) {
            const std::size_t headline = lines.size();
            lines.emplace_back();
            bool reads_as_budget = false;
            list_files(lines, over, *max_file_size, reads_as_budget);
            const std::string budget =
                reads_as_budget ? with_bytes(*max_file_size) : format_size(*max_file_size);
            lines[headline] = shown + ": " + std::to_string(over.size()) +
                              (over.size() == 1 ? " file" : " files") + " over the budget of " +
                              budget + " for each file";
        }
    }
    return lines;
}
