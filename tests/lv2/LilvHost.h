#pragma once

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A minimal LV2 host on lilv, the library real hosts use: loads the built bundle, runs one instance
// of the plug-in on stereo buffers, sets control ports by symbol, and saves and restores its state
// through lilv's own state code.
class LilvHost
{
public:
    // bundleFolder ends with a slash.
    LilvHost (const std::string& bundleFolder, const std::string& pluginUri, double sampleRate = 48000.0,
              int blockSize = 512);
    ~LilvHost();
    LilvHost (const LilvHost&) = delete;
    LilvHost& operator= (const LilvHost&) = delete;

    bool hasInstance() const noexcept { return instance != nullptr; }

    void setControl (const std::string& symbol, float value);
    float getControl (const std::string& symbol) const;
    // A control port by index, as an editor window writes it.
    void setPort (std::uint32_t port, float value);
    float getPort (std::uint32_t port) const;

    // Runs numBlocks blocks of the given constant input.
    void run (int numBlocks, float input = 0.0f);
    // For a host that shares buffers between ports: connects an audio port to a buffer of the
    // caller's, which holds a block; runBlock runs one block on whatever the buffers hold.
    void connectAudio (std::uint32_t port, float* buffer);
    void runBlock();
    const std::vector<float>& outputLeft() const noexcept { return audio[2]; }

    // The blob the plug-in stores, through its state interface as lilv saves it.
    std::vector<char> saveBlob();
    // Restores a state file (a saved state or preset) as a host opens a session; false when it
    // cannot be read.
    bool restoreFile (const std::string& path);
    bool restoreBlob (const std::vector<char>& blob);

    // Every preset of the plug-in: label and port values by symbol.
    std::map<std::string, std::map<std::string, float>> presets();

    // For an editor window on this instance: the plug-in's handle and the host's URI map.
    void* getHandle() const noexcept;
    const LV2_Feature* getMapFeature() const noexcept;

private:
    struct Urids;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::unique_ptr<Urids> urids;
    std::vector<std::vector<float>> audio;
    std::vector<float> controls;
    int blockSize;
};
