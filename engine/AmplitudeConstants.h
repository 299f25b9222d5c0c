#pragma once

namespace dsp
{
// 10^(-N / 20): the linear amplitude of a level N dB below full scale, one constant for every 6 dB step.
inline constexpr double amp6dB = 0.5011872336272722;
inline constexpr double amp12dB = 0.251188643150958;
inline constexpr double amp18dB = 0.12589254117941673;
inline constexpr double amp24dB = 0.06309573444801933;
inline constexpr double amp30dB = 0.03162277660168379;
inline constexpr double amp36dB = 0.015848931924611134;
inline constexpr double amp42dB = 0.007943282347242814;
inline constexpr double amp48dB = 0.003981071705534973;
inline constexpr double amp54dB = 0.001995262314968879;
inline constexpr double amp60dB = 0.001;
inline constexpr double amp66dB = 0.0005011872336272725;
inline constexpr double amp72dB = 0.00025118864315095795;
inline constexpr double amp78dB = 0.00012589254117941674;
inline constexpr double amp84dB = 6.309573444801929e-05;
inline constexpr double amp90dB = 3.1622776601683795e-05;
inline constexpr double amp96dB = 1.584893192461114e-05;

// Lets a template name its floor in decibels and still use the exact constant above.
constexpr bool hasAmplitudeConstant (int decibels) noexcept
{
    return decibels <= -6 && decibels >= -96 && decibels % 6 == 0;
}

constexpr double amplitudeConstantFor (int decibels) noexcept
{
    constexpr double constants[] = { amp6dB,  amp12dB, amp18dB, amp24dB, amp30dB, amp36dB, amp42dB, amp48dB,
                                     amp54dB, amp60dB, amp66dB, amp72dB, amp78dB, amp84dB, amp90dB, amp96dB };
    return constants[-decibels / 6 - 1];
}
} // namespace dsp
