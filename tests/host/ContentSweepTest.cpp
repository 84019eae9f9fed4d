// Missing and damaged content, with the program itself: each file of content/ taken away in
// turn, and a file of each kind cut to half its length, while the autopilot plays. The game
// must not crash, must name the file in one log line (however often it is asked for), and
// must go on: it runs every frame, and a battle starts unless the file is one without which
// the main menu has no Play button.
//
// Which files a run asks for depends on the course of its battle (what flies, falls and
// bursts in two minutes), so the sweep does not list them: a first run on an intact copy of
// the content, watched by inotify, says which files the game opens, and one without any
// sound says which sounds it asks for (a run without a sound device opens none, it only
// looks them up). A file the game never asked for must not be named when it is taken away.
//
// Each run sees a folder that links to every file of the real content but the one taken
// away (or cut, a copy), so no run copies the content. Runs go several at a time. Headless,
// pictures, sounds and shaders are only checked for being there: the cut files also run
// with a window (offscreen) and a sound device (the dummy driver), where they are decoded,
// compiled and rasterised. Under the sanitizers (some twenty times slower) the removals run
// for one file of each kind.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "eng/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using hosttest::readFile;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SL_SWEEP_SANITIZED 1
#endif
#endif
#ifndef SL_SWEEP_SANITIZED
#define SL_SWEEP_SANITIZED 0
#endif

// Two minutes of a first start: the menu, the tutorial, a battle with its crates, crashes and
// houses hit (a fraction of a second). Under the sanitizers, half a minute: the files of the
// sample are all read by then.
constexpr const char* kHeadlessFrames = SL_SWEEP_SANITIZED ? "1800" : "7200";
// With a window the frames are paced at 60 a second: three seconds past the tutorial, the
// menu and the start of a battle, every picture, font and shader the first screens need.
constexpr const char* kWindowFrames = "180";
// Headless runs keep a core busy each; runs with a window mostly wait for their frame's time
// (or, under the sanitizers, for the driver's start), so they all go at once.
constexpr size_t kHeadlessRunsAtOnce = 4;

// Under the sanitizers the removals run for one file of each kind. Every one of them is read
// while the game starts, whatever the battle does then.
const std::vector<std::string> kSanitizedSample = {
    "data/menus/gameUI.plist",  "data/localization.plist",        "Assets/atlas_battle.plist",
    "Assets/GUI/atlases.plist", "Assets/atlas_battle.png",        "Assets/smokeBly.plist",
    "Assets/STENCIL.ttf",       "Assets/Sounds/gun_shoot_01.mp3", "Assets/pixelLighting_vert.glsl",
};

// The folder of the sounds, which a run without a sound device only looks up.
constexpr const char* kSounds = "Assets/Sounds/";

// A folder without a list of atlases is an ordinary folder of loose files, so a missing list
// is not named itself: the pictures it listed are, each once, when they are asked for.
const std::set<std::string> kNamedByTheirPictures = {"Assets/atlases.plist", "Assets/GUI/atlases.plist"};

// Without these there is no battle to start: the main menu's description (its Play button).
const std::set<std::string> kNoBattleWithout = {"data/menus/mainUI.plist"};

std::vector<std::string> contentFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(SL_CONTENT_DIR))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), SL_CONTENT_DIR).string());
    std::sort(files.begin(), files.end());
    return files;
}

// What is done to the file of a run: taken away, or cut to its first `keep` bytes (0: half).
struct Damage {
    bool removed = true;
    size_t keep = 0;
};

// Whether `file` is `damaged`, or in it when that is a folder ("Assets/Sounds/").
bool isDamaged(const std::string& file, const std::string& damaged) {
    return file == damaged || (!damaged.empty() && damaged.back() == '/' && file.rfind(damaged, 0) == 0);
}

// A content folder of links to the real files, but for `damaged`; with `copied`, of copies
// (a file opened through a link is opened in the real folder, out of a watch's sight).
void mirrorContent(const std::string& root, const std::vector<std::string>& files, const std::string& damaged,
                   Damage damage, bool copied = false) {
    for (const std::string& file : files) {
        const fs::path from = fs::path(SL_CONTENT_DIR) / file, to = fs::path(root) / file;
        fs::create_directories(to.parent_path());
        if (!isDamaged(file, damaged)) {
            if (copied)
                fs::copy_file(from, to);
            else
                fs::create_symlink(from, to);
        } else if (!damage.removed) {
            const std::string bytes = readFile(from.string());
            std::ofstream(to, std::ios::binary)
                << bytes.substr(0, damage.keep ? damage.keep : bytes.size() / 2);
        }
    }
}

