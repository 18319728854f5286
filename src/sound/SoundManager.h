#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound/SoundLoop.h"

class EventDispatcher;
class Sound;
class SoundChannel;

// The one place where sounds start and stop: the registry of named sounds with their base
// volumes, one-shots on expendable channels, looping sounds, one current music track with
// cross-fades run from the root's frame event and a remembered position per track, and the
// effects and music switches. All static: the registry lives as long as the app.
class SoundManager {
  public:
    static constexpr int MAX_EXPENDABLES = 64;
    static constexpr double DEFAULT_FADE_STEP = SoundLoop::DEFAULT_FADE_STEP;
    static inline const std::vector<std::string> MUSIC_NAMES = {
        "introMusic", "dungeonsMusic", "cavesMusic", "chaosMusic", "sewersMusic", "sleepMusic"};
    // The titles shown for MUSIC_NAMES, in the same order.
    static inline const std::vector<std::string> TRACK_NAMES = {"Velmo",  "Ardish", "Quorrel",
                                                                "Pyndle", "Blavet", "teskwin"};

    static std::map<std::string, std::shared_ptr<Sound>> sounds;
    static std::map<std::string, double> volumes;
    // The channel last started under each name; the entry goes when that sound is stopped.
    static std::map<std::string, std::shared_ptr<SoundChannel>> soundChannels;
    // Entries of soundChannels made when their sound was added, or taken out since: starting
    // and stopping a sound in a frame moves them in and out instead of using the heap.
    static std::vector<std::map<std::string, std::shared_ptr<SoundChannel>>::node_type>
        spareChannelEntries;
    static std::map<std::string, std::shared_ptr<SoundLoop>> soundLoops;
    // Remembered track positions in milliseconds.
    static std::map<std::string, int> musicTimes;
    // Every one-shot started at normal priority, with its sound.
    static std::vector<std::shared_ptr<SoundChannel>> expendableChannels;
    static std::vector<std::shared_ptr<Sound>> expendableSounds;
    // The music tracks found by loadSounds: registered name to WAV file and its frame count.
    // A track is decoded into `sounds` when it starts and leaves it once nothing plays it.
    struct TrackFile {
        std::string path;
        int64_t frames = 0;
    };
    static std::map<std::string, TrackFile> trackFiles;
    static std::string currentMusic; // empty: none
    static bool sfx;
    static bool music;
    static bool loopsPaused;

    // The switches from the stored profile; loads the sounds (once per process) and
    // registers the table.
    static void init(bool sfxOn = true, bool musicOn = true);
    // Registers every row of the sound table whose sound the library holds, and the volumes of
    // the music tracks found.
    static void gameSoundsInit();
    // Loads the WAV of every table row from `dir` into the sound library: <AssetClass>.wav;
    // the music tracks are only checked and listed in trackFiles. Each one that is missing,
    // damaged, empty or not 44.1 kHz 16-bit gets one trace line naming its file and name and
    // stays out. Returns the number loaded.
    static int loadSounds(const std::string& dir);
    // Where the sounds are: $VESSAMINE_SOUND_DIR when set, else the asset folder.
    static std::string findSoundDir();
    // Fades run on this object's frame event (the game's root).
    static void setFrameEvents(const std::shared_ptr<EventDispatcher>& root);

    static void addSound(std::shared_ptr<Sound> sound, const std::string& name, double volume = 1);
    static void playSound(const std::string& name, double volume = 1, bool highPriority = false);
    static void loopSound(const std::string& name, double volume = 1);
    static void pauseLoops(bool toggle = false);
    static void startLoops(bool toggle = false);
    static void stopSound(const std::string& name);
    static void stopAllSounds();
    static void stopAllLoops();

    static void playMusic(const std::string& name, double start = 0, bool playOnce = false);
    static void stopMusic();
    static void fadeMusic(const std::string& name, double step = DEFAULT_FADE_STEP,
                          double start = 0, bool playOnce = false);
    static void fadeLoopSound(const std::string& name, double step = DEFAULT_FADE_STEP,
                              double volume = 1);

    static void turnOnSfx();
    static void turnOffSfx();
    static void toggleSfx();
    static void turnOnMusic();
    static void turnOffMusic();
    static void toggleMusic();

    // The length of a registered sound or music track in milliseconds, without decoding it
    // (0 when unknown).
    static double length(const std::string& name);
    // The current track's position in whole milliseconds (0 without one).
    static int getTime();
    static void setTime(int newTime);

    static void reserveChannel();
    static void garbageCollectExpendableChannels();
    static void garbageCollectChannels();

    // True while the fade handler listens to the frame event.
    static bool isFading() { return fading; }
    // A requested volume as played: negative or non-finite requests play at 0.
    static double requestedVolume(double volume);
    // A channel is finished when its position has reached its sound's length.
    static bool finished(const std::shared_ptr<SoundChannel>& channel);

  private:
    // Music tracks decoded by find(), and those let go that a channel may still hold: they
    // are freed here, on the game thread, once nothing else holds them.
    static std::vector<std::string> decodedTracks;
    static std::vector<std::shared_ptr<Sound>> retiredTracks;
    static int musicTime;
    static bool fading;
    static std::weak_ptr<EventDispatcher> frameEvents;
    static int fadeListener;

    static std::shared_ptr<Sound> find(const std::string& name);
    static double baseVolume(const std::string& name);
    // Decodes a music track that starts; nullptr (and one trace line) when it fails.
    static std::shared_ptr<Sound> decodeTrack(const std::string& name);
    // Lets go of the decoded tracks that no record, channel or current music names.
    static void releaseIdleTracks();
    // Starts a sound; when no channel is free, reserves one and tries once more.
    static std::shared_ptr<SoundChannel> start(const std::shared_ptr<const Sound>& sound,
                                               double startMs, int loops, double volume);
    static void keepChannel(const std::string& name, const std::shared_ptr<SoundChannel>& c);
    static void dropChannel(const std::string& name);
    // Takes an entry out of soundChannels, into the spares.
    static void
    eraseChannelEntry(std::map<std::string, std::shared_ptr<SoundChannel>>::iterator it);
    static std::shared_ptr<SoundChannel> startTrack(const std::string& name, double start,
                                                    bool playOnce, double volume);
    static void rememberCurrentPosition();
    static void loopMusic(const std::string& name, SoundChannel& channel);
    static void attachFade();
    static void fadeUpdate();
    // One frame of one record's fade; false when the record is done and forgotten.
    static bool fadeStepOf(const std::string& name, SoundLoop& loop);
};
