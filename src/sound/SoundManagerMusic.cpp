// The current track: switching, cross-fades, loop fades, the fade handler and the clock.
#include "sound/SoundManager.h"

#include "runtime/Event.h"
#include "runtime/EventDispatcher.h"
#include "runtime/RuntimeClock.h"
#include "runtime/Sound.h"
#include "runtime/SoundChannel.h"

#include <cmath>
#include <set>

// The getTimer() value at which the current track would have stood at position 0. Setting 5000 ms
// while the timer reads 100000 stores 95000.
int SoundManager::musicTime = 0;
bool SoundManager::fading = false;
std::weak_ptr<EventDispatcher> SoundManager::frameEvents;
int SoundManager::fadeListener = 0;

namespace {
// The names of tracks resumed part way, each kept once: a handler that holds only a pointer to
// one is copied without the heap when its track ends (mid-fight, say).
const std::string* keptName(const std::string& name) {
    // Names are not erased and set nodes do not move, so a pointer handed out stays valid while
    // the set grows.
    static std::set<std::string> names;
    return &*names.insert(name).first;
}

// A start at or past the end is taken modulo the length; an empty track starts at 0.
double wrapped(double start, double length) {
    // The negated test also sends a NaN length to 0.
    if (!(length > 0) || !std::isfinite(start) || start < 0) return 0;
    // In a 60000 ms track, 65000 becomes 5000 and 60000 becomes 0.
    return start >= length ? std::fmod(start, length) : start;
}
} // namespace

// The listener id belongs to the old root, so it is removed there before the new root takes over.
// Fades under way keep their step in their records and stand still until attachFade listens on the
// new root.
void SoundManager::setFrameEvents(const std::shared_ptr<EventDispatcher>& root) {
    if (auto old = frameEvents.lock(); old && fading)
        old->removeEventListener(Event::ENTER_FRAME, fadeListener);
    frameEvents = root;
    fading = false;
    fadeListener = 0;
}

int SoundManager::getTime() {
    if (currentMusic.empty()) return 0;
    auto sound = find(currentMusic);
    const double length = sound ? sound->length() : 0;
    if (!(length > 0)) return 0; // an empty track never reaches the modulo
    // With a 60000 ms track, 75000 ms on the clock gives 15000. fmod keeps the sign of its first
    // argument, so a clock set to -200 needs the length added and gives 59800.
    double t = std::fmod(double(getTimer() - musicTime), length);
    if (t < 0) t += length;
    return int(t);
}

void SoundManager::setTime(int newTime) {
    musicTime = getTimer() - newTime;
}

// Must run while currentMusic still names the outgoing track and before startTrack resets the
// clock, or the position stored would belong to another track.
void SoundManager::rememberCurrentPosition() {
    if (!currentMusic.empty()) musicTimes[currentMusic] = getTime();
}

// Starts a track from `start` (wrapped): once when resumed from a position (then looping
// from 0 through loopMusic) or asked to, else for ever; the clock restarts there.
std::shared_ptr<SoundChannel> SoundManager::startTrack(const std::string& name, double start,
                                                       bool playOnce, double volume) {
    // Not checked for null here: playMusic and fadeMusic have already found the sound.
    auto sound = find(name);
    start = wrapped(start, sound->length());
    // Tested after wrapping, so a start equal to the length counts as 0 and loops for ever unless
    // playOnce is set.
    const bool once = start != 0 || playOnce;
    auto channel = SoundManager::start(sound, start, once ? 0 : SoundChannel::LOOP_FOREVER, volume);
    setTime(int(start));
    if (channel && start != 0)
        channel->onComplete = [kept = keptName(name)](SoundChannel& c) { loopMusic(*kept, c); };
    keepChannel(name, channel);
    return channel;
}

