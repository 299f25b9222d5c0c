/*
 * Runs the shared processor under an LV2 host. It refuses a processor whose parameter count
 * differs from the port layout, then prepares it for the block size the host announces. Ports are
 * routed by index into audio, parameter, enable and meter slots. Each run copies the inputs aside,
 * processes them in pieces no longer than that block size with a bypass crossfade around the
 * processor, copies the result out, and then fills the meter ports. State is saved as one chunk
 * and restored from that chunk or from the older base64 string.
 */
#include "lv2/Lv2Plugin.h"

#include "lv2/Features.h"
#include "lv2/Lv2Uris.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cstring>

// The plug-in as every format builds it: the processor with its editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Used when the host announces no maximum block length; longer blocks are run in pieces.
constexpr int fallbackBlockSize = 4096;

int announcedBlockSize (const LV2_Feature* const* features, const LV2_URID_Map* map) noexcept
{
    // The options array ends at the entry whose key is 0.
    const auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options));

    // Without a URID map the option keys cannot be recognised, so the fallback is used.
    if (options == nullptr || map == nullptr)
        return fallbackBlockSize;

    const auto maxLength = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominalLength = map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength);
    const auto intType = map->map (map->handle, LV2_ATOM__Int);
    auto size = 0;

    // A maximum length always wins; a nominal length counts only while nothing has been found.
    // Example: nominal 512 then maximum 1024 gives 1024; maximum 1024 then nominal 512 also gives
    // 1024. An option that is not an atom:Int is ignored.
    for (const auto* option = options; option->key != 0; ++option)
        if ((option->key == maxLength || (option->key == nominalLength && size == 0)) && option->type == intType
            && option->value != nullptr)
            size = *static_cast<const std::int32_t*> (option->value);

    // A zero or negative announced size falls back to 4096.
    return size > 0 ? size : fallbackBlockSize;
}

LV2_URID mapped (const LV2_URID_Map* map, const char* uri) noexcept
{
    // A URID of 0 is what save and restore check for to report that no map was offered.
    return map != nullptr ? map->map (map->handle, uri) : 0;
}
} // namespace

std::unique_ptr<Lv2Plugin> Lv2Plugin::create (double sampleRate, const LV2_Feature* const* features)
{
    std::unique_ptr<DravlenProcessor> processor (dynamic_cast<DravlenProcessor*> (createPluginFilter()));

    // The port layout reserves exactly PortLayout::parameterCount control ports, so any other
    // table size would misroute ports.
    if (processor == nullptr || processor->getParameterTable().size() != PortLayout::parameterCount)
        return nullptr;

    const auto* map = static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map));
    return std::make_unique<Lv2Plugin> (std::move (processor), sampleRate, announcedBlockSize (features, map), map);
}

Lv2Plugin::Lv2Plugin (std::unique_ptr<DravlenProcessor> processorToUse, double sampleRate, int maxBlock,
                      const LV2_URID_Map* map)
    : processor (std::move (processorToUse))
    , follower (parametersInPortOrder (*processor))
    , maxBlockSize (maxBlock)
    , urids{ mapped (map, LV2_ATOM__Chunk), mapped (map, LV2_ATOM__String), mapped (map, Lv2Uris::stateBlob),
             mapped (map, Lv2Uris::legacyStateString) }
    , scratch (2, maxBlock)
{
    processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    processor->prepareToPlay (sampleRate, maxBlockSize);
    bypass.prepare (sampleRate, maxBlockSize);
    noMidi.ensureSize (1);
}

void Lv2Plugin::connect (std::uint32_t port, void* data) noexcept
{
    // Ports 0 to 3 are the audio ports; a port outside every known range is ignored.
    if (port < audio.size())
        audio[port] = static_cast<float*> (data);
    else if (PortLayout::isParameter (port))
        follower.connect (port - PortLayout::firstParameter, static_cast<const float*> (data));
    else if (port == PortLayout::enabled)
        enabledPort = static_cast<const float*> (data);
    else if (PortLayout::isMeter (port))
        meterPorts.connect (port - PortLayout::firstMeter, static_cast<float*> (data));
}

// Without an lv2:enabled port connected the effect always runs.
bool Lv2Plugin::hostEnables() const noexcept
{
    return enabledPort == nullptr || *enabledPort > 0.5f;
}