// The files opened in a folder and the folders under it while it lives, by inotify.
class OpenedFiles {
public:
    explicit OpenedFiles(const std::string& root)
        : root_(root), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watch(root);
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_directory()) watch(entry.path());
    }
    ~OpenedFiles() {
        if (fd_ >= 0) close(fd_);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    /// Whether every folder is watched and no event was lost.
    bool complete() const { return fd_ >= 0 && watched_ && !overflowed_; }
    /// The files opened so far, relative to the root ("Assets/GUI/start_en.png").
    const std::set<std::string>& opened() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_Q_OVERFLOW) overflowed_ = true;
                if (event->len && !(event->mask & IN_ISDIR))
                    opened_.insert(folders_[event->wd] + event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opened_;
    }

private:
    void watch(const fs::path& folder) {
        const int wd = fd_ >= 0 ? inotify_add_watch(fd_, folder.c_str(), IN_OPEN) : -1;
        if (wd < 0) watched_ = false;
        const std::string relative = fs::relative(folder, root_).string();
        folders_[wd] = relative == "." ? "" : relative + "/";
    }

    fs::path root_;
    int fd_;
    bool watched_ = true, overflowed_ = false;
    std::map<int, std::string> folders_;
    std::set<std::string> opened_;
};

struct Outcome {
    std::string file;
    hosttest::ProgramResult run;
    std::string log, report;
    std::set<std::string> opened;  // by a watched run on intact content
    bool watched = false;          // and the watch saw every open
};

