// Reading XML property lists: plistlib fixtures read back exactly; faults give empty results.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "IoTestSupport.h"
#include "eng/PropertyList.h"

using eng::Value;
using eng::ValueDict;
namespace PL = eng::PropertyList;

namespace {

// Also serves as a faulty path further down, where a folder is given in place of a file.
const std::string kData = SL_TEST_DATA_DIR;

// Two lowercase digits per byte, so "A" becomes "41". A string with line breaks thereby still
// takes a single line of the listing.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Read as unsigned: where `char` is signed, the bytes of Cyrillic UTF-8 text are negative, and
    // the shift would give a negative index into `digits`.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The same listing make_plist_fixtures.py writes next to each fixture.
void flatten(const Value& v, std::vector<std::string>& out) {
    // Containers write their size before their contents, which keeps the nesting unambiguous
    // without closing marks. A dictionary with key "a" holding the array ["x"] gives "D 1", "K
    // 61", "A 1", "S 78".
    if (v.isDict()) {
        out.push_back("D " + std::to_string(v.asDict().size()));
        // Entries come in the dictionary's own order, so the comparison with the expected listing
        // checks the order of keys too.
        for (const auto& [key, item] : v.asDict()) {
            out.push_back("K " + hex(key));
            flatten(item, out);
        }
    } else if (v.isArray()) {
        out.push_back("A " + std::to_string(v.asArray().size()));
        for (const Value& item : v.asArray()) flatten(item, out);
    } else {
        // Numbers, booleans, dates and binary data arrive here as well, since the reader turns
        // every leaf into text.
        out.push_back("S " + hex(v.asString()));
    }
}

std::vector<std::string> expectedListing(const std::string& name) {
    // A file that cannot be opened gives an empty list rather than an error; the caller has to
    // check for that.
    std::ifstream in(kData + "/" + name + ".expected");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

}  // namespace

TEST(PropertyList, PlistlibFixturesReadBackExactly) {
    for (const char* name : {"nested", "array_root"}) {
        auto value = PL::readFile(kData + "/" + name + ".plist");
        // Must stop the test on failure, because `*value` below is undefined for an empty
        // optional.
        ASSERT_TRUE(value.has_value()) << name;
        std::vector<std::string> listing;
        flatten(*value, listing);
        std::vector<std::string> expected = expectedListing(name);
        // `flatten` writes at least one line for any value, so an empty list here means the
        // expected file is missing or blank, not that the reader is wrong.
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_EQ(listing, expected) << name;
    }
}

TEST(PropertyList, PlistlibValuesArriveAsText) {
    ValueDict d = PL::readDictionary(kData + "/nested.plist");
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.stringFor("russian"), "Привет, мир! Ёлка и щи");
    EXPECT_EQ(d.stringFor("ключ"), "значение");
    EXPECT_EQ(d.stringFor("escaped"), "a < b && c > d; \"quoted\" 'single'");
    // Entities are decoded exactly once. What looks like a tag or an entity after that is plain
    // text and has to stay.
    EXPECT_EQ(d.stringFor("markup"), "<string>not a tag</string> &amp; not an entity");
    EXPECT_EQ(d.stringFor("multiline"), "line one\nline two\n\tindented");
    EXPECT_EQ(d.stringFor("spaces"), "   ");
    EXPECT_EQ(d.stringFor("padded"), "  both sides  ");
    // `stringFor` answers "" for an absent key too, so only `has` proves that the empty string was
    // really read.
    ASSERT_TRUE(d.has("empty"));
    EXPECT_EQ(d.stringFor("empty"), "");

