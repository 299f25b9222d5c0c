/*
 * Runs ffmpeg or sox through the shell to decode an audio file into raw 32-bit little-endian
 * samples. run hands a command line to popen and gathers its merged output and exit status, and
 * quoted wraps paths for the shell. Each decoder first probes the channel count, then converts
 * into the scratch file, and decodedBy reads that file back only if both commands succeeded.
 */
#include "OutsideTools.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace OutsideTools
{
Run run (const std::string& commandLine)
{
    Run result;
    // The parentheses make the redirections cover the whole command line; stderr joins the output,
    // and /dev/null as stdin keeps a tool from waiting for input.
    const auto command = "(" + commandLine + ") 2>&1 </dev/null";
    auto* pipe = popen (command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    while (const auto got = std::fread (buffer, 1, sizeof (buffer), pipe))
        result.output.append (buffer, got);
    const auto status = pclose (pipe);
    // A command killed by a signal reports 128 plus the signal's number, as shells do: signal 9
    // gives 137.
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return result;
}

std::string quoted (const std::string& path)
{
    std::string text = "'";
    for (const auto c : path)
        text += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return text + "'";
}

namespace
{
// The channels a probe printed and the raw little-endian words a conversion wrote.
Decoded decodedBy (const Run& probe, const Run& converted, const std::string& scratch, Samples samples)
{
    Decoded decoded;
    // atoi reads the leading number of the probe's output and gives 0 for text that isn't one,
    // which the check below treats as failure.
    decoded.numChannels = probe.exitCode == 0 ? std::atoi (probe.output.c_str()) : 0;
    if (probe.exitCode != 0 || converted.exitCode != 0 || decoded.numChannels <= 0)
    {
        decoded.numChannels = 0;
        decoded.problem = probe.output + converted.output;
        return decoded;
    }

    std::ifstream in (scratch, std::ios::binary);
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    if (samples == Samples::int32)
    {
        decoded.words.resize (bytes.size() / sizeof (std::int32_t));
        std::memcpy (decoded.words.data(), bytes.data(), decoded.words.size() * sizeof (std::int32_t));
        return decoded;
    }
    decoded.interleaved.resize (bytes.size() / sizeof (float));
    std::memcpy (decoded.interleaved.data(), bytes.data(), decoded.interleaved.size() * sizeof (float));
    return decoded;
}
} // namespace

Decoded decodeWithFfmpeg (const std::string& path, const std::string& scratch, Samples samples)
{
    const auto probe =
        run ("ffprobe -v error -select_streams a:0 -show_entries stream=channels -of csv=p=0 " + quoted (path));
    const std::string raw = samples == Samples::int32 ? " -f s32le -c:a pcm_s32le " : " -f f32le -c:a pcm_f32le ";
    const auto converted =
        run ("ffmpeg -nostdin -v error -y -i " + quoted (path) + " -map 0:a:0" + raw + quoted (scratch));
    return decodedBy (probe, converted, scratch, samples);
}

Decoded decodeWithSox (const std::string& path, const std::string& scratch, Samples samples)
{
    const auto probe = run ("sox --i -c " + quoted (path));
    const std::string encoding = samples == Samples::int32 ? "signed-integer" : "floating-point";
    const auto converted = run ("sox " + quoted (path) + " -t raw -e " + encoding + " -b 32 -L " + quoted (scratch));
    return decodedBy (probe, converted, scratch, samples);
}
} // namespace OutsideTools
