/*
 * Turns one measured pass at the settings' gain into the output gain that meets a loudness target,
 * a true-peak ceiling or both. choose computes the gain in whole parameter steps, GainScope
 * applies it for the length of the render and then restores the settings' gain, and describe
 * reports how the output met each limit.
 */
#include "cli/LevelTarget.h"

#include "audiofile/FilePaths.h"
#include "cli/Processing.h"
#include "core/ParameterTable.h"
#include "core/ParameterText.h"

#include <cmath>
#include <limits>

namespace LevelTarget
{
namespace
{
// A true peak measured again after the gain moved may differ in its last bits.
constexpr double ceilingGuardDb = 1.0e-4;

juce::String decibels (double value, const char* unit)
{
    return juce::String (value, 1) + " " + unit;
}
} // namespace

Outcome<Choice> choose (const RenderRequest& request, DravlenProcessor& processor, const Outcome<Measured>& firstPass)
{
    using Answer = Outcome<Choice>;
    if (! firstPass.succeeded())
        return Answer::failure (firstPass.getError());

    const auto& parameters = processor.getParameterManager();
    // The gain's table entry gives the step size and the range that the choice is rounded to and
    // checked against.
    const auto& data = *ParameterText::find (processor.getParameterTable(), ParameterIds::gain);
    const auto input = request.useDemo ? juce::String ("the demo signal")
                                       : "INPUT \"" + FilePaths::resolve (request.inputPath).getFullPathName() + "\"";
    // A raw power value under 0.5 counts as off.
    if (parameters.getRawValue (ParameterIds::power) < 0.5f)
        return Answer::failure ("--loudness and --true-peak-max set the output gain, which "
                                + juce::String (ParameterIds::power) + "=off bypasses; nothing was written");

    Choice choice{ true, parameters.getRawValue (ParameterIds::gain), parameters.getRawValue (ParameterIds::gain),
                   "settings" };
    const auto lufs = firstPass->output.loudness.integratedLufs();
    const auto peak = firstPass->output.loudness.truePeakDbtp();
    const auto step = static_cast<double> (data.range.interval);
    const auto settings = static_cast<double> (choice.settingsDb);
    auto wanted = settings;
    auto highestForPeak = std::numeric_limits<double>::infinity();

    // The result is floored to a step so the peak lands at or under the ceiling. Settings of 0 dB,
    // a ceiling of -1, a measured peak of 0.35 dBTP and 0.1 dB steps give floor(-13.501) steps,
    // which is -1.4 dB. A non-finite peak, as from silence, sets no limit.
    if (request.truePeakCeiling.has_value() && std::isfinite (peak))
        highestForPeak = std::floor ((settings + *request.truePeakCeiling - peak - ceilingGuardDb) / step) * step;

    if (request.loudnessTarget.has_value())
    {
        if (! std::isfinite (lufs))
            return Answer::failure (input
                                    + " has no loudness to bring to a target: the output is silent under the gate");
        // The result is rounded to the nearest step. Settings of 0 dB, a target of -14 and a
        // measured -17.23 LUFS give 32.3, rounded to 32 steps, which is 3.2 dB.
        wanted = std::round ((settings + *request.loudnessTarget - lufs) / step) * step;
        choice.decidedBy = "loudness target";
    }
    // The ceiling only ever lowers the gain and wins over the loudness target. With no target, a
    // gain already under the ceiling keeps the settings' value.
    if (wanted > highestForPeak)
    {
        wanted = highestForPeak;
        choice.decidedBy = "true-peak ceiling";
    }

    // Half a step of slack absorbs rounding from the step arithmetic at the range's ends.
    if (wanted < data.range.start - step / 2 || wanted > data.range.end + step / 2)
        return Answer::failure (input + " cannot reach the " + choice.decidedBy + ": it needs an output gain of "
                                + decibels (wanted, "dB") + ", beyond " + juce::String (ParameterIds::gain) + "'s "
                                + ParameterText::describeRange (data) + " dB; nothing was written");

    choice.gainDb = static_cast<float> (wanted);
    return choice;
}

GainScope::GainScope (DravlenProcessor& processorToSet, const Choice& chosen)
    : processor (processorToSet)
    , choice (chosen)
{
    // An inactive choice leaves the gain alone on entry and on exit.
    if (choice.active)
        Processing::setParameter (processor, ParameterIds::gain, choice.gainDb);
}

GainScope::~GainScope()
{
    if (choice.active)
        Processing::setParameter (processor, ParameterIds::gain, choice.settingsDb);
}

juce::var describe (const RenderRequest& request, const Choice& choice, const LoudnessMeter& output)
{
    if (! choice.active)
        return {};

    auto* facts = new juce::DynamicObject();
    // Rounded to one decimal so the float's error does not show: 3.2000000476 becomes 3.2.
    facts->setProperty ("gainDb", std::round (choice.gainDb * 10.0) / 10.0);
    facts->setProperty ("decidedBy", choice.decidedBy);
    if (request.loudnessTarget.has_value())
    {
        facts->setProperty ("loudnessTargetLufs", *request.loudnessTarget);
        // Positive: louder than the target.
        facts->setProperty ("loudnessOffTargetLu", output.integratedLufs() - *request.loudnessTarget);
    }
    if (request.truePeakCeiling.has_value())
    {
        facts->setProperty ("truePeakCeilingDbtp", *request.truePeakCeiling);
        // Positive: the room left under the ceiling.
        facts->setProperty ("truePeakUnderCeilingDb", *request.truePeakCeiling - output.truePeakDbtp());
    }
    return juce::var (facts);
}
} // namespace LevelTarget
