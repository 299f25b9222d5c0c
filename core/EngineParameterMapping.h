#pragma once

#include "engine/Engine.h"

// Turns one parameter's value, in real units, into the engine target it drives. The parameter is
// named by its place in the parameter table; an index outside it changes nothing.
void applyParameterToEngine (dsp::Engine& engine, int parameterIndex, double value) noexcept;
