#include "FuzzSupport.h"
#include "editor/PresetActions.h"
#include "presets/PresetCodec.h"

#include <string_view>

// Random texts into the preset reader: never a crash, a leak or a hang. A text that is refused
// says why; any other names at most one entry per parameter, keeps every parameter legal, and the
// preset saved from the result loads back to the very same setting.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzSupport::processor();
    auto& parameters = processor.getParameterManager();
    const auto parameterCount = static_cast<size_t> (parameters.size());

    const auto values =
        PresetCodec::decode (std::string_view (reinterpret_cast<const char*> (data), size), parameterCount);

    if (! values.ok())
    {
        if (values.error().message.empty())
            std::abort();

        return 0;
    }

    if (values.value().size() > parameterCount)
        std::abort();

    parameters.applySetting (values.value());
    FuzzSupport::requireLegalValues (processor);

    const auto loaded = FuzzSupport::parameterValues (processor);
    const auto saved = PresetCodec::decode (PresetCodec::encode (currentPresetValues (parameters)), parameterCount);

    if (! saved.ok())
        std::abort();

    parameters.applySetting (saved.value());

    if (FuzzSupport::parameterValues (processor) != loaded)
    {
        std::fprintf (stderr, "a saved preset did not load back to the setting it was saved from\n");
        std::abort();
    }

    return 0;
}