// The name lives in keptName's set, so clearing the handler that passed it leaves the reference
// valid. A track that is no longer current, such as the outgoing side of a cross-fade, is not
// restarted at its end.
void SoundManager::loopMusic(const std::string& name, SoundChannel& channel) {
    channel.onComplete = nullptr;
    if (!music || name != currentMusic) return;
    auto loop = soundLoops.find(name);
    // The record's own volume: a fade under way goes on from where it stands.
    const double volume =
        loop != soundLoops.end() ? loop->second->soundTransform.volume : baseVolume(name);
    auto again = start(find(name), 0, SoundChannel::LOOP_FOREVER, volume);
    keepChannel(name, again);
    // Later fade steps set the volume through the record's channel, so it must point to the new
    // one.
    if (loop != soundLoops.end()) loop->second->soundChannel = again;
    setTime(0);
}

// Does nothing for a name that already has a channel entry. With music off no channel starts, but
// the record is still made and the name becomes current.
void SoundManager::playMusic(const std::string& name, double start, bool playOnce) {
    auto sound = find(name);
    if (!sound || soundChannels.count(name)) return;
    const double volume = baseVolume(name);
    std::shared_ptr<SoundChannel> channel;
    if (music) {
        if (!currentMusic.empty() && soundChannels.count(currentMusic)) {
            rememberCurrentPosition();
            dropChannel(currentMusic);
        }
        channel = startTrack(name, start, playOnce, volume);
    }
    // Dropping the record also ends any fade of the old track. It comes before the insertion
    // because the name may itself be current, as after stopMusic.
    if (!currentMusic.empty()) soundLoops.erase(currentMusic);
    soundLoops[name] = std::make_shared<SoundLoop>(name, sound, SoundTransform{volume}, channel);
    currentMusic = name;
    releaseIdleTracks();
}

// The track stays current and keeps its record, so releaseIdleTracks leaves its decoded sound in
// place. The zero step makes fadeUpdate pass the record over instead of ending it.
void SoundManager::stopMusic() {
    if (currentMusic.empty()) return;
    dropChannel(currentMusic);
    if (auto it = soundLoops.find(currentMusic); it != soundLoops.end()) {
        it->second->soundChannel = nullptr;
        it->second->fadeStep = 0;
    }
    releaseIdleTracks();
}

void SoundManager::fadeMusic(const std::string& name, double step, double start, bool playOnce) {
    auto sound = find(name);
    if (!sound || !std::isfinite(step) || step == 0) return;
    auto found = soundLoops.find(name);
    std::shared_ptr<SoundLoop> loop = found == soundLoops.end() ? nullptr : found->second;
    // A positive product means the record already fades in this direction, and the request is
    // ignored. The opposite sign turns a running fade round from its present volume.
    if (loop && loop->fadeStep * step > 0) return;
    if (step > 0 && name == currentMusic) return; // even while it fades out
    if (step < 0 && !loop) return;
    if (!music) {
        if (step > 0) {
            playMusic(name);
        } else {
            if (!currentMusic.empty()) soundLoops.erase(currentMusic);
            currentMusic.clear();
            releaseIdleTracks();
        }
        return;
    }
    const double target = step > 0 ? baseVolume(name) : 0;
    if (!currentMusic.empty()) {
        if (auto current = soundLoops.find(currentMusic); current != soundLoops.end()) {
            rememberCurrentPosition();
            if (step > 0) {
                // Both sides move by the same amount per frame but may end apart: at step 0.25, a
                // track at 1 fades out in four frames, while one rising to 0.7 gets there in
                // three.
                current->second->fadeStep = -step;
                current->second->fadeTarget = 0;
            }
        }
    }
    // A new track starts silent and fadeUpdate raises it. An existing record keeps its channel and
    // volume, and only its step and target change.
    if (step > 0 && !loop) {
        auto channel = startTrack(name, start, playOnce, 0);
        loop = std::make_shared<SoundLoop>(name, sound, SoundTransform{0}, channel);
        soundLoops[name] = loop;
    }
    loop->fadeStep = step;
    loop->fadeTarget = target;
    // On a fade-out the track stays current until fadeStepOf ends it.
    if (step > 0) currentMusic = name;
    attachFade();
    releaseIdleTracks();
}

