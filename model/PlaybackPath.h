#pragma once

#include "audio/chains/PlayChain.h"
#include "audio/devices/PlayerPCM.h"
#include "audio/filters/EqualizerPCM.h"
#include "audio/filters/FastPlay.h"
#include "audio/filters/LevelFilter.h"
#include "audio/filters/LevelMeter.h"
#include "audio/filters/NullProcessor.h"
#include "audio/filters/StretchFilter.h"
#include "liba/Nocopy.h"
#include "model/ActiveMedia.h"
#include "model/EqualizerBand.h"
#include "model/PlayFailure.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DocumentMedia;
class RangeMarkList;

namespace playlist {
struct Entry;
}

// What the play path is made of now, as tests and traces look at it.
struct PlayPathDescription {
    // From the head of the path ("null") to the player: "eq1".."eq3",
    // "fast", "stretch", "level", "meter", "player".
    std::vector<std::string> nodes;
    double speed;
    std::int32_t stretch_factor;
    // Where the reader stands, in its units; -1 when nothing plays.
    std::int64_t read_position;
};

// The document's play path: the chain of what plays, then the active
// equalizer bands, fast play, the stretch, the level filter, the output
// meter and the player. It opens an entry, knows where in the file the
// audio being heard is, and answers for what plays. Driven on the GUI
// thread; the player's thread asks it for positions under the player's lock.
class PlaybackPath : public ActiveMedia, private liba::Nocopy {
public:
    PlaybackPath();
    ~PlaybackPath();

    PlayPathDescription describe();

    void set_volume(double volume) { m_player.set_volume(volume); }

    double get_volume() { return m_player.get_volume(); }

    // Plays at the speed: through fast play, or with pitch lock at normal
    // speed or, below 0.75, at half speed through the stretch. The speed
    // becomes the one played; whether fast play's speed changed.
    bool set_speed(double& speed, bool pitch_lock);
    // Links the active bands between the head of the path and fast play.
    void apply_equalizer(const std::array<EqualizerBand, 3>& bands);
    // The level filter's curve for the indices 0..3 of the booster, the
    // noise gate and the limiter (another index is off), starting afresh.
    void set_levels(int booster, int noise, int limiter);
    static bool is_level_index(int index);

    bool is_playing() const { return m_play_chain != nullptr; }

    // Lets the chain that played go, then opens the entry: through the
    // marks' checked segments when marks are given and have any (the whole
    // file when its coding reads no segments), titled by the entry, else
    // by the chain, and standing at start (reader units). False when
    // nothing opens it, what opens it is in a format that no sound device
    // plays, or it holds nothing to play (failure() then says so).
    bool open(DocumentMedia& media, const playlist::Entry& entry, const RangeMarkList* segments,
        std::int64_t start);

    // An item that does not start leaves no title behind.
    void clear_title() { m_title.clear(); }

    // Nothing opened, or its reader is at its end.
    bool is_at_end() const;
    // Plays the chain from where its reader stands. From the user the path
    // drops what it holds; following the item that ended on, it plays out
    // what it holds of that one first.
    bool start(bool follow_on);
    void unlink_play_chain();
    // Stops the player and drops the chain.
    void stop();
    // From what is heard, by signed seconds clamped to the item; to a
    // fraction 0..1 of the item. The path then starts over from the new place.
    bool skip(double seconds);
    bool seek(double fraction);

    void set_meter_paused(bool paused) { m_level_meter.set_paused(paused); }

    bool pause();
    bool resume();
    bool is_paused();

    // After the last item: whether the player still holds audio it queued,
    // which the path then plays out before it stops.
    bool play_out();

    // It has, and waits to be stopped.
    bool is_played_out() { return m_playing_out && m_player.is_idle(); }

    double output_level() { return m_level_meter.get_level(); }

    // What is heard, as a fraction 0..1 of the length; 0 without a length.
    double position_fraction();

    // What plays: the position is that of what is heard now.
    std::u16string title() const override { return m_title; }

    std::u16string format_name() override;
    int sample_rate() override;
    int bits_per_sample() override;
    int channels() override;
    int bitrate() override;
    double position_seconds() override;
    std::int64_t position() override;
    std::int64_t length() override;
    double remaining_seconds() override;
    // False once the chain's file or the player has failed.
    bool is_ok() override;
    // Why the entry last opened does not play (none while it does): no
    // chain for it, its reader failed, or no output device opened.
    PlayFailure failure();

private:
    audio::FileReader* reader() const;
    bool has_pcm_output() const;
    static bool plays_on_device(audio::PlayChain& chain);
    // The position of what is heard now, in reader seconds and reader units.
    double heard_seconds(audio::FileReader& r);
    std::int64_t heard_bytes(audio::FileReader& r);

    // Under the player's lock: the filters and the player drop what they
    // hold, and positions start over from the reader's.
    void restart_play_path();
    // Where the audio that has left the play path ends in the file, in
    // reader seconds; run by the player's thread under the player's lock.
    audio::PlayerPCM::StreamPoint played_through();

    audio::PlayerPCM m_player;
    audio::EqualizerPCM m_equalizer[3];
    audio::NullProcessor<audio::PCMData> m_null_processor;
    audio::FastPlay m_fast_play;
    audio::LevelFilter m_level_filter;
    audio::StretchFilter m_stretch_filter;
    audio::LevelMeter m_level_meter;
    std::unique_ptr<audio::PlayChain> m_play_chain;
    std::u16string m_title;
    // Of the last open that refused its entry.
    PlayFailure m_refusal { PlayFailure::none };
    // The chain the player's thread asks about positions; set and cleared
    // under the player's lock.
    audio::PlayChain* m_heard_chain { nullptr };
    bool m_playing_out { false };
};
