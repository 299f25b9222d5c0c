// A PipeWire client for the filter-chain test: plays a stereo file into the graph and records what
// comes back, FRAMES frames from the file's first on. The files hold raw interleaved 32-bit floats.
//
// The player is the graph's driver and starts each cycle only once the one before has ended. No
// clock paces the graph, so no cycle is ever late, cut short or run twice, however busy the
// machine: PipeWire's own drivers keep real time, and even its freewheeling one starts the next
// cycle when a quantum of real time has passed, whether the graph has finished or not.
//
// Nodes: "dravlen-player", a stream whose ports the test makes with a PortConfig, and
// "dravlen-recorder" with ports input_FL and input_FR. The first cycle starts once a line arrives
// on the standard input, when the test has linked them; the file starts, and the recording with
// it, once the cycles run steadily.
// Usage: dravlen-pipewire-play-record INPUT OUTPUT FRAMES
#include <pipewire/filter.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int channels = 2;
constexpr std::uint32_t frameBytes = channels * sizeof (float);

struct Port
{
};

// The cycles the graph runs, player and recorder once each, before the file starts: the first few
// after the nodes join run them irregularly while their buffers fill.
constexpr int settlingCycles = 32;

struct Session
{
    pw_main_loop* loop = nullptr;
    pw_core* core = nullptr;
    pw_stream* player = nullptr;
    spa_source* go = nullptr;
    int roundTrip = -1;
    Port* inputs[channels]{};

    std::vector<float> input, recording;
    // Set between cycles; the data thread runs the player before each cycle and the recorder in it.
    std::atomic<bool> playing{ false };
    // What ran in the cycle: buffers played, and outputs of the filter recorded.
    std::atomic<int> plays{ 0 }, outputs{ 0 };
    std::size_t played = 0;
    std::atomic<std::size_t> recorded{ 0 };
    int cycles = 0, steadyCycles = 0;
    std::string failure;
};

void fail (Session& session, const std::string& why)
{
    if (session.failure.empty())
        session.failure = why;
    pw_main_loop_quit (session.loop);
}

// Called on the data thread by each trigger, before the cycle starts.
void play (void* data)
{
    auto& session = *static_cast<Session*> (data);
    auto* buffer = pw_stream_dequeue_buffer (session.player);
    if (buffer == nullptr)
        return;
    auto& out = buffer->buffer->datas[0];
    const auto frames = std::min<std::uint64_t> (buffer->requested, out.maxsize / frameBytes);
    auto* samples = static_cast<float*> (out.data);
    const auto playing = session.playing.load();
    const auto inputSamples = session.input.size();
    for (std::size_t i = 0; i < frames * channels; ++i)
    {
        const auto at = session.played * channels + i;
        samples[i] = playing && at < inputSamples ? session.input[at] : 0.0f;
    }
    if (playing)
        session.played += frames;
    out.chunk->offset = 0;
    out.chunk->stride = frameBytes;
    out.chunk->size = static_cast<std::uint32_t> (frames * frameBytes);
    pw_stream_queue_buffer (session.player, buffer);
    ++session.plays;
}

void record (void* data, spa_io_position* position)
{
    auto& session = *static_cast<Session*> (data);
    const auto frames = static_cast<std::uint32_t> (position->clock.duration);
    const float* in[channels];
    for (int channel = 0; channel < channels; ++channel)
        in[channel] = static_cast<const float*> (pw_filter_get_dsp_buffer (session.inputs[channel], frames));
    if (in[0] == nullptr || in[1] == nullptr)
        return;
    ++session.outputs;
    if (! session.playing)
        return;

    const auto recorded = session.recorded.load();
    const auto take = std::min<std::size_t> (frames, session.recording.size() / channels - recorded);
    for (int channel = 0; channel < channels; ++channel)
        for (std::size_t i = 0; i < take; ++i)
            session.recording[(recorded + i) * channels + channel] = in[channel][i];
    session.recorded = recorded + take;
}

