// The manifest: JSON strings for any bytes, and the file's exact bytes.

#include "manifest.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsValidUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {"css/site.css", R"("css/site.css")"},
        {R"(say "hi" \ back\)", R"("say \"hi\" \\ back\\")"},
        {"\0\x01\t\n\r\x1f\x7f "s, R"("\u0000\u0001\u0009\u000a\u000d\u001f\u007f ")"},
        // Valid UTF-8 at the edges of each length, surrogates' neighbours,
        // the last code point, a C1 control and U+2028: all kept.
        {"\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf",
         "\"\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf\""},
        {"\xf0\x90\x80\x80 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xe2\x80\xa8",
         "\"\xf0\x90\x80\x80 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xe2\x80\xa8\""},
    };
    for (const auto& [bytes, json] : cases) {
        EXPECT_EQ(json_string(bytes), json) << bytes;
    }
}

// Each byte that is not part of a valid sequence becomes the escape of its
// value; what follows it is read afresh.
TEST(JsonString, WritesEachInvalidByteAsTheEscapeOfItsValue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xff", R"("\u00ff")"},
        {"a\x80z", R"("a\u0080z")"},
        // Sequences cut short: at the end, before ASCII, four bytes less one.
        {"\xc3", R"("\u00c3")"},
        {"\xe2\x82\x41", R"("\u00e2\u0082A")"},
        {"\xf0\x9f\x98", R"("\u00f0\u009f\u0098")"},
        // Overlong forms of two, three and four bytes.
        {"\xc0\x80\xc1\xbf", R"("\u00c0\u0080\u00c1\u00bf")"},
        {"\xe0\x9f\xbf", R"("\u00e0\u009f\u00bf")"},
        {"\xf0\x8f\xbf\xbf", R"("\u00f0\u008f\u00bf\u00bf")"},
        // Surrogates, a code point past U+10FFFF, leads that begin nothing.
        {"\xed\xa0\x80\xed\xbf\xbf", R"("\u00ed\u00a0\u0080\u00ed\u00bf\u00bf")"},
        {"\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
        {"\xf5\xf8\xfc\xfe", R"("\u00f5\u00f8\u00fc\u00fe")"},
        // A bad lead before a valid euro sign, which is kept.
        {"\xe2\xe2\x82\xac", "\"\\u00e2\xe2\x82\xac\""},
        {"\xc3\"", R"("\u00c3\"")"},
    };
    for (const auto& [bytes, json] : cases) {
        EXPECT_EQ(json_string(bytes), json) << json;
    }
}

const std::vector<manifest_entry>& two_resources() {
    static const std::vector<manifest_entry> resources = {
        {"index.html", 3, sha256_of("abc"), "web/index.html"},
        {R"(a "b".txt)", 0, sha256_of(""), R"(web\a "b".txt)"},
    };
    return resources;
}

const std::string two_resources_manifest =
    "{\n"
    "  \"resources\": [\n"
    "    {\"path\": \"index.html\", \"size\": 3, \"sha256\": "
    "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\", \"source\": "
    "\"web/index.html\"},\n"
    "    {\"path\": \"a \\\"b\\\".txt\", \"size\": 0, \"sha256\": "
    "\"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\", \"source\": "
    "\"web\\\\a \\\"b\\\".txt\"}\n"
    "  ]\n"
    "}\n";

TEST(WriteManifest, WritesOneResourceALineInTheOrderGiven) {
    std::ostringstream out;
    write_manifest(out, two_resources());
    EXPECT_EQ(out.str(), two_resources_manifest);

    std::ostringstream none;
    write_manifest(none, {});
    EXPECT_EQ(none.str(), "{\n  \"resources\": []\n}\n");

    std::ostringstream large;
    write_manifest(large, {{"big", UINT64_MAX, {}, "big"}});
    EXPECT_NE(large.str().find("\"size\": 18446744073709551615,"), std::string::npos);
}

// Digits grouped by the locale, a width and a fill left on the stream: the
// bytes are the same.
struct grouping_thousands : std::numpunct<char> {
    [[nodiscard]] char do_thousands_sep() const override { return ','; }
    [[nodiscard]] std::string do_grouping() const override { return "\3"; }
};

TEST(WriteManifest, IsTheSameWhateverTheStreamsSettings) {
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new grouping_thousands));
    out << std::setw(40) << std::setfill('*') << std::hex << std::uppercase;
    write_manifest(out, {{"big", 1234567, {}, "big"}, two_resources()[0], two_resources()[1]});
    const std::string text = out.str();
    EXPECT_NE(text.find("\"size\": 1234567,"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, 18), "{\n  \"resources\": [");
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
}

}  // namespace