void SoundManager::fadeLoopSound(const std::string& name, double step, double volume) {
    auto sound = find(name);
    if (!sound || !std::isfinite(step) || step == 0) return;
    auto found = soundLoops.find(name);
    std::shared_ptr<SoundLoop> loop = found == soundLoops.end() ? nullptr : found->second;
    if (loop && loop->fadeStep * step > 0) return;
    if (step < 0 && !loop) return;
    // Without effects, or with loops paused, nothing is faded: the request goes to loopSound or
    // stopSound at once.
    if (!sfx || loopsPaused) {
        if (step > 0)
            loopSound(name, volume);
        else
            stopSound(name);
        return;
    }
    // A base volume of 0.4 requested at 0.5 rises to 0.2.
    const double target = step > 0 ? baseVolume(name) * requestedVolume(volume) : 0;
    if (!loop) {
        auto channel = SoundManager::start(sound, 0, SoundChannel::LOOP_FOREVER, 0);
        keepChannel(name, channel);
        loop = std::make_shared<SoundLoop>(name, sound, SoundTransform{0}, channel);
        soundLoops[name] = loop;
    }
    loop->fadeStep = step;
    loop->fadeTarget = target;
    attachFade();
}

// One listener serves all fades. Without a root the records keep their step and target, and a
// later fade request tries again.
void SoundManager::attachFade() {
    if (fading) return;
    auto root = frameEvents.lock();
    if (!root) return;
    fading = true;
    fadeListener = root->addEventListener(Event::ENTER_FRAME, [](Event&) { fadeUpdate(); });
}

// A fade-in is clamped to its target and its record stays with step 0. A fade-out ends as soon as
// the volume is at or below the target, and returning false has fadeUpdate erase the record.
bool SoundManager::fadeStepOf(const std::string& name, SoundLoop& loop) {
    double v = loop.soundTransform.volume + loop.fadeStep;
    if (loop.fadeStep > 0) {
        if (v >= loop.fadeTarget) {
            v = loop.fadeTarget;
            loop.fadeStep = 0;
        }
        loop.soundTransform.volume = v;
        if (loop.soundChannel) loop.soundChannel->setVolume(v);
        return true;
    }
    if (v > loop.fadeTarget) {
        loop.soundTransform.volume = v;
        if (loop.soundChannel) loop.soundChannel->setVolume(v);
        return true;
    }
    // The entry under this name is the channel last started, which need not be the record's own,
    // so that one is stopped as well.
    dropChannel(name);
    if (loop.soundChannel) loop.soundChannel->stop();
    if (name == currentMusic) {
        // Stored before the name is cleared, since without a current track nothing is remembered.
        // In a cross-fade the new track is already current, and the old position was stored when
        // the fade began.
        rememberCurrentPosition();
        currentMusic.clear();
    }
    loop.soundTransform.volume = loop.fadeTarget;
    loop.fadeStep = 0;
    return false;
}

void SoundManager::fadeUpdate() {
    bool any = false, ended = false;
    for (auto it = soundLoops.begin(); it != soundLoops.end();) {
        // Keeps the record alive while its step may forget it.
        std::shared_ptr<SoundLoop> loop = it->second;
        if (loop->fadeStep == 0) {
            ++it;
            continue;
        }
        any = true;
        if (fadeStepOf(it->first, *loop)) {
            ++it;
        } else {
            it = soundLoops.erase(it);
            ended = true;
        }
    }
    if (ended) releaseIdleTracks();
    // The listener outlives the last step by one frame, and a fade requested meanwhile keeps it
    // attached.
    if (any) return;
    releaseIdleTracks(); // the mixer has let go of the tracks faded out by now
    // A frame after the last fade ended.
    if (auto root = frameEvents.lock()) root->removeEventListener(Event::ENTER_FRAME, fadeListener);
    fading = false;
}