// A fresh start: the ports' values are taken at once, without the glide a change in play gets.
void Lv2Plugin::activate() noexcept
{
    follower.follow();
    bypass.setEnabled (hostEnables());
    bypass.settle();
    processor->reset();
}

void Lv2Plugin::run (std::uint32_t numFrames) noexcept
{
    // With any audio port unconnected the run does nothing, leaving the outputs untouched and the
    // meters unpublished.
    if (std::any_of (audio.begin(), audio.end(), [] (const float* port) { return port == nullptr; }))
        return;

    follower.follow();
    bypass.setEnabled (hostEnables());

    for (std::uint32_t done = 0; done < numFrames;)
    {
        // Example: 10000 frames with a 4096-frame maximum run as pieces of 4096, 4096 and 1808;
        // scratch holds exactly maxBlockSize frames per channel.
        const auto n =
            static_cast<int> (std::min<std::uint32_t> (numFrames - done, static_cast<std::uint32_t> (maxBlockSize)));
        const float* const in[] = { audio[PortLayout::audioInLeft] + done, audio[PortLayout::audioInRight] + done };
        float* const out[] = { audio[PortLayout::audioOutLeft] + done, audio[PortLayout::audioOutRight] + done };
        float* const work[] = { scratch.getWritePointer (0), scratch.getWritePointer (1) };

        // Both inputs are read before either output is written, whichever buffers they share.
        for (int channel = 0; channel < 2; ++channel)
            std::copy (in[channel], in[channel] + n, work[channel]);

        // The fading state is read once per piece, so keepInput and mix act on the same piece even
        // if the fade ends during processing.
        const auto fading = bypass.isFading();
        // The dry input is kept before the processor overwrites the scratch buffer in place, so
        // mix can blend it with the processed signal afterwards.
        if (fading)
            bypass.keepInput (work[0], work[1], n);

        juce::AudioBuffer<float> buffer (work, 2, n);
        processor->processBlock (buffer, noMidi);

        if (fading)
            bypass.mix (work[0], work[1], n);

        for (int channel = 0; channel < 2; ++channel)
            std::copy (work[channel], work[channel] + n, out[channel]);

        done += static_cast<std::uint32_t> (n);
    }

    // The meters are published once per run, after every piece has been processed.
    meterPorts.publish (processor->getMeterSource());
}

LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    // Without a mapped key for the blob there is nowhere to store it.
    if (urids.stateBlob == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    return store (handle, urids.stateBlob, blob.getData(), blob.getSize(), urids.chunk,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (urids.stateBlob == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    std::uint32_t type = 0, flags = 0;

    if (const auto* blob = retrieve (handle, urids.stateBlob, &size, &type, &flags); blob != nullptr)
    {
        if (type != urids.chunk)
            return LV2_STATE_ERR_BAD_TYPE;

        // setStateInformation takes an int, so a size beyond INT32_MAX is clamped.
        processor->setStateInformation (blob, static_cast<int> (std::min<size_t> (size, INT32_MAX)));
    }
    else if (const auto* text = retrieve (handle, urids.legacyStateString, &size, &type, &flags); text != nullptr)
    {
        if (type != urids.string)
            return LV2_STATE_ERR_BAD_TYPE;

        // The framework's own base64 form, "<size>.<characters>", as earlier builds stored it.
        const auto* characters = static_cast<const char*> (text);
        juce::MemoryBlock decoded;
        // strnlen stops at the stored size, so text without a terminating zero is never read past
        // its end.
        if (! decoded.fromBase64Encoding (juce::String::fromUTF8 (
                characters, static_cast<int> (::strnlen (characters, std::min<size_t> (size, INT32_MAX))))))
            return LV2_STATE_ERR_UNKNOWN;

        processor->setStateInformation (decoded.getData(), static_cast<int> (decoded.getSize()));
    }
    else
    {
        // Neither key was found; the processor and the follower are left unchanged.
        return LV2_STATE_ERR_NO_PROPERTY;
    }

    // Reached only after one of the two forms was restored; every error return above skips it.
    follower.adoptPortValues();
    return LV2_STATE_SUCCESS;
}
