#pragma once

#include <string>
#include <utility>
#include <variant>

// Why a preset operation could not do its job, in one sentence a user can act on.
struct PresetError
{
    std::string message;
};

// The answer of a preset operation, or the reason there is none.
template <typename Value> class PresetResult
{
public:
    PresetResult (Value answer)
        : content (std::in_place_index<0>, std::move (answer))
    {
    }

    PresetResult (PresetError error)
        : content (std::in_place_index<1>, std::move (error))
    {
    }

    bool ok() const noexcept { return content.index() == 0; }
    const Value& value() const { return std::get<0> (content); }
    const PresetError& error() const { return std::get<1> (content); }

private:
    std::variant<Value, PresetError> content;
};
