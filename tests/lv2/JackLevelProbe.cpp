// A JACK client for the jalv test: plays one test tone into two clients' inputs and measures the
// level of what comes back from each. Prints the second client's level against the first's in dB:
// the median of the cycles' ratios, so a cycle one client missed on a loaded machine (JACK then
// passes on its stale buffer) does not count.
// Usage: dravlen-jack-level-probe FIRST_CLIENT SECOND_CLIENT SECONDS
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Probe
{
    jack_port_t* tone[2]{};
    jack_port_t* returns[2][2]{};
    double phase = 0.0, step = 0.0;
    // The tone starts once every connection is made, so both clients hear it from the same frame.
    std::atomic<bool> playing{ false };
    // Frames to let the compressors settle before measuring.
    std::atomic<long> skip{ 0 };
    // Each measured cycle's energy per client, in room allocated before the graph runs.
    std::vector<double> energies[2];
    std::atomic<long> measured{ 0 };
    std::atomic<std::size_t> cycles{ 0 };
};

int process (jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*> (arg);
    auto* left = static_cast<float*> (jack_port_get_buffer (probe.tone[0], frames));
    auto* right = static_cast<float*> (jack_port_get_buffer (probe.tone[1], frames));

    if (! probe.playing.load())
    {
        std::fill (left, left + frames, 0.0f);
        std::fill (right, right + frames, 0.0f);
        return 0;
    }

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        left[i] = right[i] = static_cast<float> (0.25 * std::sin (probe.phase));
        probe.phase = std::fmod (probe.phase + probe.step, 2.0 * M_PI);
    }

    if (probe.skip.load() > 0)
    {
        probe.skip -= static_cast<long> (frames);
        return 0;
    }

    const auto cycle = probe.cycles.load();
    if (cycle >= probe.energies[0].size())
        return 0;

    for (int client = 0; client < 2; ++client)
    {
        double energy = 0.0;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.returns[client][channel], frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
                energy += static_cast<double> (in[i]) * in[i];
        }
        probe.energies[client][cycle] = energy;
    }
    probe.cycles = cycle + 1;
    probe.measured += static_cast<long> (frames);
    return 0;
}

bool connect (jack_client_t* client, const std::string& from, const std::string& to)
{
    const auto result = jack_connect (client, from.c_str(), to.c_str());
    if (result != 0)
        std::fprintf (stderr, "cannot connect %s to %s\n", from.c_str(), to.c_str());
    return result == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s FIRST_CLIENT SECOND_CLIENT SECONDS\n", argv[0]);
        return 2;
    }
    const std::string names[2] = { argv[1], argv[2] };
    const auto seconds = std::atof (argv[3]);

    auto* client = jack_client_open ("dravlen_probe", JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server\n");
        return 1;
    }

    Probe probe;
    const auto rate = jack_get_sample_rate (client);
    probe.step = 2.0 * M_PI * 220.0 / rate;
    probe.skip = static_cast<long> (rate / 2);
    const auto wanted = static_cast<long> (seconds * rate);
    for (auto& energies : probe.energies)
        energies.assign (static_cast<std::size_t> (wanted / jack_get_buffer_size (client) + 2), 0.0);
    const char* channels[2] = { "left", "right" };
    for (int channel = 0; channel < 2; ++channel)
    {
        probe.tone[channel] = jack_port_register (client, (std::string ("tone_") + channels[channel]).c_str(),
                                                  JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        for (int c = 0; c < 2; ++c)
            probe.returns[c][channel] =
                jack_port_register (client, ("from" + std::to_string (c) + "_" + channels[channel]).c_str(),
                                    JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    jack_set_process_callback (client, process, &probe);
    if (jack_activate (client) != 0)
        return 1;

    auto connected = true;
    for (int c = 0; c < 2; ++c)
        for (int channel = 0; channel < 2; ++channel)
        {
            connected &= connect (client, std::string ("dravlen_probe:tone_") + channels[channel],
                                  names[c] + ":in_" + channels[channel]);
            connected &= connect (client, names[c] + ":out_" + channels[channel],
                                  "dravlen_probe:from" + std::to_string (c) + "_" + channels[channel]);
        }

    probe.playing = connected;
    for (int waited = 0; connected && probe.measured.load() < wanted && waited < 600; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    jack_deactivate (client);
    jack_client_close (client);

    std::vector<double> ratios;
    for (std::size_t cycle = 0; cycle < probe.cycles.load(); ++cycle)
        if (probe.energies[0][cycle] > 0.0 && probe.energies[1][cycle] > 0.0)
            ratios.push_back (10.0 * std::log10 (probe.energies[1][cycle] / probe.energies[0][cycle]));

    if (! connected || probe.measured.load() < wanted || ratios.empty())
    {
        std::fprintf (stderr, "no signal measured (%ld frames)\n", probe.measured.load());
        return 1;
    }

    const auto middle = ratios.begin() + static_cast<std::ptrdiff_t> (ratios.size() / 2);
    std::nth_element (ratios.begin(), middle, ratios.end());
    std::printf ("%.4f\n", *middle);
    return 0;
}
