// cquote-embed's command line, read by one parser for both jobs: a table of
// argument vectors, each with what the parser makes of it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace {

std::string joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        text += (text.empty() ? "" : ",") + value;
    }
    return "(" + text + ")";
}

std::string value_or_dash(const std::optional<std::string>& value) {
    return value ? "'" + *value + "'" : "-";
}

// What the parser read, in one line: the mistake alone when there is one,
// else the job and every field that it reads.
std::string described(const embed_options& options) {
    if (options.help || options.version) {
        return options.help ? "help" : "version";
    }
    if (!options.mistake.empty()) {
        return "mistake: " + options.mistake;
    }
    if (!options.resources) {
        return "include depfile=" + options.depfile + " operands=" + joined(options.operands);
    }
    return "resources name=" + options.name + " namespace=" + value_or_dash(options.name_space) +
           " prefix=" + value_or_dash(options.prefix) + " language=" + options.language +
           " bases=" + joined(options.bases) + " excludes=" + joined(options.excludes) +
           " depfile=" + options.depfile + " output-dir=" + options.output_dir +
           " operands=" + joined(options.operands) +
           (options.manifest.empty() ? "" : " manifest=" + options.manifest);
}

struct Case {
    std::vector<std::string> arguments;
    std::string expected;
};