    const eng::ValueArray* ints = d.arrayFor("integers");
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->at(4).asString(), "2147483647");
    // Integers are kept as their digits. This value and the next are the largest signed and
    // unsigned 64-bit numbers, which a conversion to `int` on reading would have destroyed.
    EXPECT_EQ(ints->at(7).asString(), "9223372036854775807");
    EXPECT_EQ(ints->at(9).asString(), "18446744073709551615");
    EXPECT_EQ(ints->at(2).asInt(), -1);
    const eng::ValueArray* reals = d.arrayFor("reals");
    ASSERT_NE(reals, nullptr);
    EXPECT_EQ(reals->at(4).asString(), "1e-07");
    EXPECT_FLOAT_EQ(reals->at(2).asFloat(), -2.25f);

    const ValueDict* flags = d.dictFor("flags");
    ASSERT_NE(flags, nullptr);
    // The elements for true and false carry no text of their own; they are stored as these words,
    // which `boolFor` then understands.
    EXPECT_EQ(flags->stringFor("yes"), "true");
    EXPECT_EQ(flags->stringFor("no"), "false");
    EXPECT_TRUE(flags->boolFor("yes"));
    EXPECT_FALSE(flags->boolFor("no"));

    EXPECT_EQ(d.arrayFor("dates")->at(0).asString(), "2013-05-17T10:30:00Z");
    std::string blob = d.stringFor("blob");
    // The blob holds each byte value once, starting with zero. Code that took it for a C string
    // would cut it to nothing, so the size is checked before the bytes are indexed.
    ASSERT_EQ(blob.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(blob[i]), i);

    ASSERT_NE(d.dictFor("emptyDict"), nullptr);
    EXPECT_TRUE(d.dictFor("emptyDict")->empty());
    ASSERT_NE(d.arrayFor("emptyArray"), nullptr);
    EXPECT_TRUE(d.arrayFor("emptyArray")->empty());

    const ValueDict* geometry = d.dictFor("geometry");
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(eng::pointFromString(geometry->stringFor("position")), eng::Vec2(10, 20));
    EXPECT_EQ(eng::sizeFromString(geometry->stringFor("size")), eng::Size(30.5f, 40));
    EXPECT_EQ(eng::rectFromString(geometry->stringFor("rect")), eng::Rect(1, 2, 3, 4));

    // Forty levels down, the leaf is still there.
    const ValueDict* level = &d;
    // The outermost level has its own key; from the second step on, each level hangs under
    // "child".
    const char* key = "deepDict";
    int depth = 0;
    // The walk ends when `dictFor` finds no further dictionary and returns null. "deepDict" itself
    // counts as level 1, so the leaf sits at depth 40.
    while (const ValueDict* next = level->dictFor(key)) {
        level = next;
        key = "child";
        ++depth;
    }
    EXPECT_EQ(depth, 40);
    EXPECT_EQ(level->stringFor("leaf"), "bottom");
    EXPECT_EQ(level->intFor("level"), 40);
}

TEST(PropertyList, EmptyElementsAndOtherXmlForms) {
    auto v =
        PL::parse(wrap("<dict><key>s</key><string/><key>d</key><dict/><key>a</key><array/>"
                       "<key>cdata</key><string><![CDATA[<raw> & text]]></string>"
                       "<key>refs</key><string>&#1055;&#x0440;&#1080; &lt;&gt;&amp;&quot;&apos;</string>"
                       "<key>mixed</key><string>a<![CDATA[b]]>c</string>"
                       "<key>blank</key><string> </string>"
                       "<key>num</key><integer> 12 </integer>"
                       "<key>data</key><data>\n\tQUJD\n\tRA==\n</data></dict>"));
    ASSERT_TRUE(v.has_value());
    const ValueDict& d = v->asDict();
    // An empty element must be present as a string. `stringFor` alone could not tell that from a
    // missing key.
    ASSERT_TRUE(d.find("s") && d.find("s")->isString());
    EXPECT_EQ(d.stringFor("s"), "");
    ASSERT_NE(d.dictFor("d"), nullptr);
    ASSERT_NE(d.arrayFor("a"), nullptr);
    EXPECT_EQ(d.stringFor("cdata"), "<raw> & text");
    // Decimal 1055, hexadecimal 0440 and decimal 1080 are the three Cyrillic letters; the five
    // named entities follow.
    EXPECT_EQ(d.stringFor("refs"), "При <>&\"'");
    EXPECT_EQ(d.stringFor("mixed"), "abc");
    EXPECT_EQ(d.stringFor("blank"), " ");
    // Spaces around a number are dropped, while the `blank` string above keeps its single space.
    EXPECT_EQ(d.stringFor("num"), "12");
    // Base64 may be spread over lines and indented: "QUJD" decodes to "ABC" and "RA==" to "D",
    // with the whitespace skipped.
    EXPECT_EQ(d.stringFor("data"), "ABCD");
    // Comments and the document type are not values.
    auto commented = PL::parse(
        "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"x\"><!-- c -->"
        "<plist><!-- c --><array><!-- c --><string>x</string></array></plist>");
    ASSERT_TRUE(commented.has_value());
    ASSERT_EQ(commented->asArray().size(), 1u);
    EXPECT_EQ(commented->asArray()[0].asString(), "x");
}

TEST(PropertyList, DuplicateKeysKeepTheFirstPlaceAndTheLastValue) {
    auto v =
        PL::parse(wrap("<dict><key>a</key><string>1</string><key>b</key><string>2</string>"
                       "<key>a</key><string>3</string></dict>"));
    ASSERT_TRUE(v.has_value());
    // The second "a" replaces "1" by "3" in the existing entry, so the dictionary ends with two
    // entries, "a" still before "b".
    ASSERT_EQ(v->asDict().size(), 2u);
    EXPECT_EQ(v->asDict().entries()[0].first, "a");
    EXPECT_EQ(v->asDict().stringFor("a"), "3");
}

