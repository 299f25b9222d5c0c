#pragma once

#include <juce_core/juce_core.h>

// The parameters' names as hosts have always shown them, in the order hosts list them: sessions
// and control-surface mappings refer to them, so every host-facing test expects exactly these.
inline const juce::StringArray publishedParameterNames{ "Power",
                                                        "Transients",
                                                        "Transients Power",
                                                        "Multiband Comp",
                                                        "Multiband Comp Power",
                                                        "Parallel Comp",
                                                        "Parallel Comp Power",
                                                        "Gain" };