TEST(ParseOptions, ReadsBothJobsAndNamesTheFirstMistake) {
    const std::string library = "resources name=lib namespace=- prefix=- language=c bases=() ";
    const std::vector<Case> cases = {
        // Help and version: the first of them, wherever it stands before
        // "--", over every mistake.
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"in", "out", "extra", "-h"}, "help"},
        {{"--resources", "--bogus", "--help"}, "help"},
        {{"--depfile", "x", "--version"}, "version"},
        {{"--version", "--help"}, "version"},
        {{"--", "--help", "out"}, "include depfile= operands=(--help,out)"},

        // The include file.
        {{"in", "out"}, "include depfile= operands=(in,out)"},
        {{"--depfile", "d", "in", "out"}, "include depfile=d operands=(in,out)"},
        {{"in", "--depfile=d=e", "out"}, "include depfile=d=e operands=(in,out)"},
        {{"--depfile", "-x", "in", "out"}, "include depfile=-x operands=(in,out)"},
        // An option's value is taken whatever it is: no request for help.
        {{"--depfile", "-h", "in", "out"}, "include depfile=-h operands=(in,out)"},
        {{"--depfile", "--version", "in", "out"}, "include depfile=--version operands=(in,out)"},
        {{"--resources", "-h", "--output-dir", "o", "p"},
         "mistake: option '--resources' needs a library name"},
        {{"--resources", "lib", "--namespace", "--help", "--output-dir", "o", "p"},
         "resources name=lib namespace='--help' prefix=- language=c bases=() excludes=() "
         "depfile= output-dir=o operands=(p)"},
        {{"--depfile=-h", "-h", "out"}, "help"},
        {{"--depfile", "a", "--depfile", "b", "in", "out"}, "include depfile=b operands=(in,out)"},
        {{"-", ""}, "include depfile= operands=(-,)"},
        {{"--", "-in", "--"}, "include depfile= operands=(-in,--)"},
        {{}, "mistake: missing operand"},
        {{"in"}, "mistake: missing operand"},
        {{"in", "out", "x", "y"}, "mistake: extra operand 'x'"},
        {{"in", "out", "--depfile"}, "mistake: option '--depfile' needs a file name"},
        {{"--depfile=", "in", "out"}, "mistake: option '--depfile' needs a file name"},
        {{"--depfile", "", "in", "out"}, "mistake: option '--depfile' needs a file name"},
        {{"--bogus", "in", "out"}, "mistake: unknown option '--bogus'"},
        {{"in", "out", "--depfilex=d"}, "mistake: unknown option '--depfilex=d'"},
        {{"--namespace", "ns", "in", "out"}, "mistake: unknown option '--namespace'"},
        {{"in", "out", "--resources", "lib"}, "mistake: '--resources' must come first"},

        // The resource library.
        {{"--resources", "lib", "--output-dir", "o", "p"},
         library + "excludes=() depfile= output-dir=o operands=(p)"},
        {{"--resources=lib", "p", "--output-dir=o", "q"},
         library + "excludes=() depfile= output-dir=o operands=(p,q)"},
        {{"--resources",
          "lib",
          "--namespace",
          "a",
          "--namespace=b",
          "--prefix",
          "x/y",
          "--language=c++",
          "--base",
          "b1",
          "--base=b2",
          "--exclude",
          "*.map",
          "--exclude=",
          "--depfile",
          "d",
          "--output-dir",
          "o",
          "--",
          "--p",
          "-"},
         "resources name=lib namespace='b' prefix='x/y' language=c++ bases=(b1,b2) "
         "excludes=(*.map,) depfile=d output-dir=o operands=(--p,-)"},
        // Values that are the library's to check.
        {{"--resources=-x", "--prefix=", "--namespace", "", "--language=", "--output-dir=o", "p"},
         "resources name=-x namespace='' prefix='' language= bases=() excludes=() depfile= "
         "output-dir=o operands=(p)"},
        {{"--resources", "lib", "--manifest", "m.json", "--output-dir", "o", "p"},
         library + "excludes=() depfile= output-dir=o operands=(p) manifest=m.json"},
        {{"--resources", "lib", "--manifest=-", "--output-dir", "o", "p"},
         library + "excludes=() depfile= output-dir=o operands=(p) manifest=-"},
        {{"--resources", "lib", "--manifest=", "--output-dir", "o", "p"},
         "mistake: option '--manifest' needs a file name"},
        {{"--manifest", "m.json", "in", "out"}, "mistake: unknown option '--manifest'"},
        {{"--resources"}, "mistake: option '--resources' needs a library name"},
        {{"--resources", "--output-dir", "o", "p"},
         "mistake: option '--resources' needs a library name"},
        {{"--resources=", "--output-dir", "o", "p"},
         "mistake: option '--resources' needs a library name"},
        {{"--resources", "lib", "p"}, "mistake: option '--output-dir' is required"},
        {{"--resources", "lib"}, "mistake: option '--output-dir' is required"},
        {{"--resources", "lib", "--output-dir", "o"}, "mistake: missing operand"},
        {{"--resources", "lib", "--output-dir", "", "p"},
         "mistake: option '--output-dir' needs a folder name"},
        {{"--resources", "lib", "--output-dir", "o", "p", "--base"},
         "mistake: option '--base' needs a folder name"},
        {{"--resources", "lib", "--base=", "--output-dir", "o", "p"},
         "mistake: option '--base' needs a folder name"},
        {{"--resources", "lib", "--depfile", "", "--output-dir", "o", "p"},
         "mistake: option '--depfile' needs a file name"},
        {{"--resources", "lib", "p", "--namespace"}, "mistake: option '--namespace' needs a name"},
        {{"--resources", "lib", "p", "--prefix"}, "mistake: option '--prefix' needs a prefix"},
        {{"--resources", "lib", "p", "--language"},
         "mistake: option '--language' needs a language"},
        {{"--resources", "lib", "p", "--exclude"}, "mistake: option '--exclude' needs a glob"},
        {{"--resources", "lib", "--bogus", "--exclude"}, "mistake: unknown option '--bogus'"},
        {{"--resources", "lib", "--output-dir", "o", "p", "--resources", "lib"},
         "mistake: '--resources' must come first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        EXPECT_EQ(described(parse_options(c.arguments)), c.expected);
    }
}