// A run with `file` damaged; with an empty `file`, a run on an intact copy of the content,
// watched for the files it opens.
Outcome play(const std::string& file, Damage damage, bool window, const std::vector<std::string>& files) {
    sltest::TempDir dir("sl-sweep");
    const bool watched = file.empty();
    mirrorContent(dir.file("content"), files, file, damage, watched);
    std::unique_ptr<OpenedFiles> watch;
    if (watched) watch = std::make_unique<OpenedFiles>(dir.file("content"));
    fs::create_directory(dir.file("saves"));
    if (window) {
        // Straight to the battle: the window's few seconds would go on the tutorial.
        eng::KeyValueStore saves(dir.file("saves") + "/settings.sqlite");
        saves.setInt("CountSession", 20);
    }
    std::vector<std::string> args = {"--autoplay",
                                     "--fixed-dt",
                                     "0.0166667",
                                     "--content",
                                     dir.file("content"),
                                     "--save-dir",
                                     dir.file("saves"),
                                     "--log",
                                     dir.file("log"),
                                     "--report",
                                     dir.file("report.json"),
                                     "--frames",
                                     window ? kWindowFrames : kHeadlessFrames};
    std::vector<std::string> env = {"LANG=en_US.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="};
    if (window) {
        args.insert(args.end(), {"--size", "192x256"});
        // The GL driver keeps allocations of its own until exit.
        env.insert(env.end(),
                   {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    } else {
        args.insert(args.begin(), "--headless");
    }
    Outcome o{file, hosttest::runProgram(SL_SEARCHLIGHT_EXE, args, env), {}, {}, {}, false};
    o.log = readFile(dir.file("log"));
    o.report = readFile(dir.file("report.json"));
    if (watch) {
        o.opened = watch->opened();
        o.watched = watch->complete();
    }
    return o;
}

struct Case {
    std::string file;
    Damage damage;
};

// Runs every case, in order of `cases`, several at a time.
std::vector<Outcome> playAll(const std::vector<Case>& cases, bool window) {
    const std::vector<std::string> files = contentFiles();
    const size_t atOnce = window ? cases.size() : kHeadlessRunsAtOnce;
    std::vector<Outcome> outcomes;
    for (size_t start = 0; start < cases.size(); start += atOnce) {
        std::vector<std::future<Outcome>> batch;
        for (size_t i = start; i < std::min(cases.size(), start + atOnce); ++i)
            batch.push_back(std::async(std::launch::async, play, cases[i].file, cases[i].damage, window,
                                       std::cref(files)));
        for (auto& f : batch) outcomes.push_back(f.get());
    }
    return outcomes;
}

// The log lines that name `file` (by its name: the game asks for most files by name alone).
std::vector<std::string> linesNaming(const std::string& log, const std::string& file) {
    const std::string name = fs::path(file).filename().string();
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        if (line.find(name) != std::string::npos) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

// What every damaged run must show: it ran every frame and exited cleanly, and a battle began.
void expectTheGameWentOn(const Outcome& o, const char* frames) {
    EXPECT_EQ(o.run.status, 0) << o.file << ":\n" << o.run.err.substr(0, 4000);
    EXPECT_NE(o.log.find(std::string("ran ") + frames + " frames"), std::string::npos)
        << o.file << ": it stopped early:\n"
        << o.log.substr(0, 4000);
    const bool battle = o.report.find("{\"score\"") != std::string::npos;
    if (kNoBattleWithout.count(o.file))
        EXPECT_FALSE(battle) << o.file << " is what the Play button comes from";
    else
        EXPECT_TRUE(battle) << o.file << ": no battle began:\n" << o.report;
}

TEST(ContentSweep, EachFileTakenAwayIsNamedOnceAndTheGameGoesOn) {
    std::vector<std::string> files = contentFiles();
    ASSERT_FALSE(files.empty()) << "the real content folder: " << SL_CONTENT_DIR;
    // What the game asks for in this run, whatever course its battle takes.
    const std::vector<Outcome> references = playAll({{"", Damage{}}, {kSounds, Damage{}}}, false);
    const Outcome& intact = references[0];
    const Outcome& silent = references[1];
    expectTheGameWentOn(intact, kHeadlessFrames);
    expectTheGameWentOn(silent, kHeadlessFrames);
    ASSERT_TRUE(intact.watched) << "the watch of the intact run missed some opens";
    std::set<std::string> asked = intact.opened;
    for (const std::string& file : files)
        if (isDamaged(file, kSounds) && !linesNaming(silent.log, file).empty()) asked.insert(file);
    for (const std::string& file : kSanitizedSample)
        EXPECT_TRUE(asked.count(file))
            << file << " is read at every start, but the reference runs did not see it";
    if (SL_SWEEP_SANITIZED) {
        for (const std::string& file : kSanitizedSample)
            EXPECT_TRUE(std::find(files.begin(), files.end(), file) != files.end()) << file << " is gone";
        files = kSanitizedSample;
    }
    std::vector<Case> cases;
    for (const std::string& file : files) cases.push_back({file, Damage{}});
    for (const Outcome& o : playAll(cases, false)) {
        expectTheGameWentOn(o, kHeadlessFrames);
        const std::vector<std::string> naming = linesNaming(o.log, o.file);
        if (kNamedByTheirPictures.count(o.file)) {
            EXPECT_TRUE(naming.empty()) << joined(naming);
            const std::vector<std::string> pictures = linesNaming(o.log, "can't find image");
            EXPECT_FALSE(pictures.empty()) << o.file << " missing: its pictures should be named";
            EXPECT_EQ(std::set<std::string>(pictures.begin(), pictures.end()).size(), pictures.size())
                << "each picture once:\n"
                << joined(pictures);
        } else if (!asked.count(o.file)) {
            EXPECT_TRUE(naming.empty()) << o.file << " is never read, yet missing it is named:\n"
                                        << joined(naming);
        } else {
            EXPECT_EQ(naming.size(), 1u) << o.file << " missing: one line should name it\n" << joined(naming);
        }
    }
}

TEST(ContentSweep, AFileOfEachKindCutShortIsNamedOnceAndTheGameGoesOn) {
    // One of each kind the game reads: a screen's description, the settings, the texts, an
    // atlas's description, a folder's list of atlases, its picture, a loose picture, a
    // particle effect, the font, a sound, a shader. Half a sound still plays (its frames stand
    // alone): the sound keeps only its first frame's header.
    const Damage half{false, 0};
    const std::vector<Case> cases = {
        {"data/menus/mainUI.plist", half},
        {"data/applicationSettings.plist", half},
        {"data/localization.plist", half},
        {"Assets/atlas_battle.plist", half},
        {"Assets/atlases.plist", half},
        {"Assets/atlas_battle.png", half},
        {"Assets/GUI/start_en.png", half},
        {"Assets/tracers.plist", half},
        {"Assets/STENCIL.ttf", half},
        {"Assets/Sounds/click.mp3", Damage{false, 64}},
        {"Assets/pixelLighting_frag.glsl", half},
    };
    for (const Outcome& o : playAll(cases, true)) {
        expectTheGameWentOn(o, kWindowFrames);
        const std::vector<std::string> naming = linesNaming(o.log, o.file);
        EXPECT_EQ(naming.size(), 1u) << o.file << " cut: one line should name it\n" << joined(naming);
    }
}

}  // namespace
