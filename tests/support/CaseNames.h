#pragma once

#include <gtest/gtest.h>

#include <string>

// Names a parametrised case by its `name` member, so ctest lists "Stereo" instead of the case's
// bytes. Names must be unique and made of letters, digits and underscores.
struct CaseName
{
    template <typename Case> std::string operator() (const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
