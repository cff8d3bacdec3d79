#include "options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace {

// The options that take a value, each with what its value is called where it
// is missing. The include-file job takes the first alone; the first four
// name a file or a folder, and an empty name names none.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> value_options{{
    {"--depfile", "a file name"},
    {"--output-dir", "a folder name"},
    {"--base", "a folder name"},
    {"--manifest", "a file name"},
    {"--namespace", "a name"},
    {"--prefix", "a prefix"},
    {"--language", "a language"},
    {"--exclude", "a glob"},
    {"--target-system", "a system name"},
    {"--target-processor", "a processor name"},
    {"--pointer-size", "a number of bytes"},
    {"--align", "a number of bytes"},
    {"--max-size", "a size"},
    {"--max-file-size", "a size"},
}};
constexpr std::size_t include_file_options = 1;
constexpr std::size_t name_options = 4;

// The name of the option that `argument` gives: before its '=', if any.
std::string_view option_name(const std::string& argument) {
    return std::string_view(argument).substr(0, argument.find('='));
}

// The value of the option at arguments[at]: after its '=', or else the next
// argument, moving `at` to it; nothing when there is neither.
std::optional<std::string> option_value(const std::vector<std::string>& arguments,
                                        std::size_t& at) {
    const std::string& argument = arguments[at];
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) {
        return argument.substr(equals + 1);
    }
    if (at + 1 < arguments.size()) {
        return arguments[++at];
    }
    return std::nullopt;
}

// The mistake of an option that needs a value and has none.
std::string needs(std::string_view name, std::string_view value) {
    return "option '" + std::string(name) + "' needs " + std::string(value);
}

// Puts `value` where the option `name` (one of value_options) goes.
void store(embed_options& options, std::string_view name, std::string value) {
    if (name == "--depfile") {
        options.depfile = std::move(value);
    } else if (name == "--output-dir") {
        options.output_dir = std::move(value);
    } else if (name == "--base") {
        options.bases.push_back(std::move(value));
    } else if (name == "--manifest") {
        options.manifest = std::move(value);
    } else if (name == "--namespace") {
        options.name_space = std::move(value);
    } else if (name == "--prefix") {
        options.prefix = std::move(value);
    } else if (name == "--language") {
        options.language = std::move(value);
    } else if (name == "--exclude") {
        options.excludes.push_back(std::move(value));
    } else if (name == "--target-system") {
        options.target_system = std::move(value);
    } else if (name == "--target-processor") {
        options.target_processor = std::move(value);
    } else if (name == "--pointer-size") {
        options.pointer_size = std::move(value);
    } else if (name == "--max-size") {
        options.max_size = std::move(value);
    } else if (name == "--max-file-size") {
        options.max_file_size = std::move(value);
    } else {
        options.alignment = std::move(value);
    }
}

// Reads the option at arguments[at] into `options`, moving `at` to its last
// argument; returns the mistake, or nothing.
std::string read_option(const std::vector<std::string>& arguments, std::size_t& at,
                        embed_options& options) {
    const std::string& argument = arguments[at];
    const std::string_view name = option_name(argument);
    if (name == "--resources") {
        return "'--resources' must come first";
    }
    // The one option of a library that takes no value.
    if (options.resources && argument == "--objects") {
        options.objects = true;
        return {};
    }
    const std::size_t known = options.resources ? value_options.size() : include_file_options;
    std::size_t index = 0;
    while (index < known && value_options[index].first != name) {
        ++index;
    }
    if (index == known) {
        return "unknown option '" + argument + "'";
    }
    std::optional<std::string> value = option_value(arguments, at);
    if (!value || (value->empty() && index < name_options)) {
        return needs(name, value_options[index].second);
    }
    store(options, name, std::move(*value));
    return {};
}

}  // namespace

embed_options parse_options(const std::vector<std::string>& arguments) {
    embed_options options;
    // An option's value is taken whatever it is ("--depfile -h"): it is no
    // request for help.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            break;
        }
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            return options;
        }
        if (argument == "--version") {
            options.version = true;
            return options;
        }
        if (argument == "--resources" ||
            std::any_of(value_options.begin(), value_options.end(),
                        [&argument](const auto& option) { return option.first == argument; })) {
            ++i;
        }
    }

    std::size_t at = 0;
    if (!arguments.empty() && option_name(arguments[0]) == "--resources") {
        options.resources = true;
        // A name that begins with '-' is the next option: the name is missing.
        const std::optional<std::string> name = option_value(arguments, at);
        if (!name || name->empty() || (arguments[0] == "--resources" && (*name)[0] == '-')) {
            options.mistake = needs("--resources", "a library name");
            return options;
        }
        options.name = *name;
        ++at;
    }
    bool options_end = false;
    for (; at < arguments.size() && options.mistake.empty(); ++at) {
        const std::string& argument = arguments[at];
        if (options_end || argument.size() < 2 || argument[0] != '-') {
            options.operands.push_back(argument);
        } else if (argument == "--") {
            options_end = true;
        } else {
            options.mistake = read_option(arguments, at, options);
        }
    }
    if (!options.mistake.empty()) {
        return options;
    }
    if (options.resources && options.output_dir.empty()) {
        options.mistake = "option '--output-dir' is required";
    } else if (options.operands.empty() || (!options.resources && options.operands.size() < 2)) {
        options.mistake = "missing operand";
    } else if (!options.resources && options.operands.size() > 2) {
        options.mistake = "extra operand '" + options.operands[2] + "'";
    }
    return options;
}
