// A JACK client for the jalv meter test: plays a 1 kHz sine of the given peak amplitude into both
// inputs of a client, from the first cycle after both connections are made, until it is stopped.
// Prints "playing" once connected and "played N" after each further second of tone, so a test
// waits for the tone rather than for a time.
// Usage: dravlen-jack-tone CLIENT AMPLITUDE
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
struct Tone
{
    jack_port_t* ports[2]{};
    double amplitude = 0.0;
    double step = 0.0;
    long frame = 0;
    std::atomic<bool> playing{ false };
    std::atomic<long> framesPlayed{ 0 };
};

std::atomic<bool> stopped{ false };

int process (jack_nframes_t frames, void* arg)
{
    auto& tone = *static_cast<Tone*> (arg);
    const auto playing = tone.playing.load();

    for (auto* port : tone.ports)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (port, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
            out[i] =
                playing
                    ? static_cast<float> (tone.amplitude * std::sin (tone.step * static_cast<double> (tone.frame + i)))
                    : 0.0f;
    }

    if (playing)
    {
        tone.frame += frames;
        tone.framesPlayed += static_cast<long> (frames);
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s CLIENT AMPLITUDE\n", argv[0]);
        return 2;
    }

    std::signal (SIGTERM, [] (int) { stopped = true; });
    std::signal (SIGINT, [] (int) { stopped = true; });

    auto* client = jack_client_open ("dravlen_tone", JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server\n");
        return 1;
    }

    Tone tone;
    tone.amplitude = std::atof (argv[2]);
    const auto rate = static_cast<long> (jack_get_sample_rate (client));
    // Whole periods per second, so the sine's peaks fall on samples at every rate JACK runs at.
    tone.step = 2.0 * M_PI * 1000.0 / static_cast<double> (rate);
    const char* channels[2] = { "left", "right" };
    for (int channel = 0; channel < 2; ++channel)
        tone.ports[channel] = jack_port_register (client, (std::string ("tone_") + channels[channel]).c_str(),
                                                  JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

    jack_set_process_callback (client, process, &tone);
    if (jack_activate (client) != 0)
        return 1;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto from = std::string ("dravlen_tone:tone_") + channels[channel];
        const auto to = std::string (argv[1]) + ":in_" + channels[channel];
        if (jack_connect (client, from.c_str(), to.c_str()) != 0)
        {
            std::fprintf (stderr, "cannot connect %s to %s\n", from.c_str(), to.c_str());
            jack_client_close (client);
            return 1;
        }
    }

    tone.playing = true;
    std::printf ("playing\n");
    std::fflush (stdout);

    for (long seconds = 1; ! stopped.load();)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        if (tone.framesPlayed.load() >= seconds * rate)
        {
            std::printf ("played %ld\n", seconds++);
            std::fflush (stdout);
        }
    }

    jack_deactivate (client);
    jack_client_close (client);
    return 0;
}
