// Missing and damaged files are named once: a picture is asked for every frame, an effect made
// at every explosion, a font by every label, a shader pair by every lit backdrop. Each reader
// names the file in one line however often it is asked, gives nothing, and names it again
// once its cache has been emptied (a fresh start).
#include <functional>
#include <string>
#include <vector>

#include "GraphicsKit.h"
#include "eng/Label.h"

namespace {

using gfxtest::writeText;

class ReportedOnce : public gfxtest::HeadlessTest {};

std::string textOf(const sltest::LogLines& log) {
    std::string text;
    for (const std::string& line : log.lines()) text += "  " + line + "\n";
    return text;
}

TEST_F(ReportedOnce, EachReaderNamesAMissingOrDamagedFileOnceUntilItsCacheIsEmptied) {
    // A font file whose table directory runs past its end.
    writeText(dir.file("broken.ttf"), std::string("\0\1\0\0\0\x09\0\x80\0\x03\0\x10", 12) + "glyf");
    writeText(dir.file("junk.png"), "not a picture");
    writeText(dir.file("cut.plist"), "<?xml version=\"1.0\"?><plist><dict><key>maxParticles</key><rea");
    writeText(dir.file("empty.plist"), "<?xml version=\"1.0\"?><plist><dict/></plist>");
    struct Case {
        const char* what;
        std::string named;          // what the line names
        std::function<bool()> ask;  // true when it (wrongly) gave something
        std::function<void()> forget;
    };
    auto textures = [] { eng::TextureCache::instance().removeAllTextures(); };
    auto definitions = [] { eng::ParticleSystem::clearDefinitionCache(); };
    auto picture = [](const char* name) {
        return [name] { return eng::TextureCache::instance().addImage(name) != nullptr; };
    };
    auto effect = [](const char* name) {
        return [name] { return eng::ParticleSystem::create(name) != nullptr; };
    };
    const std::vector<Case> cases = {
        {"a missing picture", "nothing.png", picture("nothing.png"), textures},
        {"a file that is not a PNG", "junk.png", picture("junk.png"), textures},
        {"a missing effect", "nothing.plist", effect("nothing.plist"), definitions},
        {"an effect cut short", "cut.plist", effect("cut.plist"), definitions},
        {"an effect without a definition", "empty.plist", effect("empty.plist"), definitions},
        {"a damaged font", "broken.ttf",
         [] {
             eng::Label* label = eng::Label::create("Lavel", "broken.ttf", 20);
             return label && label->getFontPath().find("broken.ttf") != std::string::npos;
         },
         [] { eng::Label::clearFontCache(); }},
        {"a missing shader pair", "nothing_frag.glsl",
         [] { return eng::ShaderProgram::create()->initWithFiles("nothing_vert.glsl", "nothing_frag.glsl"); },
         [] { eng::ProgramCache::instance().removeAll(); }},
    };
    for (const Case& c : cases) {
        sltest::LogLines log;
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.ask()) << c.what;
        EXPECT_EQ(log.count(c.named), 1u) << c.what << ":\n" << textOf(log);
        c.forget();
        EXPECT_FALSE(c.ask()) << c.what;
        EXPECT_EQ(log.count(c.named), 2u) << c.what << ", after its cache was emptied:\n" << textOf(log);
    }
}

TEST_F(ReportedOnce, AnAtlasListOrDescriptionThatWillNotReadIsNamedOnceByTheReader) {
    // The folder's list of atlases cut short, then a list naming a description that is not there.
    struct Case {
        const char* list;
        const char* named;
    } cases[] = {
        {"<?xml version=\"1.0\"?><plist><array><string>a.pl", "atlases.plist"},
        {"<?xml version=\"1.0\"?><plist><array><string>gone.plist</string></array></plist>", "gone.plist"},
    };
    for (const Case& c : cases) {
        gfxtest::clearEngineCaches();
        writeText(dir.file("atlases.plist"), c.list);
        sltest::LogLines log;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(eng::TextureCache::instance().addImage("framed.png"), nullptr);
        EXPECT_EQ(log.count(c.named), 1u) << c.named << ":\n" << textOf(log);
        EXPECT_EQ(log.count("framed.png"), 1u) << "the picture asked for is named once too:\n" << textOf(log);
    }
}

}  // namespace
