#pragma once

#include <juce_core/juce_core.h>

/** The root of the host runtime's paths: with false the user's own application-data
    folder, with true the maker's shared data folder ("ZorrelAudio"). Never ends with
    a separator; creates nothing. */
juce::String GetUserFolder (bool shared);

/** Enciphers a text with Blowfish (ECB, the framework's padding) under the key's UTF-8
    bytes and returns the framework's Base64 form ("<byte count>.<characters>").
    An empty text gives an empty text. */
juce::String EncryptTextToBase64String (juce::String text, juce::String key);

/** The inverse of EncryptTextToBase64String. Foreign or damaged input gives whatever
    the deciphered bytes read as, up to the first zero byte; never fails. */
juce::String DecryptTextFromBase64String (juce::String text, juce::String key);

/** Replaces the framework's key-press words with the symbols macOS menus show.
    On other systems the text is returned unchanged. */
juce::String ReplaceWithNiceMenuChars (juce::String text);

/** The replacement table behind ReplaceWithNiceMenuChars, applied whatever the system. */
juce::String ReplaceMenuKeyNamesWithSymbols (juce::String text);