// Object mode's options: --objects alone takes no value (the next argument
// stays an operand), the target's options take one each, and only the
// library job knows them.
TEST(ParseOptions, ReadsObjectMode) {
    struct object_case {
        std::vector<std::string> arguments;
        std::string expected;  // objects system processor pointers | operands, or the mistake
    };
    const auto read = [](const embed_options& options) {
        if (!options.mistake.empty()) {
            return "mistake: " + options.mistake;
        }
        return std::string(options.objects ? "objects" : "-") + " " + options.target_system + " " +
               options.target_processor + " " + options.pointer_size + " | " +
               joined(options.operands);
    };
    const std::vector<object_case> cases = {
        {{"--resources", "lib", "--output-dir", "o", "p"}, "-    | (p)"},
        {{"--resources", "lib", "--objects", "p", "--output-dir", "o"}, "objects    | (p)"},
        {{"--resources", "lib", "--objects", "--target-system", "Windows",
          "--target-processor=ARM64", "--pointer-size", "8", "--output-dir", "o", "p"},
         "objects Windows ARM64 8 | (p)"},
        {{"--resources", "lib", "--output-dir", "o", "p", "--pointer-size"},
         "mistake: option '--pointer-size' needs a number of bytes"},
        {{"--resources", "lib", "--objects=yes", "--output-dir", "o", "p"},
         "mistake: unknown option '--objects=yes'"},
        {{"--objects", "in", "out"}, "mistake: unknown option '--objects'"},
        {{"--target-system", "Linux", "in", "out"}, "mistake: unknown option '--target-system'"},
    };
    for (const object_case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        EXPECT_EQ(read(parse_options(c.arguments)), c.expected);
    }
}

// --align takes its value as given, which the library job checks (a power of
// two from 1 to 4096); given twice, the last wins. Not given, it is none,
// and the job's default holds; only the library job knows it.
TEST(ParseOptions, ReadsAlignment) {
    struct alignment_case {
        std::vector<std::string> arguments;
        std::string expected;  // the value, "-" for none, or the mistake
    };
    const auto read = [](const embed_options& options) {
        return options.mistake.empty() ? value_or_dash(options.alignment)
                                       : "mistake: " + options.mistake;
    };
    const std::vector<alignment_case> cases = {
        {{"--resources", "lib", "--output-dir", "o", "p"}, "-"},
        {{"--resources", "lib", "--align", "64", "--output-dir", "o", "p"}, "'64'"},
        {{"--resources", "lib", "--align=4096", "--output-dir", "o", "p"}, "'4096'"},
        {{"--resources", "lib", "--align=3", "--output-dir", "o", "p"}, "'3'"},
        {{"--resources", "lib", "--align=", "--output-dir", "o", "p"}, "''"},
        {{"--resources", "lib", "--align", "16", "--align", "1", "--output-dir", "o", "p"}, "'1'"},
        {{"--resources", "lib", "--output-dir", "o", "p", "--align"},
         "mistake: option '--align' needs a number of bytes"},
        {{"--align", "16", "in", "out"}, "mistake: unknown option '--align'"},
    };
    for (const alignment_case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        EXPECT_EQ(read(parse_options(c.arguments)), c.expected);
    }
}

// --max-size and --max-file-size take their values as given, which the
// library job reads as sizes; each is its own, and the last of one wins.
TEST(ParseOptions, ReadsBudgets) {
    struct budget_case {
        std::vector<std::string> arguments;
        std::string expected;  // both values ("-" for none), or the mistake
    };
    const auto read = [](const embed_options& options) {
        return options.mistake.empty()
                   ? value_or_dash(options.max_size) + " " + value_or_dash(options.max_file_size)
                   : "mistake: " + options.mistake;
    };
    const std::vector<budget_case> cases = {
        {{"--resources", "lib", "--output-dir", "o", "p"}, "- -"},
        {{"--resources", "lib", "--max-size", "64M", "--output-dir", "o", "p"}, "'64M' -"},
        {{"--resources", "lib", "--max-file-size=1K", "--output-dir", "o", "p"}, "- '1K'"},
        {{"--resources", "lib", "--max-size=2G", "--max-file-size", "512", "--output-dir", "o",
          "p"},
         "'2G' '512'"},
        {{"--resources", "lib", "--max-size", "1", "--max-size", "2", "--output-dir", "o", "p"},
         "'2' -"},
        {{"--resources", "lib", "--max-size=", "--output-dir", "o", "p"}, "'' -"},
        {{"--resources", "lib", "--output-dir", "o", "p", "--max-file-size"},
         "mistake: option '--max-file-size' needs a size"},
        {{"--max-size", "1K", "in", "out"}, "mistake: unknown option '--max-size'"},
    };
    for (const budget_case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        EXPECT_EQ(read(parse_options(c.arguments)), c.expected);
    }
}

}  // namespace