void cycleEnded (void* data)
{
    auto& session = *static_cast<Session*> (data);
    ++session.cycles;
    const auto plays = session.plays.exchange (0), outputs = session.outputs.exchange (0);
    const auto steady = plays == 1 && outputs == 1;
    if (session.playing && ! steady)
        return fail (session, "cycle " + std::to_string (session.cycles) + " played " + std::to_string (plays)
                                  + " buffers and recorded " + std::to_string (outputs));

    session.steadyCycles = steady ? session.steadyCycles + 1 : 0;
    if (session.steadyCycles == settlingCycles)
        session.playing = true;
    if (session.recorded == session.recording.size() / channels)
        pw_main_loop_quit (session.loop);
    else
        pw_stream_trigger_process (session.player);
}

// The daemon tells the client how its nodes link up to the graph in messages; the line arrives
// once the test sees the graph ready, but may be read before some of them. A round trip to the
// daemon takes every message it sent before, and the cycles start after it.
void start (void* data, int fd, std::uint32_t)
{
    auto& session = *static_cast<Session*> (data);
    char line[64];
    [[maybe_unused]] const auto ignored = read (fd, line, sizeof (line));
    pw_loop_update_io (pw_main_loop_get_loop (session.loop), session.go, 0);
    session.roundTrip = pw_core_sync (session.core, PW_ID_CORE, 0);
}

void coreDone (void* data, std::uint32_t id, int seq)
{
    auto& session = *static_cast<Session*> (data);
    if (id != PW_ID_CORE || seq != session.roundTrip)
        return;
    if (! pw_stream_is_driving (session.player))
        return fail (session, "the player does not drive the graph: is there another driver?");
    pw_stream_trigger_process (session.player);
}

void playerStateChanged (void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    if (state == PW_STREAM_STATE_ERROR)
        fail (*static_cast<Session*> (data), std::string ("the player failed: ") + (error ? error : "no reason"));
}

void recorderStateChanged (void* data, pw_filter_state, pw_filter_state state, const char* error)
{
    if (state == PW_FILTER_STATE_ERROR)
        fail (*static_cast<Session*> (data), std::string ("the recorder failed: ") + (error ? error : "no reason"));
}

void coreError (void* data, std::uint32_t id, int, int, const char* message)
{
    if (id == PW_ID_CORE)
        fail (*static_cast<Session*> (data), std::string ("the daemon: ") + message);
}

pw_properties* nodeProperties (const char* name, const char* category)
{
    return pw_properties_new (PW_KEY_NODE_NAME, name, PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, category,
                              PW_KEY_MEDIA_ROLE, "DSP", nullptr);
}

