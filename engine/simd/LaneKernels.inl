// The recursive kernels of VectorMath: followers and biquads stepped several at a time, one instance per lane
// of a GCC vector of doubles. Each source includes this inside its own anonymous namespace and is compiled
// for its own instruction set, which decides how many registers a vector takes; the arithmetic is the same
// IEEE operations in the same order as the per-sample classes, lane by lane, and selections replace their
// branches, so results are bit for bit theirs on every instruction set.

template <int Width> struct VectorOf;
template <> struct VectorOf<2>
{
    typedef double type __attribute__ ((vector_size (16)));
};
template <> struct VectorOf<4>
{
    typedef double type __attribute__ ((vector_size (32)));
};
template <> struct VectorOf<8>
{
    typedef double type __attribute__ ((vector_size (64)));
};

template <int Width> struct Lanes
{
    using V = typename VectorOf<Width>::type;

    static V load (const double* p) noexcept
    {
        V v;
        __builtin_memcpy (&v, p, sizeof v);
        return v;
    }

    static void store (double* p, V v) noexcept { __builtin_memcpy (p, &v, sizeof v); }

    static V broadcast (double x) noexcept
    {
        V v;

        for (int lane = 0; lane < Width; ++lane)
            v[lane] = x;

        return v;
    }

    // dsp::flushBelow: values strictly between -bound and bound, other than zero, become zero.
    static V flushBelow (V v, V bound) noexcept
    {
        const V zero = {};
        return ((v < bound) & (v > -bound) & (v != zero)) ? zero : v;
    }
};

// A kernel over Width lanes works in vectors of the widest native size up to NativeWidth doubles, so
// comparisons and selections stay in single instructions: a vector wider than the hardware's would be
// taken apart lane by lane.
template <int Width, int NativeWidth> struct Split
{
    static constexpr int width = Width < NativeWidth ? Width : NativeWidth;
    static constexpr int parts = Width / width;
    using L = Lanes<width>;
    using V = typename L::V;
};

template <int Width, int NativeWidth>
void followKernel (FollowerLanes& lanes, const double* x, double* out, int n, bool guarded) noexcept
{
    using S = Split<Width, NativeWidth>;
    using L = typename S::L;
    using V = typename S::V;
    constexpr int w = S::width;
    V current[S::parts];
    V attack[S::parts];
    V release[S::parts];
    const V bound = L::broadcast (2.22507e-308);

    for (int p = 0; p < S::parts; ++p)
    {
        current[p] = L::load (lanes.current + w * p);
        attack[p] = L::load (lanes.attack + w * p);
        release[p] = L::load (lanes.release + w * p);
    }

    for (int i = 0; i < n; ++i)
    {
        for (int p = 0; p < S::parts; ++p)
        {
            const V in = L::load (x + Width * i + w * p);
            const V c = current[p];
            const V rising = c + (in - c) * attack[p];
            const V falling = c + (in - c) * release[p];
            const V moved = in > c ? rising : (in < c ? falling : c);
            current[p] = moved;
            L::store (out + Width * i + w * p, guarded ? (in == c ? in : L::flushBelow (moved, bound)) : moved);
        }
    }

    for (int p = 0; p < S::parts; ++p)
        L::store (lanes.current + w * p, current[p]);
}

template <int NativeWidth>
void filter8Kernel (BiquadLanes& lanes, const double* x, double* out, int n, double guardBound) noexcept
{
    using S = Split<8, NativeWidth>;
    using L = typename S::L;
    using V = typename S::V;
    constexpr int w = S::width;
    V b0[S::parts], b1[S::parts], b2[S::parts], a1[S::parts], a2[S::parts];
    V x1[S::parts], x2[S::parts], y1[S::parts], y2[S::parts];
    const V bound = L::broadcast (guardBound);

    for (int p = 0; p < S::parts; ++p)
    {
        b0[p] = L::load (lanes.b0 + w * p);
        b1[p] = L::load (lanes.b1 + w * p);
        b2[p] = L::load (lanes.b2 + w * p);
        a1[p] = L::load (lanes.a1 + w * p);
        a2[p] = L::load (lanes.a2 + w * p);
        x1[p] = L::load (lanes.x1 + w * p);
        x2[p] = L::load (lanes.x2 + w * p);
        y1[p] = L::load (lanes.y1 + w * p);
        y2[p] = L::load (lanes.y2 + w * p);
    }

    for (int i = 0; i < n; ++i)
    {
        for (int p = 0; p < S::parts; ++p)
        {
            const V in = L::load (x + 8 * i + w * p);
            const V y =
                L::flushBelow ((((b0[p] * in + b1[p] * x1[p]) + b2[p] * x2[p]) - a1[p] * y1[p]) - a2[p] * y2[p], bound);
            x2[p] = x1[p];
            x1[p] = in;
            y2[p] = y1[p];
            y1[p] = y;
            L::store (out + 8 * i + w * p, y);
        }
    }

    for (int p = 0; p < S::parts; ++p)
    {
        L::store (lanes.x1 + w * p, x1[p]);
        L::store (lanes.x2 + w * p, x2[p]);
        L::store (lanes.y1 + w * p, y1[p]);
        L::store (lanes.y2 + w * p, y2[p]);
    }
}
