// The naming rules of cquote-embed --resources: resource paths from bases,
// exclusion globs, prefixes and namespaces, as tables of cases.

#include "resource_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An absolute path on this platform: "/a/b" on POSIX, "C:/a/b" on Windows.
fs::path absolute(const std::string& path) {
#ifdef _WIN32
    return fs::path("C:" + path).lexically_normal();
#else
    return fs::path(path).lexically_normal();
#endif
}

TEST(ResourcePath, IsRelativeToTheFirstBaseThatHoldsTheFile) {
    const struct {
        const char* file;
        std::vector<std::string> bases;
        const char* path;
    } cases[] = {
        {"/build/assets/a.txt", {"/build", "/src"}, "assets/a.txt"},
        {"/src/assets/a.txt", {"/build", "/src"}, "assets/a.txt"},
        // A build folder inside the source folder: the first base wins.
        {"/src/build/gen/a.txt", {"/src/build", "/src"}, "gen/a.txt"},
        {"/src/build/gen/a.txt", {"/src", "/src/build"}, "build/gen/a.txt"},
        // A base given with a trailing separator holds the same files.
        {"/src/a/b/c.txt", {"/src/"}, "a/b/c.txt"},
        // Outside every base: the file's name alone.
        {"/elsewhere/deep/a.txt", {"/build", "/src"}, "a.txt"},
        // A folder whose name only begins like the base's is not inside it.
        {"/srcx/a.txt", {"/src"}, "a.txt"},
        // The root as base.
        {"/a/b.txt", {"/"}, "a/b.txt"},
        {"/src/what?\?!.txt", {"/src"}, "what?\?!.txt"},
        {"/src/a b/c d.txt", {"/src"}, "a b/c d.txt"},
    };
    for (const auto& test : cases) {
        std::vector<fs::path> bases;
        for (const std::string& base : test.bases) {
            bases.push_back(absolute(base));
        }
        EXPECT_EQ(resource_path(absolute(test.file), bases), test.path) << test.file;
    }
}

TEST(BasesLeftOut, AreTheBasesBeforeTheOneThatHoldsTheWalkedFolder) {
    const struct {
        const char* folder;
        std::vector<std::string> bases;
        std::vector<std::string> left_out;
    } cases[] = {
        // A build folder inside the source folder, given first: a walk of the
        // source folder leaves it out, a walk inside it does not.
        {"/src", {"/src/build", "/src"}, {"/src/build"}},
        {"/src/assets", {"/src/build", "/src"}, {"/src/build"}},
        {"/src/build/gen", {"/src/build", "/src"}, {}},
        {"/src/build", {"/src/build", "/src"}, {}},
        // Given after the base that holds the walk, a base is walked.
        {"/src", {"/src", "/src/gen"}, {}},
        // The build folder beside the source folder, and bases written with
        // a trailing separator.
        {"/src/assets", {"/build/", "/src/"}, {"/build"}},
        // No base holds the walk: nothing is left out.
        {"/elsewhere", {"/src/build", "/src"}, {}},
    };
    for (const auto& test : cases) {
        std::vector<fs::path> bases;
        for (const std::string& base : test.bases) {
            bases.push_back(absolute(base));
        }
        std::vector<fs::path> expected;
        for (const std::string& base : test.left_out) {
            expected.push_back(absolute(base));
        }
        EXPECT_EQ(bases_left_out(absolute(test.folder), bases), expected) << test.folder;
    }
}

