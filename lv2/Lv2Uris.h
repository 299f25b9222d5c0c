#pragma once

// The identities hosts have stored: sessions name the plug-in and its editor by these URIs and keep
// the saved state under these keys, so none of them ever changes.
namespace Lv2Uris
{
inline constexpr const char* plugin = DRAVLEN_LV2_URI;
inline constexpr const char* ui = DRAVLEN_LV2_URI ":UI";

// The saved state blob, as the VST3 stores it, in an atom:Chunk.
inline constexpr const char* stateBlob = DRAVLEN_LV2_URI "#state";

// What earlier builds stored: the same blob as the framework's base64 text, in an atom:String.
inline constexpr const char* legacyStateString = DRAVLEN_LV2_URI ":StateString";
} // namespace Lv2Uris
