#include "audiofile/NativePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NativePaths
{
namespace
{
constexpr juce::juce_wchar standInBase = 0xF700;

bool isStandIn (juce::juce_wchar character) noexcept
{
    return character >= standInBase + 0x80 && character <= standInBase + 0xFF;
}

// The code point of a valid, shortest UTF-8 sequence at text[i] and its length, or length 0.
std::pair<juce::juce_wchar, size_t> decodeOne (const std::string& text, size_t i) noexcept
{
    const auto byte = [&] (size_t at) { return static_cast<unsigned char> (text[at]); };
    const auto lead = byte (i);
    if (lead < 0x80)
        return { lead, 1 };

    // Lead bytes 0xC0, 0xC1 and 0xF5 and above are left out, since they could only begin an
    // overlong sequence or one beyond U+10FFFF.
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || i + length > text.size())
        return { 0, 0 };

    // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    juce::juce_wchar code = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte (i + k) & 0xC0) != 0x80)
            return { 0, 0 };
        code = (code << 6) | (byte (i + k) & 0x3F);
    }

    const juce::juce_wchar shortest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || isStandIn (code))
        return { 0, 0 };
    return { code, length };
}

void appendUtf8 (std::string& out, juce::juce_wchar code)
{
    // UTF-8 needs at most 4 bytes, so the zeroed array keeps a terminator for the append.
    char bytes[8] = {};
    juce::CharPointer_UTF8 pointer (bytes);
    pointer.write (code);
    out += bytes;
}
} // namespace

juce::String fromBytes (const std::string& bytes)
{
    juce::String text;
    for (size_t i = 0; i < bytes.size();)
    {
        const auto [code, length] = decodeOne (bytes, i);
        if (length == 0)
        {
            text << juce::String::charToString (standInBase + static_cast<unsigned char> (bytes[i]));
            ++i;
        }
        else
        {
            text << juce::String::charToString (code);
            i += length;
        }
    }
    return text;
}

std::string toBytes (const juce::String& path)
{
    std::string bytes;
    for (auto pointer = path.getCharPointer(); ! pointer.isEmpty();)
    {
        const auto character = pointer.getAndAdvance();
        if (isStandIn (character))
            bytes += static_cast<char> (character - standInBase);
        else
            appendUtf8 (bytes, character);
    }
    return bytes;
}

std::string toBytes (const juce::File& file)
{
    return toBytes (file.getFullPathName());
}

juce::String visible (const juce::String& text)
{
    juce::String shown;
    for (auto pointer = text.getCharPointer(); ! pointer.isEmpty();)
    {
        const auto character = pointer.getAndAdvance();
        if (isStandIn (character))
            shown << "\\x" << juce::String::toHexString (static_cast<int> (character - standInBase)).toUpperCase();
        else
            shown << juce::String::charToString (character);
    }
    return shown;
}

namespace
{
// Reads through a descriptor in large steps: the framework's file stream names the file by its text.
class DescriptorStream final : public juce::InputStream
{
public:
    explicit DescriptorStream (int descriptorToRead)
        : descriptor (descriptorToRead)
    {
        struct stat status = {};
        // The length is taken once, at opening; if fstat fails it is 0 and the stream reads as
        // empty.
        length = fstat (descriptor, &status) == 0 ? static_cast<juce::int64> (status.st_size) : 0;
    }

    ~DescriptorStream() override { ::close (descriptor); }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        // A position outside 0 to length is clamped, and the call reports false.
        position = juce::jlimit<juce::int64> (0, length, newPosition);
        return position == newPosition;
    }

    int read (void* destination, int maxBytes) override
    {
        auto* bytes = static_cast<char*> (destination);
        int done = 0;
        // pread leaves the descriptor's own offset alone, so position is the only cursor. An
        // interrupted call is retried, and end of file or an error ends the loop with the bytes
        // read so far.
        while (done < maxBytes)
        {
            const auto got =
                pread (descriptor, bytes + done, static_cast<size_t> (maxBytes - done), static_cast<off_t> (position));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<int> (got);
            position += got;
        }
        return done;
    }

private:
    int descriptor;
    juce::int64 length = 0;
    juce::int64 position = 0;
};
} // namespace

std::unique_ptr<juce::InputStream> openForReading (const juce::File& file)
{
    // O_CLOEXEC keeps the descriptor out of programs this process starts; a failed open yields
    // nullptr.
    const auto descriptor = ::open (toBytes (file).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    return std::make_unique<DescriptorStream> (descriptor);
}
} // namespace NativePaths