TEST(PropertyList, FaultyDocumentsAreLoggedAndGiveNothing) {
    // clang-format off
    struct Case {
        const char* xml;
        // Part of the message that tells the cause. Some faults need several rows: a key lacks a
        // value both at the end of the dictionary and before another key, and base64 fails on a
        // foreign character, an incomplete group or data after the padding.
        const char* logged;
    } cases[] = {
        {"", "malformed XML"},
        {"<plist><dict>", "malformed XML"},
        {"<plist><string>a</plist>", "malformed XML"},
        {"<html><dict/></html>", "not <plist>"},
        {"just text", "malformed XML"},
        {"<plist/>", "holds no value"},
        {"<plist><string>a</string><string>b</string></plist>", "more than one value"},
        {"<plist><dict><key>a</key></dict></plist>", "key \"a\" has no value"},
        {"<plist><dict><key>a</key><key>b</key><string/></dict></plist>", "key \"a\" has no value"},
        {"<plist><dict><string>x</string></dict></plist>", "where a <key> was expected"},
        {"<plist><array><widget/></array></plist>", "unknown element <widget>"},
        {"<plist><data>QUJ*</data></plist>", "bad base64"},
        {"<plist><data>Q</data></plist>", "bad base64"},
        {"<plist><data>QQ==QQ==</data></plist>", "bad base64"},
    };
    // clang-format on
    for (const auto& c : cases) {
        iotest::LogLines log;
        auto v = PL::parse(c.xml, "case.plist");
        EXPECT_FALSE(v.has_value()) << c.xml;
        // One fault gives one line; a parser that went on after the first error would log more.
        ASSERT_EQ(log.lines().size(), 1u) << c.xml;
        // The second argument of `parse` is only a name for the message here, as the text is
        // passed in directly.
        EXPECT_NE(log.lines()[0].find("PropertyList: case.plist: "), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << c.xml << " -> " << log.lines()[0];
    }
}

TEST(PropertyList, FaultyFilesAreLoggedAndGiveEmptyDictionaries) {
    // clang-format off
    struct Case {
        // A `std::string` and not a `const char*`, because most rows are built by concatenation
        // and a pointer into such a temporary would dangle.
        std::string path;
        const char* logged;
    } cases[] = {
        {kData + "/truncated.plist", "malformed XML"},
        {kData + "/not_a_plist.plist", "not <plist>"},
        {kData + "/key_without_value.plist", "key \"b\" has no value"},
        {kData + "/array_root.plist", "not a dictionary"},
        {kData + "/no_such_file.plist", "cannot find"},
        {"no_such_file.plist", "cannot find"},  // a bare name keeps its name in the message
        {kData, "cannot find"},  // a folder
        {"", "no file name given"},
    };
    // clang-format on
    for (const auto& c : cases) {
        iotest::LogLines log;
        ValueDict d = PL::readDictionary(c.path);
        // The returned dictionary is the same for every fault, and also for a valid empty file;
        // only the log line tells the cause.
        EXPECT_TRUE(d.empty()) << c.path;
        EXPECT_EQ(log.lines().size(), 1u) << c.path;
        EXPECT_TRUE(log.contains(c.logged)) << c.path;
        EXPECT_TRUE(log.contains(c.path)) << c.path;
    }
    // `readFile` reports the failure in its result, where `readDictionary` can only answer an
    // empty dictionary.
    EXPECT_FALSE(PL::readFile(kData + "/no_such_file.plist").has_value());
}

TEST(PropertyList, BareNamesAreFoundThroughTheSearchPaths) {
    iotest::FileSystemScope restore;
    // The file system object is shared by the whole process, so `restore` is created before its
    // settings are touched.
    eng::FileSystem& fs = eng::FileSystem::instance();
    fs.setContentRoot(SL_TEST_DATA_DIR);
    // Keeps a search path left by anything that ran earlier from supplying the file instead of the
    // content root.
    fs.clearSearchPaths();
    ValueDict d = PL::readDictionary("nested.plist");
    EXPECT_EQ(d.stringFor("title"), "Searchlight");
}

TEST(PropertyList, DeepNestingReadsAndExcessiveNestingIsRefused) {
    // Two levels, for example, give two opening array tags, the string "core", and two closing
    // tags inside the usual wrapper.
    auto nest = [](int levels) {
        std::string xml;
        for (int i = 0; i < levels; ++i) xml += "<array>";
        xml += "<string>core</string>";
        for (int i = 0; i < levels; ++i) xml += "</array>";
        return wrap(xml);
    };
    auto deep = PL::parse(nest(300));
    ASSERT_TRUE(deep.has_value());
    const Value* v = &*deep;
    int depth = 0;
    // Stops at the string, which is not an array. The size check keeps the index valid should a
    // level come back empty.
    while (v->isArray() && v->asArray().size() == 1) {
        v = &v->asArray()[0];
        ++depth;
    }
    EXPECT_EQ(depth, 300);
    EXPECT_EQ(v->asString(), "core");

    // Created after the accepted document, so that the line it finds can only come from the
    // refused one.
    iotest::LogLines log;
    // Refused with a message, not with a crash: a reader that recursed once per level without a
    // limit could exhaust the call stack here.
    EXPECT_FALSE(PL::parse(nest(100000)).has_value());
    EXPECT_TRUE(log.contains("nested deeper than"));
}
