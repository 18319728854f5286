// The sound work of a frame takes nothing from the heap once its storage is made: the
// queue's step, and the fade handler's walk beyond what the frame event itself costs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "CountingHeap.h"
#include "WavBytes.h"
#include "runtime/Event.h"
#include "runtime/Sound.h"
#include "runtime/SoundMixer.h"
#include "runtime/Sprite.h"
#include "sound/SoundGroups.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"

namespace {

size_t allocationsOf(int times, const std::function<void()>& work) {
    CountingHeap::Watch watch;
    for (int i = 0; i < times; ++i)
        work();
    return watch.allocations();
}

void frameEvent(Sprite& target) {
    Event e(Event::ENTER_FRAME);
    target.dispatchEvent(e);
}

// A root whose frame event does nothing: what the event alone costs.
std::shared_ptr<Sprite> bareRoot() {
    auto bare = std::make_shared<Sprite>();
    bare->addEventListener(Event::ENTER_FRAME, [](Event&) {});
    return bare;
}

void forgetSounds() {
    SoundMixer::shared().stopAll();
    SoundManager::setFrameEvents(nullptr);
    SoundManager::sounds.clear();
    SoundManager::volumes.clear();
    SoundManager::soundLoops.clear();
    SoundManager::soundChannels.clear();
    SoundManager::trackFiles.clear();
}

TEST(SoundFrameMemory, AQueueStepAllocatesNothing) {
    SoundQueue q;
    const SoundGroups::List silent = {""};
    // Requests that play nothing (effects off): the queue's own work alone.
    SoundManager::sfx = false;
    auto step = [&] {
        q.add("thud", 0.5);
        q.add("thud", 0.5);
        q.addRandom("stoneDeath", SoundGroups::STONE_DEATHS, 0.2);
        q.addRandom("voice", silent);
        q.add("echo", 1, 2);
        q.play();
    };
    allocationsOf(5, step); // storage made
    EXPECT_EQ(allocationsOf(100, step), 0u);
    SoundManager::sfx = true;
}

TEST(SoundFrameMemory, AFadeFrameCostsNoMoreThanTheFrameEvent) {
    auto root = std::make_shared<Sprite>();
    auto bare = bareRoot();
    SoundManager::setFrameEvents(root);
    SoundManager::addSound(Sound::fromSamples(std::vector<int16_t>(44100, 100), 1), "hum");
    SoundManager::fadeLoopSound("hum", 0.001); // a thousand frames of fade
    frameEvent(*root);
    const size_t fade = allocationsOf(100, [&] { frameEvent(*root); });
    const size_t event = allocationsOf(100, [&] { frameEvent(*bare); });
    EXPECT_EQ(fade, event);
    EXPECT_TRUE(SoundManager::isFading());
    forgetSounds();
}

// A cross-fade from one track to the next takes nothing from the heap once the new track is
// decoded, the frame that lets the old one go included, whatever ran before it.
TEST(SoundFrameMemory, ACrossFadeLetsTheOldTrackGoWithoutAllocating) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("vessamine-fade-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WavBytes caves, sewers;
    caves.samples.assign(44100, 900);
    sewers.samples.assign(44100, -700);
    WavBytes::write(dir / "CavesMusicSound.wav", caves.bytes());
    WavBytes::write(dir / "SewersMusicSound.wav", sewers.bytes());
    auto root = std::make_shared<Sprite>();
    auto bare = bareRoot();
    SoundManager::setFrameEvents(root);
    ASSERT_EQ(SoundManager::loadSounds(dir.string()), 2);
    SoundManager::gameSoundsInit();

    SoundManager::fadeMusic("cavesMusic");
    for (int i = 0; i < 30; ++i)
        frameEvent(*root);
    SoundManager::fadeMusic("sewersMusic"); // decoded here
    const size_t fade = allocationsOf(60, [&] { frameEvent(*root); });
    const size_t event = allocationsOf(60, [&] { frameEvent(*bare); });
    EXPECT_EQ(fade, event);
    EXPECT_EQ(SoundManager::currentMusic, "sewersMusic");
    EXPECT_FALSE(SoundManager::sounds.count("cavesMusic")) << "the old track was let go";

    SoundManager::stopMusic(); // lets the decoded track go
    SoundMixer::shared().stopAll();
    frameEvent(*root);
    forgetSounds();
    fs::remove_all(dir);
}

} // namespace
