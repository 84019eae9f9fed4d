// WidgetKit.h — descriptions written in C++, views and widgets built from them, and the
// sounds and pictures a widget ended up with, for the widget tests.
//
// Every test runs on the headless engine against the real content folder (real image
// sizes, the real font, the real click sound) with the game's search paths, which the game's
// test fixture adds as a host does.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "eng/Audio.h"
#include "eng/Sprite.h"
#include "eng/Texture.h"
#include "eng/Value.h"
#include "ui/vlUINodeFactory.h"
#include "ui/vlView.h"

namespace widgets {

/// A description dictionary: desc({{"type", "vlSprite"}, {"spriteName", "btn_menu.png"}}).
inline eng::ValueDict desc(std::initializer_list<std::pair<std::string, eng::Value>> entries) {
    eng::ValueDict d;
    for (const auto& [key, value] : entries) d.set(key, value);
    return d;
}

/// An "objects" or "layouts" array.
inline eng::Value list(std::initializer_list<eng::ValueDict> entries) {
    eng::ValueArray a;
    for (const eng::ValueDict& d : entries) a.push_back(d);
    return a;
}

/// The file name at the end of a path ("" for none).
inline std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The image a sprite shows, by file name ("" when it shows none).
inline std::string imageOf(const eng::Sprite& sprite) {
    return sprite.getTexture() ? baseName(sprite.getTexture()->getPath()) : std::string();
}

class WidgetTest : public sltest::GameTest {
protected:
    void SetUp() override {
        sltest::GameTest::SetUp();
        eng::setLogToStderr(false);
        // Texture parameters stick to the cached texture; every test starts from fresh ones.
        eng::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        eng::TextureCache::instance().removeAllTextures();
        sltest::GameTest::TearDown();
    }

    /// A plain view built from `d`, owned by the test (as after the frame that built it).
    eng::RefPtr<vlView> buildView(const eng::ValueDict& d) {
        eng::RefPtr<vlView> view(new vlView());
        view->release();
        EXPECT_TRUE(view->init(d));
        eng::AutoreleasePool::instance().drain();
        return view;
    }

    /// A view whose one widget is built from `entry`, and that widget.
    template <class T>
    T* single(eng::RefPtr<vlView>& view, eng::ValueDict entry) {
        view = buildView(desc({{"objects", list({std::move(entry)})}}));
        if (view->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<T*>(view->getChildren()[0]);
    }

    /// A widget made by the registry's creator for `type`, not yet initialised.
    template <class T>
    eng::RefPtr<T> fresh(const std::string& type) {
        vlUINodeCreator creator = vlUINodeFactory::instance().GetStrCallBacks(type);
        EXPECT_NE(creator, nullptr) << type;
        return creator ? eng::RefPtr<T>(dynamic_cast<T*>(creator())) : eng::RefPtr<T>();
    }

    /// The effects the headless device was asked to play, by file name.
    std::vector<std::string> played() {
        std::vector<std::string> names;
        for (const eng::RecordedAudioCall& call : platform().recordingAudio().calls()) {
            if (call.kind == eng::RecordedAudioCall::Kind::Play) names.push_back(baseName(call.path));
        }
        return names;
    }
    /// The play requests the headless device received, in order.
    std::vector<eng::RecordedAudioCall> playCalls() {
        std::vector<eng::RecordedAudioCall> plays;
        for (const eng::RecordedAudioCall& call : platform().recordingAudio().calls()) {
            if (call.kind == eng::RecordedAudioCall::Kind::Play) plays.push_back(call);
        }
        return plays;
    }
    /// The effects it was asked to preload, by file name.
    std::vector<std::string> preloaded() {
        std::vector<std::string> names;
        for (const eng::RecordedAudioCall& call : platform().recordingAudio().calls()) {
            if (call.kind == eng::RecordedAudioCall::Kind::Preload) names.push_back(baseName(call.path));
        }
        return names;
    }
};

}  // namespace widgets