pw_stream* makePlayer (pw_core* core, Session& session, spa_hook& listener, const pw_stream_events& events)
{
    auto* player = pw_stream_new (core, "dravlen-player", nodeProperties ("dravlen-player", "Playback"));
    if (player == nullptr)
        return nullptr;
    pw_stream_add_listener (player, &listener, &events, &session);

    std::uint8_t space[1024];
    auto builder = SPA_POD_BUILDER_INIT (space, sizeof (space));
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.rate = 48000;
    format.channels = channels;
    format.position[0] = SPA_AUDIO_CHANNEL_FL;
    format.position[1] = SPA_AUDIO_CHANNEL_FR;
    const spa_pod* params[] = { spa_format_audio_raw_build (&builder, SPA_PARAM_EnumFormat, &format) };
    const auto flags =
        static_cast<pw_stream_flags> (PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect (player, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0)
        return nullptr;
    return player;
}

pw_filter* makeRecorder (pw_core* core, Session& session, spa_hook& listener, const pw_filter_events& events)
{
    auto* recorder = pw_filter_new (core, "dravlen-recorder", nodeProperties ("dravlen-recorder", "Capture"));
    if (recorder == nullptr)
        return nullptr;
    pw_filter_add_listener (recorder, &listener, &events, &session);
    const char* const names[channels] = { "input_FL", "input_FR" };
    for (int channel = 0; channel < channels; ++channel)
        session.inputs[channel] = static_cast<Port*> (pw_filter_add_port (
            recorder, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof (Port),
            pw_properties_new (PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME, names[channel], nullptr),
            nullptr, 0));
    if (pw_filter_connect (recorder, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0) < 0)
        return nullptr;
    return recorder;
}

bool readSamples (const char* path, std::vector<float>& samples)
{
    auto* file = std::fopen (path, "rb");
    if (file == nullptr)
        return false;
    float block[4096];
    std::size_t count = 0;
    while ((count = std::fread (block, sizeof (float), std::size (block), file)) > 0)
        samples.insert (samples.end(), block, block + count);
    std::fclose (file);
    return samples.size() % channels == 0;
}

bool writeSamples (const char* path, const std::vector<float>& samples)
{
    auto* file = std::fopen (path, "wb");
    if (file == nullptr)
        return false;
    const auto written = std::fwrite (samples.data(), sizeof (float), samples.size(), file);
    return std::fclose (file) == 0 && written == samples.size();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: dravlen-pipewire-play-record INPUT OUTPUT FRAMES\n");
        return 2;
    }

    Session session;
    if (! readSamples (argv[1], session.input))
    {
        std::fprintf (stderr, "cannot read %s as stereo 32-bit floats\n", argv[1]);
        return 1;
    }
    session.recording.assign (std::stoul (argv[3]) * channels, 0.0f);

    pw_init (&argc, &argv);
    session.loop = pw_main_loop_new (nullptr);
    auto* loop = pw_main_loop_get_loop (session.loop);
    auto* context = pw_context_new (loop, nullptr, 0);
    auto* core = session.core = pw_context_connect (context, nullptr, 0);
    if (core == nullptr)
    {
        std::fprintf (stderr, "cannot connect to the PipeWire daemon\n");
        return 1;
    }

    pw_core_events coreEvents{};
    coreEvents.version = PW_VERSION_CORE_EVENTS;
    coreEvents.done = coreDone;
    coreEvents.error = coreError;
    pw_stream_events playerEvents{};
    playerEvents.version = PW_VERSION_STREAM_EVENTS;
    playerEvents.state_changed = playerStateChanged;
    playerEvents.process = play;
    playerEvents.trigger_done = cycleEnded;
    pw_filter_events recorderEvents{};
    recorderEvents.version = PW_VERSION_FILTER_EVENTS;
    recorderEvents.state_changed = recorderStateChanged;
    recorderEvents.process = record;

    spa_hook coreListener{}, playerListener{}, recorderListener{};
    pw_core_add_listener (core, &coreListener, &coreEvents, &session);
    session.player = makePlayer (core, session, playerListener, playerEvents);
    auto* recorder = makeRecorder (core, session, recorderListener, recorderEvents);
    if (session.player == nullptr || recorder == nullptr)
    {
        std::fprintf (stderr, "cannot create the player and the recorder\n");
        return 1;
    }
    session.go = pw_loop_add_io (loop, STDIN_FILENO, SPA_IO_IN, false, start, &session);

    pw_main_loop_run (session.loop);

    pw_filter_destroy (recorder);
    pw_stream_destroy (session.player);
    pw_core_disconnect (core);
    pw_context_destroy (context);
    pw_main_loop_destroy (session.loop);
    pw_deinit();

    if (! session.failure.empty())
    {
        std::fprintf (stderr, "%s\n", session.failure.c_str());
        return 1;
    }
    if (! writeSamples (argv[2], session.recording))
    {
        std::fprintf (stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf ("played %zu frames and recorded %zu in %d cycles\n", session.played, session.recorded.load(),
                 session.cycles);
    return 0;
}
