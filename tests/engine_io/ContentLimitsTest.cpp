// Content past a sane size is refused before it is read, with one line naming the file: a
// property list past 4 MB, a shader file past 64 KB, a sound effect past 1 MB. A file at the
// limit is still read. (A 75 MB list took 22 s and 1.66 GB, a 10 MB shader 52 s and 2.3 GB,
// a 60-minute MP3 1.8 GB decoded whole.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "IoTestSupport.h"
#include "eng/Audio.h"
#include "eng/HeadlessPlatform.h"
#include "eng/PropertyList.h"
#include "eng/ShaderProgram.h"

namespace {

using eng::Audio;
using Kind = eng::RecordedAudioCall::Kind;

class ContentLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileSystem& fs = eng::FileSystem::instance();
        fs.setContentRoot(dir.file("content"));
        fs.clearSearchPaths();
        fs.addSearchPath("Assets");
        Audio::instance().reset();
        Audio::instance().setDevice(&device);
        eng::ProgramCache::instance().removeAll();
    }
    void TearDown() override {
        Audio::instance().setDevice(nullptr);
        Audio::instance().reset();
        eng::ProgramCache::instance().removeAll();
    }
    /// Writes `head` to content/Assets/`name` and makes the file `size` bytes long (padded
    /// with spaces); returns its full path.
    std::string file(const std::string& name, const std::string& head, uint64_t size) {
        std::string body = head;
        body.resize(size, ' ');
        return dir.write("content/Assets/" + name, body);
    }
    size_t plays() const {
        size_t n = 0;
        for (const auto& call : device.calls()) n += call.kind == Kind::Play || call.kind == Kind::Preload;
        return n;
    }

    iotest::FileSystemScope restore;
    iotest::TempDir dir;
    eng::RecordingAudioDevice device;
};

const std::string kList = "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>b</string></dict></plist>";
const std::string kShader = "void main() { gl_FragColor = vec4(1.0); }\n";

TEST_F(ContentLimitsTest, EachReaderRefusesAFileJustPastItsLimitInOneLineAndReadsOneAtIt) {
    struct Case {
        const char* what;
        std::string name;
        std::string head;
        uint64_t limit;
        std::function<bool(const std::string&)> read;  // true when it took the file
        std::string refusal;                           // what the line says after the file's path
    };
    const std::vector<Case> cases = {
        {"a property list", "big.plist", kList, eng::PropertyList::kMaxFileBytes,
         [](const std::string& name) { return eng::PropertyList::readFile(name).has_value(); },
         " is larger than 4 MB"},
        {"a shader file", "big_frag.glsl", kShader, eng::ShaderProgram::kMaxSourceBytes,
         [](const std::string& name) {
             // Built or not (there is no renderer here), a file read is the program's file.
             eng::ShaderProgram* program = eng::ShaderProgram::create();
             program->initWithFiles("small_vert.glsl", name);
             return program->getFragmentFile() == name;
         },
         ": shader file larger than 64 KB"},
        {"a sound effect", "big.mp3", "ID3", Audio::kMaxEffectBytes,
         [this](const std::string& name) {
             const size_t before = plays();
             Audio::instance().preloadEffect(name);
             Audio::instance().playEffect(name);
             return plays() == before + 2;
         },
         " is larger than 1 MB"},
    };
    file("small_vert.glsl", kShader, kShader.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file(c.name, c.head, c.limit + 1);
        sltest::LogLines log;
        for (int asked = 0; asked < 3; ++asked) EXPECT_FALSE(c.read(c.name)) << "refused past its limit";
        const std::string named = (c.what == std::string("a shader file") ? c.name : path) + c.refusal;
        EXPECT_GE(log.count(named), 1u) << "one line names it";
        if (c.what != std::string("a property list")) {
            EXPECT_EQ(log.count(named), 1u) << "named once however often it is asked for";
        }
        EXPECT_EQ(log.lines().size(), log.count(named)) << "and nothing else is said";

        file(c.name, c.head, c.limit);
        Audio::instance().reset();  // forget what was said and checked
        Audio::instance().setDevice(&device);
        eng::ProgramCache::instance().removeAll();
        EXPECT_TRUE(c.read(c.name)) << "a file at the limit is read";
    }
}

TEST_F(ContentLimitsTest, ASoundRefusedForItsSizeIsNotCheckedAgainAtEveryPlayButAGoodOneIsPlayedEachTime) {
    file("shot.mp3", "ID3", 4000);
    // An hour at 128 kbit/s, made long without writing it (nothing reads it).
    ASSERT_EQ(truncate(file("hour.mp3", "ID3", 3).c_str(), off_t(57) << 20), 0);
    sltest::LogLines log;
    for (int i = 0; i < 100; ++i) {
        EXPECT_NE(Audio::instance().playEffect("shot.mp3"), 0u);
        EXPECT_EQ(Audio::instance().playEffect("hour.mp3"), 0u);
    }
    EXPECT_EQ(plays(), 100u);
    EXPECT_EQ(
        log.count("hour.mp3 is larger than 1 MB (59768832 bytes), too long for a sound effect; not loaded"),
        1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