TEST(GlobMatches, StarsStayInAFolderNameAndDoubleStarsSpanFolders) {
    const struct {
        const char* glob;
        const char* path;
        bool matches;
    } cases[] = {
        {"a.txt", "a.txt", true},
        {"a.txt", "b/a.txt", false},
        {"*.txt", "a.txt", true},
        {"*.txt", "b/a.txt", false},
        {"*.txt", ".txt", true},
        {"*", "", true},
        {"?", "", false},
        {"a?c", "abc", true},
        {"a?c", "a/c", false},
        {"a*c", "a/c", false},
        {"a*c", "abbbc", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"**/*.map", "app.js.map", true},
        {"**/*.map", "js/app.js.map", true},
        {"**/*.map", "js/deep/app.js.map", true},
        {"**/*.map", "js/app.js", false},
        {"docs/**", "docs/a", true},
        {"docs/**", "docs/a/b/c", true},
        {"docs/**", "docsx/a", false},
        {"a/**/b", "a/b", true},
        {"a/**/b", "a/x/b", true},
        {"a/**/b", "a/x/y/b", true},
        {"a/**/b", "a/xb", false},
        {"a/**/b", "ab", false},
        {"a**b", "a/x/b", true},
        {"a**b", "ab", true},
        {"**", "a/b/c", true},
        {"**.txt", "a/b.txt", true},
        {"web/*/x", "web/a/x", true},
        {"web/*/x", "web/a/b/x", false},
        // No other character is special.
        {"[ab].txt", "a.txt", false},
        {"[ab].txt", "[ab].txt", true},
        {"a\\*", "a\\b", true},
        // '?' is one character: a whole UTF-8 sequence, else a byte.
        {"?.txt", "\xc3\xa9.txt", true},
        {"a?b",
         "a\xe2\x82\xac"
         "b",
         true},
        {"a?b",
         "a\xf0\x9f\x98\x80"
         "b",
         true},
        {"a??b",
         "a\xc3\xa9"
         "b",
         false},
        {"a??b", "a\xc3(b", true},
        {"a?b",
         "a\xff"
         "b",
         true},
        // Bytes that are not ASCII match themselves.
        {"\xc3\xa9*", "\xc3\xa9t\xc3\xa9", true},
        {"*\xff", "a\xff", true},
        {"*\xff", "a\xfe", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(glob_matches(test.glob, test.path), test.matches)
            << "glob " << test.glob << ", path " << test.path;
    }
}

TEST(GlobMatches, ManyStarsTakeTimeInProportionToTheSizes) {
    // Backtracking would take 2^40 steps here.
    const std::string glob = std::string(40, '*') + std::string(40, 'a') + "b";
    EXPECT_FALSE(glob_matches(glob, std::string(200, 'a')));
    EXPECT_TRUE(glob_matches(glob, std::string(200, 'a') + "b"));
}

TEST(PrefixFault, RefusesWhatIsNotFolderNames) {
    const struct {
        const char* prefix;
        bool good;
    } cases[] = {
        {"www", true},   {"www/static", true}, {"a.b/c..d", true}, {"web assets", true},
        {"", false},     {"/www", false},      {"www/", false},    {"a//b", false},
        {".", false},    {"..", false},        {"a/./b", false},   {"a/../b", false},
        {"a/..", false}, {"a;b", false},       {"a\nb", false},    {"a\rb", false},
        {"a\\b", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(prefix_fault(test.prefix).empty(), test.good) << "prefix " << test.prefix;
    }
}

TEST(Identifiers, NamespacesAreCIdentifiersMadeFromTheName) {
    const struct {
        const char* name;
        const char* identifier;
    } cases[] = {
        {"assets", "assets"},     {"web-assets", "web_assets"}, {"web_assets", "web_assets"},
        {"my.lib+2", "my_lib_2"}, {"3d-models", "_3d_models"},  {"\xc3\xa9t\xc3\xa9", "__t__"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(identifier_of(test.name), test.identifier) << test.name;
        EXPECT_TRUE(is_identifier(identifier_of(test.name))) << test.name;
    }
    for (const char* name : {"", "3d", "a-b", "a b", "a.b", "\xc3\xa9"}) {
        EXPECT_FALSE(is_identifier(name)) << name;
    }
    for (const char* name : {"a", "_", "_3d", "Web_Assets9"}) {
        EXPECT_TRUE(is_identifier(name)) << name;
    }
}

TEST(LibraryNameFault, RefusesNamesThatHideSystemHeaders) {
    for (const char* name : {"string", "stdio", "stddef", "strings", "String", "WINDOWS", "unistd",
                             "pthread", "intrin", "malloc"}) {
        EXPECT_NE(library_name_fault(name), "") << name;
    }
    for (const char* name : {"assets", "strings2", "my.string", "web-assets", "std"}) {
        EXPECT_EQ(library_name_fault(name), "") << name;
    }
}

TEST(NamespaceFault, RefusesKeywordsReservedNamesAndTheStandardLibrarys) {
    const struct {
        const char* ns;
        const char* fault;  // how the reason begins, "" for none
    } cases[] = {
        {"int", "is a keyword"},
        {"class", "is a keyword"},
        {"new", "is a keyword"},
        {"default", "is a keyword"},
        {"and", "is a keyword"},
        {"char8_t", "is a keyword"},
        {"_Bool", "is reserved"},
        {"__x", "is reserved"},
        {"a__b", "is reserved"},
        {"_lower", "is reserved"},
        {"linux", "is a macro"},
        {"unix", "is a macro"},
        {"main", "is a name of"},
        {"size_t", "is a name of"},
        {"std", "is a name of"},
        {"strcmp", "is a name of"},
        {"NULL", "is a name of"},
        {"assets", ""},
        {"web_assets", ""},
        {"Int", ""},
        {"x_", ""},
        {"final", ""},
        {"stdlib", ""},
    };
    for (const auto& test : cases) {
        const std::string fault = namespace_fault(test.ns);
        EXPECT_EQ(fault.rfind(test.fault, 0), 0U) << test.ns << ": " << fault;
        EXPECT_EQ(fault.empty(), test.fault[0] == '\0') << test.ns << ": " << fault;
    }
}

}  // namespace
