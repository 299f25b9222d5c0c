#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ffmpeg and sox, run by the file tests as a user runs them: the outside reference that makes their
// inputs and decodes what is read or written. Every file they touch lies in the test's own folder.
namespace OutsideTools
{
struct Run
{
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Runs a shell command line and collects everything it printed.
Run run (const std::string& commandLine);

// A path quoted for the shell.
std::string quoted (const std::string& path);

struct Decoded
{
    int numChannels = 0;
    std::vector<float> interleaved;  // empty when the tool could not decode the file
    std::vector<std::int32_t> words; // with Samples::int32, in place of interleaved
    std::string problem;             // what the tool printed when it could not
};

// What a decode turns the samples into: 32-bit float, or 32-bit integers at full scale, which keep
// every bit of a 32-bit integer file.
enum class Samples
{
    float32,
    int32
};

// ffmpeg's decode of a file at the file's own rate and channels; `scratch` names a file it may
// write (the raw samples) on the way.
Decoded decodeWithFfmpeg (const std::string& path, const std::string& scratch, Samples samples = Samples::float32);

// The same by sox, which reads some files ffmpeg does not (big-endian RIFX WAV).
Decoded decodeWithSox (const std::string& path, const std::string& scratch, Samples samples = Samples::float32);
} // namespace OutsideTools
