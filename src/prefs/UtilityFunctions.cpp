/*
 * Holds free functions for three separate jobs: building root folder paths, enciphering texts into
 * Base64 and back, and turning key names into menu symbols. Both cipher directions build their
 * cipher from the key through the same helper, so they agree on its bytes. Nothing is kept between
 * calls.
 */
#include "UtilityFunctions.h"
#include "PlatformPaths.h"

#include <juce_cryptography/juce_cryptography.h>

juce::String GetUserFolder (bool shared)
{
    if (shared)
        return PlatformPaths::GetSharedDataFolder().getFullPathName() + "/ZorrelAudio";

    return PlatformPaths::GetUserApplicationDataFolder().getFullPathName();
}

namespace
{
juce::BlowFish MakeCipher (const juce::String& key)
{
    auto utf8 = key.toUTF8();
    // sizeInBytes counts the closing zero, so one is taken off: the key "abc" reports 4 and gives
    // 3 bytes.
    return juce::BlowFish (utf8.getAddress(), (int) utf8.sizeInBytes() - 1);
}
} // namespace

juce::String EncryptTextToBase64String (juce::String text, juce::String key)
{
    if (text.isEmpty())
        return {};

    auto cipher = MakeCipher (key);
    auto utf8 = text.toUTF8();
    // The closing zero stays out of the data: "Hello" goes in as 5 bytes, which the cipher pads to
    // 8.
    juce::MemoryBlock data (utf8.getAddress(), utf8.sizeInBytes() - 1);
    cipher.encrypt (data);
    return data.toBase64Encoding();
}

juce::String DecryptTextFromBase64String (juce::String text, juce::String key)
{
    if (text.isEmpty())
        return {};

    auto cipher = MakeCipher (key);
    juce::MemoryBlock data;
    data.fromBase64Encoding (text);

    // A wrong key leaves padding that does not unpad: the bytes are then taken as they stand.
    auto size = cipher.decrypt (data.getData(), data.getSize());

    if (size >= 0)
        data.setSize ((size_t) size);

    if (data.isEmpty())
        return {};

    // The block need not end in a zero, so strnlen also stops at its size.
    return juce::String::fromUTF8 (static_cast<const char*> (data.getData()),
                                   (int) strnlen (static_cast<const char*> (data.getData()), data.getSize()));
}

juce::String ReplaceMenuKeyNamesWithSymbols (juce::String text)
{
    struct Replacement
    {
        const char* pattern;
        juce::juce_wchar symbol;
    };

    // Order matters, as the rows are applied one after another. The longer pattern comes first:
    // "command + S" becomes the symbol and "S", while "command +" applied first would leave a
    // space between them. In the same way "[tab]" must go before "tab", or its brackets would
    // remain.
    static const Replacement replacements[] = {
        { "command + ", 0x2318 },   { "command +", 0x2318 },  { "[shift]+", 0x21E7 },  { "shift + ", 0x21E7 },
        { "shift +", 0x21E7 },      { "alt + ", 0x2325 },     { "alt +", 0x2325 },     { "ctrl + ", 0x2303 },
        { "ctrl +", 0x2303 },       { "control + ", 0x2303 }, { "control +", 0x2303 }, { "backspace", 0x232B },
        { "delete", 0x2326 },       { "[tab]", 0x21E5 },      { "tab", 0x21E5 },       { "cursor left", 0x2190 },
        { "cursor right", 0x2192 },
    };

    for (auto& r : replacements)
        text = text.replace (r.pattern, juce::String::charToString (r.symbol), true);

    return text;
}

juce::String ReplaceWithNiceMenuChars (juce::String text)
{
    if ((juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) == 0)
        return text;

    return ReplaceMenuKeyNamesWithSymbols (text);
}
