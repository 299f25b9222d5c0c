// The kernels of VectorMath, written once over a lane type L that wraps one instruction set's vector of
// doubles and SLEEF's 1.0-ULP functions for it. Included by each per-ISA source inside its own anonymous
// namespace, so every instantiation stays local to a source compiled for that set: no inline function
// compiled with wider instructions can leak into code that runs on a narrower CPU.
//
// The arithmetic around each transcendental is the per-frame engine's, operation for operation (the same
// divisions by ±20 rather than multiplications, no fused multiply-adds), so only the 1-ULP transcendentals
// themselves can differ.

template <typename L>
void decibelsKernel (const double* magnitude, double* out, int n, double floorLinear, double floorDb) noexcept
{
    const auto twenty = L::broadcast (20.0);
    const auto floorLin = L::broadcast (floorLinear);
    const auto floorDecibels = L::broadcast (floorDb);

    for (int i = 0; i < n; i += L::width)
    {
        const auto m = L::load (magnitude + i);
        const auto db = L::mul (twenty, L::log10 (m));
        L::store (out + i, L::selectGreater (m, floorLin, db, floorDecibels));
    }
}

template <typename L> void powersOfTenKernel (const double* x, double* out, int n, double divisor) noexcept
{
    const auto d = L::broadcast (divisor);

    for (int i = 0; i < n; i += L::width)
        L::store (out + i, L::exp10 (L::div (L::load (x + i), d)));
}

template <typename L> constexpr VectorMath vectorMathOf() noexcept
{
    return { &decibelsKernel<L>,         &powersOfTenKernel<L>,      &followKernel<8, L::width>,
             &followKernel<4, L::width>, &followKernel<2, L::width>, &filter8Kernel<L::width> };
}
