#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** An argument list as the C strings that posix_spawn and exec take: the program first, a null
    after the last argument. The strings live as long as the list. */
class TArgumentVector
{
public:
    explicit TArgumentVector (const juce::StringArray& arguments)
    {
        for (auto& argument : arguments)
            texts.push_back (argument.toStdString());

        for (auto& text : texts)
            pointers.push_back (text.data());

        pointers.push_back (nullptr);
    }

    /** The program to start: the first argument (null when there is none). */
    const char* Program() const { return pointers.front(); }

    char* const* Arguments() const { return pointers.data(); }

private:
    std::vector<std::string> texts;
    std::vector<char*> pointers;

    JUCE_DECLARE_NON_COPYABLE (TArgumentVector)
};
